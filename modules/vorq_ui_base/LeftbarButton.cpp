/*
 * Turns mouse, keyboard and check events into one picture number, m_imageState (0 normal, 1
 * hovered, 2 checked), from which paintEvent chooses the icon and decides on the overlay. The
 * setters store a look and ask for a repaint. Pictures come in through loadImage: resource paths
 * are read at once, other paths go through AvatarImageCache and may arrive after the slot has been
 * given something else. Clicks and checks end in sigClicked, provided an item id is set. clearData
 * empties the button so that it can be filled again for another item.
 */
#include "LeftbarButton.h"
#include "vorq_ui_base/inner/BadgeColor.h"

#include "AvatarImageCache.h"
#include "CustomPainter.h"
#include "DpiTool.h"
#include "UiUtils.h"
#include "inner/Badge.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <utility>

namespace vorq {

namespace {

const char* const kRedDot = ":/svg/base/red_dot.svg";

} // namespace

LeftbarButton::LeftbarButton(QWidget* parent)
    : PushButton(parent)
{
    setMouseTracking(true);
    setAutoFillBackground(false);
    setFlat(true);
    // A click that toggles a checkable button raises both signals. The two slots divide them by
    // isCheckable(), so sigClicked goes out once and not twice.
    connect(this, &QPushButton::clicked, this, &LeftbarButton::slotClicked);
    connect(this, &QPushButton::toggled, this, &LeftbarButton::slotToggled);
}

void LeftbarButton::setNormalImage(const QString& path)
{
    m_normalImagePath = path;
    loadImage(0, path);
}

void LeftbarButton::setHoverImage(const QString& path)
{
    loadImage(1, path);
}

void LeftbarButton::setCheckedImage(const QString& path)
{
    loadImage(2, path);
}

void LeftbarButton::setImageWidth(int width)
{
    m_imageWidth = width;
    update();
}

void LeftbarButton::setText(const QString& text)
{
    m_text = text;
    // The caption is painted, not the button's own text: readers get it as the name.
    setAccessibleName(text);
    update();
}

void LeftbarButton::setTextZaved(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void LeftbarButton::setTextFont(const QFont& font)
{
    m_textFont = font;
    update();
}

void LeftbarButton::setOverlayZaved(const QColor& colour)
{
    m_overlayColour = colour;
    update();
}

void LeftbarButton::setCornerRadius(int radius)
{
    m_cornerRadius = radius;
    update();
}

void LeftbarButton::setEnableBorderEffect(bool enabled)
{
    m_borderEffect = enabled;
    update();
}

void LeftbarButton::setBorderZaved(const QColor& colour)
{
    m_borderColour = colour;
    update();
}

void LeftbarButton::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

// Repaints, which setUnreadStyle does not: with the style set first and the count after it, both
// show together. Zero and negative counts draw no badge.
void LeftbarButton::setUnreadCount(int count)
{
    m_unreadCount = count;
    update();
}

// Clears the item's data but not its fonts, colours, radius or image width, so the next item is
// painted with the same look.
void LeftbarButton::clearData()
{
    hide();
    setToolTip(QString());
    setItemID(QString());
    m_text.clear();
    setAccessibleName(QString());
    m_clickEventId.clear();
    m_url.clear();
    m_normalImagePath.clear();
    m_jumpType = 0;
    m_unreadStyle = 0;
    m_unreadCount = 0;
    m_imageState = 0;
    m_normalImage = m_hoverImage = m_checkedImage = QPixmap();
    // With the asked paths emptied, a picture still being read for the old item no longer matches
    // its slot and is dropped by loadImage's callback.
    for (QString& asked : m_askedImages)
        asked.clear();
    // Qt drops the check along with the checkable state and emits no toggled, so nothing is
    // reported from here.
    setCheckable(false);
}

// Reports plain buttons; a checkable one is reported by slotToggled. Clicking the page already
// checked in an exclusive group therefore reports nothing, as its check does not change.
void LeftbarButton::slotClicked()
{
    if (!m_itemId.isEmpty() && !isCheckable())
        emit sigClicked(this);
}

// Reports a button becoming checked, whether by a click or by setChecked(true) from code; losing
// the check only changes the picture.
void LeftbarButton::slotToggled(bool checked)
{
    if (m_itemId.isEmpty())
        return;
    // Qt skips this hook while a click is changing the check, so the picture state is brought up
    // to date here, before listeners hear of it.
    checkStateSet();
    if (checked)
        emit sigClicked(this);
}

void LeftbarButton::checkStateSet()
{
    PushButton::checkStateSet();
    // Qt tells a button its state again when it is set to the one it has, as the page
    // shown is at every session switch; a change of the check is painted by Qt itself.
    const int state = isChecked() ? 2 : 0;
    if (state == m_imageState)
        return;
    // A button that loses its check under the mouse goes to 0, not 1: the hover picture returns
    // when the mouse next enters.
    m_imageState = state;
    update();
}

// The check wins over the hover, here and in leaveEvent, so a checked button keeps its checked
// picture as the mouse passes.
void LeftbarButton::enterEvent(QEvent* event)
{
    m_imageState = isChecked() ? 2 : 1;
    update();
    PushButton::enterEvent(event);
}

void LeftbarButton::leaveEvent(QEvent* event)
{
    m_imageState = isChecked() ? 2 : 0;
    update();
    PushButton::leaveEvent(event);
}

void LeftbarButton::focusInEvent(QFocusEvent* event)
{
    // Past the button's own focus-in: for a grouped button it takes the Tab stop from the
    // other pages' buttons, so that only the checked page would be reached by Tab.
    QWidget::focusInEvent(event);
}

void LeftbarButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Return clicks as Space does: on its release.
        QKeyEvent space(event->type(), Qt::Key_Space, event->modifiers(), QStringLiteral(" "), event->isAutoRepeat());
        PushButton::keyPressEvent(&space);
        event->setAccepted(space.isAccepted());
        return;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        PushButton::keyPressEvent(event);
        return;
    }
    // The arrows move to the previous or next button, in reading order, and open nothing:
    // in an exclusive group Qt's would open each page passed.
    QVector<LeftbarButton*> column;
    // Hidden, disabled and non-Tab siblings are left out, so the arrows stop where Tab would. Only
    // direct children of the same parent count.
    for (LeftbarButton* button : parentWidget()->findChildren<LeftbarButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->isVisible() && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
            column << button;
    // Sorted by y and then x, since child order need not follow the layout: buttons at (0,60),
    // (40,0) and (0,0) are visited as (0,0), (40,0), (0,60).
    std::sort(column.begin(), column.end(), [](const LeftbarButton* a, const LeftbarButton* b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    const int at = column.indexOf(this) + (key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1);
    // There is no wrapping: Up on the first button gives -1 and moves nothing. The key is accepted
    // all the same, so it does not travel on to the parent.
    if (at >= 0 && at < column.size())
        column[at]->setFocus(key == Qt::Key_Up || key == Qt::Key_Left ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    event->accept();
}

// Must translate the same keys as keyPressEvent: the press only puts the button down, and the
// click comes from the matching Space release.
void LeftbarButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QKeyEvent space(event->type(), Qt::Key_Space, event->modifiers(), QStringLiteral(" "), event->isAutoRepeat());
        PushButton::keyReleaseEvent(&space);
        event->setAccepted(space.isAccepted());
        return;
    }
    PushButton::keyReleaseEvent(event);
}

void LeftbarButton::resizeEvent(QResizeEvent* event)
{
    PushButton::resizeEvent(event);
    update();
}

// Paints from back to front: style background, icon, overlay, border, badge, caption. The later
// layers cover the earlier ones, so the order matters.
void LeftbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The flat button's style-sheet background (pressed and checked rules included); it has
    // no text or icon of its own, and the whole button control costs three times the rest.
    QStyleOption option;
    option.initFrom(this);
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_itemId.isEmpty())
        return;
    // Straight onto the button: a picture of its own per paint composites to the same.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // A hover or checked picture that is missing or still being read falls back to the normal one.
    const QPixmap& icon = m_imageState == 1 && !m_hoverImage.isNull()     ? m_hoverImage
                          : m_imageState == 2 && !m_checkedImage.isNull() ? m_checkedImage
                                                                          : m_normalImage;
    // Right edge for the red dot to hang on: the icon's when there is one, otherwise the button's.
    int anchorX = width();
    if (!icon.isNull()) {
        // The icon is centred in the height left above the caption. With a height of 60, a side of
        // 24 and a caption of 20 including its gap, y0 is (60 - 20 - 24) / 2 = 8.
        const int caption = m_text.isEmpty() ? 0 : QFontMetrics(m_textFont).height() + DpiTool::scaleDefault(4);
        const int side = m_imageWidth;
        const int x0 = (width() - side) / 2;
        const int y0 = (height() - caption - side) / 2;
        painter.drawPixmap(QRect(x0, y0, side, side), icon);
        anchorX = x0 + side;
    }
    if (m_imageState != 0)
        drawOverlay(painter);
    if (m_borderEffect)
        drawBorder(painter);
    if (m_unreadCount != 0)
        drawUnreadBadge(painter, anchorX);
    if (!m_text.isEmpty())
        drawText(painter);
}

// Hovered or checked, a button that is not checkable gets no overlay; it changes its icon alone.
void LeftbarButton::drawOverlay(QPainter& painter)
{
    if (!isCheckable())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_overlayColour);
    painter.drawRoundedRect(rect(), m_cornerRadius, m_cornerRadius, Qt::AbsoluteSize);
    painter.restore();
}

void LeftbarButton::drawBorder(QPainter& painter)
{
    painter.save();
    // The pen is centred on the button's edge and its outer half is clipped, so a width of 2 shows
    // about 1 along the straight sides.
    painter.setPen(QPen(m_borderColour, m_borderWidth, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect(), m_cornerRadius, m_cornerRadius, Qt::AbsoluteSize);
    painter.restore();
}

void LeftbarButton::drawUnreadBadge(QPainter& painter, int anchorX)
{
    if (m_unreadCount <= 0)
        return;
    if (m_unreadStyle == 1) {
        QSize size;
        int margin = 0;
        const QString text = unreadBadgeText(size, margin);
        QFont font = UiUtils::getDefaultFont(10, 50);
        font.setWeight(75);
        painter.save();
        // Placed from the top right corner. At scale 1 on a button 60 wide, a count of 5 starts at
        // x = 60 - 7 - 14 = 39, and 42 at x = 60 - 2 - 20 = 38.
        inner::drawBadge(painter, QRect(QPoint(width() - margin - size.width(), margin), size), text, kBadgeRed,
                         font);
        painter.restore();
    } else if (m_unreadStyle == 2) {
        const int side = DpiTool::scaleDefault(8);
        CustomPainter dot(&painter, rect());
        // The dot stays within the icon's right edge: an icon ending at 42 puts a dot of 8 at x =
        // 42 - 8 - 1 = 33, at scale 1.
        QRect place(anchorX - side - DpiTool::scaleDefault(1), DpiTool::scaleDefault(2), side, side);
        dot.drawSvgImage(kRedDot, place);
    }
}

QString LeftbarButton::shownText() const
{
    const int room = width();
    // Advances have fractions that elidedText rounds against: a text that fits is kept whole.
    if (QFontMetrics(m_textFont).horizontalAdvance(m_text) <= room)
        return m_text;
    return UiUtils::getElidedText(m_text, m_textFont, Qt::ElideRight, room);
}

void LeftbarButton::drawText(QPainter& painter)
{
    painter.save();
    painter.setFont(m_textFont);
    painter.setPen(m_textColour);
    const QFontMetrics metrics(m_textFont);
    const QString shown = shownText();
    const QSize size(metrics.horizontalAdvance(shown), metrics.height());
    // The caption keeps a fixed gap to the bottom edge; its height does not depend on where the
    // icon lies.
    painter.drawText(QRect(QPoint((width() - size.width()) / 2, height() - size.height() - DpiTool::scaleDefault(6)),
                           size),
                     Qt::AlignCenter, shown);
    painter.restore();
}

// Gives the text, and through its arguments the box size and the distance from the top and right
// edges. One digit gets a square; two digits and then three or more get wider boxes nearer the
// corner.
QString LeftbarButton::unreadBadgeText(QSize& size, int& margin) const
{
    const int height = DpiTool::scaleDefault(14);
    if (m_unreadCount <= 9) {
        size = QSize(height, height);
        margin = height / 2;
    } else {
        size = QSize(DpiTool::scaleDefault(m_unreadCount <= 99 ? 20 : 26), height);
        margin = DpiTool::scaleDefault(2);
    }
    return inner::badgeText(m_unreadCount);
}

// The slot must be 0 to 2. The old picture goes first, so an empty path simply clears the slot and
// the previous item's icon is not shown while a new one is read.
void LeftbarButton::loadImage(int slot, const QString& path)
{
    m_askedImages[slot] = path;
    image(slot) = QPixmap();
    update();
    if (path.isEmpty())
        return;
    if (path.startsWith(QLatin1String(":/"))) {
        image(slot) = m_imageWidth > 0 ? loadSvgHighDpi(path, m_imageWidth) : QPixmap(path);
        return;
    }
    // A page's own icon from the server: read by the shared reader off the main thread at
    // the size it is painted, and painted once in.
    const int side = m_imageWidth > 0 ? m_imageWidth : std::min(width(), height());
    auto take = [this, slot, path](const ScaledPicture& picture) {
        // If A and then B are asked for one slot, A arriving late finds B here and is ignored.
        if (m_askedImages[slot] != path)
            return;
        image(slot) = picture.pixmap;
        update();
    };
    // The same lambda handles the picture returned now and the one handed over later, so both pass
    // the path check.
    take(AvatarImageCache::shareCache()->scaledPicture(path, QSize(side, side), devicePixelRatioF(), this, take));
}

QPixmap& LeftbarButton::image(int slot)
{
    return slot == 0 ? m_normalImage : slot == 1 ? m_hoverImage : m_checkedImage;
}

QPixmap LeftbarButton::loadSvgHighDpi(const QString& path, int side) const
{
    const int ratio = std::max(1, devicePixelRatio());
    // Drawn in real pixels but measured in logical ones: side 24 at ratio 2 makes a 48 by 48
    // pixmap, painted below through a 24 by 24 rectangle.
    QPixmap pixmap(side * ratio, side * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels. If the SVG does not parse, the result is transparent
    // but not null, so paintEvent does not fall back from it to the normal icon.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    return pixmap;
}

} // namespace vorq
