#pragma once

#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTimer>

// The tray's context menu entry of that text, chosen as the agent does: the menu runs its own
// loop, so a timer inside it triggers the entry and closes the menu.
inline void chooseTrayEntry(vorq::SystemTrayIcon& tray, const QString& entry)
{
    vorq::SystemTrayIcon* shown = &tray;
    QTimer::singleShot(200, shown, [shown, entry] {
        auto* menu = qobject_cast<QMenu*>(shown->contextMenu());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == entry)
                action->trigger();
        menu->close();
    });
    tray.slotActivated(vorq::TrayIcon::Context);
}
