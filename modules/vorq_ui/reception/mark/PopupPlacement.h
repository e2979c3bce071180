#pragma once

class QWidget;

namespace vorq {

// Moves a popup to just above-left of the cursor, kept whole inside the available
// geometry of the screen the cursor is on (a second screen included).
void placePopupAtCursor(QWidget* popup);

} // namespace vorq
