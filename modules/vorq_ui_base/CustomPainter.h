#pragma once

#include "vorq_ui_base_export.h"

#include <QColor>
#include <QObject>
#include <QRect>

class QPainter;
class QPixmap;

namespace vorq {

// The drawing kit of custom-painted cells: a painter and the cell's rectangle. Most
// operations take a rectangle relative to the cell and make it absolute in place. Sizes
// are design values scaled for the DPI; a null painter draws nothing. Pass colours as
// QColor: a Qt::GlobalColor would pick an overload that takes an int.
class VORQ_UI_BASE_EXPORT CustomPainter : public QObject
{
    Q_OBJECT
public:
    CustomPainter(QPainter* painter, const QRect& target, QObject* parent = nullptr);
    ~CustomPainter() override;

    QPainter* painter() const { return m_painter; }
    void childRect(QRect& rect) const;
    // Each edge scaled (not the size).
    static void dpiRect(QRect& rect);
    static QRect dpiRect(int x, int y, int w, int h);
    int textWidth(const QString& text, const QFont& font) const;
    // The pixel size is used as given.
    static QString elidedText(int weight, int pixelSize, const QString& family, const QString& text, int width,
                              Qt::TextElideMode mode);
    // A name followed by a suffix within the area (absolute); false when either is empty.
    bool measureRect(const QString& name, QString suffix, const QRect& area, QRect& nameRect, QRect& suffixRect,
                     int minimumNameWidth, int fontSize);

    // Rectangles of the three backgrounds are absolute.
    void drawBackground(QRect& rect, const QColor& colour, int radius);
    void drawBackground(const QRect& rect, const QColor& colour);
    void drawBackground(const QRect& rect, const QColor& outer, const QColor& inner, int radius);
    void drawInterBackground(QRect& rect, const QColor& colour, int radius);

    void drawElidedText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int flags);
    void drawElidedText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int weight,
                        int flags);
    void drawText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int flags);
    void drawText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int weight, int flags);
    void drawText(const QString& text, QRect& rect, const QColor& textColour, int fontSize,
                  const QColor& background, int radius);
    void drawText(const QString& text, QRect& rect, const QColor& textColour, int fontSize, bool bold,
                  const QColor& background, int radius);
    // The same pill over a ground of one opaque colour (nothing else drawn within a pixel
    // of it yet), kept as drawn: a list draws the same few pills at every scroll. Drawn as
    // the pill above where the painter's device is no plain picture.
    void drawText(const QString& text, QRect& rect, const QColor& textColour, int fontSize, bool bold,
                  const QColor& background, int radius, const QColor& ground);
    // The first match of the keyword (case ignored) in its own colour.
    void drawText(const QString& text, QString keyword, QRect& rect, const QColor& colour,
                  const QColor& keywordColour, int fontSize, int weight, int flags);
    void drawTextButton(QRect& frame, QRect& textArea, const QString& text, const QColor& textColour, int fontSize,
                        bool bold, const QColor& borderColour, int radius, double unused);

    // An unread badge at the right edge of the area; 1 to 9 a circle of the size.
    void drawUnreadCount(const QRect& area, int top, int size, int count);
    // An unread badge ending at right, centred vertically in the cell; leaves the
    // painter's pen, brush and font as it set them.
    void drawUnreadCount(int height, int right, int count);
    // The pixmap, and the application icon centred along its bottom.
    void drawHeadImage(QRect& rect, QPixmap& pixmap, const QString& appIconPath);
    void drawImage(const QString& path, QRect& rect);
    void drawPixmap(QRect& rect, const QPixmap& pixmap);
    // Rendered once for each size and kept (a skin change drops the pictures kept).
    void drawSvgImage(const QString& path, QRect& rect);
    // The same for a painter of its own, the rectangle in its coordinates.
    static void drawSvg(QPainter* painter, const QString& path, const QRect& rect);
    void drawProgress(int percent, QRect& rect, const QColor& bar, const QColor& track);

private:
    void drawAppIcon(const QRect& rect, const QString& iconPath);
    // Plain when the radius is 0 or less, else both radii scaled.
    void drawRectOrRounded(const QRect& rect, int radius);

    QPainter* m_painter;
    QRect m_target;
};

} // namespace vorq
