/*
 * Runs an import as a chain of service calls in which each answer starts the next step. The dialog
 * owns the unpacked records, the tree rows point at them, and an emoji's orderID is reused for its
 * result: 0 while pending, 1 once added, otherwise a failure code. Answers carry no record of
 * their own emoji, so m_groupIndex and m_emojiIndex tell which one is meant, and two steps must
 * not overlap. An emoji is worth two progress steps, one for the upload and one for the adding.
 * The callbacks check m_alive before they touch the dialog, which may have closed meanwhile.
 */
#include "EmojiImporter.h"

#include "EmojiTreeDelegate.h"

#include "vorq_base/Logger.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kImportToastMs = 2000;
// The service's answers are compared with this, and it also marks an added emoji in orderID, where
// showSummary counts it.
const int kImportSucceed = 1;
// An upload that named no file of the package, or answered no address.
const int kImportInvalidFile = -22;
const int kImportUploadFailed = -25;
// Given to each emoji of a refused group in place of the service's own code, which goes to the log
// only.
const int kImportGroupRefused = -30;
const int kImportBatchRefused = -31;

using OpenImporter = SingleDialog<EmojiImporter>;

} // namespace

EmojiImporter* EmojiImporter::showWidget(const QString& packagePath, QWidget* parent)
{
    if (EmojiImporter* open = OpenImporter::take())
        open->close();
    auto* importer = new EmojiImporter(parent);
    OpenImporter::hold(importer);
    // Closing deletes the dialog, so the returned pointer is good only until then.
    importer->setAttribute(Qt::WA_DeleteOnClose);
    importer->unzipPackage(packagePath);
    importer->show();
    return importer;
}

EmojiImporter* EmojiImporter::openImporter()
{
    return OpenImporter::current();
}

EmojiImporter::EmojiImporter(QWidget* parent)
    : DialogBase(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    initUi();
}

EmojiImporter::~EmojiImporter()
{
    // Dropped before the records are freed, so that an answer arriving later finds its weak
    // pointer expired.
    m_alive.reset();
    // The tree's nodes point at the records: the rows go first.
    m_tree->removeAll();
    clearImport();
    OpenImporter::leave(this);
}

void EmojiImporter::initUi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(450, 600)));
    setFocusPolicy(Qt::ClickFocus);
    setTitleName(tr("Import Emoticons"), 14);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(DpiTool::scaleDefault(8));
    column->setContentsMargins(DpiTool::scaleDefault(10), DpiTool::scaleDefault(10), DpiTool::scaleDefault(10),
                               DpiTool::scaleDefault(2));
    m_status = new QLabel(content);
    m_status->setObjectName(QStringLiteral("importStatusLabel"));
    m_status->setFixedHeight(DpiTool::scaleDefault(24));
    m_status->setFont(UiUtils::getDefaultFont(13, 50));
    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("importProgressBar"));
    m_progress->setFixedHeight(DpiTool::scaleDefault(4));
    m_progress->setTextVisible(false);
    // Hidden until packageUnzipped has found at least one emoji to import.
    m_progress->hide();
    auto* rows = new EmojiTreeDelegate;
    m_tree = new TreeWidget(rows, content);
    m_tree->setObjectName(QStringLiteral("importTree"));
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Imported emojis"));
    // A package picture read off the main thread shows once it is in.
    connect(rows, &EmojiTreeDelegate::pictureReady, m_tree->viewport(), QOverload<>::of(&QWidget::update));
    column->addWidget(m_status);
    column->addWidget(m_progress);
    column->addWidget(m_tree);
    addContentWidget(content);
}

// There is nothing left to confirm, as the import starts by itself: both buttons just close.
// Closing during an import drops the answers still to come, but takes back nothing already added.
void EmojiImporter::confirmAction()
{
    cancelAction();
}

void EmojiImporter::cancelAction()
{
    OpenImporter::leave(this);
    close();
}

void EmojiImporter::unzipPackage(const QString& packagePath)
{
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (!service)
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    service->unzipEmojis(packagePath, [this, alive](int code, const QVector<QTeamInfo*>& groups,
                                                    const QVector<QEmoji*>& emojis) {
        // The callback receives ownership of the records, so with the dialog gone it must free
        // them itself.
        if (alive.expired()) {
            qDeleteAll(groups);
            qDeleteAll(emojis);
            return;
        }
        packageUnzipped(code, groups, emojis);
    });
}

// Frees the records of the previous package. The batch only borrows pointers that m_groupEmojis
// owns, so it is cleared and not deleted.
void EmojiImporter::clearImport()
{
    m_tree->removeAll();
    m_batch.clear();
    qDeleteAll(m_groups);
    m_groups.clear();
    for (const QVector<QEmoji*>& emojis : qAsConst(m_groupEmojis))
        qDeleteAll(emojis);
    m_groupEmojis.clear();
}

void EmojiImporter::packageUnzipped(int code, const QVector<QTeamInfo*>& groups, const QVector<QEmoji*>& emojis)
{
    clearImport();
    // The records of a refused package have not been stored yet, so they are freed here and not by
    // clearImport.
    if (code != kImportSucceed) {
        LOG_WARN("emoji import, package refused " << code);
        qDeleteAll(groups);
        qDeleteAll(emojis);
        m_status->setText(statusText(code));
        return;
    }
    QVector<TreeNode*> nodes;
    // Marks the emojis already given to a group. If two groups share an id, the first takes the
    // emojis and the second stays empty, so no record gets two owners.
    QVector<bool> taken(emojis.size(), false);
    int count = 0;
    for (QTeamInfo* group : groups) {
        if (!group)
            continue;
        auto* groupNode = new TreeNode(kGroupNode, QString::number(group->numericID), group, nullptr);
        QVector<QEmoji*> mine;
        for (int i = 0; i < emojis.size(); ++i) {
            QEmoji* emoji = emojis[i];
            if (!emoji || taken[i] || emoji->groupID != group->numericID)
                continue;
            taken[i] = true;
            // Whatever order the package gave is overwritten with 0, the pending result.
            emoji->orderID = 0;
            groupNode->appendChild(kEmojiNode, QString::number(emoji->emojiID), emoji);
            mine.append(emoji);
            ++count;
        }
        // The key is the index the group is about to get, so this must come before the append: the
        // first group is stored under 0, the second under 1.
        m_groupEmojis.insert(m_groups.size(), mine);
        m_groups.append(group);
        nodes.append(groupNode);
    }
    // What matches no group is neither shown nor imported.
    for (int i = 0; i < emojis.size(); ++i) {
        if (!taken[i])
            delete emojis[i];
    }
    m_tree->replaceNodes(nodes, false);
    m_tree->expandAllNode(true);
    m_groupIndex = 0;
    m_emojiIndex = 0;
    m_progressValue = 0;
    // Stops before any request, so a package of empty groups creates none of them on the server.
    if (count == 0) {
        m_status->setText(tr("The list is empty"));
        Toast::show(Toast::Error, tr("The list is empty"), this, false, kImportToastMs);
        return;
    }
    m_status->setText(tr("Importing emoticons..."));
    // Two steps for each emoji: 12 emojis give a range of 0 to 24.
    m_progress->setRange(0, 2 * count);
    m_progress->setValue(0);
    m_progress->show();
    importGroup();
}

// Null when the current index has no entry. The pointer leads into the map, so it must not be kept
// across clearImport.
QVector<QEmoji*>* EmojiImporter::currentEmojis()
{
    auto found = m_groupEmojis.find(m_groupIndex);
    return found == m_groupEmojis.end() ? nullptr : &found.value();
}

void EmojiImporter::advanceProgress(int steps)
{
    m_progressValue += steps;
    // QProgressBar ignores a value above its maximum, so without the limit the bar would stay
    // where it was instead of filling up.
    m_progress->setValue(qMin(m_progressValue, m_progress->maximum()));
}

void EmojiImporter::importGroup()
{
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (!service || m_groupIndex >= m_groups.size()) {
        showSummary();
        return;
    }
    const std::weak_ptr<WeakFlag> alive = m_alive;
    service->addEmojiGroup(*m_groups[m_groupIndex],
                           [this, alive](int code, const QString&, const QTeamInfo& created) {
                               if (!alive.expired())
                                   groupCreated(code, created);
                           });
}

void EmojiImporter::groupCreated(int code, const QTeamInfo& created)
{
    QVector<QEmoji*>* emojis = currentEmojis();
    if (!emojis) {
        nextGroup();
        return;
    }
    if (code == kImportSucceed) {
        // An empty group is finished once it has been created. Otherwise the service's answer
        // overwrites the package's record, so that addEmojis is later called with the created
        // group.
        if (emojis->isEmpty()) {
            nextGroup();
            return;
        }
        *m_groups[m_groupIndex] = created;
        m_emojiIndex = 0;
        uploadNextEmoji();
        return;
    }
    LOG_WARN("emoji import, group refused " << code);
    for (QEmoji* emoji : qAsConst(*emojis))
        emoji->orderID = kImportGroupRefused;
    m_tree->refreshData();
    // Neither step will happen for these emojis, so both are counted now: a refused group of 3
    // moves the bar by 6.
    advanceProgress(2 * emojis->size());
    nextGroup();
}

void EmojiImporter::uploadNextEmoji()
{
    QVector<QEmoji*>* emojis = currentEmojis();
    if (!emojis) {
        nextGroup();
        return;
    }
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (!service || m_emojiIndex < 0 || m_emojiIndex >= emojis->size())
        return;
    QEmoji* emoji = (*emojis)[m_emojiIndex];
    // A package names its pictures: only a regular file of the unpacked package leaves.
    const QString file = service->unpackedFile(emoji->localName);
    if (file.isEmpty()) {
        LOG_WARN("emoji import, no regular file of the package, not uploaded");
        // Answered from the loop, as the service would: a package of many such entries
        // must not nest one call per entry.
        const std::weak_ptr<WeakFlag> alive = m_alive;
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (!alive.expired())
                    emojiUploaded(kImportInvalidFile, QString(), QString());
            },
            Qt::QueuedConnection);
        return;
    }
    // The resolved path goes into a copy; the record shown in the tree keeps its package name.
    QEmoji upload = *emoji;
    upload.localName = file;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    service->uploadEmoji(upload, [this, alive](int code, const QString& md5, const QString& url) {
        if (!alive.expired())
            emojiUploaded(code, md5, url);
    });
}

void EmojiImporter::emojiUploaded(int code, const QString& md5, const QString& url)
{
    QVector<QEmoji*>* emojis = currentEmojis();
    if (!emojis) {
        nextGroup();
        return;
    }
    if (m_emojiIndex < 0 || m_emojiIndex >= emojis->size())
        return;
    QEmoji* emoji = (*emojis)[m_emojiIndex];
    // Address and checksum are stored in the record because the batch hands these same records to
    // addEmojis. The orderID stays 0 until that request is answered.
    if (code == kImportSucceed && !url.isEmpty()) {
        emoji->md5 = md5;
        emoji->url = url;
        advanceProgress(1);
        m_batch.append(emoji);
    } else {
        // An upload without an address is no upload: it would count as a success never added.
        emoji->orderID = code == kImportSucceed ? kImportUploadFailed : code;
        advanceProgress(2);
        m_tree->refreshData();
    }
    // With 12 good emojis, indexes 0 to 9 fill the first batch, which is sent while the index
    // rests at 9; emojisAdded moves it to 10, and the last two form a second batch. Failed uploads
    // take no place in a batch, so it may span more than 10 indexes.
    if (m_emojiIndex + 1 < emojis->size() && m_batch.size() < kBatchMost) {
        ++m_emojiIndex;
        uploadNextEmoji();
    } else {
        addUploadedEmojis();
    }
}

void EmojiImporter::addUploadedEmojis()
{
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    // The batch is empty only when the group's end was reached with no upload waiting, so moving
    // on skips no emoji.
    if (m_batch.isEmpty() || m_groupIndex >= m_groups.size() || !service) {
        nextGroup();
        return;
    }
    const std::weak_ptr<WeakFlag> alive = m_alive;
    service->addEmojis(*m_groups[m_groupIndex], m_batch, [this, alive](int code, const QString&) {
        if (!alive.expired())
            emojisAdded(code);
    });
}

// One code answers for the whole batch, so its emojis succeed or fail together. They are marked
// and counted before the batch is cleared, and the index then steps past the last uploaded emoji.
void EmojiImporter::emojisAdded(int code)
{
    if (code != kImportSucceed)
        LOG_WARN("emoji import, batch refused " << code);
    for (QEmoji* emoji : qAsConst(m_batch))
        emoji->orderID = code == kImportSucceed ? kImportSucceed : kImportBatchRefused;
    advanceProgress(m_batch.size());
    m_batch.clear();
    m_tree->refreshData();
    ++m_emojiIndex;
    QVector<QEmoji*>* emojis = currentEmojis();
    if (emojis && m_emojiIndex < emojis->size())
        uploadNextEmoji();
    else
        nextGroup();
}

void EmojiImporter::nextGroup()
{
    if (m_groupIndex + 1 < m_groups.size()) {
        ++m_groupIndex;
        importGroup();
    } else {
        showSummary();
    }
}

// Only emojis marked 1 count as successful; one still pending counts in the total alone. With 12
// emojis and one failed upload the text says 12 in total, 11 successful, and the bar goes to 24.
void EmojiImporter::showSummary()
{
    int total = 0;
    int succeeded = 0;
    for (const QVector<QEmoji*>& emojis : qAsConst(m_groupEmojis)) {
        total += emojis.size();
        for (const QEmoji* emoji : emojis)
            succeeded += emoji->orderID == kImportSucceed ? 1 : 0;
    }
    m_status->setText(tr("Import completed, %1 in total, %2 successful").arg(total).arg(succeeded));
    m_progress->setValue(qMin(2 * total, m_progress->maximum()));
}

QString EmojiImporter::statusText(int code)
{
    // The cases are plain numbers, so a change to a constant at the top of the file must be
    // repeated here. For -30 and -31 the text names the step that was refused.
    switch (code) {
    case 0:
        return QString();
    case 1:
        return tr("Succeed");
    case -10:
        return tr("Decompression of emoticon failed");
    case -11:
        return tr("No emoticons to import");
    case -12:
        return tr("Read Error");
    case -20:
        return tr("Format Error");
    case -21:
        return tr("Over 500K");
    case -22:
        return tr("Invalid file information");
    case -23:
        return tr("Repeat");
    case -25:
        return tr("Upload Failed");
    case -26:
        return tr("Group Error");
    case -30:
        return tr("Add Group");
    case -31:
        return tr("Add Emoji");
    default:
        return tr("Failed");
    }
}

} // namespace vorq
