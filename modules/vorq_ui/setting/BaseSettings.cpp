/*
 * Builds the basic settings page: a column of titled areas, and the navigation bar whose buttons
 * lead to them. The two halves are tied together by area numbers: a button's id in indexBtnsInit
 * is the key under which the builder of that area puts a label into m_areaTitles. The builders lay
 * out their controls and then pass them to m_handle, which links them to the settings; the
 * language box and the cache button are connected here instead. On the host channel the login and
 * main panel areas are left out of both halves. The login state popup is made on a click and
 * thrown away once it has hidden.
 */
#include "BaseSettings.h"

#include "AppSetting.h"
#include "CacheCleanupDialog.h"
#include "SettingsFunctionApi.h"
#include "SkinNames.h"

#include "vorq_core/VORQCore.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace vorq {

BaseSettings::BaseSettings(QWidget* parent)
    : SettingsTab(parent)
{
}

// The table order is the order of the buttons and follows the page from top to bottom, which is
// why 4 stands before 3. The ids are keys, not positions: renumbering one here means renumbering
// the matching m_areaTitles entry too. Id 9, the language area, has no button.
QWidget* BaseSettings::indexBtnsInit()
{
    SettingsFunctionApi api(this);
    VerticalNavBar* bar = createNavBar();
    const bool host = hostChannel();
    // QT_TR_NOOP only marks the texts for the translation tools; the lookup is the tr call in the
    // loop, so the buttons get the language in force when the bar is built.
    const std::pair<int, const char*> buttons[] = {
        {1, QT_TR_NOOP("login")},          {2, QT_TR_NOOP("skin")},           {4, QT_TR_NOOP("main panel")},
        {3, QT_TR_NOOP("Scale")},          {5, QT_TR_NOOP("state")},          {6, QT_TR_NOOP("remain")},
        {7, QT_TR_NOOP("Video playback")}, {8, QT_TR_NOOP("file manager")},   {10, QT_TR_NOOP("clear cache")},
        {11, QT_TR_NOOP("webview")},
    };
    for (const auto& button : buttons) {
        // Must skip the same areas that settingsAreaInit leaves out under the same condition.
        // Otherwise a button would stand for an area whose label was never put into m_areaTitles.
        if (host && (button.first == 1 || button.first == 4))
            continue;
        bar->addButton(api.createLocationBtn(tr(button.second)), button.first);
    }
    return finishNavBar();
}

// Collects the areas in page order, starting with login, skin and main panel, or with skin alone
// on the host channel. The skin area is built before the branch because both cases use it,
// although login stands above it on the page.
QWidget* BaseSettings::settingsAreaInit()
{
    QVBoxLayout* skin = createSkinLayout();
    std::vector<QLayout*> areas;
    if (!hostChannel())
        areas = {createLoginConfig(), skin, createMainPanelLayout()};
    else
        areas = {skin};
    // A braced list is evaluated from left to right, so the areas are built in the order in which
    // they appear. The reminder, video and webview builders return null without a settings
    // service, and those nulls go into the list as they are: createScrollArea has to cope with
    // them.
    for (QVBoxLayout* area : {createScaleLayout(), waiterStateLayout(), createMsgRemindWidget(1),
                              createMsgRemindWidget(2), createVideoWidget(), createFileMgrLayout(),
                              createLanguageLayout(), createClearCacheLayout(), createWebviewLayout()})
        areas.push_back(area);
    return createScrollArea(areas);
}

bool BaseSettings::getAutoRun() const
{
    return SettingHandle::isAutoRun();
}

// Passes on the result of the write, so a caller can tell a refused change from a stored one.
bool BaseSettings::setAutoRun(bool on) const
{
    return SettingHandle::setAutoRun(on);
}

QVBoxLayout* BaseSettings::createLoginConfig()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("login"));
    m_areaTitles.insert(1, title);
    QCheckBox* autoRun = api.createDefaultCheckBox(tr("Start automatically when the computer starts"));
    QCheckBox* autoLogin = api.createDefaultCheckBox(tr("Automatic login at startup"));
    QCheckBox* merge =
        api.createDefaultCheckBox(tr("Automatically merge multiple Windows when you log in to multiple accounts"));
    merge->setFixedHeight(DpiTool::scaleDefault(16));
    auto* boxes = SettingsFunctionApi::createRow(24);
    boxes->addSpacing(DpiTool::scaleDefault(28));
    for (QCheckBox* box : {autoRun, autoLogin, merge})
        boxes->addWidget(box);
    boxes->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(boxes);
    // The checked autostart writer: a failed write is reported, never told as success.
    autoRun->setChecked(getAutoRun());
    // The box already shows the real autostart state when the handle receives it. Calling
    // setChecked after this point could emit toggled to slots connected in the meantime, as if the
    // user had clicked.
    m_handle.initAutoRun(autoRun);
    m_handle.initAutoLogin(autoLogin);
    m_handle.initMergeWindows(merge);
    return area;
}

// One skin choice: the preview picture above its radio button. Without a radio the column comes
// back empty, never null, so the caller can add it to its row unchecked. The object name is what
// tells the otherwise identical pictures apart.
QVBoxLayout* BaseSettings::createSkinConfigItem(const QString& objectName, QRadioButton* radio)
{
    auto* item = SettingsFunctionApi::createColumn(12);
    if (!radio)
        return item;
    auto* picture = new QPushButton;
    picture->setObjectName(objectName);
    picture->setFixedSize(DpiTool::scaleDefault(QSize(136, 84)));
    item->addWidget(picture);
    item->addWidget(radio);
    return item;
}

// Works with two orders of the same skins: the display order in shown, and the order of ids in
// byId, in which the radios are created. The map joins them again, so that a radio created in one
// order can be placed in the other.
QVBoxLayout* BaseSettings::createSkinLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("skin"));
    m_areaTitles.insert(2, title);
    auto* group = new QButtonGroup(this);
    // Six skins here, the main hue first: the black one is the settings page's alone.
    std::vector<const SkinName*> shown;
    // The vector keeps pointers to the entries and copies nothing, so the table behind
    // SkinNames::all() must stay in place while this method runs.
    for (const SkinName& skin : SkinNames::all())
        if (skin.id != SkinNames::kBlack)
            shown.push_back(&skin);
    // Moves skin 0 to the front and leaves the others in table order. Ids in the order 2, 0, 1
    // would become 0, 2, 1, where a plain sort would give 0, 1, 2.
    std::stable_partition(shown.begin(), shown.end(), [](const SkinName* skin) { return skin->id == 0; });
    // Made in the order of their ids, which the keyboard walks.
    std::vector<const SkinName*> byId = shown;
    std::sort(byId.begin(), byId.end(), [](const SkinName* a, const SkinName* b) { return a->id < b->id; });
    std::map<int, QRadioButton*> radios;
    for (const SkinName* skin : byId) {
        // The id is the key in the map and in the button group alike, so ids must be distinct: a
        // second skin with the same id would replace the first one's radio in the map.
        radios[skin->id] = api.createDefaultRadio(SkinNames::text(skin->id));
        group->addButton(radios[skin->id], skin->id);
    }
    auto* items = SettingsFunctionApi::createRow(24);
    items->addSpacing(DpiTool::scaleDefault(28));
    for (const SkinName* skin : shown)
        items->addLayout(createSkinConfigItem(QLatin1String(skin->swatch), radios[skin->id]));
    items->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(items);
    // Comes after the loop, when the group holds its radios under their skin ids and a stored id
    // can be matched to a button.
    m_handle.initSkin(group);
    return area;
}

// The choice for the close button: group id 1 minimizes to the tray, 2 exits the program. These
// ids are what the group reports for a choice, so they must not follow a mere change of the
// display order.
QVBoxLayout* BaseSettings::createMainPanelLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("main panel"));
    m_areaTitles.insert(4, title);
    QCheckBox* confirm =
        api.createDefaultCheckBox(tr("Do not show the reminder box when clicking the close button on the main panel"));
    QLabel* text = api.createAdapterTxtLabel(tr("Click the close button on the main panel"), SettingsFunctionApi::defaultFont(), QString());
    QRadioButton* tray = api.createDefaultRadio(tr("Minimize to tray"));
    QRadioButton* exit = api.createDefaultRadio(tr("Exit program"));
    // A button group is no widget and no layout adopts it, so it needs the page as its parent to
    // be destroyed with it. The widgets made without a parent get theirs when their layout is
    // installed on a widget.
    auto* group = new QButtonGroup(this);
    group->addButton(tray, 1);
    group->addButton(exit, 2);
    auto* options = SettingsFunctionApi::createRow(24);
    options->addWidget(text);
    options->addWidget(tray);
    options->addWidget(exit);
    options->addStretch();
    auto* inner = SettingsFunctionApi::createColumn(12, 28);
    inner->addWidget(confirm);
    inner->addLayout(options);
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(inner);
    // Takes the exit radio before the tray radio, the reverse of their order on the page. Both
    // have the same type, so swapping them would still compile.
    m_handle.initMainClose(confirm, false, group, exit, tray);
    return area;
}

QVBoxLayout* BaseSettings::createScaleLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("scale (take effect for all accounts after restart)"));
    m_areaTitles.insert(3, title);
    auto* preview = new BaseWidget;
    auto* previewLayout = new QHBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto* view = new PushButton;
    view->setObjectName(QStringLiteral("scaleView"));
    view->setFixedSize(DpiTool::scaleDefault(QSize(517, 157)));
    previewLayout->addWidget(view);
    auto* group = new QButtonGroup(this);
    auto* radios = SettingsFunctionApi::createRow(24, 28);
    // Passed to createScaleOptions together with the group and the row, and then to initScale
    // beside the list of buttons. The options therefore have to be created before the handle is
    // set up, and both calls must get the same variable.
    int offered = 0;
    const QList<QAbstractButton*> options
        = SettingHandle::createScaleOptions(tr("follow system"), group, radios, this, offered);
    auto* previewRow = SettingsFunctionApi::createRow(24, 20);
    previewRow->addWidget(preview);
    previewRow->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(previewRow);
    area->addLayout(radios);
    // The handle bounds the stored value to the offered radios (a negative or huge value
    // checks an existing one) and needs the settings service.
    m_handle.initScale(options, offered, group, view);
    return area;
}

QVBoxLayout* BaseSettings::waiterStateLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("state"));
    QLabel* text = api.createAdapterTxtLabel(tr("The status after login is"), SettingsFunctionApi::defaultFont(), QString());
    m_areaTitles.insert(5, text);
    auto* state = new StateSwitchWidget(false);
    state->setObjectName(QStringLiteral("LoginStateSwitch"));
    state->changState(QStringLiteral("online"));
    state->setFixedSize(DpiTool::scaleDefault(QSize(40, 16)));
    QLabel* explain =
        api.createStrechTxtLabel(tr("The receive/suspend status will be synchronized between the computer and the phone"),
                                 SettingsFunctionApi::defaultFont(), QStringLiteral("ExplainLabel"));
    auto* line = SettingsFunctionApi::createRow(5);
    line->addWidget(text);
    line->addWidget(state, 0, Qt::AlignVCenter);
    line->addStretch();
    auto* inner = SettingsFunctionApi::createColumn(5, 28);
    inner->addLayout(line);
    inner->addWidget(explain);
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(inner);
    // Remembered for the two popup slots, which do nothing without a switch. It is set before
    // clicked is connected, so the first click already finds it.
    m_stateSwitch = state;
    m_handle.initLoginState(state, false);
    connect(state, &StateSwitchWidget::clicked, this, &BaseSettings::slotExpandStateSwitchWidget);
    return area;
}

// Opens the state popup, one at a time: while m_statePopup is set, further clicks are ignored. If
// createStatePopup returns null the member stays null, and the next click simply tries again.
void BaseSettings::slotExpandStateSwitchWidget()
{
    if (m_statePopup || !m_stateSwitch)
        return;
    m_statePopup = m_handle.createStatePopup(this);
    if (!m_statePopup)
        return;
    // Both connections are made before the popup is shown, so neither a quick choice nor an
    // immediate hide is lost. The hide connection is queued: its slot runs from the event loop,
    // after the popup has finished emitting. A click that arrives in between still finds
    // m_statePopup set and opens nothing.
    connect(m_statePopup, &UserStateSwitchWidget::sigUserStateChange, this, &BaseSettings::slotSwitchUserState);
    // After a choice, or when it loses activation, the popup only hides.
    connect(m_statePopup, &PopupWidget::sigHide, this, &BaseSettings::slotStateSwitchWidgetHide, Qt::QueuedConnection);
    m_statePopup->showWidget();
}

// Forwards the main state alone, since the login status has no use for the sub state here. The
// popup is not closed from this slot; it hides by itself, and slotStateSwitchWidgetHide clears it
// away.
void BaseSettings::slotSwitchUserState(int iMainStateValue, int iSubStateValue)
{
    Q_UNUSED(iSubStateValue)
    if (m_stateSwitch)
        m_handle.slotUserStateChanged(iMainStateValue);
}

// Ends the life of a popup that has hidden, so the next click builds a new one. deleteLater leaves
// the deletion to the event loop, and resetting the member at once is what allows that next click.
// A second call finds null and does no harm.
void BaseSettings::slotStateSwitchWidgetHide()
{
    if (m_statePopup)
        m_statePopup->deleteLater();
    m_statePopup = nullptr;
}

// Builds the reminder area for one kind of message: 1 is reception, any other value is chat. Both
// variants share the controls, but reception adds a warning text and the check box for the
// selected customer. The service is checked before any widget exists, so the early return leaves
// nothing behind.
QVBoxLayout* BaseSettings::createMsgRemindWidget(int kind)
{
    const auto core = VORQCore::shareInstance();
    if (!core || !core->settingService())
        return nullptr;
    SettingsFunctionApi api(this);
    const bool reception = kind == 1;
    QLabel* title = api.createSubTitleLabel(reception ? tr("Reception message reminder") : tr("Chat message reminder"));
    // The two reminder areas share navigation button 6. Registering the chat title as well would
    // replace the entry, and the button would lead to the second area instead of the first.
    if (reception)
        m_areaTitles.insert(6, title);
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(title);
    header->addWidget(api.createStrechTxtLabel(reception
                                                   ? tr("Including customer consultation messages and marketing group chat messages")
                                                   : tr("Contains internal single chat and group chat messages"),
                                               SettingsFunctionApi::defaultFont(), QStringLiteral("ExplainLabel")));
    header->addStretch();

    QLabel* wayText = api.createAdapterTxtLabel(tr("Remind the way"), SettingsFunctionApi::defaultFont(), QString());
    QRadioButton* top = api.createDefaultRadio(tr("Bring the workbench window up to the top layer"));
    QRadioButton* floating = api.createDefaultRadio(tr("Lower right floating window"));
    QRadioButton* taskbar = api.createDefaultRadio(tr("Taskbar reminders only"));
    auto* ways = new QButtonGroup(this);
    ways->addButton(top, 1);
    ways->addButton(floating, 2);
    ways->addButton(taskbar, 3);
    auto* taskbarRow = SettingsFunctionApi::createRow(10);
    taskbarRow->addWidget(taskbar);
    // The chat area gets the label too, with an empty text, so both kinds have the same row
    // structure.
    taskbarRow->addWidget(api.createAdapterTxtLabel(
        reception ? tr("May ignore customer new message, please choose carefully") : QString(), SettingsFunctionApi::defaultFont(),
        QStringLiteral("ExplainLabel")));
    taskbarRow->addStretch();
    auto* wayOptions = SettingsFunctionApi::createColumn(12);
    wayOptions->addWidget(top);
    wayOptions->addWidget(floating);
    wayOptions->addLayout(taskbarRow);
    auto* wayRow = SettingsFunctionApi::createRow(5);
    wayRow->addWidget(wayText, 0, Qt::AlignLeft | Qt::AlignTop);
    wayRow->addLayout(wayOptions);
    wayRow->addStretch();

    QLabel* toneText = api.createAdapterTxtLabel(tr("Prompt tone setting"), SettingsFunctionApi::defaultFont(), QString());
    auto* plays = new QButtonGroup(this);
    auto* tones = new QButtonGroup(this);
    auto* toneRow = SettingsFunctionApi::createRow(24);
    toneRow->addWidget(toneText);
    const char* const names[] = {QT_TR_NOOP("DingTallo"), QT_TR_NOOP("TalLo"), QT_TR_NOOP("DingDing"),
                                 QT_TR_NOOP("DiTallo")};
    // Ids start at 1 and the names at index 0: id 3 takes names[2], "DingDing". A tone and its
    // play button carry the same id in their two groups, which is how a pressed play button can be
    // matched to its tone. A fifth name needs the loop bound raised as well.
    for (int id = 1; id <= 4; ++id) {
        QRadioButton* tone = api.createDefaultRadio(tr(names[id - 1]));
        auto* play = new PushButton;
        tones->addButton(tone, id);
        plays->addButton(play, id);
        toneRow->addLayout(api.createRadioAndBtn(tone, play));
    }
    QRadioButton* silent = api.createDefaultRadio(tr("no voice"));
    // Silence is a choice among the tones but has no play button, so id 99 exists in tones and not
    // in plays. It lies well away from the consecutive ids of the real tones.
    tones->addButton(silent, 99);
    toneRow->addWidget(silent);
    toneRow->addStretch();

    auto* body = SettingsFunctionApi::createColumn(12, 28);
    if (reception) {
        QCheckBox* current =
            api.createDefaultCheckBox(tr("Still remind the currently selected customer when there is a new message"));
        body->addWidget(current);
        m_handle.initCurrentSessionReminded(current);
    }
    body->addLayout(wayRow);
    body->addLayout(toneRow);
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addLayout(header);
    area->addLayout(body);
    // The same kind goes to both calls, which keeps the reception and the chat choices apart. By
    // now the groups are filled; a button added later would be unknown to the handle at setup.
    m_handle.initReminderMode(kind, ways);
    m_handle.initRingtone(kind, plays, tones);
    return area;
}

// The common frame of the areas that consist of a single check box, used for ids 7 and 11. The
// title must arrive translated. The box is only placed here; the caller creates it and connects it
// to its setting afterwards.
QVBoxLayout* BaseSettings::checkBoxArea(int id, const QString& title, QCheckBox* box)
{
    SettingsFunctionApi api(this);
    QLabel* heading = api.createSubTitleLabel(title);
    m_areaTitles.insert(id, heading);
    auto* line = SettingsFunctionApi::createRow(24, 28);
    line->addWidget(box);
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(10);
    area->addWidget(heading, 0, Qt::AlignLeft);
    area->addLayout(line);
    return area;
}

QVBoxLayout* BaseSettings::createVideoWidget()
{
    const auto core = VORQCore::shareInstance();
    if (!core || !core->settingService())
        return nullptr;
    SettingsFunctionApi api(this);
    QCheckBox* box = api.createDefaultCheckBox(tr("Built in player"));
    // tr looks up the source text exactly, including case. "Video Playback" here and "Video
    // playback" on the navigation button are therefore two entries, and both need a translation.
    QVBoxLayout* area = checkBoxArea(7, tr("Video Playback"), box);
    m_handle.initVideoPlayer(box);
    return area;
}

QVBoxLayout* BaseSettings::createWebviewLayout()
{
    const auto core = VORQCore::shareInstance();
    if (!core || !core->settingService())
        return nullptr;
    SettingsFunctionApi api(this);
    QCheckBox* box = api.createDefaultCheckBox(tr("open url free"));
    QVBoxLayout* area = checkBoxArea(11, tr("webview scan"), box);
    m_handle.initWebviewOpenUrlFree(box);
    return area;
}

// Shows the data root with one button to change it and one to open it. Unlike the reminder, video
// and webview areas, this one is built even without a core; the path field then stays empty.
QVBoxLayout* BaseSettings::createFileMgrLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("file manager"));
    m_areaTitles.insert(8, title);
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(title);
    header->addWidget(api.createStrechTxtLabel(
        tr("Modify the application cache path and restart the application after modification"), SettingsFunctionApi::defaultFont(),
        QStringLiteral("ExplainLabel")));
    header->addStretch();
    auto* path = new LineEdit;
    path->setObjectName(QStringLiteral("CachePathEdit"));
    path->setFixedSize(DpiTool::scaleDefault(QSize(524, 32)));
    // The field is for display: the path cannot be typed, so a change has to go through the modify
    // button and its checks.
    path->setEnabled(false);
    const auto core = VORQCore::shareInstance();
    if (core)
        path->setText(QString::fromStdString(core->getCoreConfig().dataRoot));
    // Gives both buttons the same look. They share an object name, which Qt permits, so one style
    // rule can cover both; a search by that name could not tell them apart.
    auto button = [](const QString& text) {
        auto* b = new PushButton(text);
        b->setObjectName(QStringLiteral("confirmBtn"));
        b->setFont(UiUtils::getDefaultFont(14, 50));
        b->setFixedSize(DpiTool::scaleDefault(QSize(90, 32)));
        return b;
    };
    PushButton* modify = button(tr("Modify the dir"));
    PushButton* open = button(tr("Open Dir"));
    auto* line = SettingsFunctionApi::createRow(24, 28);
    line->addWidget(path);
    line->addWidget(modify);
    line->addWidget(open);
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addLayout(header);
    area->addLayout(line);
    // The checked folder choice of the settings page: existence, rights and free space,
    // the cache root stored for the next start.
    m_handle.initFileFolder(path, modify, open);
    return area;
}

QVBoxLayout* BaseSettings::createLanguageLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("language"));
    m_areaTitles.insert(9, title);
    auto* languages = new ComboBoxWidget;
    languages->setFixedSize(DpiTool::scaleDefault(QSize(324, 32)));
    languages->addItem(tr("Simplified Chinese"));
    languages->addItem(tr("English"));
    languages->setCurrentIndex(0);
    // Connected after setCurrentIndex(0), so filling the box does not itself switch the language.
    // Combo positions count from 0 while the language numbers start at 1, hence the mapping: index
    // 1 gives English, any other index, even -1 for no selection, gives Chinese.
    connect(languages, &ComboBoxWidget::currentIndexChanged, this, [](int index) {
        AppSetting::chooseLanguage(index == 1 ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE);
    });
    // Never shown: no location button leads here.
    title->hide();
    // A widget hidden explicitly stays hidden when its parent is shown, so showing the page later
    // does not bring the title or the box back.
    languages->hide();
    auto* line = SettingsFunctionApi::createRow(24);
    line->addWidget(languages);
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(line);
    return area;
}

QVBoxLayout* BaseSettings::createClearCacheLayout()
{
    SettingsFunctionApi api(this);
    QLabel* title = api.createSubTitleLabel(tr("clear cache"));
    m_areaTitles.insert(10, title);
    auto* clear = new PushButton(tr("clear cache"));
    clear->setObjectName(QStringLiteral("confirmBtn"));
    clear->setFont(UiUtils::getDefaultFont(14, 50));
    clear->setFixedSize(DpiTool::scaleDefault(QSize(120, 32)));
    connect(clear, &PushButton::clicked, this, &BaseSettings::slotOpenClearCache);
    auto* line = SettingsFunctionApi::createRow(10, 28);
    line->addWidget(clear);
    line->addStretch();
    auto* area = SettingsFunctionApi::createColumn(12);
    area->addWidget(title, 0, Qt::AlignLeft);
    area->addLayout(line);
    return area;
}

void BaseSettings::slotOpenClearCache()
{
    CacheCleanupDialog::showDialog(0, this);
}

// Acts on the file manager area alone: 8 is its key in m_areaTitles and the id of its button. Any
// other id, such as 10 for the cache area, is ignored and leaves the page where it is.
void BaseSettings::scrollToNavID(int id)
{
    if (id == 8)
        checkNavButtonLater(id);
}

} // namespace vorq
