#include "SettingsPanel.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>

#include <cmath>

namespace vorq {

namespace {

const int kScrollDelayMs = 200;
const int kTitleMargin = 10;

QFont font12()
{
    return UiUtils::getDefaultFont(12, 50);
}

QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(spacing));
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(spacing));
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

bool otherAccountsLoggedIn()
{
    const auto manager = MAManager::Instance();
    return manager && manager->loginAccountCount() > 1;
}

} // namespace

SettingsPanel::SettingsPanel(QWidget* parent)
    : BaseWidget(parent)
    , m_lifeToken(std::make_shared<WeakFlag>())
{
    m_settingHandle.initHandle(this);
}

SettingsPanel::~SettingsPanel()
{
    m_lifeToken.reset();
    m_settingHandle.releaseLifeToken();
}

void SettingsPanel::init()
{
    LOG_INFO("vorq::SettingsPanel::init enter");
    initUi();
    LOG_INFO("vorq::SettingsPanel::init leave");
}

bool SettingsPanel::hostChannel() const
{
    if (m_hostChannel)
        return m_hostChannel();
    ParvuChannelManager* channel = ParvuChannelManager::sharedInstance();
    return channel && channel->isSupported();
}

void SettingsPanel::initUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_navBar = SettingHandle::createNavBar(this, m_navButtons);
    connect(m_navBar, &VerticalNavBar::sigButtonClicked, this, &SettingsPanel::slotNavButtonClicked);
    m_scrollArea = createScrollArea();
    layout->addWidget(m_navBar);
    layout->addWidget(m_scrollArea);
    m_currentNavID = 1;
    changeAreaState(1, true);
}

QScrollArea* SettingsPanel::createScrollArea()
{
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto* content = new BaseWidget;
    content->setObjectName(QStringLiteral("ScrollAreaWidgetContents"));
    content->setGeometry(0, 0, 1342, 683);
    area->setWidget(content);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setSpacing(DpiTool::scaleDefault(8));
    m_contentLayout->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(10), DpiTool::scaleDefault(20),
                                        DpiTool::scaleDefault(50));
    createLoginArea();
    createThemeArea();
    createMsgRemindArea();
    // Their rows come with the reception, general, shortcut, AI and security settings.
    createSettingArea(4, tr("Reception Settings"));
    createSettingArea(5, tr("General Settings"));
    createSettingArea(6, tr("Shortcut"));
    createSettingArea(7, tr("Ai Assistance"));
    createSettingArea(8, tr("Security Setting"));
    m_contentLayout->addStretch();
    return area;
}

QVBoxLayout* SettingsPanel::createSettingArea(int id, const QString& title)
{
    QLabel* label = SettingHandle::createAreaTitleLabel(title);
    m_contentLayout->addWidget(label);
    auto* frame = new BaseWidget;
    frame->setObjectName(QStringLiteral("AreaWidget"));
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(DpiTool::scaleDefault(20));
    const int margin = DpiTool::scaleDefault(12);
    layout->setContentsMargins(margin, margin, margin, margin);
    m_areaTitles.insert(id, label);
    m_areaWidgets.insert(id, frame);
    m_contentLayout->addWidget(frame);
    return layout;
}

void SettingsPanel::changeAreaState(int id, bool selected)
{
    BaseWidget* frame = m_areaWidgets.value(id);
    if (!frame)
        return;
    frame->setProperty("state", QString::fromLatin1(selected ? "select" : "normal"));
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
}

void SettingsPanel::slotNavButtonClicked(int id)
{
    if (id == m_currentNavID)
        return;
    if (m_currentNavID != 0)
        changeAreaState(m_currentNavID, false);
    changeAreaState(id, true);
    m_currentNavID = id;
    const QLabel* title = m_areaTitles.value(id);
    const int y = title ? title->y() : 0;
    m_scrollArea->verticalScrollBar()->setSliderPosition(y <= kTitleMargin ? 0 : y - kTitleMargin);
}

void SettingsPanel::scrollToNavID(int id)
{
    if (!m_navButtons.value(id))
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QTimer::singleShot(kScrollDelayMs, this, [this, life, id] {
        if (!life.expired())
            m_navBar->setChecked(id);
    });
}

void SettingsPanel::showAiAssistanceArea(bool show)
{
    if (QWidget* button = m_navButtons.value(7))
        button->setVisible(show);
    if (QWidget* title = m_areaTitles.value(7))
        title->setVisible(show);
    if (QWidget* frame = m_areaWidgets.value(7))
        frame->setVisible(show);
}

void SettingsPanel::changeEvent(QEvent* event)
{
    // Texts are translated while the page is built; a new language shows at the next opening.
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

QHBoxLayout* SettingsPanel::applyRow(const QString& explain, std::function<void()> apply)
{
    auto* layout = row(4);
    layout->addWidget(SettingHandle::createAdapterTxtLabel(explain, font12(), QStringLiteral("ExplainLabel")));
    auto* icon = new Label;
    icon->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    QPixmap refresh;
    if (ImageUtils::readImage(QStringLiteral(":/svg/base/refresh.svg"), DpiTool::scaleDefault(12), refresh))
        icon->setPixmap(refresh);
    auto* button = new TextButton(tr("Apply"));
    button->setFont(font12());
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    connect(button, &TextButton::clicked, button, [life, apply] {
        if (!life.expired())
            apply();
    });
    auto* pair = row(2);
    pair->addWidget(icon, 0, Qt::AlignCenter);
    pair->addWidget(button);
    layout->addLayout(pair);
    layout->addStretch();
    return layout;
}

// Area 1: start-up, login and presence.
void SettingsPanel::createLoginArea()
{
    QVBoxLayout* area = createSettingArea(1, tr("Login Setting"));
    if (!hostChannel())
        area->addLayout(createLoginLayout());
    const auto core = VORQCore::shareInstance();
    const bool offlineGray = core && core->offlineSyncGray();
    area->addLayout(loginStateLayout(offlineGray));
    if (offlineGray)
        area->addLayout(offlineSyncLayout());
}

QVBoxLayout* SettingsPanel::createLoginLayout()
{
    QCheckBox* autoRun = SettingHandle::createDefaultCheckBox(tr("It starts automatically when it is turned on"));
    QCheckBox* autoLogin = SettingHandle::createDefaultCheckBox(tr("Automatic login at startup"));
    QCheckBox* merge = SettingHandle::createDefaultCheckBox(
        tr("Automatically merge multiple Windows when you log in to multiple accounts"));
    merge->setFont(font12());
    merge->setFixedHeight(DpiTool::scaleDefault(16));
    auto* boxes = row(12);
    boxes->addWidget(autoRun);
    boxes->addWidget(autoLogin);
    boxes->addWidget(merge);
    boxes->addStretch();
    auto* group = column(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("login")));
    group->addLayout(boxes);
    autoRun->setChecked(SettingHandle::isAutoRun());
    m_settingHandle.initAutoRun(autoRun);
    m_settingHandle.initAutoLogin(autoLogin);
    m_settingHandle.initMergeWindows(merge);
    return group;
}

QVBoxLayout* SettingsPanel::loginStateLayout(bool offlineGray)
{
    QString explain = tr("The receive/suspend status will be synchronized between the computer and the phone");
    if (offlineGray)
        explain += tr(",Offline status can be set to synchronize or not");
    auto* stateRow = row(5);
    QLabel* text = SettingHandle::createAdapterTxtLabel(tr("The status after login is"), font12(), QString());
    auto* state = new StateSwitchWidget(true);
    state->setObjectName(QStringLiteral("LoginStateWidget"));
    state->changState(QStringLiteral("online"));
    // At least 60 wide: the presence text of the new style does not fit in 60 at every DPI.
    state->setFixedHeight(DpiTool::scaleDefault(16));
    state->setMinimumWidth(DpiTool::scaleDefault(60));
    stateRow->addWidget(text);
    stateRow->addWidget(state, 0, Qt::AlignVCenter);
    stateRow->addStretch();
    auto* group = column(8);
    group->addLayout(SettingHandle::createTitleExplainLayout(tr("state"), explain));
    group->addLayout(stateRow);
    m_settingHandle.initLoginState(state);
    return group;
}

QHBoxLayout* SettingsPanel::offlineSyncLayout()
{
    auto* buttons = new QButtonGroup(this);
    QRadioButton* sync = SettingHandle::createDefaultRadio(tr("Synchronize computer and mobile phone offline"));
    QRadioButton* noSync = SettingHandle::createDefaultRadio(tr("Computer and phone are not synchronized offline"));
    buttons->addButton(sync, 1);
    buttons->addButton(noSync, 2);
    auto* radios = row(10);
    radios->setContentsMargins(0, DpiTool::scaleDefault(2), 0, 0);
    radios->addWidget(sync);
    radios->addWidget(noSync);
    radios->addStretch();
    auto* right = column(8);
    right->addLayout(radios);
    if (otherAccountsLoggedIn()) {
        QPointer<QRadioButton> guard(sync);
        right->addLayout(
            applyRow(tr("Detected that you have other accounts, would you like to apply offline synchronization "
                        "settings to all accounts"),
                     [this, guard] { m_settingHandle.applyOfflineSyncToAllAccounts(guard && guard->isChecked()); }));
    }
    auto* group = row(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("Offline Synchronization Settings")), 0,
                     Qt::AlignLeft | Qt::AlignTop);
    group->addLayout(right);
    m_settingHandle.initOfflineSync(sync, noSync, buttons);
    return group;
}

// Area 2: skin, close button and scale.
void SettingsPanel::createThemeArea()
{
    QVBoxLayout* area = createSettingArea(2, tr("Theme Setting"));
    area->addLayout(createSkinLayout());
    if (!hostChannel())
        area->addLayout(createMainPanelLayout());
    area->addLayout(createScaleLayout());
}

QVBoxLayout* SettingsPanel::createSkinLayout()
{
    struct Skin
    {
        int id;
        const char* text;
        const char* swatch;
    };
    // In their order on screen; the ids are the skin types.
    static const Skin skins[] = {{4, "geek blue", "wathet"}, {6, "black", "black"},   {0, "dominant hue", "dominantHue"},
                                 {1, "orange", "orange"},    {5, "purple", "purple"}, {2, "green", "green"},
                                 {3, "red", "red"}};
    auto* buttons = new QButtonGroup(this);
    auto* skinRow = row(24);
    for (const Skin& skin : skins) {
        QRadioButton* radio = SettingHandle::createDefaultRadio(tr(skin.text));
        buttons->addButton(radio, skin.id);
        skinRow->addLayout(SettingHandle::createSkinItemLayout(QLatin1String(skin.swatch), radio));
    }
    skinRow->addStretch();
    auto* group = column(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("skin")), 0, Qt::AlignLeft);
    group->addLayout(skinRow);
    m_settingHandle.initSkin(buttons);
    return group;
}

QVBoxLayout* SettingsPanel::createMainPanelLayout()
{
    auto* buttons = new QButtonGroup(this);
    QCheckBox* confirm = SettingHandle::createDefaultCheckBox(
        tr("Show the reminder box when the close button on the main panel is clicked"));
    QLabel* text = SettingHandle::createAdapterTxtLabel(tr("Click the close button on the main panel"), font12(), QString());
    QRadioButton* tray = SettingHandle::createDefaultRadio(tr("Minimize to tray"));
    QRadioButton* exit = SettingHandle::createDefaultRadio(tr("Exit program"));
    buttons->addButton(tray, 1);
    buttons->addButton(exit, 2);
    auto* choice = row(12);
    choice->addWidget(text);
    choice->addWidget(tray);
    choice->addWidget(exit);
    choice->addStretch();
    auto* group = column(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("main panel")), 0, Qt::AlignLeft);
    group->addWidget(confirm, 0, Qt::AlignLeft);
    group->addLayout(choice);
    m_settingHandle.initMainClose(confirm, buttons, exit, tray);
    return group;
}

QVBoxLayout* SettingsPanel::createScaleLayout()
{
    auto* preview = new BaseWidget;
    auto* previewLayout = row(0);
    preview->setLayout(previewLayout);
    auto* view = new PushButton;
    view->setObjectName(QStringLiteral("scaleView"));
    view->setFixedSize(DpiTool::scaleDefault(QSize(517, 157)));
    previewLayout->addWidget(view);
    auto* buttons = new QButtonGroup(this);
    QList<QAbstractButton*> options;
    options << SettingHandle::createDefaultRadio(tr("follow system"));
    for (int percent = 100; percent <= 300; percent += 25)
        options << SettingHandle::createDefaultRadio(QStringLiteral("%1%").arg(percent));
    // The screen's own scale and every one below it.
    const double scale = DpiAdapterManager::Instance()->calculateWindowScale();
    int offered = 0;
    for (int percent = 100; percent <= 300 && percent <= scale + 1e-6; percent += 25)
        ++offered;
    auto* previewRow = row(24);
    previewRow->addWidget(preview);
    previewRow->addStretch();
    auto* radios = row(24);
    for (int index = 0; index < options.size(); ++index) {
        if (index <= offered) {
            buttons->addButton(options[index], index);
            radios->addWidget(options[index]);
        } else {
            options[index]->setParent(this);
            options[index]->hide();
        }
    }
    radios->addStretch();
    auto* group = column(8);
    group->addLayout(SettingHandle::createTitleExplainLayout(tr("scale"), tr("take effect for all accounts after restart")));
    group->addLayout(previewRow);
    group->addLayout(radios);
    m_settingHandle.initScale(options, offered, buttons, view);
    return group;
}

// Area 3: how new messages, to-do tasks and incoming customers are announced.
void SettingsPanel::createMsgRemindArea()
{
    QVBoxLayout* area = createSettingArea(3, tr("Message Receiving Reminder"));
    area->addLayout(createMsgRemindWidget(1));
    area->addLayout(createMsgRemindWidget(2));
    area->addLayout(createTodoRemindWidget());
    area->addLayout(createIncomingRemindWidget());
}

QVBoxLayout* SettingsPanel::createMsgRemindWidget(int kind)
{
    QHBoxLayout* header =
        kind == 1 ? SettingHandle::createTitleExplainLayout(
                        tr("Reception message reminder"),
                        tr("Including customer consultation messages and marketing group chat messages"))
                  : SettingHandle::createTitleExplainLayout(tr("Chat message reminder"),
                                                            tr("Contains internal single chat and group chat messages"));
    auto* body = column(4);
    if (kind == 1) {
        QCheckBox* current =
            SettingHandle::createDefaultCheckBox(tr("Still remind the currently selected customer when there is a new message"));
        body->addWidget(current);
        m_settingHandle.initCurrentSessionReminded(current);
    }
    body->addLayout(createRemindModeLayout(kind));
    body->addLayout(createVoiceSettingLayout(kind));
    auto* group = column(8);
    group->addLayout(header);
    group->addLayout(body);
    return group;
}

QHBoxLayout* SettingsPanel::createRemindModeLayout(int kind)
{
    QLabel* text = SettingHandle::createAdapterTxtLabel(tr("Remind the way"), font12(), QString());
    QRadioButton* top = SettingHandle::createDefaultRadio(tr("Bring the workbench window up to the top layer"));
    QRadioButton* fixed = SettingHandle::createDefaultRadio(tr("Fixed floating window"));
    QRadioButton* realTime = SettingHandle::createDefaultRadio(tr("Real time floating window"));
    QRadioButton* taskbar = SettingHandle::createDefaultRadio(tr("Taskbar reminders only"));
    auto subArea = [](QLayout* options, const QString& picture) {
        auto* widget = new BaseWidget;
        widget->setObjectName(QStringLiteral("SubAreaWidget"));
        auto* layout = new QHBoxLayout(widget);
        layout->setSpacing(DpiTool::scaleDefault(20));
        layout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(8), DpiTool::scaleDefault(12),
                                   DpiTool::scaleDefault(8));
        layout->addLayout(options);
        layout->addWidget(SettingHandle::createImageLabel(DpiTool::scaleDefault(146), picture), 0, Qt::AlignTop);
        return widget;
    };
    const auto core = VORQCore::shareInstance();
    const bool merged = core && core->supportMergeReminder();
    auto* floating = column(20);
    if (merged)
        floating->addLayout(SettingHandle::createRadioExplainLayout(
            fixed, kind == 1 ? tr("New message floating window reminder, disappears after consulting message reply")
                             : tr("New message floating window reminder, disappeared after reading")));
    else {
        // Still in the group, so a stored way 2 finds a button, but never shown.
        fixed->setParent(this);
        fixed->hide();
    }
    floating->addLayout(SettingHandle::createRadioExplainLayout(
        realTime,
        tr("New message floating window reminder, the floating window will automatically disappear after 20 seconds")));
    auto* buttons = new QButtonGroup(top);
    buttons->addButton(top, 1);
    buttons->addButton(fixed, 2);
    buttons->addButton(realTime, 4);
    buttons->addButton(taskbar, 3);
    auto* options = column(10);
    options->addWidget(subArea(SettingHandle::createRadioExplainLayout(
                                   top, tr("Open the workbench to the top level to ensure that important "
                                           "notifications are not missed")),
                               QStringLiteral(":/png/setting/popup_windwow_remind.png")));
    options->addWidget(subArea(floating, QStringLiteral(":/png/setting/float_window_remind.png")));
    options->addWidget(subArea(SettingHandle::createRadioExplainLayout(
                                   taskbar, tr("May ignore customer new message, please choose carefully")),
                               QStringLiteral(":/png/setting/taskbar_remind.png")));
    if (QHBoxLayout* apply = remindSettingSyncLayout(kind))
        options->addLayout(apply);
    auto* layout = row(20);
    layout->setContentsMargins(0, DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10));
    layout->addWidget(text, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(options);
    layout->addStretch();
    m_settingHandle.initReminderMode(kind, buttons);
    return layout;
}

QHBoxLayout* SettingsPanel::remindSettingSyncLayout(int kind)
{
    if (!otherAccountsLoggedIn())
        return nullptr;
    return applyRow(
        tr("Detected that you have other accounts, would you like to apply the reminder method to all accounts"),
        [this, kind] { m_settingHandle.applyReminderModeToAllAccounts(kind); });
}

QHBoxLayout* SettingsPanel::createVoiceSettingLayout(int kind)
{
    struct Tone
    {
        int id;
        const char* text;
    };
    static const Tone tones[] = {{1, "DingTallo"}, {2, "TalLo"}, {3, "DingDing"}, {4, "DiTallo"}};
    auto* plays = new QButtonGroup(this);
    auto* radios = new QButtonGroup(this);
    auto* layout = row(20);
    layout->addWidget(SettingHandle::createAdapterTxtLabel(tr("Prompt tone setting"), font12(), QString()));
    auto addPair = [&](int id, const QString& text) {
        QRadioButton* radio = SettingHandle::createDefaultRadio(text);
        auto* play = new PushButton;
        plays->addButton(play, id);
        radios->addButton(radio, id);
        layout->addLayout(SettingHandle::createRadioAndBtn(radio, play));
    };
    if (kind == 1)
        addPair(5, tr("Voice broadcast: You have a new message"));
    for (const Tone& tone : tones)
        addPair(tone.id, tr(tone.text));
    QRadioButton* none = SettingHandle::createDefaultRadio(tr("no voice"));
    radios->addButton(none, 99);
    layout->addWidget(none);
    layout->addStretch();
    m_settingHandle.initRingtone(kind, plays, radios);
    return layout;
}

QVBoxLayout* SettingsPanel::createTodoRemindWidget()
{
    auto* toggle = new SwitchButton;
    toggle->setObjectName(QStringLiteral("TodoReminderSwitch"));
    toggle->setFixedSize(DpiTool::scaleDefault(QSize(40, 20)));
    auto* header = row(10);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("To-do reminder")));
    header->addWidget(toggle);
    header->addWidget(SettingHandle::createAdapterTxtLabel(tr("Reminder half an hour before the deadline for pending tasks"),
                                                           font12(), QStringLiteral("ExplainLabel")));
    header->addStretch();
    m_settingHandle.initTodoReminder(toggle);
    auto* tone = column(4);
    tone->addLayout(createVoiceSettingLayout(3));
    auto* group = column(8);
    group->addLayout(header);
    group->addLayout(tone);
    return group;
}

QVBoxLayout* SettingsPanel::createIncomingRemindWidget()
{
    auto* toggle = new SwitchButton;
    toggle->setObjectName(QStringLiteral("IncomingReminderSwitch"));
    toggle->setFixedSize(DpiTool::scaleDefault(QSize(40, 20)));
    auto* header = row(10);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("Incoming reminder")));
    header->addWidget(toggle);
    header->addStretch();
    m_settingHandle.initIncomingReminder(toggle);
    auto* tone = column(4);
    tone->addLayout(createVoiceSettingLayout(4));
    auto* group = column(0);
    group->addLayout(header);
    group->addSpacing(DpiTool::scaleDefault(4));
    group->addWidget(SettingHandle::createAdapterTxtLabel(
        tr("Reduce repeat tickets: real-time top-right alerts when customers message support mid-chat"), font12(),
        QStringLiteral("ExplainLabel")));
    group->addSpacing(DpiTool::scaleDefault(12));
    group->addLayout(tone);
    return group;
}

} // namespace vorq
