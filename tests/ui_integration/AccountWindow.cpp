/*
 * Builds a frameless window with a title bar over a coloured body and leaves its showing and
 * hiding to the MAManager singleton. The constructor lays the window out without showing it; join
 * installs the callbacks, enters the group and, if this account is the selected one, asks the
 * manager to switch to it. From then on the manager's events drive the window, until the
 * destructor leaves the group.
 */
#include "AccountWindow.h"

#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/TitleBar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace uitest {

AccountWindow::AccountWindow(const QString& title, const QColor& body, const QRect& geometry)
    : m_window(new vorq::BaseWidget(nullptr, Qt::FramelessWindowHint))
    , m_title(title.toStdString())
{
    m_window->setObjectName(QStringLiteral("AccountWindow"));
    m_window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new vorq::WindowTitleBar(m_window.get());
    bar->setTitleContent(title);
    layout->addWidget(bar);
    auto* content = new vorq::BaseWidget(m_window.get());
    content->setObjectName(QStringLiteral("AccountBody"));
    content->setStyleSheet(QStringLiteral("#AccountBody { background: %1; }").arg(body.name()));
    layout->addWidget(content, 1);
    m_window->setGeometry(geometry);
}

// Leaves the group before dropping the observer. m_window is a member and is destroyed only after
// this body, so a callback raised while quitting still finds it.
AccountWindow::~AccountWindow()
{
    auto manager = MAManager::Instance();
    manager->quitCurrentAccount();
    manager->removeObserver();
}

bool AccountWindow::join(const std::string& pin, Report report)
{
    auto manager = MAManager::Instance();
    auto* observer = new MAObserver;
    // Goes null once the window is destroyed, so a late event is dropped instead of touching a
    // dead widget.
    QPointer<QWidget> window = m_window.get();
    observer->accountEventCallback = [window, report](int code, MASelectedAccount&, std::list<MAAccountInfo>&) {
        if (!window)
            return;
        if (code == 1) {
            window->show();
            window->raise();
            report("shown");
        } else if (code == 2) {
            window->hide();
            report("hidden");
        } else {
            report("event " + std::to_string(code));
        }
    };
    observer->settingSyncCallback = [report](int code, int value) {
        report("setting " + std::to_string(code) + " " + std::to_string(value));
    };
    manager->addObserver(observer);
    manager->changeMergeMode(1, false);
    if (!manager->initManager("vi.ridiru", pin, "", m_title, 0))
        return false;
    // The first to join holds the merged window.
    if (manager->isSelectedAccount())
        manager->switchToCurrentPin();
    return true;
}

} // namespace uitest
