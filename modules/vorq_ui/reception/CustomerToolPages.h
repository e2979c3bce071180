#pragma once

#include "vorq_ui_export.h"

#include <QString>

#include <functional>

class QWidget;

namespace vorq {

// The web-page windows the customer tools open: the library's phone-call and tip-off
// dialogs unless a program sets others; a tool whose page is not set opens nothing.
struct VORQ_UI_EXPORT CustomerToolPages
{
    // (parent, page type): the risk-report window, e.g. at its "blacklist" page.
    std::function<void(QWidget*, const QString&)> openTipOffPage;
    // (parent, biz type, biz key, app, pin, order id): the business call page.
    std::function<void(QWidget*, const QString&, const QString&, const QString&, const QString&, const QString&)>
        openPhoneCall;

    static CustomerToolPages& instance();
};

} // namespace vorq
