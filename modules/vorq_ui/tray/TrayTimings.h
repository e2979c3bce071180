#pragma once

#include "vorq_ui_export.h"

namespace vorq {

// How long the tray's popups wait, in milliseconds. Each reads its value when it starts
// its timer; tests shorten them. GUI thread only.
struct VORQ_UI_EXPORT TrayTimings
{
    // The to-do card hides itself this long after its last reminder.
    int todoReminderShow = 10000;
    // The popups compare the cursor with their frame this often (their hover ticks).
    int popupHoverTick = 1000;
    // The no-agent popup counts its seconds (and closes at its 30th) at this pace.
    int noAgentTick = 1000;

    static const TrayTimings& current();
    static void set(const TrayTimings& timings);
};

} // namespace vorq
