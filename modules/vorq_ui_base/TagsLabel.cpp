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
    m_tags = tags;
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const int gap = DpiTool::scaleDefault(4);
    int width = m_tags.size() * gap + gap;
    for (const QString& tag : qAsConst(m_tags))
        width += gap + UiUtils::getTextWidth(tag, font);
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    painter.setFont(font);
    const int gap = DpiTool::scaleDefault(4);
    int x = gap / 2;
    const int y = gap / 2;
    for (int i = 0; i < m_tags.size(); ++i) {
        const QColor colour = (i + 1) % 2 == 1 ? kOddTag : kEvenTag;
        const QRect chip(x, y, UiUtils::getTextWidth(m_tags[i], font) + gap, height() - y - gap);
        // Filled without an outline, which would widen the chip by a pixel.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
        painter.drawRoundedRect(chip, 2, 2);
        painter.setPen(Qt::white);
        painter.drawText(chip, Qt::AlignCenter, m_tags[i]);
        x += chip.width() + gap;
    }
}

} // namespace vorq
