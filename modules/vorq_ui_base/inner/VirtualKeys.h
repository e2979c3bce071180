#pragma once

#include "vorq_ui_base_export.h"

#include <QtGlobal>

namespace vorq::inner {

// The virtual-key codes and modifier flags in which pages, the host channel and the
// stored settings give keys (1 Alt, 2 Control, 4 Shift, 8 Meta).
Qt::Key virtualKeyToQt(quint32 virtualKey);
Qt::KeyboardModifiers virtualModifiersToQt(quint32 modifiers);
// ok is false for a key that has no code.
VORQ_UI_BASE_EXPORT quint32 qtToVirtualKey(Qt::Key key, bool& ok);
VORQ_UI_BASE_EXPORT quint32 qtToVirtualModifiers(Qt::KeyboardModifiers modifiers);

} // namespace vorq::inner
