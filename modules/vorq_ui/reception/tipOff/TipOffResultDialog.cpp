/*
 * Shows the outcome of one report, looked up by its trace id, and lets a refused report be sent
 * again. The constructor lays out empty fields and starts the query; the answer fills them, picks
 * the title and icon, and decides whether the resubmit button appears. The customer, business code
 * and trace id read from that answer are kept, because resubmitting sends exactly those. One
 * dialog is open at a time, held in a shared holder, and both server callbacks check that the
 * dialog still exists before they touch it.
 */
#include "TipOffResultDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kResultToastMs = 2000;
// Width at the default scale; showDetail scales it before shortening the reason.
const int kResultReasonWidth = 400;
// A forced report files the refused one again under this business type.
const int kForcedBusinessType = 1;

using OpenResult = SingleDialog<TipOffResultDialog>;

QFont resultFont(int size)
{
    return UiUtils::getDefaultFont(size, 50);
}

} // namespace

// Looks up whole codes: "JA-CR" has an entry of its own and is not put together from "JA", so a
// new combination needs a new line. The names do not pass through tr and read the same in any
// interface language.
QMap<QString, QString> TipOffResultDialog::businessNames()
{
    // Built once, on the first call. Returning by value is cheap because QMap shares its data
    // until one copy is changed.
    static const QMap<QString, QString> names = {
        {"JA", QString::fromUtf8("垃圾广告")},
        {"FH", QString::fromUtf8("钓鱼链接/木马文件")},
        {"GDA", QString::fromUtf8("黄赌毒暴恐")},
        {"RM", QString::fromUtf8("辱骂")},
        {"FWZJB", QString::fromUtf8("服务中举报")},
        {"LH", QString::fromUtf8("拉黑禁言")},
        {"CR", QString::fromUtf8("强制举报")},
        {"UA", QString::fromUtf8("用户申述")},
        {"YCZX", QString::fromUtf8("异常咨询")},
        {"B2BSRSJLH", QString::fromUtf8("骚扰商家拉黑")},
        {"GDA-CR", QString::fromUtf8("黄赌毒暴恐-强制举报")},
        {"GDA-FWZ", QString::fromUtf8("黄赌毒暴恐-服务中举报")},
        {"JA-CR", QString::fromUtf8("垃圾广告-强制举报")},
        {"JA-FWZ", QString::fromUtf8("垃圾广告-服务中举报")},
        {"RM-CR", QString::fromUtf8("辱骂-强制举报")},
        {"RM-FWZ", QString::fromUtf8("辱骂-服务中举报")},
        {"YCZX-CR", QString::fromUtf8("异常咨询-强制举报")},
        {"YCZX-FWZ", QString::fromUtf8("异常咨询-服务中举报")},
    };
    return names;
}

// Replaces any open result dialog. The old one is closed first, so the holder is free when the new
// one is put in. The query is already under way when the dialog is shown, and the returned pointer
// lets the caller connect to its signals.
TipOffResultDialog* TipOffResultDialog::showDialog(QWidget* parent, const QString& traceId, bool showListButtons)
{
    closeDialog();
    auto* dialog = new TipOffResultDialog(parent, traceId, showListButtons);
    OpenResult::hold(dialog);
    dialog->show();
    return dialog;
}

// Null while no result dialog is open, the case closeDialog also allows for.
TipOffResultDialog* TipOffResultDialog::instance()
{
    return OpenResult::current();
}

// Does nothing when no dialog is open, so showDialog can call it unconditionally.
void TipOffResultDialog::closeDialog()
{
    TipOffResultDialog* dialog = OpenResult::take();
    if (!dialog)
        return;
    dialog->close();
    // The finish button's slot and cancelAction run inside this very dialog, so it must outlive
    // the call; the event loop deletes it afterwards.
    dialog->deleteLater();
}

// m_showListButtons has to be set in the initialiser list because initUi reads it, and initUi has
// to come before the query whose answer fills its labels.
TipOffResultDialog::TipOffResultDialog(QWidget* parent, const QString& traceId, bool showListButtons)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_businessNames(businessNames())
    , m_showListButtons(showListButtons)
{
    initUi();
    queryDetail(traceId);
}

// Names itself to the holder: with deferred deletion, the replacement made by showDialog can
// already be held when this runs.
TipOffResultDialog::~TipOffResultDialog()
{
    OpenResult::leave(this);
}

// Builds two stacked layouts, the details and the button row. Everything that depends on the
// report starts hidden or empty and waits for showDetail.
void TipOffResultDialog::initUi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(500, 550)));
    setTitleName(tr("report result"), 14);
    auto* main = new QVBoxLayout;
    main->setSpacing(0);
    main->setContentsMargins(DpiTool::scaleDefault(20), 0, DpiTool::scaleDefault(20), 0);
    main->addSpacing(DpiTool::scaleDefault(30));

    auto* iconRow = new QHBoxLayout;
    iconRow->addStretch();
    // The three icons share one centred row and all start hidden. showResultState later shows one,
    // and as hidden widgets take no room in the layout, that one sits in the middle.
    const auto makeIcon = [this, iconRow](const char* name) {
        auto* icon = new Label(this);
        icon->setObjectName(QLatin1String(name));
        icon->hide();
        iconRow->addWidget(icon);
        return icon;
    };
    m_successIcon = makeIcon("TipOffResSuccessIcon");
    m_verifyIcon = makeIcon("TipOffResVerifyIcon");
    m_refuseIcon = makeIcon("TipOffResRefuseIcon");
    iconRow->addStretch();
    main->addLayout(iconRow);
    main->addSpacing(DpiTool::scaleDefault(16));

    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("TipOffTitleZaved"));
    m_titleLabel->setFont(resultFont(18));
    m_titleLabel->hide();
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch();
    main->addLayout(titleRow);
    main->addSpacing(DpiTool::scaleDefault(60));

    // Adds a caption with an empty value label beside it and returns the value label, the part
    // showDetail fills. The rows appear in the order of the calls.
    const auto detailRow = [this, main](const QString& caption) {
        auto* row = new QHBoxLayout;
        auto* captionLabel = new Label(this);
        captionLabel->setObjectName(QStringLiteral("TipOffContentDscZaved"));
        captionLabel->setFont(resultFont(14));
        captionLabel->setText(caption);
        row->addWidget(captionLabel);
        auto* value = new Label(this);
        value->setObjectName(QStringLiteral("TipOffFontZaved"));
        value->setFont(resultFont(14));
        row->addWidget(value);
        row->addStretch();
        main->addLayout(row);
        return value;
    };
    m_traceValue = detailRow(tr("request traceId: "));
    main->addSpacing(DpiTool::scaleDefault(8));
    m_customerValue = detailRow(tr("customer: "));
    main->addSpacing(DpiTool::scaleDefault(8));
    m_typeValue = detailRow(tr("request type: "));
    main->addSpacing(DpiTool::scaleDefault(8));
    m_resultValue = detailRow(tr("request result: "));
    main->addSpacing(DpiTool::scaleDefault(8));
    m_timeValue = detailRow(tr("request time: "));
    main->addStretch();
    addContentLayout(main);

    auto* bottom = new QVBoxLayout;
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addSpacing(DpiTool::scaleDefault(17));
    auto* buttons = new QHBoxLayout;
    buttons->addSpacing(DpiTool::scaleDefault(20));
    auto* listIcon = new PushButton(this);
    listIcon->setObjectName(QStringLiteral("TipOffManagerBtn"));
    listIcon->setFixedSize(DpiTool::scaleDefault(QSize(15, 18)));
    // The button has no text of its own, so its accessible name is given separately.
    Accessibility::nameTranslated(listIcon, staticMetaObject.className(), QT_TR_NOOP("report manager"));
    auto* listText = new PushButton(tr("report manager"), this);
    listText->setObjectName(QStringLiteral("TipOffBlue"));
    listText->setFont(resultFont(14));
    listText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The picture is the text button's: Tab stops once, on the text, and a reader hears
    // "report manager" once.
    listIcon->setFocusProxy(listText);
    connect(listIcon, &QPushButton::clicked, this, &TipOffResultDialog::slotTipOffManagerClicked);
    connect(listText, &QPushButton::clicked, this, &TipOffResultDialog::slotTipOffManagerClicked);
    // Both buttons already have the dialog as parent; a widget without one would open as a window
    // of its own when made visible here.
    listIcon->setVisible(m_showListButtons);
    listText->setVisible(m_showListButtons);
    buttons->addWidget(listIcon);
    buttons->addWidget(listText);
    buttons->addStretch();
    m_forceButton = new PushButton(tr("resubmit"), this);
    m_forceButton->setObjectName(QStringLiteral("ForceTipOffBtn"));
    m_forceButton->setFixedSize(DpiTool::scaleDefault(QSize(88, 32)));
    m_forceButton->setFont(resultFont(14));
    // Stays hidden until showDetail finds a refused report that may be sent again, so it cannot be
    // clicked before the kept fields are filled.
    m_forceButton->hide();
    connect(m_forceButton, &QPushButton::clicked, this, &TipOffResultDialog::slotForceTipOffBtnClicked);
    buttons->addWidget(m_forceButton);
    buttons->addSpacing(DpiTool::scaleDefault(8));
    m_finishButton = new PushButton(tr("finish"), this);
    m_finishButton->setObjectName(QStringLiteral("TipOffFinishBtn"));
    m_finishButton->setFixedSize(DpiTool::scaleDefault(QSize(60, 32)));
    m_finishButton->setFont(resultFont(14));
    connect(m_finishButton, &QPushButton::clicked, this, &TipOffResultDialog::slotFinishBtnClicked);
    buttons->addWidget(m_finishButton);
    buttons->addSpacing(DpiTool::scaleDefault(22));
    bottom->addLayout(buttons);
    bottom->addSpacing(DpiTool::scaleDefault(20));
    addContentLayout(bottom);
}

// The callback holds a raw pointer to the dialog. The weak reference to m_alive expires when the
// dialog is destroyed, so a late answer is dropped before any member is used.
void TipOffResultDialog::queryDetail(const QString& traceId)
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->tipoffDetailQuery(traceId, [this, alive](int code, const QString& text) {
        if (alive.expired())
            return;
        // On failure the fields stay empty and only the toast tells the user; the finish button
        // still works.
        if (code != 200) {
            Toast::show(Toast::Warning, tr("querying the report result failed, please try again later"), this, true,
                        kResultToastMs);
            return;
        }
        showDetail(text);
    });
}

// Expects an array and reads its first element. The state comes from that element's detail list,
// the trace id from the element itself.
void TipOffResultDialog::showDetail(const QString& text)
{
    Json::Value root;
    // The tests run left to right: the root is examined only after it has parsed, and root[0u]
    // below relies on the array not being empty.
    if (!JSONUtils::parseJSON(text.toStdString(), root) || !root.isArray() || root.empty()) {
        LOG_WARN("tipoff result not an array, " << text.size() << " characters");
        return;
    }
    const Json::Value& first = root[0u];
    if (!first.isObject() || !first["riskReportDetailInfoList"].isArray())
        return;
    QString content;
    QString code;
    QString reason;
    int status = 0;
    u64 reportTime = 0;
    // The last entry is the report's present state.
    for (const Json::Value& entry : first["riskReportDetailInfoList"]) {
        // Every readable entry overwrites all five values together, so nothing is mixed from two
        // entries. Entries that are not objects are passed over: for a list of A, B, null the
        // values of B remain. With no readable entry the status stays 0.
        if (!entry.isObject())
            continue;
        content = QString::fromStdString(JSONUtils::optString("reportContent", entry));
        code = QString::fromStdString(JSONUtils::optString("businessCode", entry));
        reason = QString::fromStdString(JSONUtils::optString("handleReason", entry));
        status = JSONUtils::optInt("handleStatus", entry);
        // Raised to 0 before the cast, since a negative time would turn into a huge unsigned one.
        reportTime = static_cast<u64>(std::max<i64>(JSONUtils::optInt64("reportTime", entry), 0));
    }
    // Kept as members because slotForceTipOffBtnClicked sends them back later.
    m_businessCode = code;
    m_customer = content;
    m_traceId = QString::fromStdString(JSONUtils::optString("traceId", first));

    QString resultText;
    // The status sets both the heading with its icon and the fallback text for the result row. An
    // unknown status gets a neutral heading and leaves that text empty.
    switch (status) {
    case 1:
        showResultState("info", tr("report succeeded"));
        resultText = tr("report succeeded");
        break;
    case 2:
        showResultState("error", tr("report refused"));
        resultText = tr("report refused");
        break;
    case 3:
        showResultState("warn", tr("report verification"));
        resultText = tr("report review");
        break;
    case 4:
        showResultState("error", tr("report failed"));
        resultText = tr("report failed");
        break;
    default:
        showResultState("warn", tr("report result"));
        break;
    }
    m_traceValue->setText(m_traceId);
    m_customerValue->setText(m_customer);
    m_typeValue->setText(m_businessNames.value(m_businessCode));
    m_timeValue->setText(TextUtils::timestampToString(reportTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The server's reason takes precedence over the general text for the status.
    if (!reason.isEmpty()) {
        const QString shown = UiUtils::getElidedText(reason, m_resultValue->font(), Qt::ElideRight,
                                                     DpiTool::scaleDefault(kResultReasonWidth));
        m_resultValue->setText(shown);
        // The tooltip carries the full reason only when the label had to shorten it; otherwise it
        // is cleared.
        m_resultValue->setToolTip(shown != reason ? UiUtils::plainToolTip(reason) : QString());
    } else {
        m_resultValue->setText(resultText);
    }
    // Only a refused report can be sent again, and not under these two codes. Status 2 with "JA"
    // shows the button; status 2 with "LH", or status 3 with "JA", hides it.
    m_forceButton->setVisible(status == 2 && m_businessCode != "LH" && m_businessCode != "B2BSRSJLH");
}

// Takes "info" for the success icon and "warn" for the review icon; any other kind, such as
// "error", gets the refusal icon.
void TipOffResultDialog::showResultState(const QString& kind, const QString& title)
{
    m_titleLabel->setText(title);
    m_titleLabel->show();
    Label* icon = kind == "info" ? m_successIcon : kind == "warn" ? m_verifyIcon : m_refuseIcon;
    // Sets all three, so an icon shown earlier disappears when another takes its place.
    for (Label* other : {m_successIcon, m_verifyIcon, m_refuseIcon})
        other->setVisible(other == icon);
    icon->setFixedSize(DpiTool::scaleDefault(QSize(64, 64)));
}

// Closes through the static method, not just this window, so the holder does not keep a dialog
// that is about to be deleted.
void TipOffResultDialog::cancelAction()
{
    closeDialog();
}

void TipOffResultDialog::slotFinishBtnClicked()
{
    closeDialog();
}

// Only announces the wish; whoever is connected opens the list. The list's code already includes
// this dialog's header, and the signal spares an include in the other direction.
void TipOffResultDialog::slotTipOffManagerClicked()
{
    emit SigTipOffManageFromResult();
}

// Sends the refused report again with the customer, business code and trace id kept by showDetail,
// under the forced business type; the remaining arguments are empty.
void TipOffResultDialog::slotForceTipOffBtnClicked()
{
    // A second click while a request is running is dropped, so one refusal is not filed twice.
    if (m_submitting) {
        LOG_WARN("tipoff submitting");
        return;
    }
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // Set only once the service is known to be there. Set earlier, the return above would leave
    // the flag on and block every later click.
    m_submitting = true;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->tipoffMessage(m_customer, {}, m_businessCode, QString(), QString(), kForcedBusinessType, m_traceId,
                          [this, alive](int code, const QString& text) {
                              if (alive.expired())
                                  return;
                              // Cleared on success and failure alike, so a failed attempt can be
                              // repeated; the button stays visible in that case.
                              m_submitting = false;
                              if (code == 200) {
                                  // Filed: there is nothing left to force.
                                  m_forceButton->hide();
                                  Toast::show(Toast::Success, tr("report succeeded, please wait for the review"), this, true,
                                              kResultToastMs);
                                  return;
                              }
                              Toast::show(Toast::Error,
                                          UiUtils::refusalText(tr("report failed, please try again later"), text),
                                          this, true, kResultToastMs);
                          });
}

} // namespace vorq
