#pragma once

#include "vorq_ui_base_export.h"

namespace vorq {

// How long the library's timed behaviour waits, in milliseconds. Each control reads the
// value when it starts its timer; tests shorten them to stay fast. GUI thread only.
struct VORQ_UI_BASE_EXPORT UiTimings
{
    // A popup or auto-hide window arms itself this long after it shows, so that the click
    // that opened it does not close it again.
    int activationDelay = 200;
    // A search box reports its text at most this often.
    int searchDelay = 500;
    // A switch's slider moves one step.
    int switchSlideStep = 30;
    // One second of a countdown.
    int countdownSecond = 1000;
    // A scrolling window title moves by one character.
    int titleRollStep = 200;
    // The chat input ignores double clicks this long after a screenshot comes in.
    int screenshotGuard = 1000;
    // A tree asks its delegate about the area under the mouse once it rested this long.
    int treeHoverRest = 200;
    // A broadcast bar shows each of its announcements this long.
    int broadcastPeriod = 5000;
    // After a tab closed by its close button the tab widths hold until the pointer has
    // been out of the tab strip this long.
    int tabCloseHold = 200;
    // A picture that did not read is not read again for this long: a list would otherwise
    // read and log a broken avatar at every repaint.
    int failedReadRetry = 60000;
    // Holding the button still this long on the screenshot's mask starts a selection at
    // the press point.
    int screenshotLongPress = 1500;
    // The picture viewer's previous and next buttons hide this long after they show.
    int viewerButtonsHide = 3000;

    static const UiTimings& current();
    static void set(const UiTimings& timings);
};

} // namespace vorq
