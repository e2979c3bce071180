#pragma once

#include "DialogBase.h"
#include "vorq_ui_base_export.h"

#include <QUrl>

namespace vorq {

class LineEdit;

// Told when no web browser took a link (none installed, or the desktop's opener failed):
// the link, whole and selectable, to open elsewhere, and a button that copies it. Not
// modal; deleted when closed.
class VORQ_UI_BASE_EXPORT LinkNotOpenedDialog : public DialogBase
{
    Q_OBJECT
public:
    // Over the active window, or by itself when none is.
    static LinkNotOpenedDialog* tell(const QUrl& url);

    QString link() const;
    void confirmAction() override;

private:
    LinkNotOpenedDialog(const QUrl& url, QWidget* parent);

    QUrl m_url;
    LineEdit* m_link = nullptr;
};

} // namespace vorq
