#pragma once

#include "common/TestSupport.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QWidget>

#include <memory>

namespace testsupport {

// Brings the window to the front as the program does and waits for the answer: whether it
// came to hold the focus; false when it was never told.
inline bool broughtToFront(QWidget* widget)
{
    auto told = std::make_shared<int>(-1);
    if (!UiUtilsBase::SetForegroundWidget(widget, [told](bool active) { *told = active ? 1 : 0; }))
        return false;
    pumpUntil([told] { return *told >= 0; }, slowed(5000));
    return *told == 1;
}

inline bool broughtToFront(WId window)
{
    auto told = std::make_shared<int>(-1);
    if (!UiUtilsBase::SetForegroundWindow(window, [told](bool active) { *told = active ? 1 : 0; }))
        return false;
    pumpUntil([told] { return *told >= 0; }, slowed(5000));
    return *told == 1;
}

} // namespace testsupport
