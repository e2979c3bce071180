/*
 * Lays tags out as a row of coloured chips and paints them from a cached pixmap. Setting new tags
 * measures each text, fixes the label's width and drops the pixmap. The next paint draws it again
 * when it is missing or no longer fits the label's size or pixel density, and otherwise only
 * copies it.
 */
#include "TagsLabel.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include <QPainter>

namespace vorq {

namespace {

const QColor kOddTag("#488EF0");
const QColor kEvenTag("#7848FF");

} // namespace

TagsLabel::TagsLabel(QWidget* parent)
    : QWidget(parent)
{
}

void TagsLabel::setTags(const QVector<QString>& tags)
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    // m_laidOut lets the first call through even with no tags, so that an empty list still gets
    // its width fixed.
    if (m_laidOut && tags == m_tags && font == m_font)
        return;
    m_laidOut = true;
    m_tags = tags;
    m_font = font;
    m_chips.clear();
    const int gap = DpiTool::scaleDefault(4);
    // With a gap of 4, two tags 30 and 50 wide give 12 + 34 + 54 = 100.
    int width = m_tags.size() * gap + gap;
    for (const QString& tag : qAsConst(m_tags)) {
        Chip chip;
        chip.text.setText(tag);
        chip.text.setTextFormat(Qt::PlainText);
        chip.text.prepare(QTransform(), m_font);
        chip.width = UiUtils::getTextWidth(tag, m_font);
        width += gap + chip.width;
        m_chips.append(chip);
    }
    // Different tags can add up to the same width, which paintEvent's size check would not notice.
    m_drawn = QPixmap();
    setFixedWidth(width);
    update();
}

void TagsLabel::setTags(const std::vector<std::string>& tags)
{
    QVector<QString> converted;
    converted.reserve(int(tags.size()));
    for (const std::string& tag : tags)
        converted.append(QString::fromStdString(tag));
    setTags(converted);
}

void TagsLabel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    const qreal density = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != density
        || m_drawn.size() != (QSizeF(size()) * density).toSize())
        drawChips();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_drawn);
}

void TagsLabel::drawChips()
{
    const qreal density = devicePixelRatioF();
    // Counted in device pixels: a 100 by 20 label at density 1.5 needs 150 by 30. It is at least 1
    // by 1, since a painter cannot draw on a null pixmap.
    m_drawn = QPixmap((QSizeF(size()) * density).toSize().expandedTo(QSize(1, 1)));
    m_drawn.setDevicePixelRatio(density);
    m_drawn.fill(Qt::transparent);
    QPainter painter(&m_drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setFont(m_font);
    const int gap = DpiTool::scaleDefault(4);
    int x = gap / 2;
    const int y = gap / 2;
    for (int i = 0; i < m_chips.size(); ++i) {
        const Chip& tag = m_chips[i];
        const QColor colour = (i + 1) % 2 == 1 ? kOddTag : kEvenTag;
        // The added gap leaves about half a gap on either side of the centred text.
        const QRect chip(x, y, tag.width + gap, height() - y - gap);
        // Filled without an outline, which would widen the chip by a pixel.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
        painter.drawRoundedRect(chip, 2, 2);
        painter.setPen(Qt::white);
        const QSizeF size = tag.text.size();
        painter.drawStaticText(QPointF(chip.x() + (chip.width() - size.width()) / 2,
                                       chip.y() + (chip.height() - size.height()) / 2),
                               tag.text);
        x += chip.width() + gap;
    }
}

} // namespace vorq
