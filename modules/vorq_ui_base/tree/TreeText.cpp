#include "TreeText.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>
#include <QVector>
#include <QtMath>

#include <memory>

namespace vorq {

namespace {

// A thousand rows of a few lines each, at two widths (a list's scroll bar comes and goes
// with its reports); past it a font starts afresh.
const int kLinesPerFont = 8000;
const int kFonts = 8;

struct LineKey
{
    QString text;
    int room;
    int mode;
    bool operator==(const LineKey& other) const
    {
        return room == other.room && mode == other.mode && text == other.text;
    }
};

uint qHash(const LineKey& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ uint(key.room * 31 + key.mode);
}

struct FontLines
{
    explicit FontLines(const QFont& font)
        : font(font)
        , metrics(font)
    {
    }
    QFont font;
    QFontMetrics metrics;
    QHash<QString, int> widths;
    QHash<LineKey, TreeText::Line> lines;

    int widthOf(const QString& text)
    {
        auto found = widths.find(text);
        if (found != widths.end())
            return found.value();
        if (widths.size() >= kLinesPerFont)
            widths.clear();
        return widths.insert(text, metrics.horizontalAdvance(text)).value();
    }
};

int s_layouts = 0;

FontLines& linesOf(const QFont& font)
{
    // Rows use a handful of fonts; the last one asked is the likeliest next.
    static QVector<std::shared_ptr<FontLines>> fonts;
    for (int i = fonts.size() - 1; i >= 0; --i) {
        if (fonts.at(i)->font == font) {
            if (i != fonts.size() - 1)
                fonts.move(i, fonts.size() - 1);
            return *fonts.last();
        }
    }
    if (fonts.size() >= kFonts)
        fonts.removeFirst();
    fonts.append(std::make_shared<FontLines>(font));
    return *fonts.last();
}

} // namespace

const TreeText::Line& TreeText::line(const QString& text, const QFont& font, int room, Qt::TextElideMode mode)
{
    FontLines& kept = linesOf(font);
    const LineKey key{text, room < 0 ? -1 : room, int(mode)};
    auto found = kept.lines.find(key);
    if (found != kept.lines.end())
        return found.value();
    if (kept.lines.size() >= kLinesPerFont)
        kept.lines.clear();
    Line made;
    made.width = kept.widthOf(text);
    // Advances have fractions the whole-pixel room rounds away: only a wider text is cut.
    made.shown = key.room >= 0 && made.width > key.room ? kept.metrics.elidedText(text, mode, key.room) : text;
    made.laidOut.setText(made.shown);
    made.laidOut.setTextFormat(Qt::PlainText);
    made.laidOut.prepare(QTransform(), font);
    ++s_layouts;
    return kept.lines.insert(key, made).value();
}

int TreeText::width(const QString& text, const QFont& font)
{
    return linesOf(font).widthOf(text);
}

void TreeText::draw(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, int flags,
                    Qt::TextElideMode mode)
{
    if (!painter || text.isEmpty())
        return;
    // Laid out in the font as the painter resolves it for its device: a text prepared in
    // another would be laid out again at every draw.
    painter->setFont(font);
    const QFont& used = painter->font();
    const Line& drawn = line(text, used, std::max(0, rect.width()), mode);
    const int lineWidth = qCeil(drawn.laidOut.size().width());
    int x = rect.x();
    if (flags & Qt::AlignHCenter)
        x += (rect.width() - lineWidth) / 2;
    else if (flags & Qt::AlignRight)
        x += rect.width() - lineWidth;
    const int height = linesOf(used).metrics.height();
    int y = rect.y();
    if (flags & Qt::AlignVCenter)
        y += (rect.height() - height) / 2;
    else if (flags & Qt::AlignBottom)
        y += rect.height() - height;
    painter->drawStaticText(QPoint(x, y), drawn.laidOut);
}

int TreeText::layouts()
{
    return s_layouts;
}

} // namespace vorq
