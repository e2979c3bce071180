#pragma once

#include "vorq_ui_base_export.h"

#include <QObject>
#include <QUrl>

namespace vorq {

// The program's way to the desktop's browser for web links (QDesktopServices' handler of
// http and https): the browser the environment names ($BROWSER), else xdg-open, run and
// watched, so that a link none opens (no opener, or the opener failing, as on a desktop
// without a browser) is told to the agent with the link to copy (LinkNotOpenedDialog),
// never dropped in silence. The opener runs on after the program ends.
class VORQ_UI_BASE_EXPORT DesktopBrowser : public QObject
{
    Q_OBJECT
public:
    // Takes the web schemes over for the process (again after another handler had them).
    static void install();

public slots:
    void open(const QUrl& url);

private:
    explicit DesktopBrowser(QObject* parent);
};

} // namespace vorq
