/*
 * Imports quick replies from a CSV file in two stages: the file is first read and checked into a
 * table model, and only when no fault was counted are the rows sent to the service. The reader
 * hands its records to processRow; a faulty field marks the row and reading goes on, while a wrong
 * column count or an exceeded limit ends it. Sending is a chain: startImport asks for the
 * preparation, sendBatch sends the next rows of one group, and batchAnswered continues or stops.
 * m_groupIndex and m_position hold the place in that chain, so only one run may be under way.
 */
#include "QuickReplyImporter.h"

#include "vorq_base/CsvReader.h"
#include "vorq_base/CsvWriter.h"
#include "vorq_base/Logger.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_base/LogMask.h"

#include <QColor>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vorq {

namespace {

constexpr int kBatchSize = 20;
constexpr int kPhrasesPerGroup = 100;
// Lengths are compared as QString sizes, that is in UTF-16 units, so an emoji outside the basic
// plane counts as two.
constexpr int kCodeLimit = 70;
constexpr int kContentLimit = 700;
constexpr int kGroupNameLimit = 20;

QuickReplyImporter* s_openImporter = nullptr;

// Files come in GBK, the form this system writes, or in UTF-8 from other programs: a head
// that decodes as UTF-8 without a fault is taken for UTF-8.
QTextCodec* fileCodec(const QString& path)
{
    // Looks at up to 1 MiB. A character cut in two at that point counts as remaining and not as
    // invalid, so the cut does not push a UTF-8 file to GBK; plain ASCII passes as UTF-8. A file
    // that cannot be opened gets GBK.
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(1 << 20);
        QTextCodec::ConverterState state;
        utf8->toUnicode(head.constData(), head.size(), &state);
        if (state.invalidChars == 0)
            return utf8;
    }
    return QTextCodec::codecForName("GBK");
}

QString statusName(int status)
{
    switch (status) {
    case 1:
        return QRTableModel::tr("Succeed");
    case -1:
        return QRTableModel::tr("Failed");
    case -6:
        return QRTableModel::tr("Group too long");
    case -7:
        return QRTableModel::tr("Duplicate content");
    case -8:
        return QRTableModel::tr("Content too long");
    case -9:
        return QRTableModel::tr("Content is empty");
    case -10:
        return QRTableModel::tr("Code too long");
    default:
        return QString();
    }
}

} // namespace

int QRTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int QRTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant QRTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return tr("Index");
    case 1:
        return tr("Code");
    case 2:
        return tr("Content");
    case 3:
        return tr("Group Name");
    case 4:
        return tr("Image(Only supports exporting image links)");
    case 5:
        return tr("Status");
    default:
        return {};
    }
}

QVariant QRTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const QQuickReplyPhrase& row = m_rows.at(index.row());
    if (role == Qt::BackgroundRole)
        return QColor(row.importCheck >= 0 && row.importCheck <= 1 ? "#ffffff" : "#FFE2E2");
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        // Shows the row number in the file: model row 0 is number 2, because processRow skips the
        // heading in row 1.
        return QVariant::fromValue<qulonglong>(qulonglong(index.row()) + 2);
    case 1:
        return row.quickCode;
    case 2:
        return row.content;
    case 3:
        // Here groupID is an index into m_groupNames and not a service id. It is compared as u64
        // before the cast to int, so a value too large yields an empty cell and not a bad index.
        return row.groupID < u64(m_groupNames.size()) ? QVariant(m_groupNames.at(int(row.groupID))) : QVariant();
    case 4:
        return row.url;
    case 5:
        return statusName(row.importCheck);
    default:
        return {};
    }
}

Qt::ItemFlags QRTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEnabled;
}

// Returns the index of the name, the same one for a name seen before, so groups are numbered 0, 1,
// 2 in the order the file first mentions them.
int QRTableModel::addGroup(const QString& name)
{
    const auto found = m_groupIndex.constFind(name);
    if (found != m_groupIndex.constEnd())
        return found.value();
    m_groupNames.append(name);
    m_groupIndex.insert(name, m_groupNames.size() - 1);
    m_groupRows.insert(m_groupNames.size() - 1, {});
    return m_groupNames.size() - 1;
}

// Overwrites the ids with positions in this model and returns the group's new size, which
// processRow holds against its limit. The insert signals are left out in bulk mode, where the
// surrounding reset covers them.
int QRTableModel::appendRow(int group, QQuickReplyPhrase row)
{
    row.groupID = u64(group);
    row.phraseID = u64(m_rows.size());
    if (!m_bulk)
        beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows.append(row);
    m_groupRows[group].append(m_rows.size() - 1);
    if (!m_bulk)
        endInsertRows();
    return m_groupRows[group].size();
}

// Must run before the row is appended, or the row would match itself. It marks the earlier twin
// and leaves marking the new row to the caller. With byCode, the same content under codes a1 and
// a2 is no duplicate; without it, it is.
bool QRTableModel::markDuplicate(const QQuickReplyPhrase& row, bool byCode)
{
    for (int earlier : m_groupRows.value(int(row.groupID))) {
        const QQuickReplyPhrase& other = m_rows.at(earlier);
        if (other.content == row.content && (!byCode || other.quickCode == row.quickCode)) {
            setStatus(earlier, -7);
            return true;
        }
    }
    return false;
}

void QRTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_groupNames.clear();
    m_groupRows.clear();
    m_groupIndex.clear();
    endResetModel();
}

// Opens one model reset around many appends, so attached views refresh once, in endBulk. clear has
// a reset of its own and belongs before this call.
void QRTableModel::beginBulk()
{
    if (m_bulk)
        return;
    beginResetModel();
    m_bulk = true;
}

void QRTableModel::endBulk()
{
    if (!m_bulk)
        return;
    m_bulk = false;
    endResetModel();
}

// A row out of range is ignored. In bulk mode no signal goes out, as the reset in endBulk makes
// views read the new status anyway.
void QRTableModel::setStatus(int row, int status)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].importCheck = status;
    if (!m_bulk)
        emit dataChanged(index(row, 0), index(row, 5));
}

int QRTableModel::firstFailedRow() const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).importCheck < 0)
            return i;
    return -1;
}

// Only one importer is open at a time: a second call brings the first forward, ignores the new
// arguments and returns null. The dialog deletes itself on close, so a caller must not use the
// pointer beyond that.
QuickReplyImporter* QuickReplyImporter::showImporter(int qrType, bool overwrite, QWidget* parent)
{
    if (s_openImporter) {
        s_openImporter->activateWindow();
        s_openImporter->raise();
        return nullptr;
    }
    auto* dialog = new QuickReplyImporter(qrType, overwrite, parent);
    s_openImporter = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

QString QuickReplyImporter::errorText(int code)
{
    switch (code) {
    case 206:
        return tr("Group Exists");
    case 213:
        return tr("Exceeding maximum quantity limit");
    case 218:
        return tr("Duplicate content of imported shortcut phrase");
    case -101:
        return tr("Image upload failed");
    case -100:
        return tr("Account not logged in");
    default:
        return tr("Operation Failed,%1").arg(code);
    }
}

// Takes the listed domains and their subdomains. The dot in front makes the match start at a
// label, so a longer name with the same ending fails; text without a scheme has no host and fails
// too.
bool QuickReplyImporter::isImageHost(const QString& link)
{
    static const QStringList domains = {QStringLiteral("zorvan.com"), QStringLiteral("zorvanimg.com")};
    const QString host = QUrl(link).host(QUrl::FullyDecoded);
    for (const QString& domain : domains)
        if (host == domain || host.endsWith(QLatin1Char('.') + domain))
            return true;
    return false;
}

QuickReplyImporter::QuickReplyImporter(int qrType, bool overwrite, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_qrType(qrType)
    , m_overwrite(overwrite)
{
    setFocusPolicy(Qt::ClickFocus);
    initUi();
    setFixedSize(DpiTool::scaleDefault(QSize(900, 600)));
}

// Dropping m_alive expires the weak copies held by service answers and the scroll timer, which
// then return without touching the dialog.
QuickReplyImporter::~QuickReplyImporter()
{
    m_alive.reset();
    if (s_openImporter == this)
        s_openImporter = nullptr;
}

void QuickReplyImporter::initUi()
{
    setTitleName(m_qrType == 1 ? tr("Import shortcut phrase (individual)") : tr("Import shortcut phrase (team)"), 14);
    setBottomBtnVisible(false, false);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(DpiTool::scaleDefault(8));
    column->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(10), DpiTool::scaleDefault(20),
                               DpiTool::scaleDefault(10));
    auto* mode = new QLabel(m_overwrite ? tr("Overwrite Import: The newly imported shortcut will fully overwrite the "
                                             "existing shortcut")
                                        : tr("Append Import: Adds a newly imported phrase after the existing shortcut "
                                             "phrase"),
                            content);
    mode->setFont(UiUtils::getDefaultFont(12, 50));
    column->addWidget(mode);

    auto* row = new QHBoxLayout;
    auto* pathLabel = new QLabel(tr("File Path:"), content);
    pathLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_path = new LineEdit(content);
    Accessibility::nameTranslated(m_path, staticMetaObject.className(), QT_TR_NOOP("File to import"));
    m_path->setReadOnly(true);
    m_path->setFont(UiUtils::getDefaultFont(12, 50));
    m_select = new PushButton(content);
    m_select->setObjectName("selectBtn");
    m_select->setText(QStringLiteral("..."));
    m_select->setFixedSize(DpiTool::scaleDefault(QSize(60, 26)));
    connect(m_select, &QPushButton::clicked, this, &QuickReplyImporter::chooseFile);
    row->addWidget(pathLabel);
    row->addWidget(m_path, 1);
    row->addWidget(m_select);
    column->addLayout(row);

    m_status = new QLabel(content);
    m_status->setFixedHeight(DpiTool::scaleDefault(24));
    m_status->hide();
    column->addWidget(m_status);
    m_progress = new QProgressBar(content);
    m_progress->setFixedHeight(DpiTool::scaleDefault(4));
    m_progress->setTextVisible(false);
    m_progress->hide();
    column->addWidget(m_progress);

    m_model = new QRTableModel(this);
    m_table = new QTableView(content);
    Accessibility::nameTranslated(m_table, staticMetaObject.className(), QT_TR_NOOP("Quick replies in the file"));
    // Tab leaves the table as it leaves every control; the arrows walk its rows.
    m_table->setTabKeyNavigation(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setFont(UiUtils::getDefaultFont(12, 50));
    // The model must be set before the columns are sized: the header has no sections to address
    // until it knows the model's six columns.
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Column index and width before scaling. Content (2) and the picture link (4) are not listed
    // and share the remaining width.
    const int fixed[][2] = {{0, 45}, {1, 90}, {3, 100}, {5, 100}};
    for (const auto& column : fixed) {
        header->setSectionResizeMode(column[0], QHeaderView::Fixed);
        header->resizeSection(column[0], DpiTool::scaleDefault(column[1]));
    }
    column->addWidget(m_table, 1);
    addContentWidget(content);
    // Only now, and on the viewport the sections are painted on as well: the style sheet
    // polished both when the table was made, and taking the content into the dialog puts
    // back the font they had then (the application's, in points, too large at 96 DPI).
    for (QWidget* drawn : {static_cast<QWidget*>(header), header->viewport()})
        drawn->setFont(UiUtils::getDefaultFont(12, 50));
}

QString QuickReplyImporter::statusText() const
{
    return m_status->text();
}

void QuickReplyImporter::confirmAction()
{
    close();
}

void QuickReplyImporter::cancelAction()
{
    close();
}

void QuickReplyImporter::chooseFile()
{
    NestedLoop loop(this);
    const QString path = QFileDialog::getOpenFileName(this, tr("select the file to import"), QStringLiteral("/"),
                                                      QStringLiteral("CSV (*.csv);;"));
    if (!path.isEmpty())
        readFile(path);
}

void QuickReplyImporter::setImporting(bool importing)
{
    m_importing = importing;
    m_select->setEnabled(!importing);
}

void QuickReplyImporter::readFile(const QString& path)
{
    // A second chain of batches would send rows twice, and an overwrite would delete what
    // the first run had just imported.
    if (m_importing) {
        LOG_WARN("quick reply import under way, another file is not read");
        return;
    }
    m_errorCount = 0;
    m_groupIndex = 0;
    m_position = 0;
    m_importedCount = 0;
    // Both are emptied before the read: clear must finish its own reset before the bulk reset
    // opens, and an empty status text serves below as the sign that no reason was given.
    m_status->clear();
    m_model->clear();
    m_path->setText(path);
    m_model->beginBulk();
    const bool read =
        csv::Reader::readToProcessor(path, *this, QStringLiteral(","), QStringLiteral("\""), fileCodec(path));
    m_model->endBulk();
    if (!read) {
        if (m_status->text().isEmpty())
            reportRefused(0, tr("The file could not be read"));
        return;
    }
    // Nothing is sent while a fault stands. The count is of faults and not of rows: a row with a
    // 71-character code and empty content adds two.
    if (m_errorCount == 0)
        return startImport();
    const QString text = tr("%n errors occurred, Please modify and try again", nullptr, m_errorCount);
    m_status->setText(text);
    Toast::show(2, text, this, false, 2000);
    const std::weak_ptr<WeakFlag> alive = m_alive;
    // The delay lets control return to the event loop, so the view can lay out the new rows before
    // it scrolls. The dialog may close meanwhile, hence the flag.
    QTimer::singleShot(100, this, [this, alive] {
        if (alive.lock())
            m_table->scrollTo(m_model->index(m_model->firstFailedRow(), 0));
    });
}

// Returning false refuses the file. A faulty field only marks the row, which still goes into the
// table, so the user sees such faults together after one pass. If a row has several, the last one
// found gives its status.
bool QuickReplyImporter::processRow(int rowNumber, const QStringList& cells)
{
    if (rowNumber == 1)
        return true;
    // An exported file guards cells a spreadsheet would run: the phrase is what was typed.
    QStringList elements;
    for (const QString& cell : cells)
        elements << csv::Writer::cellAsTyped(cell);
    if (elements.size() < 2 || elements.size() > 4) {
        reportRefused(rowNumber, tr("There are %1 columns, please modify it to %2 columns").arg(elements.size()).arg(4));
        return false;
    }
    QQuickReplyPhrase row;
    row.qrType = m_qrType;
    row.quickCode = elements.at(0).trimmed();
    if (row.quickCode.size() > kCodeLimit) {
        row.importCheck = -10;
        ++m_errorCount;
    }
    row.content = elements.at(1).trimmed();
    if (row.content.isEmpty()) {
        row.importCheck = -9;
        ++m_errorCount;
    } else if (row.content.size() > kContentLimit) {
        row.importCheck = -8;
        ++m_errorCount;
    }
    QString groupName = elements.size() > 2 ? elements.at(2).trimmed() : QString();
    if (groupName.size() > kGroupNameLimit) {
        row.importCheck = -6;
        ++m_errorCount;
    }
    if (groupName.isEmpty())
        groupName = QStringLiteral("默认分组");
    // A link to another host is left out without a fault, and the phrase is imported without a
    // picture.
    if (elements.size() > 3 && isImageHost(elements.at(3).trimmed()))
        row.url = elements.at(3).trimmed();

    const int group = m_model->addGroup(groupName);
    // Indexes start at 0, so for type 1 index 100 is the 101st group and is refused; for other
    // types the first refused index is 200.
    if (group >= (m_qrType == 1 ? 100 : 200)) {
        reportRefused(rowNumber, tr("The number of groups exceeds the maximum limit"));
        return false;
    }
    // markDuplicate looks up the group through this field, so it must be set before that call even
    // though appendRow sets it again.
    row.groupID = u64(group);
    if (m_model->markDuplicate(row, m_qrType == 2)) {
        row.importCheck = -7;
        ++m_errorCount;
    }
    // The count includes the row just added: the 100th phrase of a group passes, the 101st ends
    // the read.
    if (m_model->appendRow(group, row) > kPhrasesPerGroup) {
        reportRefused(rowNumber, tr("%1 grouping, The number of phrases exceeds the maximum limit").arg(groupName));
        return false;
    }
    return true;
}

void QuickReplyImporter::reportRefused(int rowNumber, const QString& message)
{
    const QString text = tr("line %1: %2, Please modify and try again").arg(QString::number(rowNumber), message);
    LOG_WARN("quick reply import refused: " << LogMask::text(text.toStdString()));
    setStatusText(text);
    Toast::show(2, text, this, false, 2000);
}

// repaint draws the label at once and does not wait for the event loop, which is not reached while
// a file is being read.
void QuickReplyImporter::setStatusText(const QString& text)
{
    m_status->show();
    UiUtils::setPlainText(m_status, text);
    m_status->repaint();
}

void QuickReplyImporter::startImport()
{
    m_errorCount = 0;
    m_groupIndex = 0;
    m_position = 0;
    m_importedCount = 0;
    m_status->show();
    if (m_model->rows().isEmpty()) {
        setStatusText(tr("The list is empty"));
        Toast::show(2, tr("The list is empty"), this, false, 2000);
        return;
    }
    m_progress->setValue(0);
    m_progress->setMaximum(m_model->rows().size());
    m_progress->show();
    setStatusText(tr("Import into shortcut phrase..."));
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return setStatusText(errorText(-100));
    // Set before the request, so that its answer, however soon, finds the run marked. The return
    // for a missing service comes earlier and leaves the select button enabled.
    setImporting(true);
    const std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->imoprtPreprocess(m_qrType, m_overwrite, [this, alive](int code) {
        if (!alive.lock())
            return;
        // An overwrite whose old phrases are still there would import beside them.
        if (code != 1) {
            setImporting(false);
            const QString text = tr("Failed to clear the existing shortcut phrases, %1, nothing was imported")
                                     .arg(errorText(code));
            setStatusText(text);
            Toast::show(2, text, this, false, 2000);
            return;
        }
        sendBatch();
    });
}

// Takes up to kBatchSize rows of the current group, so 45 rows go out as 20, 20 and 5. m_position
// moves past them before the answer comes, and batchAnswered reads it to see whether the group is
// done.
void QuickReplyImporter::sendBatch()
{
    const int group = m_groupIndex;
    const QVector<int> groupRows = m_model->groupRows(group);
    const QVector<int> batch = groupRows.mid(m_position, kBatchSize);
    m_position += batch.size();
    QTeamInfo info;
    info.teamType = m_qrType;
    info.teamName = m_model->groupNames().value(group);
    QVector<QQuickReplyPhrase> phrases;
    for (int row : batch) {
        QQuickReplyPhrase phrase = m_model->rows().at(row);
        // In the model these ids are positions in the table and mean nothing to the service, so
        // they are zeroed along with the check status.
        phrase.groupID = 0;
        phrase.phraseID = 0;
        phrase.importCheck = 0;
        phrases.append(phrase);
    }
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return batchAnswered(group, batch, -100, QString());
    const std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->importQuickReply(m_qrType, info, phrases,
                             [this, alive, group, batch](int code, const std::string& message) {
                                 if (alive.lock())
                                     batchAnswered(group, batch, code, QString::fromStdString(message));
                             });
}

// Continues or ends the chain. After a success the next batch comes from the same group until
// m_position reaches its size, then from the start of the next group. After a failure nothing more
// is sent, and batches already accepted are not undone.
void QuickReplyImporter::batchAnswered(int group, const QVector<int>& batch, int code, const QString& message)
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (code == 1) {
        for (int row : batch)
            m_model->setStatus(row, 1);
        m_importedCount += batch.size();
        m_progress->setValue(m_importedCount);
        if (m_position >= m_model->groupRows(m_groupIndex).size()) {
            ++m_groupIndex;
            m_position = 0;
        }
        // A group has at least one row, as processRow appends one right after adding the group, so
        // the next batch is not empty.
        if (m_groupIndex < m_model->groupNames().size())
            return sendBatch();
        setImporting(false);
        setStatusText(tr("Import Completed"));
        Toast::show(0, tr("Import Completed"), this, false, 2000);
        if (waiter)
            waiter->refreshQR(m_qrType, nullptr);
        return;
    }
    setImporting(false);
    for (int row : batch)
        m_model->setStatus(row, -1);
    // The failed rows join the count for the progress bar and are taken out again in the message.
    // If one group has 50 rows and its second batch of 20 fails, the count is 40 and left is 10,
    // so 20 are told as imported and 30 as not.
    m_importedCount += batch.size();
    m_progress->setValue(m_importedCount);
    const int left = m_model->rows().size() - m_importedCount;
    // The agent learns how far the run got: the rows before this batch are in.
    const QString text = UiUtils::refusalText(tr("Failed to import %1 Group, %2; %3 imported, %4 not imported")
                                                  .arg(m_model->groupNames().value(group), errorText(code),
                                                       QString::number(m_importedCount - batch.size()),
                                                       QString::number(left + batch.size())),
                                              message);
    setStatusText(text);
    Toast::show(2, text, this, false, 2000);
    // Refreshed after a failure as well, since earlier batches, or the clearing before an
    // overwrite, may already have changed the stored phrases.
    if (waiter)
        waiter->refreshQR(m_qrType, nullptr);
}

} // namespace vorq
