/*
 * Builds the cells of one custom group and turns clicks, menu choices, drags and key moves on them
 * into signals; it changes no group itself. showEmojis creates the cells in m_items, and the other
 * methods work on that list. A reorder, by drop or by key, ends in sigMoveEmoji with the ids of
 * the moved face and of the face at its destination. The context menu and the drag both run nested
 * event loops, during which objects can go away, so their pointers are guarded. Edit mode is
 * required for starting a drag and for moving by key.
 */
#include "CustomizeEmojiWidget.h"

#include "EmojiHandle.h"
#include "EmojiItem.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace vorq {

namespace {

const QSize kCustomCell(70, 70);
const int kCustomColumns = 6;
const int kCustomMargin = 10;
const int kCustomMinimumHeight = 255;
// Compared with the emoji count before the add cell is made: 99 emojis and the add cell give 100
// cells, while 100 emojis get no add cell.
const int kCustomMostWithAddCell = 100;
const int kCustomEditInset = 6;
const int kCustomInset = 4;
// Two 8-byte integers, as dragPayload writes them; ownDrag refuses another length before decoding.
const int kCustomPayloadBytes = 16;
// Marks the add cell's clicks, since the click slots receive a code and not the cell. The other
// checks know that cell by its emoji type 0.
const char kCustomAddCode[] = "add_customize_emotion";

} // namespace

const char* const CustomizeEmojiWidget::kDragFormat = "application/x-talloemojidata";

QByteArray CustomizeEmojiWidget::dragPayload(u64 groupId, u64 emojiId)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // The casts fix the width at 64 bits each; ownDrag must read in the same order, group first.
    stream << qint64(groupId) << qint64(emojiId);
    return payload;
}

CustomizeEmojiWidget::CustomizeEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : EmojiBaseWidget(parent, emojiType, groupId, handle)
{
    adjustForDpi();
    setAcceptDrops(true);
}

// Only the stored size changes here; cells that exist keep theirs, as the size is handed over when
// showEmojis creates them.
void CustomizeEmojiWidget::adjustForDpi()
{
    m_cellSize = DpiTool::scaleDefault(kCustomCell);
}

void CustomizeEmojiWidget::showEmojis(const QVector<QEmoji*>& emojis)
{
    m_items.clear();
    if (emojis.size() < kCustomMostWithAddCell) {
        EmojiItem* add = createEmojiItem(this, 0, QStringLiteral(":/png/face/AddEmotion.png"),
                                         QString::fromLatin1(kCustomAddCode), tr("add image"), m_cellSize, 2);
        connect(add, &EmojiItem::sigLeftCicked, this, &CustomizeEmojiWidget::itemLeftClicked);
        m_items.append(add);
    }
    // Read from the stored mode, so edit mode set before the page is filled also reaches the new
    // cells.
    const int inset = DpiTool::scaleDefault(m_editMode ? kCustomEditInset : kCustomInset);
    for (const QEmoji* emoji : emojis) {
        EmojiItem* item =
            createEmojiItem(this, emoji->emojiType, emoji->localName, emoji->emojiCode, emoji->emojiName, m_cellSize, 2);
        item->setEmojiID(emoji->emojiID);
        item->setGroupID(emoji->groupID);
        // New faces start in mode 3 whatever was set earlier, so a setPreviewMode call must follow
        // showEmojis to have effect.
        item->setPreviewMode(3);
        item->setEditMode(m_editMode, inset);
        connect(item, &EmojiItem::sigDrag, this, &CustomizeEmojiWidget::startDrag);
        connect(item, &EmojiItem::sigMoveByKey, this, &CustomizeEmojiWidget::moveByKey);
        connect(item, &EmojiItem::sigDeleteClicked, this, &CustomizeEmojiWidget::itemDeleteClicked);
        connect(item, &EmojiItem::sigLeftCicked, this, &CustomizeEmojiWidget::itemLeftClicked);
        connect(item, &EmojiItem::sigRightClicked, this, &CustomizeEmojiWidget::itemRightClicked);
        connect(item, &EmojiItem::sigPreview, this, &CustomizeEmojiWidget::sigPreview);
        m_items.append(item);
    }
    if (m_items.isEmpty())
        return;
    // The face the keys moved keeps the keyboard on the page rebuilt after the move.
    for (EmojiItem* item : m_items)
        if (keyMovedEmoji() != 0 && item->emojiType() != 0 && item->emojiID() == keyMovedEmoji()) {
            // Cleared at the first match, so a later rebuild doesn't take the focus again.
            keyMovedEmoji() = 0;
            QPointer<EmojiItem> moved(item);
            // Deferred to the event loop, because the page may not be visible yet while it is
            // being filled and a hidden cell can't take the focus.
            QTimer::singleShot(0, item, [moved] {
                if (moved && moved->isVisible())
                    moved->setFocus(Qt::OtherFocusReason);
            });
        }
    const int margin = DpiTool::scaleDefault(kCustomMargin);
    // At a scale of 1, 18 cells fill three rows, y becomes 10 + 3 * 70 = 220 and the height 290.
    // With 13 cells y is 150, and 220 is raised to the minimum of 255.
    const int y = placeInRows(m_items, QPoint(margin, margin), m_cellSize, kCustomColumns);
    setFixedHeight(std::max(DpiTool::scaleDefault(kCustomMinimumHeight), y + m_cellSize.height()));
}

void CustomizeEmojiWidget::setEditMode(bool edit)
{
    m_editMode = edit;
    const int inset = DpiTool::scaleDefault(edit ? kCustomEditInset : kCustomInset);
    for (EmojiItem* item : m_items)
        item->setEditMode(edit, inset);
}

void CustomizeEmojiWidget::setPreviewMode(int mode)
{
    for (EmojiItem* item : m_items)
        item->setPreviewMode(mode);
}

// Refreshes the picture and code of one face in place, keeping its position; a face not on this
// page changes nothing.
void CustomizeEmojiWidget::updateEmoji(const QEmoji& emoji)
{
    if (m_items.isEmpty())
        return;
    for (EmojiItem* item : m_items) {
        if (item->groupID() == emoji.groupID && item->emojiID() == emoji.emojiID) {
            item->setData(emoji.emojiType, emoji.localName, emoji.emojiCode);
            break;
        }
    }
}

void CustomizeEmojiWidget::itemLeftClicked(int, const QString& path, const QString& code)
{
    if (code == QLatin1String(kCustomAddCode)) {
        emit sigAddCustomizeEmoji(m_groupId);
        return;
    }
    // The cell's path is resolved through the emoji service first; an empty answer means the
    // picture is refused and the click emits nothing.
    const QString picture = EmojiHandle::sendablePicture(path);
    if (!picture.isEmpty())
        emit sigClickedEmojiName(m_emojiType, picture, code);
}

void CustomizeEmojiWidget::itemRightClicked(int, u64 emojiId, const QString& path, const QString& code)
{
    if (code == QLatin1String(kCustomAddCode))
        return;
    // Kept in members because the menu's actions read them when triggered, after this slot has
    // handed over to showContextMenu.
    m_menuEmojiId = emojiId;
    m_menuPath = path;
    m_menuCode = code;
    showContextMenu();
}

void CustomizeEmojiWidget::itemDeleteClicked(int, u64 emojiId, const QString& path, const QString&)
{
    emit sigDeleteFace(m_groupId, emojiId, path);
}

void CustomizeEmojiWidget::showContextMenu()
{
    auto* menu = new Menu(14, this);
    menu->setFixedWidth(DpiTool::scaleDefault(150));
    menu->addAction(tr("delete emoji"), this, [this] { emit sigDeleteFace(m_groupId, m_menuEmojiId, m_menuPath); });
    // Without a handle, or with no other group to move to, the submenu is left out.
    const QMap<u64, QString> targets = m_handle ? m_handle->moveTargetGroups() : QMap<u64, QString>();
    if (!targets.isEmpty()) {
        // Owned by the menu, which goes after each right click.
        auto* groups = new Menu(tr("move group"), 14, menu);
        groups->setFixedWidth(DpiTool::scaleDefault(120));
        for (auto it = targets.begin(); it != targets.end(); ++it) {
            // A group's name is text: its "&" marks no shortcut.
            auto* action = new QAction(QString(it.value()).replace('&', QStringLiteral("&&")), groups);
            // The target's id travels with the action, so groups are told apart by id and not by
            // the displayed name.
            action->setData(QVariant::fromValue<quint64>(it.key()));
            connect(action, &QAction::triggered, this, [this, action] {
                emit sigMoveGroup(action->data().value<quint64>(), m_menuEmojiId, m_menuPath);
            });
            groups->addAction(action);
        }
        menu->addMenu(groups);
    }
    menu->addAction(tr("set quick coding"), this,
                    [this] { emit sigQucikCode(m_emojiType, m_menuEmojiId, m_menuPath, m_menuCode); });
    // The menu is a child of this page and may be destroyed with it while exec runs; the guard
    // then turns null and deleteLater is skipped.
    QPointer<Menu> running(menu);
    NestedLoop loop(this);
    menu->exec(Menu::openingPoint());
    if (running)
        running->deleteLater();
}

void CustomizeEmojiWidget::startDrag(EmojiItem* item)
{
    // The add cell, type 0, is never dragged, and outside edit mode no face is.
    if (!m_editMode || !item || item->emojiType() == 0)
        return;
    // Grabbed before the nested loop starts, so the cell itself isn't needed while the drag runs.
    const QPixmap image = item->grab();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kDragFormat), dragPayload(item->groupID(), item->emojiID()));
    // Qt may delete the drag object by itself once the drag ends, hence the guard before
    // deleteLater.
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(image);
    NestedLoop loop(this);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}

void CustomizeEmojiWidget::moveByKey(EmojiItem* item, int step)
{
    const int at = m_items.indexOf(item);
    // With the add cell at index 0, step -1 from the first face at index 1 gives 0, whose type is
    // 0, so the move is dropped. Steps past either end are dropped too, without wrapping.
    const int to = at + step;
    if (!m_editMode || at < 0 || to < 0 || to >= m_items.size() || m_items.at(to)->emojiType() == 0)
        return;
    // Stored before the signal, since a receiver may rebuild the page during the emit and
    // showEmojis reads it there.
    keyMovedEmoji() = item->emojiID();
    emit sigMoveEmoji(m_groupId, item->emojiID(), m_items.at(to)->emojiID());
}

u64& CustomizeEmojiWidget::keyMovedEmoji()
{
    // The main thread's only: one face moves by the keys at a time.
    static u64 moved = 0;
    return moved;
}

EmojiItem* CustomizeEmojiWidget::emojiItemAt(const QPoint& pos) const
{
    auto* item = qobject_cast<EmojiItem*>(childAt(pos));
    return item && item->emojiType() != 0 && m_items.contains(item) ? item : nullptr;
}

bool CustomizeEmojiWidget::hasEmoji(u64 emojiId) const
{
    for (const EmojiItem* item : m_items)
        if (item->emojiType() != 0 && item->emojiID() == emojiId)
            return true;
    return false;
}

// Checks sender, format, length, group and emoji in turn; emojiId is written only when every check
// passes, so callers use it only after true.
bool CustomizeEmojiWidget::ownDrag(const QDropEvent* event, u64* emojiId) const
{
    const QMimeData* data = event->mimeData();
    if (!data || event->source() != this || !data->hasFormat(QString::fromLatin1(kDragFormat)))
        return false;
    const QByteArray payload = data->data(QString::fromLatin1(kDragFormat));
    if (payload.size() != kCustomPayloadBytes)
        return false;
    QDataStream stream(payload);
    qint64 group = 0;
    qint64 emoji = 0;
    stream >> group >> emoji;
    if (stream.status() != QDataStream::Ok || u64(group) != m_groupId || !hasEmoji(u64(emoji)))
        return false;
    *emojiId = u64(emoji);
    return true;
}

// Accepted anywhere on the page, gaps included, because Qt sends move events only after an
// accepted enter; dragMoveEvent then decides cell by cell.
void CustomizeEmojiWidget::dragEnterEvent(QDragEnterEvent* event)
{
    u64 emojiId = 0;
    if (!ownDrag(event, &emojiId)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CustomizeEmojiWidget::dragMoveEvent(QDragMoveEvent* event)
{
    u64 emojiId = 0;
    if (!event->mimeData() || !event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat))) {
        event->ignore();
        return;
    }
    if (ownDrag(event, &emojiId) && emojiItemAt(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    // Emitted for refused positions as well, such as a gap or the add cell, and in the parent's
    // coordinates.
    emit sigDragMove(mapToParent(event->pos()));
}

void CustomizeEmojiWidget::dropEvent(QDropEvent* event)
{
    u64 emojiId = 0;
    EmojiItem* target = emojiItemAt(event->pos());
    // Checked anew, as the drop position decides the target; a drop on a gap or the add cell is
    // ignored.
    if (!target || !ownDrag(event, &emojiId)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // A face dropped on itself is accepted but moves nothing.
    if (target->emojiID() != 0 && target->emojiID() != emojiId)
        emit sigMoveEmoji(m_groupId, emojiId, target->emojiID());
}

} // namespace vorq
