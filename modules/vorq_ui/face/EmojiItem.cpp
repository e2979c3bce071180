#include "EmojiItem.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/FocusMark.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace vorq {

namespace {

const QColor kCellFrame(72, 164, 241);
const QColor kCellPlaceholder(245, 247, 250);
const int kCellBadge = 16;
const int kCellMagnifierRadius = 200;

// The crop's start along one axis: the pointer's place in the picture, kept inside it.
int cropStart(int pointer, int shown, int natural, int radius)
{
    const int at = int(double(pointer) / double(shown) * double(natural));
    if (at <= radius)
        return 0;
    if (at + radius > natural)
        return natural - 2 * radius;
    return at - radius;
}

} // namespace

// The ids travel in queued connections and signal spies.
static void registerIdType()
{
    static const int registered = qRegisterMetaType<uint64_t>("uint64_t");
    Q_UNUSED(registered);
}

EmojiItem::EmojiItem(QWidget* parent)
    : ClickableCard(parent)
{
    registerIdType();
    connect(this, &QAbstractButton::clicked, this, &EmojiItem::picked);
}

EmojiItem::EmojiItem(QWidget* parent, int type, const QString& filePath, const QString& code, const QSize& size,
                     int inset)
    : ClickableCard(parent)
    , m_type(type)
    , m_code(code)
    , m_filePath(filePath)
    , m_inset(inset)
{
    registerIdType();
    setFixedSize(size);
    connect(this, &QAbstractButton::clicked, this, &EmojiItem::picked);
}

void EmojiItem::setData(int type, const QString& filePath, const QString& code)
{
    m_type = type;
    m_filePath = filePath;
    m_code = code;
    update();
}

void EmojiItem::setEmojiID(u64 id)
{
    m_emojiID = id;
}

void EmojiItem::setGroupID(u64 id)
{
    m_groupID = id;
}

int EmojiItem::emojiType() const
{
    return m_type;
}

u64 EmojiItem::emojiID() const
{
    return m_emojiID;
}

u64 EmojiItem::groupID() const
{
    return m_groupID;
}

QString EmojiItem::filePath() const
{
    return m_filePath;
}

QString EmojiItem::code() const
{
    return m_code;
}

void EmojiItem::setEditMode(bool edit, int inset)
{
    if (m_type == 0 || edit == m_editMode)
        return;
    m_editMode = edit;
    if (inset >= 0)
        m_inset = inset;
    const int badge = DpiTool::scaleDefault(kCellBadge);
    m_deleteRect = edit ? QRect(width() - badge, 0, badge, badge) : QRect();
    if (!m_image.isNull())
        update();
}

bool EmojiItem::editMode() const
{
    return m_editMode;
}

void EmojiItem::setPreviewMode(int mode)
{
    m_previewMode = mode;
    setMouseTracking(mode != 1);
}

void EmojiItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

bool EmojiItem::isSelected() const
{
    return m_selected;
}

bool EmojiItem::hasImage() const
{
    return !m_image.isNull();
}

QRect EmojiItem::deleteRect() const
{
    return m_deleteRect;
}

bool EmojiItem::previewing() const
{
    return m_previewMode != -1 && m_previewMode != 1;
}

bool EmojiItem::event(QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        setCursor(Qt::PointingHandCursor);
        if (previewing())
            emit sigPreview(geometry().center(), QRect(), m_filePath);
    } else if (event->type() == QEvent::Leave) {
        setCursor(Qt::ArrowCursor);
        if (previewing())
            emit sigPreview(QPoint(0, 0), QRect(), QString());
    } else if (event->type() == QEvent::ToolTipChange || event->type() == QEvent::LanguageChange) {
        // The face's name ("[smile]") is what a reader says of the picture; a picture of the
        // agent's own, named by nobody, is heard as what it is.
        const QString tip = toolTip();
        const QString said = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        setAccessibleName(said.trimmed().isEmpty() ? tr("Custom emoji") : said);
    }
    return ClickableCard::event(event);
}

void EmojiItem::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // The page may rebuild from the menu: nothing of this cell is touched after it.
        if (!event->isAutoRepeat())
            emit sigRightClicked(m_type, m_emojiID, m_filePath, m_code);
        return;
    }
    if (m_editMode && m_type != 0 && modifiers == Qt::ControlModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // The page is rebuilt after the move: nothing of this cell is touched after it.
        emit sigMoveByKey(this, event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    ClickableCard::keyPressEvent(event);
}

void EmojiItem::picked()
{
    if (m_editMode)
        return;
    // Only a face the agent sees goes into the message by a key: one scrolled away comes
    // into sight first.
    if (FocusMark::keyboardInput() && bringIntoSight())
        return;
    // The page may close with the pick: nothing of this cell is touched after it.
    emit sigLeftCicked(m_type, m_filePath, m_code);
}

bool EmojiItem::bringIntoSight()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area)
            continue;
        QWidget* viewport = area->viewport();
        const QRect shown(mapTo(viewport, QPoint(0, 0)), size());
        if (viewport->rect().contains(shown))
            return false;
        area->ensureWidgetVisible(this, 0, 0);
        return true;
    }
    return false;
}

void EmojiItem::mousePressEvent(QMouseEvent* event)
{
    ClickableCard::mousePressEvent(event);
    // The page starts the drag at once: it may run a nested loop, so nothing of this
    // cell is touched after the signal.
    if (event->button() == Qt::LeftButton && m_editMode && !m_deleteRect.contains(event->pos()))
        emit sigDrag(this);
}

void EmojiItem::mouseReleaseEvent(QMouseEvent* event)
{
    // The left release outside edit mode is the card's click (picked); the delete badge's
    // and the right button's are this cell's own, after which nothing of it is touched.
    if (event->button() == Qt::LeftButton && m_editMode && m_deleteRect.contains(event->pos())) {
        ClickableCard::mouseReleaseEvent(event);
        emit sigDeleteClicked(m_type, m_emojiID, m_filePath, m_code);
    } else if (event->button() == Qt::RightButton) {
        ClickableCard::mouseReleaseEvent(event);
        emit sigRightClicked(m_type, m_emojiID, m_filePath, m_code);
    } else {
        ClickableCard::mouseReleaseEvent(event);
    }
}

void EmojiItem::mouseMoveEvent(QMouseEvent* event)
{
    ClickableCard::mouseMoveEvent(event);
    if ((m_previewMode != 0 && m_previewMode != 3) || m_image.isNull() || m_imageRect.isEmpty() ||
        !m_imageRect.contains(event->pos()))
        return;
    const int radius = DpiTool::scaleDefault(kCellMagnifierRadius);
    const int side = 2 * radius;
    if (m_imageSize.width() <= side || m_imageSize.height() <= side)
        return;
    const QPoint at = event->pos() - m_imageRect.topLeft();
    const int left = cropStart(at.x(), m_imageRect.width(), m_imageSize.width(), radius);
    const int top = cropStart(at.y(), m_imageRect.height(), m_imageSize.height(), radius);
    emit sigPreview(geometry().center(), QRect(left, top, side, side), m_filePath);
}

void EmojiItem::loadImage()
{
    // Read off the main thread and kept by the shared cache: a page built again finds it
    // there, and a picture that does not read stays refused until the cache tries again.
    const QString path = m_filePath;
    // At the size drawn, so that a paint copies it without scaling.
    const int edge = width() - 2 * m_inset;
    const auto take = [this, path](const ScaledPicture& picture) {
        if (path != m_filePath || picture.pixmap.isNull())
            return;
        m_image = picture.pixmap;
        m_imageSize = picture.sourceSize;
        update();
    };
    const ScaledPicture now =
        AvatarImageCache::shareCache()->scaledPicture(path, QSize(edge, edge), devicePixelRatioF(), this, take);
    if (!now.pixmap.isNull()) {
        m_image = now.pixmap;
        m_imageSize = now.sourceSize;
    }
}

void EmojiItem::paintEvent(QPaintEvent*)
{
    // All of the cell is drawn here, in one painter for each of a page's hundred cells.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int p = m_inset;
    const QRect area(p, p, width() - 2 * p, height() - 2 * p);
    // The library's focus mark rings the keyboard's cell.
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.fillRect(rect(), kCellFrame);
        painter.fillRect(area, Qt::white);
    }
    if (m_image.isNull() && !m_filePath.isEmpty())
        loadImage();
    if (m_image.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.fillRect(area, kCellPlaceholder);
    } else {
        const QSize own = m_image.size() / m_image.devicePixelRatioF();
        int w = own.width();
        int h = own.height();
        ImageUtils::scaledSize(area.width(), w, h);
        m_imageRect = QRect((width() - w) / 2, (height() - h) / 2, w, h);
        painter.drawPixmap(m_imageRect, m_image);
    }
    if (!m_editMode)
        return;
    const int badge = DpiTool::scaleDefault(kCellBadge);
    m_deleteRect = QRect(width() - badge, 0, badge, badge);
    if (m_deleteImage.isNull()) {
        QSvgRenderer renderer(QStringLiteral(":/svg/face/delete.svg"));
        if (renderer.isValid()) {
            QImage image(m_deleteRect.size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter badgePainter(&image);
            renderer.render(&badgePainter);
            badgePainter.end();
            m_deleteImage = QPixmap::fromImage(image);
            m_deleteImage.setDevicePixelRatio(devicePixelRatioF());
        }
    }
    if (!m_deleteImage.isNull())
        painter.drawPixmap(m_deleteRect, m_deleteImage);
}

} // namespace vorq
