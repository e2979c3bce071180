#pragma once

#include "vorq_browser_export.h"

#include <QtGlobal>

class QWidget;
class ZorvanShortcut;

namespace vorq {

// The shortcuts of every live web widget, for the keys only the engine saw. Entries are
// guarded pointers; a widget removes its own when it goes. Main thread only.
namespace BrowserShortcuts {

VORQ_BROWSER_EXPORT void Add(ZorvanShortcut* shortcut);
VORQ_BROWSER_EXPORT void Remove(ZorvanShortcut* shortcut);
// The first browser shortcut object whose combination this is and whose widget holds
// the view emits it; false when none does.
VORQ_BROWSER_EXPORT bool Dispatch(QWidget* view, uint nativeKey, uint nativeModifiers);
// Whether the first live browser shortcut object has the combination.
VORQ_BROWSER_EXPORT bool IsShortcut(uint nativeKey, uint nativeModifiers);
VORQ_BROWSER_EXPORT int Count();

} // namespace BrowserShortcuts

} // namespace vorq
