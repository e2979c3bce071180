#pragma once

#include "vorq_ui_base_export.h"

#include <QFont>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;

namespace vorq {

// The rows' lines of text, laid out once and kept by text, font, room and cut, so that a
// row drawn again (a hover, a scroll back, the next list naming the same things) shapes
// nothing anew. Main thread; a font keeps a bounded number of lines.
class VORQ_UI_BASE_EXPORT TreeText
{
public:
    struct Line
    {
        // What is drawn: the text, or its cut to the room with "…".
        QString shown;
        QStaticText laidOut;
        // Of the whole text, uncut.
        int width = 0;
    };

    // The line for the text in the font, cut to room when wider (a negative room cuts
    // nothing); the reference holds until the next call.
    static const Line& line(const QString& text, const QFont& font, int room = -1,
                            Qt::TextElideMode mode = Qt::ElideRight);
    static int width(const QString& text, const QFont& font);
    // Draws the line cut to the rect's width, placed by the alignment flags, in the
    // painter's pen; the painter is left in the font.
    static void draw(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, int flags,
                     Qt::TextElideMode mode = Qt::ElideRight);
    // Lines laid out since the process started.
    static int layouts();
};

} // namespace vorq
