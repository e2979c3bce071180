#pragma once

#include "vorq_ui_export.h"

#include <QString>

namespace vorq {

// The input box's font colours, offered as positions 1 to 7; any other position selects
// no colour and answers an empty text.
VORQ_UI_EXPORT QString fontColourAt(int position);

} // namespace vorq
