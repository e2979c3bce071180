/*
 * Fetches one page of reports as soon as the dialog is built and lists them in a table, one row
 * per report. The widgets are laid out first, with a waiting text in view and the table hidden;
 * the server's answer then swaps the two and fills the model. Each row keeps its trace id in the
 * action cell, and a click anywhere on the row reads it back and opens the result dialog for it.
 * The open list is kept in a shared holder that showDialog fills, closeDialog empties and the
 * destructor leaves.
 */
#include "TipOffManageDialog.h"

#include "TipOffDialog.h"
#include "TipOffResultDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/TableView.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kManageToastMs = 2000;
// Serves twice: as the page size sent with the query and as the cap on the rows made from the
// answer.
const int kManagePageSize = 100;
// The reports of the merchant's agents, as the record list asks for them.
const int kManageBusinessType = 1;

using OpenList = SingleDialog<TipOffManageDialog>;

// How one handling status appears in the result column: a text already translated and the resource
// path of its icon.
struct StatusLook
{
    QString text;
    // Points at a string literal, so it stays valid however long the struct is copied or kept.
    const char* icon;
};

// Refused and failed share one icon, and so do review and the fallback, so the text is what tells
// them apart. Status 0, which showReports uses for a report without readable detail, lands in the
// fallback.
StatusLook statusLook(int status)
{
    switch (status) {
    case 1:
        return {TipOffManageDialog::tr("report succeeded"), ":/svg/tableView/result_success_icon.svg"};
    case 2:
        return {TipOffManageDialog::tr("report refused"), ":/svg/tableView/result_refuse_icon.svg"};
    case 3:
        return {TipOffManageDialog::tr("report review"), ":/svg/tableView/result_verify_icon.svg"};
    case 4:
        return {TipOffManageDialog::tr("report failed"), ":/svg/tableView/result_refuse_icon.svg"};
    default:
        return {TipOffManageDialog::tr("report result"), ":/svg/tableView/result_verify_icon.svg"};
    }
}

// Makes one read-only cell. The colours are set on the item itself because ItemDelegate paints
// from the item's foreground and background roles. The item belongs to the caller until setItem
// hands it to the model.
QStandardItem* reportCell(const QString& text, const QColor& colour)
{
    auto* item = new QStandardItem(text);
    item->setFont(UiUtils::getDefaultFont(12, 50));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setForeground(colour);
    item->setBackground(QColor(QStringLiteral("#FFFFFF")));
    item->setEditable(false);
    return item;
}

} // namespace

// Works on a copy of the option, since the one passed in is const, and lets QItemDelegate do the
// drawing with the changed palette.
void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem look(option);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QVariant background = index.data(Qt::BackgroundRole);
    // A cell without a brush for the role gives a variant that does not convert, and then a
    // default QColor is used.
    const QColor text = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : QColor();
    const QColor window = background.canConvert<QBrush>() ? background.value<QBrush>().color() : QColor();
    // QItemDelegate picks the colour group from the cell's enabled and active state. Setting all
    // three keeps the colours the same when the window loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        look.palette.setColor(group, QPalette::Text, text);
        look.palette.setColor(group, QPalette::Window, window);
        look.palette.setColor(group, QPalette::Highlight, QColor(QStringLiteral("#4a91fd")));
    }
    QItemDelegate::paint(painter, look, index);
}

// The parent matters only when no list is open yet; an open list keeps its owner and is just shown
// again.
TipOffManageDialog* TipOffManageDialog::showDialog(QWidget* parent)
{
    if (!OpenList::current()) {
        // The result dialog that asked may be replaced by a row's click: the list
        // belongs to the window that owns the result dialog.
        QWidget* owner = parent;
        // Climbs past every report dialog in the parent chain. Asked from a result dialog whose
        // parent is the form, it steps over both and stops at the form's own parent; if the chain
        // runs out, the list gets no parent.
        while (owner && (qobject_cast<TipOffResultDialog*>(owner) || qobject_cast<TipOffDialog*>(owner)))
            owner = owner->parentWidget();
        OpenList::hold(new TipOffManageDialog(owner ? owner->window() : nullptr));
    }
    OpenList::current()->show();
    return OpenList::current();
}

// Null while no list is open, which is the test showDialog makes before creating one.
TipOffManageDialog* TipOffManageDialog::instance()
{
    return OpenList::current();
}

// Closes the result dialog too, even when no list was open.
void TipOffManageDialog::closeDialog()
{
    // The dialog is taken out of the holder before it is closed. Deletion waits for the event loop
    // because this can run from the dialog's own cancelAction, and deleting at once would destroy
    // the object under its running method.
    if (TipOffManageDialog* dialog = OpenList::take()) {
        dialog->close();
        dialog->deleteLater();
    }
    TipOffResultDialog::closeDialog();
}

// The flag and the names are ready before query runs, and initUi comes before it because
// showReports writes to the widgets made there.
TipOffManageDialog::TipOffManageDialog(QWidget* parent)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_businessNames(TipOffResultDialog::businessNames())
{
    initUi();
    query();
}

// Passes itself to the holder, as deletion is deferred and a newer list may be held by the time
// this runs.
TipOffManageDialog::~TipOffManageDialog()
{
    OpenList::leave(this);
}

void TipOffManageDialog::initUi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(690, 660)));
    setTitleName(tr("report management"), 14);
    auto* main = new QVBoxLayout;
    main->setSpacing(0);
    main->setContentsMargins(DpiTool::scaleDefault(20), 0, DpiTool::scaleDefault(20), 0);
    main->addSpacing(DpiTool::scaleDefault(15));

    m_countBar = new BaseWidget(this);
    auto* countRow = new QHBoxLayout(m_countBar);
    countRow->setContentsMargins(0, 0, 0, 0);
    // Adds a label to the count bar and returns it. The calls below run in reading order, text,
    // number, text, and only the number's label is kept, for showReports to update.
    const auto countText = [this, countRow](const QString& text, const char* name) {
        auto* label = new Label(m_countBar);
        label->setObjectName(QLatin1String(name));
        label->setFont(UiUtils::getDefaultFont(14, 50));
        label->setText(text);
        countRow->addWidget(label);
        return label;
    };
    countText(tr("total reports"), "ManageCountFontZaved");
    m_countLabel = countText(QStringLiteral("0"), "ManageCountNumZaved");
    countText(tr("records"), "ManageCountFontZaved");
    countRow->addStretch();
    m_countBar->hide();
    main->addWidget(m_countBar);

    m_tipsLabel = new Label(this);
    m_tipsLabel->setObjectName(QStringLiteral("TipOffTipsMsg"));
    m_tipsLabel->setFont(UiUtils::getDefaultFont(13, 50));
    m_tipsLabel->setText(tr("the report list is downloading, please wait a moment"));
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    main->addWidget(m_tipsLabel);
    main->addSpacing(DpiTool::scaleDefault(12));

    // setModel and setItemDelegate do not take ownership, so the model is a child of the dialog
    // and the delegate a child of the table.
    m_model = new QStandardItemModel(this);
    m_table = new TableView(this);
    Accessibility::nameTranslated(m_table, staticMetaObject.className(), QT_TR_NOOP("report management"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new ItemDelegate(m_table));
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWindowFlags(m_table->windowFlags() | Qt::FramelessWindowHint);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(DpiTool::scaleDefault(48));
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString headerStyle = QStringLiteral("QHeaderView::section {border: none;}");
    m_table->verticalHeader()->setStyleSheet(headerStyle);
    m_table->horizontalHeader()->setStyleSheet(headerStyle);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setMinimumHeight(DpiTool::scaleDefault(43));
    m_table->setSortingEnabled(false);
    m_table->setAutoScroll(true);
    // The order is fixed: showReports fills these columns by number and slotRowClicked reads
    // column 4. The widths add up to 613 of the 650 between the side margins, and the last column
    // stretches over what is left.
    const std::vector<std::pair<QString, int>> columns = {{tr("customer"), 136},
                                                          {tr("request type"), 150},
                                                          {tr("request time"), 175},
                                                          {tr("request result"), 92},
                                                          {tr("action"), 60}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto* header = new QStandardItem(columns[i].first);
        header->setFont(UiUtils::getDefaultFont(14, 50));
        header->setForeground(QColor(QStringLiteral("#262626")));
        // Setting a header item grows the model to that column, so the width set next has a column
        // to apply to. The other way round it would be ignored.
        m_model->setHorizontalHeaderItem(int(i), header);
        m_table->setColumnWidth(int(i), DpiTool::scaleDefault(columns[i].second));
    }
    connect(m_table, &QAbstractItemView::clicked, this, &TipOffManageDialog::slotRowClicked);
    m_table->hide();
    main->addWidget(m_table);
    addContentLayout(main);
}

// Asks for page 1 only. The callback holds a raw pointer to the dialog, so it first checks a weak
// reference to m_alive, which expires with the dialog. The answer touches widgets and must arrive
// on the UI thread.
void TipOffManageDialog::query()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->tipoffPageQuery(1, kManagePageSize, kManageBusinessType, [this, alive](int code, const QString& text) {
        if (!alive.expired())
            showReports(code, text);
    });
}

// Any code but 200 leaves the table and count hidden; the label keeps the failure in view after
// the toast has gone.
void TipOffManageDialog::showReports(int code, const QString& text)
{
    if (code != 200) {
        m_tipsLabel->setText(tr("querying the report list failed, please close this dialog and try again later"));
        Toast::show(Toast::Warning, tr("querying the report list failed, please try again later"), this, true, kManageToastMs);
        return;
    }
    Json::Value root;
    if (!JSONUtils::parseJSON(text.toStdString(), root)) {
        // Logs the length alone, which keeps the customers in the answer out of the log.
        LOG_WARN("tipoff list not JSON, " << text.size() << " characters");
        return;
    }
    m_tipsLabel->hide();
    m_table->show();
    m_countBar->show();
    // Only an object may be indexed by name. Anything else is replaced by the null value, which
    // fails the array test below and leaves an empty table with a count of 0.
    const Json::Value& data = root.isObject() ? root["data"] : Json::Value::nullSingleton();
    if (!data.isArray())
        return;
    m_countLabel->setText(QString::number(data.size()));
    // One page at most: a longer answer is the server's fault.
    const Json::ArrayIndex count = std::min<Json::ArrayIndex>(data.size(), kManagePageSize);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& report = data[i];
        if (!report.isObject() || !report["riskReportDetailInfoList"].isArray())
            continue;
        const Json::Value& list = report["riskReportDetailInfoList"];
        // An empty list gives a null detail: the row is still made, with blank customer and type,
        // status 0 and time 0. The index is written 0u because a plain 0 could also mean a null
        // key pointer.
        const Json::Value& detail = list.empty() ? Json::Value::nullSingleton() : list[0u];
        const bool readable = detail.isObject();
        const QString content = readable ? QString::fromStdString(JSONUtils::optString("reportContent", detail)) : "";
        const QString business = readable ? QString::fromStdString(JSONUtils::optString("businessCode", detail)) : "";
        const int status = readable ? JSONUtils::optInt("handleStatus", detail) : 0;
        // Negative times are raised to 0 before the cast; -1 would otherwise become the largest
        // unsigned value.
        const u64 time = readable ? static_cast<u64>(std::max<i64>(JSONUtils::optInt64("reportTime", detail), 0)) : 0;
        const QColor dark(QStringLiteral("#262626"));
        const int row = int(i);
        m_model->setItem(row, 0, reportCell(content, dark));
        m_model->setItem(row, 1, reportCell(m_businessNames.value(business), dark));
        // A code missing from the map gives an empty cell; value() does not insert it.
        m_model->setItem(row, 2,
                         reportCell(TextUtils::timestampToString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss")), dark));
        const StatusLook look = statusLook(status);
        QStandardItem* result = reportCell(look.text, dark);
        result->setIcon(QIcon(QLatin1String(look.icon)));
        m_model->setItem(row, 3, result);
        QStandardItem* action = reportCell(tr("check"), QColor(QStringLiteral("#3768FA")));
        // The trace id comes from the report itself, not from its detail, and sits under its own
        // role, apart from the visible text.
        action->setData(QString::fromStdString(JSONUtils::optString("traceId", report)), kTraceIdRole);
        m_model->setItem(row, 4, action);
    }
}

// Uses the table's current row and always column 4, so a click on the customer in row 3 reads cell
// (3, 4). With no current row the index is invalid and nothing opens. The result dialog is opened
// without its list buttons, as the list is already there.
void TipOffManageDialog::slotRowClicked(const QModelIndex&)
{
    const QModelIndex traceCell = m_model->index(m_table->currentIndex().row(), 4);
    if (!traceCell.isValid())
        return;
    // Owned by the list's own owner, not by the list: it outlives the result it replaces.
    TipOffResultDialog::showDialog(parentWidget(), traceCell.data(kTraceIdRole).toString(), false);
    // Removes the blue highlight once the result is open; the current index is not changed by
    // this.
    m_table->clearSelection();
}

// Goes through closeDialog so that the holder is emptied and the result dialog closes with the
// list.
void TipOffManageDialog::cancelAction()
{
    closeDialog();
}

} // namespace vorq
