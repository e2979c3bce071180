#include "CustomerToolPages.h"

#include "vorq_core/VORQCore.h"
#include "vorq_ui/webPage/PhoneCallDialog.h"
#include "vorq_ui/webPage/TipOffPageDialog.h"

namespace vorq {

CustomerToolPages& CustomerToolPages::instance()
{
    // The library's own dialogs; a program may set others.
    static CustomerToolPages pages = [] {
        CustomerToolPages made;
        made.openTipOffPage = [](QWidget* parent, const QString& type) { TipOffPageDialog::showDialog(parent, type); };
        made.openPhoneCall = [](QWidget* parent, const QString& bizType, const QString& bizKey, const QString& app,
                                const QString& pin, const QString& orderId) {
            PhoneCallDialog::showDialog(parent, bizType, bizKey, app, pin, orderId);
        };
        return made;
    }();
    return pages;
}

} // namespace vorq
