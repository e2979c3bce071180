#pragma once

#include "vorq_ui_export.h"

#include <QObject>
#include <QRect>

#include <memory>

class QIcon;
class QMenu;

namespace vorq {

// The workbench's notification-area icon. Besides the clicks it reports when the pointer
// enters and leaves the icon, which opens and closes the unread-message list. Put back
// with its picture and tip when the tray restarts. Trays that draw the icon themselves
// (the D-Bus ones) tell no place and no hover: they show the menu given here themselves
// and report their clicks as they come.
class VORQ_UI_EXPORT TrayIcon : public QObject
{
    Q_OBJECT
public:
    enum ActivationReason
    {
        Unknown = 0,
        Context = 1,
        DoubleClick = 2,
        Trigger = 3,
        MiddleClick = 4,
        MouseEnter = 5,
        MouseLeave = 6
    };
    Q_ENUM(ActivationReason)

    // The longest tip the tray shows, in UTF-16 units.
    static constexpr int kMaxToolTipUnits = 127;
    // How often the pointer is checked against the icon, in ms.
    static constexpr int kHoverCheckMs = 500;

    TrayIcon();
    ~TrayIcon() override;

    // Shown once it has a picture: an icon without one stays out of the tray.
    void show();
    void hide();
    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    // The tip as the tray shows it: cut to kMaxToolTipUnits, never inside a character.
    QString shownToolTip() const;
    // Whether the icon is in the notification area.
    bool isInTray() const;
    // The icon on the screen; empty when the tray does not tell (then no hover is reported).
    QRect iconRect() const;
    // The menu for trays that show it themselves; not owned. Embedding trays get none:
    // their right clicks come as Context.
    void setMenu(QMenu* menu);
    // Whether the tray took the icon into a window of its own (the X11 embedding trays).
    bool isEmbedded() const;

    static QString cutToolTip(const QString& text);

signals:
    void activated(vorq::TrayIcon::ActivationReason reason);
    void messageClicked();

public slots:
    // Compares the pointer with the icon: one MouseEnter on the way in, one MouseLeave out.
    void slotCheckHover();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool addToTray();
    void removeFromTray();
    // Hands the picture, tip and visibility to the tray.
    bool sendNotify();
    void handleMessage(int reason);
    // Hands the menu to the tray, or takes it back, as the tray draws the icon.
    void offerMenu();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq
