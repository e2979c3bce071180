/*
 * Builds the reception and service settings as a column of areas, one function for each area, and
 * hands the controls to the page's handle, which loads and stores them. The titles are filed in
 * m_areaTitles under the ids the navigation buttons carry, which is what ties a button to its
 * area. AI assistance is the exception to the handle's bindings: its button and area start hidden,
 * and this tab asks the waiter service itself whether to show them. The button has to exist before
 * that area is built, as the answer's callback keeps a guarded pointer taken at that time.
 */
#include "ServiceSettings.h"

#include "SettingsFunctionApi.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorq {

ServiceSettings::ServiceSettings(QWidget* parent)
    : SettingsTab(parent)
{
}

QWidget* ServiceSettings::indexBtnsInit()
{
    SettingsFunctionApi api(this);
    VerticalNavBar* bar = createNavBar();
    // The ids are keys shared with m_areaTitles, not positions, so 4 may be absent. A new entry
    // needs an area filed under the same id. The texts are only marked for translation here and go
    // through tr() when the button is made.
    const std::pair<int, const char*> buttons[] = {
        {1, QT_TR_NOOP("service workbench")},      {2, QT_TR_NOOP("Online consulting")},
        {3, QT_TR_NOOP("Invite comments settings")}, {5, QT_TR_NOOP("CA settings")},
        {6, QT_TR_NOOP("AI Assistance Settings")}, {7, QT_TR_NOOP("Quick Reply")},
    };
    for (const auto& button : buttons) {
        PushButton* location = api.createLocationBtn(tr(button.second));
        bar->addButton(location, button.first);
        // Kept for aiAssistanceSettings, which shows the button again once the service says that
        // the account has the feature. Without an answer it stays hidden.
        if (button.first == 6) {
            m_aiButton = location;
            location->hide();
        }
    }
    return finishNavBar();
}

QWidget* ServiceSettings::settingsAreaInit()
{
    SettingsFunctionApi api(this);
    // The areas stand in the order of the navigation ids, with the hidden video area between 3 and
    // 5. It has no id and no button.
    auto* areas = SettingsFunctionApi::createColumn(12);
    areas->addLayout(hotKeyArea(api));
    areas->addLayout(initOnlineConsultationSetting(api));
    areas->addLayout(inviteArea(api));
    // The video option is kept hidden.
    QLabel* videoTitle = api.createSubTitleLabel(tr("Video playback"));
    QCheckBox* video = api.createDefaultCheckBox(tr("Video system playback"));
    videoTitle->hide();
    video->hide();
    auto* videoArea = SettingsFunctionApi::createColumn(12);
    videoArea->addWidget(videoTitle, 0, Qt::AlignLeft);
    videoArea->addWidget(video, 0, Qt::AlignLeft);
    videoArea->addStretch();
    areas->addLayout(videoArea);
    areas->addLayout(initCustomerAssistantSetting(api));
    areas->addWidget(aiAssistanceSettings(api));
    areas->addLayout(initQRAutoMatchingSetting(api));
    return createScrollArea({areas});
}

QVBoxLayout* ServiceSettings::hotKeyArea(SettingsFunctionApi& api)
{
    // Under a host the shortcuts are changed in the host's own settings, so the hint about typing
    // a key is hidden below and the form offers a button instead of the key fields.
    const bool host = hostChannel();
    QLabel* title = api.createSubTitleLabel(tr("Service workbench"));
    m_areaTitles.insert(1, title);
    QLabel* explain = api.createAdapterTxtLabel(tr("You can change the shortcut key by entering A~Z (case insensitive)"),
                                                SettingsFunctionApi::defaultFont(), QStringLiteral("ExplainLabel"));
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(title);
    header->addWidget(explain);
    header->addStretch();

    if (host)
        explain->hide();
    // The tab is passed as owner because the form, when hosted, leaves the two boxes and the key
    // fields out of its rows and needs a parent for them. The last argument adds the row for the
    // evaluation invitation.
    QFormLayout* form = m_handle.createShortcutForm(this, host, api.createDefaultCheckBox(tr("Screenshot")),
                                                    api.createDefaultCheckBox(tr("Extract message to open the Tallo window")),
                                                    QStringLiteral("confirmBtn"), true);
    form->setContentsMargins(DpiTool::scaleDefault(28), 0, 0, 0);
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addLayout(header);
    area->addLayout(form);
    return area;
}

QVBoxLayout* ServiceSettings::initOnlineConsultationSetting(SettingsFunctionApi& api)
{
    QLabel* title = api.createSubTitleLabel(tr("Online Consultation"));
    m_areaTitles.insert(2, title);
    auto* repeat = new PushButton(this);
    repeat->setObjectName(QStringLiteral("RepeatIcon"));
    // The list's mark in the language shown.
    repeat->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(SessionCell::repeatMarkPicture()));
    repeat->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    // Kind 1 makes the handle bind the box to the stored repeat-mark switch; with another kind the
    // row would look the same and store nothing.
    QHBoxLayout* repeatRow = m_handle.createCheckBoxLayout(tr("24-hour repeated consultation"), repeat, 1);
    repeatRow->addStretch();
    QCheckBox* join = api.createDefaultCheckBox(tr("Joining the online consultation list with multi end synchronous messages"));
    QCheckBox* remember = api.createDefaultCheckBox(tr("Remember the last position when switching sessions"));
    auto* history = new QLabel(tr("Historical Consultation Loading(Restart Takes Effect)"));
    history->setFont(SettingsFunctionApi::defaultFont());
    QRadioButton* noLoad = api.createDefaultRadio(tr("When the program starts, do not load the latest consultation"));
    QRadioButton* loadRecent =
        api.createDefaultRadio(tr("When the program starts, Load the consultation in the last 8 hours"));
    // The group keeps the two radios exclusive, so the handle can check one of them without
    // clearing the other.
    auto* group = new QButtonGroup(this);
    group->addButton(noLoad, 1);
    group->addButton(loadRecent, 2);
    // Shown until the session service answers. The handle listens for clicks on these radios, so
    // neither this default nor the loaded value is stored.
    noLoad->setChecked(true);
    auto* radios = SettingsFunctionApi::createColumn(5, 28);
    radios->addWidget(noLoad);
    radios->addWidget(loadRecent);
    radios->addStretch();
    auto* body = SettingsFunctionApi::createColumn(8, 28);
    body->addLayout(repeatRow);
    body->addWidget(join);
    body->addWidget(remember);
    body->addWidget(history);
    body->addLayout(radios);
    body->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(body);
    area->addStretch();
    // Comes after the default above, so that a stored duration other than 0 can move the choice to
    // the second radio.
    m_handle.initConsultationSettings(join, remember, noLoad, loadRecent);
    return area;
}

QVBoxLayout* ServiceSettings::inviteArea(SettingsFunctionApi& api)
{
    QLabel* title = api.createSubTitleLabel(tr("Invite comments settings"));
    m_areaTitles.insert(3, title);
    auto* edit = new LineEdit;
    edit->setObjectName(QStringLiteral("InviteMessageEdit"));
    edit->setFixedSize(DpiTool::scaleDefault(QSize(450, 32)));
    // Display only: the text is changed in the dialog behind the button. After a successful change
    // the handle reads the message from the service again and puts it here.
    edit->setEnabled(false);
    if (const auto waiter = fromCore<&VORQCore::waiterService>())
        edit->setText(waiter->inviteMessage());
    auto* change = new PushButton(tr("Edit"));
    change->setObjectName(QStringLiteral("confirmBtn"));
    change->setFont(UiUtils::getDefaultFont(14, 50));
    change->setFixedSize(DpiTool::scaleDefault(QSize(66, 32)));
    auto* line = SettingsFunctionApi::createRow(24, 28);
    line->addWidget(edit);
    line->addWidget(change);
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(line);
    area->addStretch();
    m_handle.initInviteComments(edit, change);
    return area;
}

QVBoxLayout* ServiceSettings::initCustomerAssistantSetting(SettingsFunctionApi& api)
{
    QLabel* title = api.createSubTitleLabel(tr("CA setting"));
    m_areaTitles.insert(5, title);
    QCheckBox* freeLogin = api.createDefaultCheckBox(tr("customer assistant free login"));
    QCheckBox* backup = api.createDefaultCheckBox(tr("customer assistant enable backup url"));
    auto* line = SettingsFunctionApi::createRow(24, 28);
    line->addWidget(freeLogin);
    line->addWidget(backup);
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(line);
    // Either box shows on only for a stored 1, and both are set before they are connected, so
    // opening the tab stores nothing.
    m_handle.initCustomerAssistant(freeLogin, backup);
    return area;
}

QWidget* ServiceSettings::aiAssistanceSettings(SettingsFunctionApi& api)
{
    // Hidden until the service answers with isShow 1. The whole area is filed under id 6 instead
    // of a title label, since title, box and picture appear and vanish together.
    m_aiArea = new BaseWidget(this);
    m_aiArea->hide();
    m_areaTitles.insert(6, m_aiArea);
    QCheckBox* box = api.createDefaultCheckBox(tr("Intelligent Script And Operation Recommendation"));
    auto* line = SettingsFunctionApi::createRow(10);
    line->addWidget(box);
    line->addWidget(api.createAdapterTxtLabel(
        tr("Provide official recommended scripts and actions for current customer inquiries"), SettingsFunctionApi::defaultFont(),
        QStringLiteral("ExplainLabel")));
    line->addStretch();
    auto* picture = new QLabel;
    picture->setFixedSize(DpiTool::scaleDefault(QSize(583, 151)));
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(QStringLiteral(":/svg/setting/ai_assistance.png")));
    auto* inner = SettingsFunctionApi::createColumn(10, 28);
    inner->addLayout(line);
    inner->addWidget(picture);
    auto* area = new QVBoxLayout(m_aiArea);
    area->setSpacing(DpiTool::scaleDefault(12));
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(api.createSubTitleLabel(tr("AI Assistance Settings")), 0, Qt::AlignLeft);
    area->addLayout(inner);
    area->addStretch();

    const auto waiter = fromCore<&VORQCore::waiterService>();
    // Without the service nobody could show the area or store the switch, so both the area and its
    // button stay hidden and the box is left unconnected.
    if (!waiter)
        return m_aiArea;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<QCheckBox> guard(box);
    QPointer<BaseWidget> areaGuard(m_aiArea);
    // Copies the pointer as it is now. If indexBtnsInit has not run yet, the guard stays null and
    // a later answer shows the area without its navigation button.
    QPointer<PushButton> buttonGuard(m_aiButton);
    // The answer may come after the tab has gone, hence the token and the guarded pointers. The
    // two values are independent: 1 and 0 show the area with the box unchecked.
    waiter->aiAssistanceSettings([life, guard, areaGuard, buttonGuard](int isShow, int isOpen) {
        if (life.expired() || !guard)
            return;
        if (areaGuard)
            areaGuard->setVisible(isShow == 1);
        if (buttonGuard)
            buttonGuard->setVisible(isShow == 1);
        guard->setChecked(isOpen == 1);
    });
    // Listens to clicked, which setChecked does not raise, so the value loaded above is not sent
    // back. The box is the context object, so the connection ends with it.
    connect(box, &QCheckBox::clicked, box, [this, life](bool checked) {
        const auto waiter = fromCore<&VORQCore::waiterService>();
        if (life.expired() || !waiter)
            return;
        // The second callback checks the token before it touches the handle. The switch callback
        // takes 1 as success and any other code as failure.
        waiter->aiAssistanceSet(checked ? 1 : 0, [this, life](int code, const std::string&) {
            if (!life.expired())
                m_handle.switchCallback()(code);
        });
    });
    return m_aiArea;
}

QVBoxLayout* ServiceSettings::initQRAutoMatchingSetting(SettingsFunctionApi& api)
{
    QLabel* title = api.createSubTitleLabel(tr("Quick Reply"));
    m_areaTitles.insert(7, title);
    QCheckBox* box = api.createDefaultCheckBox(tr("Automatically associate shortcut phrases during input"));
    auto* line = SettingsFunctionApi::createRow(24, 28);
    line->addWidget(box);
    line->addWidget(api.createAdapterTxtLabel(
        tr("Regardless of whether this option is checked or not, you can enter a '/' matching shortcut phrase"),
        SettingsFunctionApi::defaultFont(), QStringLiteral("ExplainLabel")));
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(line);
    // The handle uses its save callback for this box, where only -1 counts as a failure, unlike
    // the switch callback used for AI assistance.
    m_handle.initQrAutoMatching(box);
    return area;
}

void ServiceSettings::scrollToNavID(int id)
{
    // Other ids are ignored: 3 returns without a change, while 7 checks the quick-reply button a
    // little later.
    if (id == 6 || id == 7)
        checkNavButtonLater(id);
}

} // namespace vorq
