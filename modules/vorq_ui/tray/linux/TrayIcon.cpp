#include "vorq_ui/tray/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vorq {

namespace {

// Qt's window of an icon an X11 tray embeds; null for the D-Bus trays, which draw the
// icon themselves, and without a tray.
QWidget* embeddedIconWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys") && widget->isVisible() && widget->windowHandle())
            return widget;
    return nullptr;
}

// Where the X server put the tray's embedded icon window: Qt knows only its place inside
// the tray. Null outside X11 or before the icon is embedded.
QPoint embeddedIconOrigin()
{
    if (!QX11Info::isPlatformX11() || !QX11Info::connection())
        return QPoint();
    if (QWidget* widget = embeddedIconWindow()) {
        xcb_connection_t* connection = QX11Info::connection();
        const auto id = static_cast<xcb_window_t>(widget->winId());
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, QX11Info::appRootWindow(), 0, 0), nullptr);
        if (!reply)
            return QPoint();
        const QPoint origin(reply->dst_x, reply->dst_y);
        std::free(reply);
        return origin;
    }
    return QPoint();
}

} // namespace

// X11 trays send no hover and embed the icon themselves: the icon is a QSystemTrayIcon,
// which follows the tray when it restarts, and the pointer is polled against its geometry.
struct TrayIcon::Private
{
    QIcon icon;
    QString toolTip;
    std::unique_ptr<QSystemTrayIcon> tray;
    QPointer<QMenu> menu;
    // The embedded icon window whose double clicks are watched.
    QPointer<QWidget> filtered;
    // Qt reports the second press of a double click as a click too, just before the double
    // click itself: a click is held until the events of its press are done, and a double
    // click drops the one it holds.
    QTimer heldTrigger;
    bool visible = false;
    bool hovering = false;
    QTimer hoverTimer;
};

TrayIcon::TrayIcon() : d(new Private)
{
    qRegisterMetaType<TrayIcon::ActivationReason>("vorq::TrayIcon::ActivationReason");
    d->hoverTimer.setInterval(kHoverCheckMs);
    connect(&d->hoverTimer, &QTimer::timeout, this, &TrayIcon::slotCheckHover);
    d->heldTrigger.setSingleShot(true);
    d->heldTrigger.setInterval(0);
    connect(&d->heldTrigger, &QTimer::timeout, this, [this] { emit activated(Trigger); });
}

TrayIcon::~TrayIcon()
{
    removeFromTray();
}

QString TrayIcon::cutToolTip(const QString& text)
{
    if (text.size() <= kMaxToolTipUnits)
        return text;
    int end = kMaxToolTipUnits;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

void TrayIcon::show()
{
    d->visible = true;
    if (d->tray) {
        d->tray->show();
        return;
    }
    addToTray();
}

void TrayIcon::hide()
{
    d->visible = false;
    removeFromTray();
}

void TrayIcon::setIcon(const QIcon& icon)
{
    if (icon.cacheKey() == d->icon.cacheKey())
        return;
    d->icon = icon;
    if (addToTray())
        sendNotify();
}

void TrayIcon::setToolTip(const QString& text)
{
    if (text == d->toolTip)
        return;
    d->toolTip = text;
    if (d->tray)
        sendNotify();
}

QString TrayIcon::shownToolTip() const
{
    return d->tray ? d->tray->toolTip() : QString();
}

bool TrayIcon::isInTray() const
{
    return d->tray && d->tray->isVisible() && !iconRect().isEmpty();
}

QRect TrayIcon::iconRect() const
{
    if (!d->tray)
        return QRect();
    // A D-Bus tray tells no place: it is not asked after the tray either, which on those
    // trays costs a bus connection each time.
    QRect rect = d->tray->geometry();
    if (rect.isEmpty())
        return QRect();
    // Without a tray the icon's window may still report a place of its own.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return QRect();
    if (QX11Info::isPlatformX11())
        rect.moveTopLeft(embeddedIconOrigin());
    return rect;
}

bool TrayIcon::isEmbedded() const
{
    return d->tray && embeddedIconWindow();
}

void TrayIcon::setMenu(QMenu* menu)
{
    d->menu = menu;
    offerMenu();
}

void TrayIcon::offerMenu()
{
    if (!d->tray)
        return;
    // Installed again on the icon window a restarted tray embeds; once on each.
    if (QWidget* window = embeddedIconWindow()) {
        if (window != d->filtered) {
            window->installEventFilter(this);
            d->filtered = window;
        }
    }
    QMenu* wanted = isEmbedded() ? nullptr : d->menu.data();
    if (d->tray->contextMenu() != wanted)
        d->tray->setContextMenu(wanted);
}

bool TrayIcon::addToTray()
{
    if (d->tray)
        return true;
    if (d->icon.isNull())
        return false;
    d->tray.reset(new QSystemTrayIcon);
    connect(d->tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { handleMessage(reason); });
    connect(d->tray.get(), &QSystemTrayIcon::messageClicked, this, &TrayIcon::messageClicked);
    sendNotify();
    if (d->visible)
        d->tray->show();
    offerMenu();
    d->hoverTimer.start();
    return true;
}

void TrayIcon::removeFromTray()
{
    d->hoverTimer.stop();
    d->hovering = false;
    d->tray.reset();
    d->toolTip.clear();
}

bool TrayIcon::sendNotify()
{
    if (!d->tray)
        return false;
    d->tray->setIcon(d->icon);
    d->tray->setToolTip(cutToolTip(d->toolTip));
    return true;
}

void TrayIcon::handleMessage(int reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context: {
        // An embedding tray that took the icon since the menu was offered has had Qt
        // show that menu already.
        if (isEmbedded() && d->tray->contextMenu()) {
            offerMenu();
            break;
        }
        // A tray without a place (a D-Bus one) is trusted; on an embedding tray a request
        // read once the pointer has left the icon is stale.
        const QRect rect = iconRect();
        if (rect.isEmpty() || rect.contains(QCursor::pos()))
            emit activated(Context);
        break;
    }
    case QSystemTrayIcon::DoubleClick:
        d->heldTrigger.stop();
        emit activated(DoubleClick);
        break;
    case QSystemTrayIcon::Trigger:
        d->heldTrigger.start();
        break;
    case QSystemTrayIcon::MiddleClick:
        emit activated(MiddleClick);
        break;
    default:
        break;
    }
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // A press soon after one of the same button on the icon comes as a double click only,
    // which Qt's icon answers for the left button alone: the right click after a menu
    // just closed, and a second middle click, reached nothing.
    if (watched == d->filtered && event->type() == QEvent::MouseButtonDblClick) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::RightButton)
            handleMessage(QSystemTrayIcon::Context);
        else if (button == Qt::MiddleButton)
            handleMessage(QSystemTrayIcon::MiddleClick);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::slotCheckHover()
{
    offerMenu();
    const QRect rect = iconRect();
    const bool inside = !rect.isEmpty() && rect.contains(QCursor::pos());
    if (inside == d->hovering)
        return;
    d->hovering = inside;
    emit activated(inside ? MouseEnter : MouseLeave);
}

} // namespace vorq
