#pragma once

#include "vorq_ui_export.h"

namespace vorq {

// How long the workbench's own timed behaviour waits, in milliseconds; the widget
// library's waits are in UiTimings. Each reads its value when it starts its timer; tests
// shorten them. GUI thread only.
struct VORQ_UI_EXPORT WorkbenchTimings
{
    // The application settings announce the in-application keys and the repeat-mark switch
    // this long after the settings are in, once the widgets built after them listen.
    int delayedSettingsApply = 3000;
    // The global assistance switch asks for trusted reply this long after the title area is
    // built, when the server has no mode for the account by then.
    int trustedDefaultDelay = 3000;
    // A dialled call ends by itself when no result came this long after the dial.
    int dialTimeout = 90000;
    // The SMS dialog waits this long for the delivery report of an accepted message.
    int smsResultWait = 30000;
    // The reception strip asks for fresh figures this often; pushes come in between.
    int receptionDataPoll = 180000;
    // The session title's encouragement animation plays this long.
    int encourageAnimation = 5000;
    // The plug-in column reopens the last run's plug-ins this long after it is built.
    int pluginReopenDelay = 5000;

    static const WorkbenchTimings& current();
    static void set(const WorkbenchTimings& timings);
};

} // namespace vorq
