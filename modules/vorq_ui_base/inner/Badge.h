#pragma once

#include <QString>

class QColor;
class QFont;
class QPainter;
class QRect;

namespace vorq::inner {

// The text of an unread count: the number, or "99+" above 99.
QString badgeText(int count);

// A count badge: a pill of the colour whose ends are half circles (a circle when the
// rectangle is square) and the text in white, centred. Leaves the painter's pen, brush,
// font and antialiasing as it set them.
void drawBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour, const QFont& font);

} // namespace vorq::inner
