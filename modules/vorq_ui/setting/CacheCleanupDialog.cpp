/*
 * Builds the clean-up dialog with defaults, lays the stored record over them when the setting
 * service answers, and on confirm turns the controls back into a record. Storing and cleaning are
 * two chained asynchronous requests, and both failure paths and the success path end in
 * cleanCacheComplete(). The list of day choices ties the parts together: its order is the order of
 * the combo box, so a row index means the same age in both. Replies can outlive the dialog, so the
 * callbacks hold a weak life flag and a QPointer and do nothing once either is gone.
 */
#include "CacheCleanupDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/json.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Loading and confirming share this key, so what one confirm stores is what the next dialog shows.
const char kCleanupKey[] = "CACHE_CLEANUP_SETTINGS";
const int kCleanupToastMs = 2000;

QFont cleanupFont()
{
    return UiUtils::getDefaultFont(12, 50);
}

// Returns a column that holds just the header. The caller appends its rows below and then adds the
// column to the content layout, which takes ownership of it.
QVBoxLayout* cleanupSection(const QString& title)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new Label;
    header->setText(title);
    header->setFont(UiUtils::getDefaultFont(14, 50));
    header->setFixedHeight(DpiTool::scaleDefault(22));
    header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(header);
    return layout;
}

} // namespace

// The caller gets no pointer back: the dialog lives on the heap until it is closed, and the close
// deletes it. Code that runs after close() must therefore not count on the dialog.
void CacheCleanupDialog::showDialog(int days, QWidget* parent)
{
    auto* dialog = new CacheCleanupDialog(days, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

// Sets up defaults that stand by themselves if no record arrives: manual cleaning, all three
// contents ticked, and the requested age or else 90 days.
CacheCleanupDialog::CacheCleanupDialog(int days, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_life(std::make_shared<WeakFlag>())
    , m_dayChoices{90, 60, 30, 15, 7}
    , m_requestedDays(days)
{
    setTitleName(tr("Clear Cache"), 14);
    setFocusPolicy(Qt::ClickFocus);
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(20));
    content->setContentsMargins(DpiTool::scaleDefault(25), DpiTool::scaleDefault(16), DpiTool::scaleDefault(19),
                                DpiTool::scaleDefault(19));

    // Style sheet sizes are plain pixels, so the indicator's 14 by 14 is scaled here before it
    // goes into the text.
    const QString radioSheet = QStringLiteral("QRadioButton::indicator{width: %1px; height: %2px;}")
                                   .arg(DpiTool::scaleDefault(14))
                                   .arg(DpiTool::scaleDefault(14));
    auto* method = cleanupSection(tr("Cleaning Method"));
    auto* methods = new QHBoxLayout;
    methods->setSpacing(DpiTool::scaleDefault(15));
    methods->setContentsMargins(DpiTool::scaleDefault(20), 0, 0, 0);
    // The group is exclusive by default, so checking one radio unchecks the other. showRecord()
    // relies on this and checks just the one it wants.
    auto* group = new QButtonGroup(this);
    m_manual = new QRadioButton(tr("Manual Cleaning"));
    m_automatic = new QRadioButton(tr("Automatic Cleaning(Clean up after each login)"));
    m_automatic->setFixedHeight(DpiTool::scaleDefault(22));
    for (QRadioButton* radio : {m_manual, m_automatic}) {
        radio->setFont(cleanupFont());
        radio->setStyleSheet(radioSheet);
        group->addButton(radio);
        methods->addWidget(radio);
    }
    m_manual->setChecked(true);
    methods->addStretch();
    method->addLayout(methods);
    content->addLayout(method);

    const QString boxSheet = QStringLiteral("QCheckBox::indicator{width: %1px; height: %2px;}")
                                 .arg(DpiTool::scaleDefault(16))
                                 .arg(DpiTool::scaleDefault(16));
    auto* contents = cleanupSection(tr("Cleanup Content"));
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(DpiTool::scaleDefault(10));
    boxes->setContentsMargins(DpiTool::scaleDefault(20), 0, 0, 0);
    m_sessions = new QCheckBox(tr("Sessions and messages, deleting local chat sessions and chat messages"));
    m_attachments = new QCheckBox(tr("Images and videos, delete local image and video cache"));
    m_temporary = new QCheckBox(tr("Temporary files"));
    for (QCheckBox* box : {m_sessions, m_attachments, m_temporary}) {
        box->setChecked(true);
        box->setFont(cleanupFont());
        box->setStyleSheet(boxSheet);
        boxes->addWidget(box);
    }
    contents->addLayout(boxes);
    content->addLayout(contents);

    auto* scope = cleanupSection(tr("Cleaning Scope"));
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(DpiTool::scaleDefault(5));
    scopeRow->setContentsMargins(DpiTool::scaleDefault(20), 0, 0, 0);
    m_days = new ComboBoxWidget;
    m_days->setFixedSize(DpiTool::scaleDefault(QSize(74, 32)));
    // Rows are added in the order of m_dayChoices. Reordering or filtering one without the other
    // would make confirmAction() store a different age from the one shown.
    for (int choice : m_dayChoices)
        m_days->addItem(QString::number(choice));
    // A request counts only if it is one of the choices. With 30 the index is 2 and the request is
    // kept; with 45 the index is -1, the request becomes 0 and the box starts at row 0, which is
    // 90 days. The 0 later tells showRecord() that there is no request to weigh against the
    // record.
    const int requested = m_dayChoices.indexOf(m_requestedDays);
    if (requested < 0)
        m_requestedDays = 0;
    m_days->setCurrentIndex(requested < 0 ? 0 : requested);
    auto* daysText = new Label;
    daysText->setText(tr("days, previous data"));
    daysText->setFont(cleanupFont());
    daysText->setFixedHeight(DpiTool::scaleDefault(16));
    daysText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scopeRow->addWidget(m_days);
    scopeRow->addWidget(daysText);
    scopeRow->addStretch();
    scope->addLayout(scopeRow);
    content->addLayout(scope);
    content->addStretch();

    auto* tipBar = new BaseWidget;
    // At least the design's 40: the English tip takes three lines.
    tipBar->setMinimumHeight(DpiTool::scaleDefault(40));
    auto* tipLayout = new QHBoxLayout(tipBar);
    tipLayout->setSpacing(DpiTool::scaleDefault(2));
    tipLayout->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(2), DpiTool::scaleDefault(1),
                                  DpiTool::scaleDefault(8));
    auto* tip = new Label;
    tip->setText(tr("To ensure the smooth use of the workbench, it is recommended to clear the cache from 15 days "
                             "ago if the daily customer reception exceeds 500, and clear the cache from 30 days ago if "
                             "the daily reception exceeds 200"));
    tip->setObjectName(QStringLiteral("TipsText"));
    tip->setWordWrap(true);
    tip->setFont(cleanupFont());
    tipLayout->addWidget(tip);
    content->addWidget(tipBar);

    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons);
    setFixedSize(DpiTool::scaleDefault(QSize(540, 460)));
    // Comes last because the reply writes to the radios, boxes and day list created above.
    loadStoredRecord();
}

// The flag expires before the base classes are torn down. A QPointer alone is cleared later,
// during the base destructors, when this class's members are already gone.
CacheCleanupDialog::~CacheCleanupDialog()
{
    m_life.reset();
}

// Without a service, or with an empty answer, the controls keep the constructor's defaults.
void CacheCleanupDialog::loadStoredRecord()
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<CacheCleanupDialog> guard(this);
    service->querySetting(kCleanupKey, [life, guard](const std::string& text) {
        if (!life.expired() && guard && !text.empty())
            guard->showRecord(text);
    });
}

void CacheCleanupDialog::showRecord(const std::string& text)
{
    Json::Value record;
    // Text that parses but is not an object, such as a bare number, is refused too, since the
    // fields below are read by name.
    if (!JSONUtils::parseJSON(text, record) || !record.isObject()) {
        LOG_WARN("clean-up record unreadable, the defaults stay");
        return;
    }
    (JSONUtils::optBool("Automatic", record) ? m_automatic : m_manual)->setChecked(true);
    // The flags are written by confirmAction() as 1 or 0 and read back here as booleans under the
    // same names.
    m_sessions->setChecked(JSONUtils::optBool("SessionAndMessage", record));
    m_attachments->setChecked(JSONUtils::optBool("Attachment", record));
    m_temporary->setChecked(JSONUtils::optBool("Temporary", record));
    const int stored = JSONUtils::optInt("Days", record, 0);
    // The smaller age wins, provided there is a request. Requested 30 with 90 stored shows 30;
    // requested 30 with 15 stored shows 15; requested 0 shows the stored age. A record without an
    // age reads as 0, which is below any request, so the request is not used then.
    const int shown = m_requestedDays > 0 && m_requestedDays < stored ? m_requestedDays : stored;
    const int index = m_dayChoices.indexOf(shown);
    m_days->setCurrentIndex(index < 0 ? m_dayChoices.size() : index);
}

// Checks the choice, stores it, then cleans. The same path runs for manual and automatic cleaning;
// the mode travels in the record alone.
void CacheCleanupDialog::confirmAction()
{
    // At least one content must be ticked, in either mode. The check comes before anything is
    // stored, so a refused confirm leaves the earlier record as it was.
    if (!m_sessions->isChecked() && !m_attachments->isChecked() && !m_temporary->isChecked()) {
        Toast::show(Toast::Warning, tr("Please select the cleaning content"), this, false, kCleanupToastMs);
        return;
    }
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service)
        return;
    const int index = m_days->currentIndex();
    Json::Value record(Json::objectValue);
    record["Automatic"] = m_automatic->isChecked() ? 1 : 0;
    record["SessionAndMessage"] = m_sessions->isChecked() ? 1 : 0;
    record["Attachment"] = m_attachments->isChecked() ? 1 : 0;
    record["Temporary"] = m_temporary->isChecked() ? 1 : 0;
    // Row 3 stores 15. An index outside the list, such as -1 for no selection, stores the first
    // choice, 90, which is the oldest age and so touches the least data.
    record["Days"] = index >= 0 && index < m_dayChoices.size() ? m_dayChoices[index] : m_dayChoices.first();
    // Created on the first confirm and reused after a failed one. It takes the dialog's size,
    // which is fixed, so the mask needs no resizing later.
    if (!m_loading) {
        m_loading = new LoadingWidget(this, DpiTool::scaleDefault(50), 12);
        m_loading->setFixedSize(size());
    }
    // Goes up before the request is sent, so that cleanCacheComplete() finds a mask to take down
    // however quickly the reply comes.
    m_loading->showMaskWidget(100);
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<CacheCleanupDialog> guard(this);
    // The clean-up reads the stored record: it starts only once the store holds this one,
    // so an older record never decides what is deleted.
    service->updateSetting(kCleanupKey, JSONUtils::stringFromJSON(record), [life, guard](int code) {
        if (life.expired() || !guard)
            return;
        // Looked up again because time has passed since the request was sent, and the service may
        // no longer be there.
        const auto service = fromCore<&VORQCore::settingService>();
        if (code != 1 || !service) {
            LOG_WARN("clean-up record not stored " << code);
            // Code 1 can reach this line when the record was stored but the service has gone.
            // Passed on as 1 it would be reported as a completed clean-up, so it becomes -1; other
            // codes go through unchanged.
            guard->cleanCacheComplete(code == 1 ? -1 : code);
            return;
        }
        service->cleanCache([life, guard](int result) {
            if (!life.expired() && guard)
                guard->cleanCacheComplete(result);
        });
    });
}

// The end of each confirm that got as far as sending the record. Code 1 is success and closes the
// dialog; anything else leaves it open with its choices, so the agent can confirm again.
void CacheCleanupDialog::cleanCacheComplete(int code)
{
    if (m_loading)
        m_loading->hideLoading();
    if (code == 1) {
        // Shown without an owner widget, because the dialog itself closes on the next line.
        Toast::show(Toast::Success, tr("Cleaning completed"), nullptr, false, kCleanupToastMs);
        close();
        return;
    }
    Toast::show(Toast::Error, tr("Cleanup failed"), nullptr, false, kCleanupToastMs);
    LOG_WARN("clean cache failed " << code);
}

} // namespace vorq
