/*
 * Draws text, pictures, badges, bars and backgrounds through a painter it borrows, mostly at
 * places given relative to a target rectangle. Methods that call childRect on a QRect& parameter
 * leave the caller's rectangle moved, so passing the same one again shifts it a second time. The
 * background methods and drawSvg take painter coordinates as they are. Font sizes come in unscaled
 * and are scaled for measuring. Costly pictures are kept between paints: image files in the shared
 * avatar cache, rendered SVG files in QPixmapCache and text pills in a table of their own.
 */
#include "CustomPainter.h"
#include "vorq_ui_base/inner/BadgeColor.h"

#include "AvatarImageCache.h"
#include "DpiTool.h"
#include "UiUtils.h"
#include "inner/Badge.h"

#include "vorq_base/Logger.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStringBuilder>
#include <QSvgRenderer>
#include <QWidget>

namespace vorq {

namespace {

// Cells repaint often and many show the same icon: the shared reader keeps each at the
// size drawn, reads it off the main thread the first time (a server's app icon or badge can
// be of any size) and remembers a file that does not read. Once in, the widget painted on
// is painted again.
bool cachedImage(QPainter* painter, const QString& path, int edge, QPixmap& out)
{
    if (path.isEmpty() || edge <= 0)
        return false;
    QPaintDevice* device = painter->device();
    // Null when the painter works on an image or a pixmap: then nothing is repainted once the
    // picture is in. The QPointer also turns null if the widget is destroyed while the file is
    // still being read, which the callback checks.
    QPointer<QWidget> widget = dynamic_cast<QWidget*>(device);
    out = AvatarImageCache::shareCache()
              ->scaledPicture(path, QSize(edge, edge), device ? device->devicePixelRatioF() : 1.0, widget.data(),
                              [widget](const ScaledPicture&) {
                                  if (widget)
                                      widget->update();
                              })
              .pixmap;
    // False also while the file is still being read; the caller then draws nothing, and the later
    // repaint comes back here and finds the picture.
    return !out.isNull();
}

// Dots and marks are painted many times a second at a handful of sizes: each picture is
// rendered once for each size and kept in the pixmap cache.
bool cachedSvg(const QString& path, const QSize& size, qreal ratio, QPixmap& out)
{
    if (size.isEmpty())
        return false;
    // The key holds all that shapes the pixels: 16 by 16 at a ratio of 1.25 gives
    // "vorq.svg|16x16@125|" and the path. The path comes last, so whatever characters it holds
    // cannot be taken for the other parts.
    const QString key = QLatin1String("vorq.svg|") % QString::number(size.width()) % QLatin1Char('x')
                        % QString::number(size.height()) % QLatin1Char('@') % QString::number(qRound(ratio * 100))
                        % QLatin1Char('|') % path;
    if (QPixmapCache::find(key, &out))
        return true;
    QSvgRenderer renderer;
    if (!renderer.load(path))
        return false;
    // The pixmap is made in device pixels and then told its ratio, so that drawing goes on in
    // logical ones: a size of 16 at ratio 1.5 is 24 pixels wide. It must be filled, as a new
    // pixmap holds undefined pixels.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the cache; a pixmap should
        // not be copied while it is painted on.
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, picture);
    out = picture;
    return true;
}

} // namespace

// The painter is not owned: it must stay alive and active for as long as this object draws.
CustomPainter::CustomPainter(QPainter* painter, const QRect& target, QObject* parent)
    : QObject(parent)
    , m_painter(painter)
    , m_target(target)
{
}

CustomPainter::~CustomPainter() = default;

void CustomPainter::childRect(QRect& rect) const
{
    // Only the position moves: with a target at (10, 40), a rectangle at (5, 6) goes to (15, 46)
    // and keeps its size.
    rect.translate(m_target.left(), m_target.top());
}

void CustomPainter::dpiRect(QRect& rect)
{
    // Scales the four edge coordinates, not an origin and a size; right() and bottom() are the
    // last pixel inside, one less than left plus width and top plus height.
    rect.setCoords(DpiTool::scaleDefault(rect.left()), DpiTool::scaleDefault(rect.top()),
                   DpiTool::scaleDefault(rect.right()), DpiTool::scaleDefault(rect.bottom()));
}

QRect CustomPainter::dpiRect(int x, int y, int w, int h)
{
    QRect rect(x, y, w, h);
    dpiRect(rect);
    return rect;
}

int CustomPainter::textWidth(const QString& text, const QFont& font) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

QString CustomPainter::elidedText(int weight, int pixelSize, const QString& family, const QString& text, int width,
                                  Qt::TextElideMode mode)
{
    QFont font(family);
    // Qt refuses a pixel size of 0 or less, so a tiny scaled size is raised to 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(weight);
    // Advances have fractions that the whole-pixel width rounds away: a text that measures
    // exactly the width would still be cut by elidedText, so only a wider one goes there.
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) > width)
        return metrics.elidedText(text, mode, width);
    return text;
}

// Shares the width of `area` between a name and a suffix standing after it. If both fit, each gets
// its own width; if not, the suffix keeps its width as long as the name is left more than
// minimumNameWidth, and otherwise the name gets that minimum and the suffix the rest. An empty
// name or suffix returns false and leaves both rectangles untouched.
bool CustomPainter::measureRect(const QString& name, QString suffix, const QRect& area, QRect& nameRect,
                                QRect& suffixRect, int minimumNameWidth, int fontSize)
{
    if (name.isEmpty() || suffix.isEmpty())
        return false;
    // The widths hold only if the caller draws the name at weight 57 and the suffix at 50, in the
    // same size.
    const int nameWidth = textWidth(name, UiUtils::getDefaultFont(fontSize, 57));
    const int suffixWidth = textWidth(suffix, UiUtils::getDefaultFont(fontSize, 50));
    const int gap = DpiTool::scaleDefault(2);
    const int available = area.width() - gap;
    // With an area of 102, a gap of 2 and a minimum of 30, available is 100. A name of 80 and a
    // suffix of 40 do not fit: 100 - 40 = 60 is above 30, so the name gets 60 and the suffix 40.
    // With a suffix of 90 only 10 would be left, so the name gets 30 and the suffix 70.
    const int nameSpace = available - suffixWidth > minimumNameWidth && available >= suffixWidth
                              ? available - suffixWidth
                              : minimumNameWidth;
    int nameBox = nameWidth;
    int suffixBox = suffixWidth;
    if (available < nameWidth + suffixWidth) {
        nameBox = nameSpace;
        suffixBox = available - nameSpace;
    }
    nameRect = QRect(area.left(), area.top(), nameBox, area.height());
    suffixRect = QRect(area.left() + nameBox + gap, area.top(), suffixBox, area.height());
    return true;
}

void CustomPainter::drawRectOrRounded(const QRect& rect, int radius)
{
    if (radius <= 0) {
        m_painter->drawRect(rect);
        return;
    }
    // Takes an unscaled radius and scales it here; callers must not scale it first.
    const int scaled = DpiTool::scaleDefault(radius);
    m_painter->drawRoundedRect(rect, scaled, scaled);
}

void CustomPainter::drawBackground(QRect& rect, const QColor& colour, int radius)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing);
    // Only the pen is set, so the inside is filled with whatever brush the painter already has.
    m_painter->setPen(colour);
    drawRectOrRounded(rect, radius);
    m_painter->restore();
}

void CustomPainter::drawBackground(const QRect& rect, const QColor& colour)
{
    if (!m_painter)
        return;
    // Nothing is saved here: the painter keeps this pen and brush after the call.
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(colour);
    m_painter->drawRect(rect);
}

void CustomPainter::drawBackground(const QRect& rect, const QColor& outer, const QColor& inner, int radius)
{
    if (!m_painter)
        return;
    // The outer colour fills the whole rectangle and the rounded inner shape covers all but its
    // corners, so the outer colour shows there. Unlike in drawRectOrRounded, the radius is used as
    // given, without scaling.
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(outer);
    m_painter->drawRect(rect);
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setBrush(inner);
    m_painter->drawRoundedRect(rect, radius, radius);
}

void CustomPainter::drawInterBackground(QRect& rect, const QColor& colour, int radius)
{
    if (!m_painter)
        return;
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(colour);
    m_painter->drawRoundedRect(rect, radius, radius);
}

void CustomPainter::drawElidedText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int flags)
{
    drawElidedText(text, rect, colour, fontSize, 50, flags);
}

void CustomPainter::drawElidedText(const QString& text, QRect& rect, const QColor& colour, int fontSize,
                                   int weight, int flags)
{
    if (!m_painter)
        return;
    // The text is cut with the family and scaled pixel size given here but drawn with
    // getDefaultFont below; the two have to describe the same font, or the cut text would not
    // match the box.
    const QString elided = elidedText(weight, DpiTool::scaleDefault(fontSize), UiUtils::getDefaultFontName(), text,
                                      rect.width(), Qt::ElideRight);
    childRect(rect);
    m_painter->save();
    m_painter->setFont(UiUtils::getDefaultFont(fontSize, weight));
    m_painter->setPen(colour);
    m_painter->drawText(rect, flags, elided);
    m_painter->restore();
}

void CustomPainter::drawText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int flags)
{
    drawText(text, rect, colour, fontSize, 50, flags);
}

void CustomPainter::drawText(const QString& text, QRect& rect, const QColor& colour, int fontSize, int weight,
                             int flags)
{
    if (!m_painter)
        return;
    childRect(rect);
    m_painter->save();
    m_painter->setFont(UiUtils::getDefaultFont(fontSize, weight));
    m_painter->setPen(colour);
    m_painter->drawText(rect, flags, text);
    m_painter->restore();
}

void CustomPainter::drawText(const QString& text, QRect& rect, const QColor& textColour, int fontSize,
                             const QColor& background, int radius)
{
    if (!m_painter)
        return;
    childRect(rect);
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setBrush(background);
    // The outline takes the pen the painter came with; the overload with `bold` sets the pen to
    // the background colour first.
    drawRectOrRounded(rect, radius);
    const QString elided = elidedText(50, DpiTool::scaleDefault(fontSize), UiUtils::getDefaultFontName(), text,
                                      rect.width(), Qt::ElideRight);
    m_painter->setFont(UiUtils::getDefaultFont(fontSize, 50));
    m_painter->setPen(textColour);
    m_painter->drawText(rect, Qt::AlignCenter, elided);
    m_painter->restore();
}

void CustomPainter::drawText(const QString& text, QRect& rect, const QColor& textColour, int fontSize, bool bold,
                             const QColor& background, int radius)
{
    if (!m_painter)
        return;
    childRect(rect);
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setBrush(background);
    m_painter->setPen(background);
    drawRectOrRounded(rect, radius);
    m_painter->setFont(UiUtils::getDefaultFont(fontSize, bold ? 75 : 50));
    m_painter->setPen(textColour);
    m_painter->drawText(rect, Qt::AlignCenter, text);
    m_painter->restore();
}

// Gives the same pill as the overload above, but copies it from a kept picture where that can be
// done pixel for pixel. `ground` has to be the colour already under the pill, because the copy
// also writes it around the edge and in the corners.
void CustomPainter::drawText(const QString& text, QRect& rect, const QColor& textColour, int fontSize, bool bold,
                             const QColor& background, int radius, const QColor& ground)
{
    // The engine is asked for its device, not the painter: when a widget is painted, the painter
    // names the widget while the engine writes into the image behind it.
    QPaintEngine* engine = m_painter ? m_painter->paintEngine() : nullptr;
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    // A copy matches direct drawing only on an image, over an opaque ground, moved but not scaled
    // or turned, at full opacity and in the normal blending mode. In any other case the pill is
    // drawn afresh.
    if (!device || device->devType() != QInternal::Image || ground.alpha() != 255 ||
        m_painter->deviceTransform().type() > QTransform::TxTranslate || m_painter->opacity() != 1.0 ||
        m_painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        // The rectangle has not been moved yet at this point, as the other overload moves it
        // itself.
        drawText(text, rect, textColour, fontSize, bold, background, radius);
        return;
    }
    // Drawn once on the ground in the device's own format, so that the copy is the very
    // pixels the pill would have made there: its smoothed edge reaches a pixel around it.
    const QImage::Format format = static_cast<QImage*>(device)->format();
    // The font is set only to be read back; the restore gives the painter its own again.
    m_painter->save();
    m_painter->setFont(UiUtils::getDefaultFont(fontSize, bold ? 75 : 50));
    const QFont font = m_painter->font();
    m_painter->restore();
    const QPainter::RenderHints hints = m_painter->renderHints();
    // Whatever changes the pixels has to be part of the key, or a pill of another look would be
    // copied. The position is left out, since one picture serves every row.
    const QString key = QString::number(rect.width()) % QLatin1Char('x') % QString::number(rect.height()) %
                        QLatin1Char('|') % QString::number(textColour.rgba()) % QLatin1Char('|') %
                        QString::number(background.rgba()) % QLatin1Char('|') % QString::number(ground.rgba()) %
                        QLatin1Char('|') % QString::number(radius) % QLatin1Char('|') % QString::number(int(format)) %
                        QLatin1Char('|') % QString::number(int(hints)) % QLatin1Char('|') % font.key() %
                        QLatin1Char('|') % text;
    // A list's pills differ in their minutes and colours: a few hundred looks at most.
    static QHash<QString, QImage> kept;
    // The table is shared by all objects of the class and has no lock, so this overload belongs on
    // one thread.
    auto found = kept.constFind(key);
    if (found == kept.constEnd()) {
        // Clearing drops all 512 pictures at once and makes `found` invalid; the insert below sets
        // it anew before it is used.
        if (kept.size() >= 512)
            kept.clear();
        // One pixel is added on each side for the smoothed edge: a pill of 40 by 18 is kept as 42
        // by 20, drawn at (1, 1) inside and copied one pixel up and left of its place.
        QImage pill(rect.size() + QSize(2, 2), format);
        pill.fill(ground);
        {
            // As the pill above draws, in the font as the painter resolved it for the device.
            QPainter drawn(&pill);
            drawn.setRenderHints(hints | QPainter::Antialiasing);
            drawn.setBrush(background);
            drawn.setPen(background);
            const QRect at(QPoint(1, 1), rect.size());
            // The empty target does no harm, as drawRectOrRounded uses only the painter.
            CustomPainter(&drawn, QRect()).drawRectOrRounded(at, radius);
            drawn.setFont(font);
            drawn.setPen(textColour);
            drawn.drawText(at, Qt::AlignCenter, text);
        }
        found = kept.insert(key, pill);
    }
    childRect(rect);
    m_painter->drawImage(rect.topLeft() - QPoint(1, 1), found.value());
}

void CustomPainter::drawText(const QString& text, QString keyword, QRect& rect, const QColor& colour,
                             const QColor& keywordColour, int fontSize, int weight, int flags)
{
    if (!m_painter)
        return;
    // Only the first match is coloured, whatever its case; without a match, or with an empty
    // keyword, the text is drawn in one colour and cut at its end.
    const int at = keyword.isEmpty() ? -1 : text.indexOf(keyword, 0, Qt::CaseInsensitive);
    if (at < 0) {
        drawElidedText(text, rect, colour, fontSize, weight, flags);
        return;
    }
    childRect(rect);
    const QFont font = UiUtils::getDefaultFont(fontSize, weight);
    const QFontMetrics metrics(font);
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(colour);

    // The keyword as it stands in the text (its case may differ from the one searched).
    keyword = text.mid(at, keyword.size());
    QString head = text.left(at);
    QString tail = text.mid(at + keyword.size());
    int headWidth = metrics.horizontalAdvance(head);
    int keywordWidth = metrics.horizontalAdvance(keyword);
    const int tailWidth = metrics.horizontalAdvance(tail);
    const int gap = DpiTool::scaleDefault(2);
    const int width = rect.width();
    // Three ways to cut, so that the keyword stays in sight. Take a width of 100, a gap of 2 and a
    // keyword of 30. A keyword of 100 or more would stand alone, itself cut. A head of 80 passes
    // the width: with a tail replaced by dots of 9, the head gets 100 - 2 - 9 - 30 = 59. A head of
    // 40 and a tail of 50 make 120, so only the tail is cut, to 100 - 2 - 30 - 40 = 28.
    if (keywordWidth >= width) {
        head.clear();
        tail.clear();
        keyword = metrics.elidedText(keyword, Qt::ElideRight, width, Qt::TextShowMnemonic);
        headWidth = 0;
        keywordWidth = metrics.horizontalAdvance(keyword);
    } else if (headWidth + keywordWidth >= width) {
        if (!tail.isEmpty())
            tail = QStringLiteral("...");
        // Cut on the left, so that the words next to the keyword remain.
        head = metrics.elidedText(head, Qt::ElideLeft, width - gap - metrics.horizontalAdvance(tail) - keywordWidth,
                                  Qt::TextShowMnemonic);
        // Measured again, as the cut head may be narrower than the space it was given and the
        // keyword has to follow it directly.
        headWidth = metrics.horizontalAdvance(head);
    } else if (headWidth + keywordWidth + tailWidth >= width) {
        tail = metrics.elidedText(tail, Qt::ElideRight, width - gap - keywordWidth - headWidth,
                                  Qt::TextShowMnemonic);
    }

    if (!head.isEmpty())
        m_painter->drawText(rect, head);
    m_painter->setPen(keywordColour);
    // The box is moved right but keeps its full width, so it reaches past the edge of rect; what
    // bounds the text is the cutting above, not the box.
    m_painter->drawText(QRect(rect.x() + headWidth, rect.y(), rect.width(), rect.height()), keyword);
    if (!tail.isEmpty()) {
        m_painter->setPen(colour);
        m_painter->drawText(QRect(rect.x() + headWidth + keywordWidth, rect.y(), rect.width(), rect.height()),
                            tail);
    }
    m_painter->restore();
}

void CustomPainter::drawTextButton(QRect& frame, QRect& textArea, const QString& text, const QColor& textColour,
                                   int fontSize, bool bold, const QColor& borderColour, int radius, double)
{
    if (!m_painter)
        return;
    // Both rectangles are relative to the target, not to each other. They must be two objects, as
    // one passed for both would be moved twice.
    childRect(frame);
    childRect(textArea);
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setPen(borderColour);
    drawRectOrRounded(frame, radius);
    const QString elided = elidedText(50, DpiTool::scaleDefault(fontSize), UiUtils::getDefaultFontName(), text,
                                      textArea.width(), Qt::ElideRight);
    m_painter->setFont(UiUtils::getDefaultFont(fontSize, bold ? 75 : 50));
    m_painter->setPen(textColour);
    m_painter->drawText(textArea, Qt::AlignCenter, elided);
    m_painter->restore();
}

void CustomPainter::drawUnreadCount(const QRect& area, int top, int size, int count)
{
    if (!m_painter || count <= 0)
        return;
    // One digit gets a width equal to the height; `size` comes in already scaled, while the two
    // wider widths are scaled here.
    const int width = count < 10 ? size : count < 100 ? DpiTool::scaleDefault(20) : DpiTool::scaleDefault(25);
    // The badge ends at the right edge of `area` and grows to the left: with area.left() 10, a
    // width of 60 and a size of 16, a count of 7 starts at 10 + 60 - 16 = 54. `top` is counted
    // from the target, not from the area.
    QRect badge(area.left() + area.width() - width, top, width, size);
    childRect(badge);
    m_painter->save();
    inner::drawBadge(*m_painter, badge, inner::badgeText(count), kBadgeRed, UiUtils::getDefaultFont(10, 75));
    m_painter->restore();
}

void CustomPainter::drawUnreadCount(int height, int right, int count)
{
    if (!m_painter || count <= 0)
        return;
    const int width = DpiTool::scaleDefault(count < 10 ? 18 : count < 100 ? 26 : 35);
    // Centred on the height of the target, with `right` counted from its left edge: in a target 60
    // high, a badge of 18 by 18 with right at 300 starts at (282, 21).
    QRect badge(right - width, (m_target.height() - height) / 2, width, height);
    childRect(badge);
    QFont font = UiUtils::getDefaultFont(10, 50);
    font.setWeight(75);
    inner::drawBadge(*m_painter, badge, inner::badgeText(count), kBadgeRed, font);
}

void CustomPainter::drawHeadImage(QRect& rect, QPixmap& pixmap, const QString& appIconPath)
{
    if (!m_painter || pixmap.isNull())
        return;
    // Kept from before the move, because drawAppIcon adds the target's position itself.
    const QRect relative = rect;
    childRect(rect);
    m_painter->drawPixmap(rect, pixmap);
    drawAppIcon(relative, appIconPath);
}

void CustomPainter::drawAppIcon(const QRect& rect, const QString& iconPath)
{
    if (iconPath.isEmpty())
        return;
    const int boxWidth = DpiTool::scaleDefault(36);
    const int boxHeight = DpiTool::scaleDefault(14);
    // Centred at the bottom edge of the picture: at scale 1, on a 48 by 48 picture at (0, 0) the
    // box starts at (6, 34).
    QRect box(rect.left() + (rect.width() - boxWidth) / 2, rect.top() + rect.height() - boxHeight, boxWidth,
              boxHeight);
    childRect(box);
    QPixmap icon;
    if (cachedImage(m_painter, iconPath, boxWidth, icon))
        m_painter->drawPixmap(box, icon);
}

void CustomPainter::drawImage(const QString& path, QRect& rect)
{
    if (!m_painter)
        return;
    childRect(rect);
    QPixmap image;
    // The width alone sets the size asked of the cache; drawPixmap then fits the result to the
    // whole of rect.
    if (cachedImage(m_painter, path, rect.width(), image))
        m_painter->drawPixmap(rect, image);
}

void CustomPainter::drawPixmap(QRect& rect, const QPixmap& pixmap)
{
    if (!m_painter || pixmap.width() == 0 || pixmap.height() == 0)
        return;
    childRect(rect);
    m_painter->drawPixmap(rect, pixmap);
}

void CustomPainter::drawSvgImage(const QString& path, QRect& rect)
{
    if (!m_painter) {
        LOG_DEBUG("CustomPainter::drawSvgImage painter is null!");
        return;
    }
    childRect(rect);
    drawSvg(m_painter, path, rect);
}

void CustomPainter::drawSvg(QPainter* painter, const QString& path, const QRect& rect)
{
    if (!painter)
        return;
    QPixmap picture;
    // The device's ratio goes into the rendering, so the picture stays sharp on a dense screen; a
    // file that does not load draws nothing.
    if (cachedSvg(path, rect.size(), painter->device() ? painter->device()->devicePixelRatioF() : 1.0, picture))
        painter->drawPixmap(rect, picture);
}

void CustomPainter::drawProgress(int percent, QRect& rect, const QColor& bar, const QColor& track)
{
    if (!m_painter)
        return;
    childRect(rect);
    // Half the height as radius makes both ends round.
    const int radius = rect.height() / 2;
    m_painter->save();
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(track);
    m_painter->drawRoundedRect(rect, radius, radius);
    m_painter->restore();
    // Below 1 the track stands alone, so zero and negative values need no other check.
    if (percent < 1)
        return;
    // The fraction is dropped: 25 percent of a width of 90 is 22.5 and gives 22. From 100 up the
    // bar takes the full width, so larger values cannot run past the track.
    const int width = percent >= 100 ? rect.width() : static_cast<int>(percent / 100.0f * rect.width());
    m_painter->save();
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(bar);
    m_painter->drawRoundedRect(QRect(rect.x(), rect.y(), width, rect.height()), radius, radius);
    m_painter->restore();
}

} // namespace vorq
