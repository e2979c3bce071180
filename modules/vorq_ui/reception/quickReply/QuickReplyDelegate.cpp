/*
 * Supplies the rows of a quick-reply tree and turns what the user does with them into signals,
 * dialogs or service calls. Nodes own heap copies of the records, built by the node makers and
 * freed in releaseNodeData. A clicked phrase goes out through sigCurQuickReply, while menu edits
 * and drops go to WaiterService, whose answers come back later and are shown only on failure.
 * Those answers can outlive the delegate, so the callbacks hold a weak reference to m_alive. The
 * nodes themselves are not altered here after an edit or a drop.
 */
#include "QuickReplyDelegate.h"

#include "QuickReplyCell.h"
#include "AddQuickReplyDialog.h"
#include "MovePhraseDialog.h"
#include "QRPreviewDialog.h"
#include "QuickReplyImporter.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QMimeData>
#include <QToolTip>

namespace vorq {

namespace {

// The first format names the kind of the dragged row, QRGroup or QRPhrase; the other two carry ids
// as decimal text. A group drag sets no phrase id.
const char* const kMimeType = "QRMimeType";
const char* const kMimeGroup = "QRGroupID";
const char* const kMimePhrase = "QRPhraseID";

void showEditFailure(int code, const QString& message)
{
    CommonTipDialog tip(ConfirmButton);
    tip.setTipInfo(UiUtils::refusalText(QuickReplyImporter::errorText(code), message), Qt::PlainText);
    // No parent, and nothing of anyone's is touched after it.
    tip.exec();
}

// Gives 0 when the format is absent or its text is not a number, as toULongLong does; dropMimeData
// uses this to refuse a group drag without an id.
u64 mimeId(const QMimeData* data, const char* key)
{
    return data->data(key).toULongLong();
}

} // namespace

// The delegate holds the only strong reference to m_alive, so a weak_ptr taken from it expires
// when the delegate is destroyed, and a late callback can test for that first.
QuickReplyDelegate::QuickReplyDelegate(QWidget* owner, bool popupMode, bool editable)
    : m_owner(owner)
    , m_popupMode(popupMode)
    , m_editable(editable)
    , m_alive(std::make_shared<WeakFlag>())
{
    // The ids travel in the signals of the delegate, the panel and the popup.
    qRegisterMetaType<uint64_t>("uint64_t");
}

QuickReplyDelegate::~QuickReplyDelegate() = default;

TreeNode* QuickReplyDelegate::newGroupNode(const QTeamInfo& group)
{
    return new TreeNode(kGroupNode, QString::number(group.numericID), new QTeamInfo(group), nullptr);
}

TreeNode* QuickReplyDelegate::appendPhraseNode(TreeNode* group, const QQuickReplyPhrase& phrase)
{
    auto* item = new QRPhraseItem;
    item->phrase = phrase;
    TreeNode* node = group->appendChild(kPhraseNode, QString::number(phrase.phraseID), item);
    node->setTreeDelegate(this);
    return node;
}

TreeNode* QuickReplyDelegate::newPhraseNode(const QQuickReplyPhrase& phrase)
{
    auto* item = new QRPhraseItem;
    item->phrase = phrase;
    return new TreeNode(kPhraseNode, QString::number(phrase.phraseID), item, nullptr);
}

// The pointer reaches into the node's own item and is valid only as long as the node keeps it.
// Null comes back for a missing node, a group or a node without data, so callers use it as the
// type test too.
const QQuickReplyPhrase* QuickReplyDelegate::phraseOf(const TreeNode* node)
{
    if (!node || node->nodeType() != kPhraseNode || !node->userData)
        return nullptr;
    return &static_cast<QRPhraseItem*>(node->userData)->phrase;
}

const QTeamInfo* QuickReplyDelegate::groupOf(const TreeNode* node)
{
    if (!node || node->nodeType() != kGroupNode || !node->userData)
        return nullptr;
    return static_cast<QTeamInfo*>(node->userData);
}

int QuickReplyDelegate::cellHeight()
{
    return DpiTool::scaleDefault(26);
}

QSize QuickReplyDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    return QSize(rect.width(), cellHeight());
}

ITreeDelegate::Cell QuickReplyDelegate::createCell(TreeNode*)
{
    return std::make_shared<QuickReplyCell>(m_owner, m_popupMode);
}

Qt::ItemFlags QuickReplyDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (m_editable)
        return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Counterpart of the node makers: the data is a void pointer, so the node type alone picks the
// destructor to run. A new node type that owns data needs its own branch here, or its data is
// never freed.
void QuickReplyDelegate::releaseNodeData(int nodeType, void* data)
{
    if (nodeType == kGroupNode)
        delete static_cast<QTeamInfo*>(data);
    else if (nodeType == kPhraseNode)
        delete static_cast<QRPhraseItem*>(data);
}

void QuickReplyDelegate::showTooltip(Cell cell, TreeNode*, int area)
{
    if (cell && area == QuickReplyCell::GroupArea)
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(cell->tooltipText(area)));
}

QString QuickReplyDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (const QTeamInfo* group = groupOf(node))
        return group->teamName;
    if (!phraseOf(node))
        return QString();
    auto* item = static_cast<QRPhraseItem*>(node->userData);
    const QString& text = QuickReplyCell::displayText(*item);
    // The picture a sighted agent sees as loading or missing is said after the text.
    switch (QuickReplyCell::pictureState(item->phrase)) {
    case QQuickReplyPhrase::ImageDownloading:
        return tr("%1, the picture is loading").arg(text);
    case QQuickReplyPhrase::ImageFailed:
        return tr("%1, the picture could not be loaded").arg(text);
    default:
        return text;
    }
}

// Anything but a phrase closes the preview, while a phrase hands its fields over for display. The
// popup and the panel share this path and differ in the offset and the mode flag.
void QuickReplyDelegate::hoverProcess(Cell, TreeNode* node, int, const QRect& rect)
{
    if (!node || node->nodeType() != kPhraseNode) {
        QRPreviewDialog::closePreview();
        return;
    }
    if (!node->userData)
        return;
    auto* item = static_cast<QRPhraseItem*>(node->userData);
    const QQuickReplyPhrase& phrase = item->phrase;
    // x is the row's width and y its top, in the panel moved down by a further 70 scaled units. At
    // a scale of 1, a row at top 52 gives 52 in the popup and 122 in the panel.
    const QPoint offset(rect.width(), rect.top() + (m_popupMode ? 0 : DpiTool::scaleDefault(70)));
    QRPreviewDialog::showPreview(m_owner, offset, phrase.qrType, phrase.groupID, phrase.phraseID, phrase.quickCode,
                                 QuickReplyCell::displayText(*item), phrase.localName, m_popupMode,
                                 !phrase.url.isEmpty(),
                                 QuickReplyCell::pictureState(phrase) == QQuickReplyPhrase::ImageDownloading);
}

void QuickReplyDelegate::hoverLeave()
{
    QRPreviewDialog::closePreview();
}

void QuickReplyDelegate::leftClicked(Cell, TreeNode* node, int)
{
    // In a double click the first release emits the phrase, doubleClicked then sets the flag, and
    // the second release clears it here and stops. The phrase is thus chosen once, and the next
    // click works as usual.
    if (m_doubleClickRelease) {
        m_doubleClickRelease = false;
        return;
    }
    if (const QQuickReplyPhrase* phrase = phraseOf(node))
        emit sigCurQuickReply(phrase->qrType, phrase->groupID, phrase->phraseID, phrase->content, phrase->url,
                              phrase->localName);
}

QVector<QString> QuickReplyDelegate::menuEntries(TreeNode* node) const
{
    if (groupOf(node)) {
        QVector<QString> entries;
        if (m_editable)
            entries << tr("Add Group") << tr("modify") << tr("delete") << tr("Add Phrase");
        entries << tr("Collapse All");
        return entries;
    }
    if (phraseOf(node) && m_editable)
        return {tr("Modify Group"), tr("Add Phrase"), tr("modify"), tr("delete")};
    return {};
}

void QuickReplyDelegate::rightClicked(Cell, TreeNode* node, int)
{
    QRPreviewDialog::closePreview();
    const QVector<QString> entries = menuEntries(node);
    if (entries.isEmpty())
        return;
    auto* menu = new Menu(95, 14, m_owner);
    // The menu acts on what the node held when it opened: a reload may free the node.
    const bool isGroup = groupOf(node) != nullptr;
    const QTeamInfo group = isGroup ? *groupOf(node) : QTeamInfo();
    // phraseOf cannot give null here: menuEntries returns entries only for a node that groupOf or
    // phraseOf accepts, and the empty case has returned above.
    const QQuickReplyPhrase phrase = isGroup ? QQuickReplyPhrase() : *phraseOf(node);
    std::weak_ptr<WeakFlag> alive = m_alive;
    for (const QString& entry : entries) {
        // The lambda carries copies of what it needs from the node and checks alive before using
        // this. Entries are told apart by their translated text, so the strings compared here must
        // stay the same as those in menuEntries.
        menu->setAction(entry, [this, alive, entry, isGroup, group, phrase](bool) {
            if (alive.expired())
                return;
            const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
            // Groups and phrases both offer "modify" and "delete", so those branches also look at
            // isGroup; the phrase delete can leave that test out only because it comes after the
            // group's.
            if (entry == tr("Collapse All")) {
                emit sigCollapseAll();
            } else if (entry == tr("Add Group")) {
                QTeamInfo added;
                added.teamType = m_qrType;
                editGroupName(added, true);
            } else if (entry == tr("modify") && isGroup) {
                editGroupName(group, false);
            } else if (entry == tr("Add Phrase")) {
                QQuickReplyPhrase added;
                added.qrType = isGroup ? m_qrType : phrase.qrType;
                added.groupID = isGroup ? group.numericID : phrase.groupID;
                AddQuickReplyDialog editor(tr("Add Phrase"), true, added.qrType);
                editor.setCurQuickReplyPhrase(added);
                // Parentless, inside the menu's guarded loop.
                editor.exec();
            } else if (entry == tr("modify") && !isGroup) {
                AddQuickReplyDialog editor(tr("quick reply settings"), false, phrase.qrType);
                editor.setCurQuickReplyPhrase(phrase);
                // Parentless, inside the menu's guarded loop.
                editor.exec();
            } else if (entry == tr("Modify Group")) {
                MovePhraseDialog::openDialog(phrase.qrType, phrase.groupID, phrase.phraseID, m_owner);
            } else if (entry == tr("delete") && service && isGroup) {
                service->deleteQRGroup(group, [alive](int code, QString message, const QTeamInfo&) {
                    if (code != 1 && !alive.expired())
                        showEditFailure(code, message);
                });
            } else if (entry == tr("delete") && service) {
                service->deleteQRPhrase(phrase, [alive](int code, QString message, const QQuickReplyPhrase&) {
                    if (code != 1 && !alive.expired())
                        showEditFailure(code, message);
                });
            }
        });
    }
    // The editors run inside the menu's loop, under the panel.
    NestedLoop loop(m_owner);
    menu->exec(Menu::openingPoint());
    menu->deleteLater();
}

// Serves both a new group and a rename: the record passed in supplies what the name does not, and
// isNew tells the service which is meant. The service may answer after the dialog has gone, so its
// callback captures nothing of it.
void QuickReplyDelegate::editGroupName(const QTeamInfo& group, bool isNew)
{
    CommonModifyInfoDialog dialog(tr("modify group name"), tr("group name"));
    dialog.setMaxLength(20);
    if (!isNew)
        dialog.setContentText(group.teamName);
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(&dialog, &CommonModifyInfoDialog::sigText, this, [alive, group, isNew](const QString& name) {
        const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
        if (!service)
            return;
        QTeamInfo edited = group;
        edited.teamName = name;
        service->editQRGroup(edited, isNew, [alive, isNew](int code, QString message, const QTeamInfo&) {
            // A failed new group is told even after the list has gone.
            if (code != 1 && (isNew || !alive.expired()))
                showEditFailure(code, message);
        });
    });
    NestedLoop loop(m_owner);
    dialog.exec();
}

void QuickReplyDelegate::doubleClicked(Cell, TreeNode* node)
{
    // A group's release folds or opens it and never reaches leftClicked.
    m_doubleClickRelease = phraseOf(node) != nullptr;
}

QStringList QuickReplyDelegate::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

// A group travels with its own id, a phrase with its group's id and its own; canDropMimeData and
// dropMimeData read these back. Null means that the row gives nothing to drag.
QMimeData* QuickReplyDelegate::mimeData(TreeNode* node) const
{
    if (!m_editable)
        return nullptr;
    if (const QTeamInfo* group = groupOf(node)) {
        auto* data = new QMimeData;
        data->setData(kMimeType, "QRGroup");
        data->setData(kMimeGroup, QByteArray::number(group->numericID));
        return data;
    }
    if (const QQuickReplyPhrase* phrase = phraseOf(node)) {
        auto* data = new QMimeData;
        data->setData(kMimeType, "QRPhrase");
        data->setData(kMimeGroup, QByteArray::number(phrase->groupID));
        data->setData(kMimePhrase, QByteArray::number(phrase->phraseID));
        return data;
    }
    return nullptr;
}

// Groups can be dropped on groups only, phrases on another group or on a phrase. A phrase of group
// 12 is refused on the heading of group 12 but accepted on that of group 15; to reorder it within
// 12 it is dropped on a phrase there.
bool QuickReplyDelegate::canDropMimeData(const QMimeData* data, TreeNode* node) const
{
    if (!m_editable || !data || !node || !node->userData)
        return false;
    const QByteArray kind = data->data(kMimeType);
    if (const QTeamInfo* group = groupOf(node)) {
        if (kind == "QRGroup")
            return true;
        return kind == "QRPhrase" && group->numericID != mimeId(data, kMimeGroup);
    }
    return kind == "QRPhrase" && phraseOf(node);
}

// True means only that a request went to the service, not that the move succeeded; a refusal
// arrives later in the callback and is shown as a toast.
bool QuickReplyDelegate::dropMimeData(const QMimeData* data, TreeNode* node)
{
    if (!canDropMimeData(data, node))
        return false;
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return false;
    const QByteArray kind = data->data(kMimeType);
    const u64 fromGroup = mimeId(data, kMimeGroup);
    std::weak_ptr<WeakFlag> alive = m_alive;
    const auto moved = [alive](int code, QString message) {
        if (code != 1 && !alive.expired())
            Toast::show(2, UiUtils::refusalText(tr("Failed to move shortcut phrase"), message), nullptr, false, 2000);
    };
    if (kind == "QRGroup") {
        const QTeamInfo* target = groupOf(node);
        if (!target || fromGroup == 0)
            return false;
        service->sortQRGroup(m_qrType, fromGroup, target->numericID, [alive](int code, QString message) {
            if (code != 1 && !alive.expired())
                Toast::show(2, UiUtils::refusalText(tr("Quick phrase group sorting failed"), message), nullptr,
                            false, 2000);
        });
        return true;
    }
    const u64 phraseId = mimeId(data, kMimePhrase);
    // On a heading the target phrase id is 0, as there is no phrase to place it by; on a phrase,
    // that phrase's group and id give the place.
    if (const QTeamInfo* target = groupOf(node)) {
        service->moveQRPhrase(m_qrType, fromGroup, phraseId, target->numericID, 0, moved);
        return true;
    }
    // canDropMimeData has accepted the node and it is no group, so it is a phrase and target is
    // not null.
    const QQuickReplyPhrase* target = phraseOf(node);
    service->moveQRPhrase(m_qrType, fromGroup, phraseId, target->groupID, target->phraseID, moved);
    return true;
}

Qt::DropActions QuickReplyDelegate::supportedDropActions() const
{
    return Qt::TargetMoveAction;
}

Qt::DropActions QuickReplyDelegate::supportedDragActions() const
{
    return Qt::TargetMoveAction;
}

} // namespace vorq
