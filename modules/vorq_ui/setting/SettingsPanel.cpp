#include "SettingsPanel.h"

#include "AppSetting.h"
#include "CacheCleanupDialog.h"
#include "SettingsFunctionApi.h"
#include "SkinNames.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <json/json.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorq {

namespace {

const int kScrollDelayMs = 200;
const int kTitleMargin = 10;
const int kPageToastMs = 2000;
const int kMarkNameLength = 6;
// The name of a mark edit that was last stored or sent.
const char kSentMarkName[] = "sentMarkName";
const int kSceneListWidth = 708;
// The server sizes the scene pictures and lists the scenes: a picture fits its column,
// and a list longer than any real one is cut.
const int kScenePictureMaxWidth = 536;
const int kScenePictureMaxHeight = 240;
const int kMaxSceneRows = 200;

struct Mark
{
    int id;
    const char* objectName;
    const char* name;
    const char* icon;
};

// In their order on screen; the ids are the session marks' tag ids.
const Mark kMarks[] = {
    {8, "RedMark", QT_TRANSLATE_NOOP("vorq::SettingsPanel", "Red"), "mark_red_icon"},
    {1, "YellowMark", QT_TRANSLATE_NOOP("vorq::SettingsPanel", "Yellow"), "mark_yellow_icon"},
    {4, "BlueMark", QT_TRANSLATE_NOOP("vorq::SettingsPanel", "Blue"), "mark_blue_icon"},
    {2, "GreenMark", QT_TRANSLATE_NOOP("vorq::SettingsPanel", "Green"), "mark_green_icon"},
};

QFont font12()
{
    return UiUtils::getDefaultFont(12, 50);
}

// The width a bordered button needs to show its text whole: the style sheet's border and
// padding come on top of the text, in the font the style sheet leaves it.
int fittingWidth(QPushButton* button)
{
    button->ensurePolished();
    const QMargins margins = button->contentsMargins();
    // The skin's padding shows in the size hint only.
    return std::max(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(button->text())
                                                    + margins.left() + margins.right() + DpiTool::scaleDefault(8));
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
    // Cut here, not by QObject's destructor: QWidget's, which runs first, moves the focus off
    // the children it deletes, and the handler would run on what is no longer a panel.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_lifeToken.reset();
    m_settingHandle.releaseLifeToken();
}

void SettingsPanel::init()
{
    LOG_INFO("vorq::SettingsPanel::init enter");
    initUi();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* to) { followKeyboard(to); });
    LOG_INFO("vorq::SettingsPanel::init leave");
}

bool SettingsPanel::hostChannel() const
{
    return m_hostChannel ? m_hostChannel() : ParvuChannelManager::inUse();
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
    Accessibility::nameTranslated(area, staticMetaObject.className(), QT_TR_NOOP("Settings"));
    // The area is no stop of its own: Tab starts on the page's first control, and the area
    // follows the keyboard.
    area->setFocusPolicy(Qt::NoFocus);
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
    createReceptionSettingArea();
    createGeneralSettingArea();
    createShortcutArea();
    createAiAssistanceArea();
    createSecurityArea();
    m_contentLayout->addStretch();
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &SettingsPanel::followScroll);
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
    UiUtils::updateStyle(frame);
}

void SettingsPanel::slotNavButtonClicked(int id)
{
    if (id == m_currentNavID)
        return;
    if (m_currentNavID != 0)
        changeAreaState(m_currentNavID, false);
    changeAreaState(id, true);
    m_currentNavID = id;
    if (m_followingScroll)
        return;
    const QLabel* title = m_areaTitles.value(id);
    const int y = title ? title->y() : 0;
    // The area chosen stays marked where the page cannot bring its title to the top.
    m_followingScroll = true;
    m_scrollArea->verticalScrollBar()->setSliderPosition(y <= kTitleMargin ? 0 : y - kTitleMargin);
    m_followingScroll = false;
}

void SettingsPanel::followKeyboard(QWidget* to)
{
    if (!to || !m_navBar || !isAncestorOf(to))
        return;
    int area = 0;
    for (auto it = m_areaWidgets.cbegin(); it != m_areaWidgets.cend() && !area; ++it)
        if (it.value() && it.value()->isAncestorOf(to))
            area = it.key();
    if (area == 0)
        return;
    m_keyboardArea = area;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QTimer::singleShot(0, this, [this, life] {
        if (!life.expired())
            m_keyboardArea = 0;
    });
    // A control the keyboard reaches from outside the area (the navigation, the window) is
    // brought into view as a Tab inside it brings one.
    if (m_scrollArea)
        m_scrollArea->ensureWidgetVisible(to);
    if (area == m_currentNavID)
        return;
    m_followingScroll = true;
    m_navBar->setChecked(area);
    m_followingScroll = false;
}

void SettingsPanel::followScroll(int position)
{
    if (!m_navBar || !m_scrollArea || m_followingScroll || m_keyboardArea != 0)
        return;
    // The last shown area whose title the scroll has reached; at the bottom the last area.
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    int reached = 0;
    int reachedY = -1;
    int lastShown = 0;
    int lastY = -1;
    for (auto it = m_areaTitles.cbegin(); it != m_areaTitles.cend(); ++it) {
        const QLabel* title = it.value();
        const QWidget* button = m_navButtons.value(it.key());
        if (!title || title->isHidden() || !button || button->isHidden())
            continue;
        if (title->y() > lastY) {
            lastY = title->y();
            lastShown = it.key();
        }
        if (title->y() - kTitleMargin <= position && title->y() > reachedY) {
            reachedY = title->y();
            reached = it.key();
        }
    }
    if (bar->maximum() > 0 && position >= bar->maximum())
        reached = lastShown;
    if (reached == 0 || reached == m_currentNavID)
        return;
    m_followingScroll = true;
    m_navBar->setChecked(reached);
    m_followingScroll = false;
}

void SettingsPanel::scrollToNavID(int id)
{
    if (!m_navButtons.value(id))
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QTimer::singleShot(kScrollDelayMs, this, [this, life, id] {
        if (life.expired())
            return;
        m_navBar->setChecked(id);
        // Opened at an area (from the tray, a tool's settings link): the keyboard, which the
        // page put on its first area's button, goes to the area's own.
        QWidget* focused = QApplication::focusWidget();
        PushButton* area = m_navButtons.value(id);
        if (focused && focused != area && m_navBar->isAncestorOf(focused) && area->isVisible())
            area->setFocus(Qt::OtherFocusReason);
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

void SettingsPanel::keyPressEvent(QKeyEvent* event)
{
    // A control that takes Escape (a shortcut being recorded) keeps it.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit sigLeave();
        return;
    }
    BaseWidget::keyPressEvent(event);
}

void SettingsPanel::changeEvent(QEvent* event)
{
    // A switch installs one translator after another, each announced: the page is built
    // again once, after the last.
    if (event->type() == QEvent::LanguageChange) {
        if (!m_retranslatePending && m_navBar) {
            m_retranslatePending = true;
            QTimer::singleShot(0, this, [this] {
                m_retranslatePending = false;
                retranslate();
            });
        }
        return;
    }
    BaseWidget::changeEvent(event);
}

void SettingsPanel::retranslate()
{
    const int area = m_currentNavID;
    const int position = m_scrollArea->verticalScrollBar()->value();
    // The control with the keyboard (the language chosen, say), by its kind, name and place
    // among its likes: its twin in the page built again takes the keyboard.
    QWidget* focused = QApplication::focusWidget();
    const bool held = focused && isAncestorOf(focused);
    const QString focusedClass = held ? QString::fromLatin1(focused->metaObject()->className()) : QString();
    const QString focusedName = held ? focused->objectName() : QString();
    const auto likes = [this, focusedClass, focusedName] {
        QList<QWidget*> found;
        for (QWidget* widget : findChildren<QWidget*>(focusedName))
            if (!widget->isWindow() && QLatin1String(widget->metaObject()->className()) == focusedClass)
                found << widget;
        return found;
    };
    const int focusedAt = held ? likes().indexOf(focused) : -1;
    // Answers still under way for the old controls find them gone.
    m_lifeToken = std::make_shared<WeakFlag>();
    QList<QPointer<QObject>> old;
    for (QObject* child : children()) {
        const auto* widget = qobject_cast<QWidget*>(child);
        // Toasts, popups and dialogs over the page stay: a dialog may be in its own loop.
        if (!widget || !widget->isWindow())
            old << child;
    }
    for (const QPointer<QObject>& child : old)
        delete child.data();
    m_navButtons.clear();
    m_areaTitles.clear();
    m_areaWidgets.clear();
    m_navBar = nullptr;
    m_scrollArea = nullptr;
    initUi();
    if (area != m_currentNavID) {
        changeAreaState(m_currentNavID, false);
        changeAreaState(area, true);
        m_currentNavID = area;
    }
    m_navBar->setChecked(area);
    // The scroll range is known once the new areas are laid out.
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QTimer::singleShot(0, this, [this, life, position, held, focusedAt, likes] {
        if (life.expired())
            return;
        m_scrollArea->verticalScrollBar()->setValue(position);
        if (!held)
            return;
        const QList<QWidget*> twins = likes();
        if (focusedAt >= 0 && focusedAt < twins.size() && twins.at(focusedAt)->isVisible())
            twins.at(focusedAt)->setFocus(Qt::OtherFocusReason);
        else
            inner::KeyboardHandOver::place(this);
    });
}

QHBoxLayout* SettingsPanel::applyRow(const QString& explain, std::function<void()> apply)
{
    auto* layout = SettingsFunctionApi::createRow(4);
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
    auto* pair = SettingsFunctionApi::createRow(2);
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
    QCheckBox* autoRun = SettingHandle::createDefaultCheckBox(tr("Start automatically when the computer starts"));
    QCheckBox* autoLogin = SettingHandle::createDefaultCheckBox(tr("Automatic login at startup"));
    QCheckBox* merge = SettingHandle::createDefaultCheckBox(
        tr("Automatically merge multiple Windows when you log in to multiple accounts"));
    merge->setFont(font12());
    merge->setFixedHeight(DpiTool::scaleDefault(16));
    auto* boxes = SettingsFunctionApi::createRow(12);
    boxes->addWidget(autoRun);
    boxes->addWidget(autoLogin);
    boxes->addWidget(merge);
    boxes->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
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
    const QString explain =
        offlineGray ? tr("The receive/suspend status will be synchronized between the computer and the phone,"
                         "Offline status can be set to synchronize or not")
                    : tr("The receive/suspend status will be synchronized between the computer and the phone");
    auto* stateRow = SettingsFunctionApi::createRow(5);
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
    auto* group = SettingsFunctionApi::createColumn(8);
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
    auto* radios = SettingsFunctionApi::createRow(10);
    radios->setContentsMargins(0, DpiTool::scaleDefault(2), 0, 0);
    radios->addWidget(sync);
    radios->addWidget(noSync);
    radios->addStretch();
    auto* right = SettingsFunctionApi::createColumn(8);
    right->addLayout(radios);
    if (otherAccountsLoggedIn()) {
        QPointer<QRadioButton> guard(sync);
        right->addLayout(
            applyRow(tr("Detected that you have other accounts, would you like to apply offline synchronization "
                        "settings to all accounts"),
                     [this, guard] { m_settingHandle.applyOfflineSyncToAllAccounts(guard && guard->isChecked()); }));
    }
    auto* group = SettingsFunctionApi::createRow(8);
    QLabel* title = SettingHandle::createSubTitleLabel(tr("Offline Synchronization Settings"));
    group->addWidget(title, 0, Qt::AlignLeft | Qt::AlignTop);
    group->addLayout(right);
    m_settingHandle.initOfflineSync(sync, noSync, buttons);
    Accessibility::choiceGroup(buttons, title);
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
    auto* buttons = new QButtonGroup(this);
    auto* skinRow = SettingsFunctionApi::createRow(24);
    for (const SkinName& skin : SkinNames::all()) {
        QRadioButton* radio = SettingHandle::createDefaultRadio(SkinNames::text(skin.id));
        buttons->addButton(radio, skin.id);
        skinRow->addLayout(SettingHandle::createSkinItemLayout(QLatin1String(skin.swatch), radio));
    }
    skinRow->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    QLabel* title = SettingHandle::createSubTitleLabel(tr("skin"));
    group->addWidget(title, 0, Qt::AlignLeft);
    group->addLayout(skinRow);
    m_settingHandle.initSkin(buttons);
    Accessibility::choiceGroup(buttons, title);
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
    auto* choice = SettingsFunctionApi::createRow(12);
    choice->addWidget(text);
    choice->addWidget(tray);
    choice->addWidget(exit);
    choice->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("main panel")), 0, Qt::AlignLeft);
    group->addWidget(confirm, 0, Qt::AlignLeft);
    group->addLayout(choice);
    m_settingHandle.initMainClose(confirm, true, buttons, exit, tray);
    Accessibility::choiceGroup(buttons, text);
    return group;
}

QVBoxLayout* SettingsPanel::createScaleLayout()
{
    auto* preview = new BaseWidget;
    auto* previewLayout = SettingsFunctionApi::createRow(0);
    preview->setLayout(previewLayout);
    auto* view = new PushButton;
    view->setObjectName(QStringLiteral("scaleView"));
    view->setFixedSize(DpiTool::scaleDefault(QSize(517, 157)));
    // A picture of the chosen scale, not a control.
    view->setFocusPolicy(Qt::NoFocus);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::nameTranslated(view, staticMetaObject.className(), QT_TR_NOOP("Preview of the scale"));
    previewLayout->addWidget(view);
    auto* buttons = new QButtonGroup(this);
    auto* previewRow = SettingsFunctionApi::createRow(24);
    previewRow->addWidget(preview);
    previewRow->addStretch();
    auto* radios = SettingsFunctionApi::createRow(24);
    int offered = 0;
    const QList<QAbstractButton*> options
        = SettingHandle::createScaleOptions(tr("follow system"), buttons, radios, this, offered);
    auto* group = SettingsFunctionApi::createColumn(8);
    QHBoxLayout* header = SettingHandle::createTitleExplainLayout(tr("scale"), tr("take effect for all accounts after restart"));
    group->addLayout(header);
    group->addLayout(previewRow);
    group->addLayout(radios);
    m_settingHandle.initScale(options, offered, buttons, view);
    Accessibility::choiceGroup(buttons, header->itemAt(0)->widget());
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
    auto* body = SettingsFunctionApi::createColumn(4);
    if (kind == 1) {
        QCheckBox* current =
            SettingHandle::createDefaultCheckBox(tr("Still remind the currently selected customer when there is a new message"));
        body->addWidget(current);
        m_settingHandle.initCurrentSessionReminded(current);
    }
    body->addLayout(createRemindModeLayout(kind));
    body->addLayout(createVoiceSettingLayout(kind));
    auto* group = SettingsFunctionApi::createColumn(8);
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
    auto* floating = SettingsFunctionApi::createColumn(20);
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
    auto* options = SettingsFunctionApi::createColumn(10);
    options->addWidget(subArea(SettingHandle::createRadioExplainLayout(
                                   top, tr("Open the workbench to the top level to ensure that important "
                                           "notifications are not missed")),
                               QStringLiteral(":/png/setting/popup_windwow_remind.png")));
    options->addWidget(subArea(floating, QStringLiteral(":/png/setting/float_window_remind.png")));
    options->addWidget(subArea(SettingHandle::createRadioExplainLayout(
                                   taskbar, kind == 1 ? tr("May ignore customer new message, please choose carefully")
                                                      : tr("May ignore new chat messages, please choose carefully")),
                               QStringLiteral(":/png/setting/taskbar_remind.png")));
    if (QHBoxLayout* apply = remindSettingSyncLayout(kind))
        options->addLayout(apply);
    auto* layout = SettingsFunctionApi::createRow(20);
    layout->setContentsMargins(0, DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10));
    layout->addWidget(text, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(options);
    layout->addStretch();
    m_settingHandle.initReminderMode(kind, buttons);
    Accessibility::choiceGroup(buttons, text);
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
    static const Tone tones[] = {{1, QT_TR_NOOP("DingTallo")}, {2, QT_TR_NOOP("TalLo")}, {3, QT_TR_NOOP("DingDing")},
                                 {4, QT_TR_NOOP("DiTallo")}};
    auto* plays = new QButtonGroup(this);
    auto* radios = new QButtonGroup(this);
    auto* layout = SettingsFunctionApi::createRow(20);
    QLabel* label = SettingHandle::createAdapterTxtLabel(tr("Prompt tone setting"), font12(), QString());
    layout->addWidget(label);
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
    Accessibility::choiceGroup(radios, label);
    return layout;
}

QVBoxLayout* SettingsPanel::createTodoRemindWidget()
{
    auto* toggle = new SwitchButton;
    toggle->setObjectName(QStringLiteral("TodoReminderSwitch"));
    Accessibility::nameTranslated(toggle, staticMetaObject.className(), QT_TR_NOOP("To-do reminder"));
    toggle->setFixedSize(DpiTool::scaleDefault(QSize(40, 20)));
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("To-do reminder")));
    header->addWidget(toggle);
    header->addWidget(SettingHandle::createAdapterTxtLabel(tr("Reminder half an hour before the deadline for pending tasks"),
                                                           font12(), QStringLiteral("ExplainLabel")));
    header->addStretch();
    m_settingHandle.initTodoReminder(toggle);
    auto* tone = SettingsFunctionApi::createColumn(4);
    tone->addLayout(createVoiceSettingLayout(3));
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addLayout(header);
    group->addLayout(tone);
    return group;
}

QVBoxLayout* SettingsPanel::createIncomingRemindWidget()
{
    auto* toggle = new SwitchButton;
    toggle->setObjectName(QStringLiteral("IncomingReminderSwitch"));
    Accessibility::nameTranslated(toggle, staticMetaObject.className(), QT_TR_NOOP("Incoming reminder"));
    toggle->setFixedSize(DpiTool::scaleDefault(QSize(40, 20)));
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("Incoming reminder")));
    header->addWidget(toggle);
    header->addStretch();
    m_settingHandle.initIncomingReminder(toggle);
    auto* tone = SettingsFunctionApi::createColumn(4);
    tone->addLayout(createVoiceSettingLayout(4));
    auto* group = SettingsFunctionApi::createColumn(0);
    group->addLayout(header);
    group->addSpacing(DpiTool::scaleDefault(4));
    group->addWidget(SettingHandle::createAdapterTxtLabel(
        tr("Reduce repeat tickets: real-time top-right alerts when customers message support mid-chat"), font12(),
        QStringLiteral("ExplainLabel")));
    group->addSpacing(DpiTool::scaleDefault(12));
    group->addLayout(tone);
    return group;
}

// Area 4: how consultations are listed, the invitation text, plug-ins, quick replies, marks.
void SettingsPanel::createReceptionSettingArea()
{
    QVBoxLayout* area = createSettingArea(4, tr("Reception Settings"));
    area->addLayout(createOnlineConsultationLayout());
    if (SettingHandle::isInviteEvaluateOpen())
        area->addLayout(createInviteEvaluationLayout());
    area->addLayout(createCustomerAssistantLayout());
    area->addLayout(createQRAutoMatchingLayout());
    area->addLayout(createMarkSettingLayout());
}

QVBoxLayout* SettingsPanel::createOnlineConsultationLayout()
{
    auto* repeatIcon = new PushButton(this);
    repeatIcon->setObjectName(QStringLiteral("RepeatIcon"));
    // The list's mark in the language shown.
    repeatIcon->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(SessionCell::repeatMarkPicture()));
    repeatIcon->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    // The mark the list shows, not a control: neither the keyboard nor the mouse stops at it.
    repeatIcon->setFocusPolicy(Qt::NoFocus);
    repeatIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::nameTranslated(repeatIcon, staticMetaObject.className(), QT_TR_NOOP("Repeated consultation mark"));
    QHBoxLayout* repeatRow = m_settingHandle.createCheckBoxLayout(tr("24-hour repeated consultation"), repeatIcon, 1);
    repeatRow->addStretch();
    QCheckBox* join =
        SettingHandle::createDefaultCheckBox(tr("Joining the online consultation list with multi end synchronous messages"));
    QCheckBox* remember = SettingHandle::createDefaultCheckBox(tr("Remember the last position when switching sessions"));
    // The question above its two answers: side by side the three pass the page's width.
    auto* historyChoices = SettingsFunctionApi::createRow(10);
    auto* historyText = new QLabel(tr("Historical Consultation Loading(Restart Takes Effect)"));
    historyText->setFont(font12());
    QRadioButton* noLoad =
        SettingHandle::createDefaultRadio(tr("When the program starts, do not load the latest consultation"));
    QRadioButton* recent =
        SettingHandle::createDefaultRadio(tr("When the program starts, Load the consultation in the last 8 hours"));
    auto* buttons = new QButtonGroup(this);
    buttons->addButton(noLoad, 1);
    buttons->addButton(recent, 2);
    noLoad->setChecked(true);
    historyChoices->addWidget(noLoad);
    historyChoices->addWidget(recent);
    historyChoices->addStretch();
    auto* history = SettingsFunctionApi::createColumn(8);
    history->addWidget(historyText);
    history->addLayout(historyChoices);
    auto* rows = SettingsFunctionApi::createColumn(8);
    rows->addLayout(repeatRow);
    rows->addWidget(join);
    rows->addWidget(remember);
    rows->addLayout(history);
    rows->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("Online Consultation")), 0, Qt::AlignLeft);
    group->addLayout(rows);
    group->addStretch();
    m_settingHandle.initConsultationSettings(join, remember, noLoad, recent);
    Accessibility::choiceGroup(buttons, historyText);
    return group;
}

QVBoxLayout* SettingsPanel::createInviteEvaluationLayout()
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    auto* text = new LineEdit;
    text->setObjectName(QStringLiteral("InviteCommentsEdit"));
    Accessibility::nameTranslated(text, staticMetaObject.className(), QT_TR_NOOP("Invite comments settings"));
    text->setFixedSize(DpiTool::scaleDefault(QSize(450, 32)));
    text->setEnabled(false);
    if (waiter)
        text->setText(waiter->inviteMessage());
    auto* edit = new PushButton(tr("Edit"));
    edit->setObjectName(QStringLiteral("borderBtn"));
    edit->setFont(UiUtils::getDefaultFont(14, 50));
    edit->setFixedSize(DpiTool::scaleDefault(QSize(66, 32)));
    auto* line = SettingsFunctionApi::createRow(12);
    line->addWidget(text);
    line->addWidget(edit);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("Invite comments settings")), 0, Qt::AlignLeft);
    group->addLayout(line);
    group->addStretch();
    m_settingHandle.initInviteComments(text, edit);
    return group;
}

QVBoxLayout* SettingsPanel::createCustomerAssistantLayout()
{
    QCheckBox* freeLogin = SettingHandle::createDefaultCheckBox(tr("customer assistant free login"));
    QCheckBox* backup = SettingHandle::createDefaultCheckBox(tr("customer assistant enable backup url"));
    auto* boxes = SettingsFunctionApi::createRow(12);
    boxes->addWidget(freeLogin);
    boxes->addWidget(backup);
    boxes->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("CA setting")), 0, Qt::AlignLeft);
    group->addLayout(boxes);
    m_settingHandle.initCustomerAssistant(freeLogin, backup);
    return group;
}

QVBoxLayout* SettingsPanel::createQRAutoMatchingLayout()
{
    QCheckBox* matching = SettingHandle::createDefaultCheckBox(tr("Automatically associate shortcut phrases during input"));
    auto* line = SettingsFunctionApi::createRow(12);
    line->addWidget(matching);
    line->addWidget(SettingHandle::createAdapterTxtLabel(
        tr("Regardless of whether this option is checked or not, you can enter a '/' matching shortcut phrase"), font12(),
        QStringLiteral("ExplainLabel")));
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("Quick Reply")), 0, Qt::AlignLeft);
    group->addLayout(line);
    m_settingHandle.initQrAutoMatching(matching);
    return group;
}

QVBoxLayout* SettingsPanel::createMarkSettingLayout()
{
    auto* header = SettingsFunctionApi::createRow(12);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("Edit marker meaning")));
    QLabel* tips = SettingHandle::createAdapterTxtLabel(tr("Hover to view specific meaning for easy classification"),
                                                        font12(), QStringLiteral("RemarkTips"));
    tips->setStyleSheet(QStringLiteral("color:#8C8C8C"));
    header->addWidget(tips);
    header->addStretch();
    auto* group = SettingsFunctionApi::createColumn(12);
    group->addLayout(header);
    QHash<int, CountLineEdit*> edits;
    for (const Mark& mark : kMarks) {
        auto* icon = new PushButton;
        icon->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
        icon->setIconSize(DpiTool::scaleDefault(QSize(12, 12)));
        const QString picture = QStringLiteral(":/svg/mark/%1.svg").arg(QLatin1String(mark.icon));
        icon->setStyleSheet(QStringLiteral("border-style:none;image:url(%1);").arg(picture));
        icon->setIcon(QIcon(picture));
        // Inert without being disabled: a disabled button loses its colour to the skin's
        // disabled look, and the colour is what tells the marks apart.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setFocusPolicy(Qt::NoFocus);
        auto* edit = new CountLineEdit(kMarkNameLength);
        edit->setObjectName(QLatin1String(mark.objectName));
        edit->setText(tr(mark.name));
        edit->setAccessibleName(tr("Meaning of the %1 mark").arg(tr(mark.name)));
        // What the server holds, as far as the page knows: only a change is sent.
        edit->setProperty(kSentMarkName, edit->text());
        edit->setFixedSize(DpiTool::scaleDefault(QSize(300, 32)));
        // The page's text size; the edit would take the application's own.
        edit->setFont(font12());
        edits.insert(mark.id, edit);
        auto* line = SettingsFunctionApi::createRow(0);
        line->addWidget(icon);
        line->addSpacing(DpiTool::scaleDefault(8));
        auto* label = new QLabel(tr("Mark"));
        label->setFont(font12());
        line->addWidget(label);
        line->addSpacing(DpiTool::scaleDefault(12));
        line->addWidget(edit);
        line->addStretch();
        group->addLayout(line);
    }
    const auto waiter = fromCore<&VORQCore::waiterService>();
    Json::Value stored;
    if (waiter && JSONUtils::parseJSON(waiter->getSettingMark(), stored) && stored.isObject()) {
        const Json::Value& tags = stored["tagList"];
        if (tags.isArray())
            for (const Json::Value& tag : tags)
                if (tag.isObject())
                    if (CountLineEdit* edit = edits.value(JSONUtils::optInt("id", tag, 0))) {
                        edit->setText(QString::fromStdString(JSONUtils::optString("tagName", tag, "")));
                        edit->setProperty(kSentMarkName, edit->text());
                    }
    }
    for (CountLineEdit* edit : edits)
        connect(edit, &CountLineEdit::editingFinished, this, &SettingsPanel::slotMarkTextChanged);
    return group;
}

void SettingsPanel::slotMarkTextChanged()
{
    auto* edit = qobject_cast<CountLineEdit*>(sender());
    if (!edit)
        return;
    QString text = edit->text();
    const Mark* mark = nullptr;
    for (const Mark& candidate : kMarks)
        if (edit->objectName() == QLatin1String(candidate.objectName))
            mark = &candidate;
    if (text.isEmpty() && mark) {
        text = tr(mark->name);
        edit->setText(text);
    }
    // Enter and then leaving the field both finish the edit, and a field passed through
    // is left untouched: only a change goes, once.
    if (edit->property(kSentMarkName).toString() == text)
        return;
    if (text.contains(QLatin1Char(' '))) {
        Toast::show(Toast::Warning, tr("A mark name cannot contain a blank"), this, false, kPageToastMs);
        return;
    }
    LOG_INFO("mark name changed, " << text.size() << " characters");
    edit->setProperty(kSentMarkName, text);
    Json::Value change(Json::objectValue);
    if (mark)
        change["id"] = mark->id;
    change["tagName"] = text.toStdString();
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<CountLineEdit> guard(edit);
    waiter->settingMarkSync(change, [this, life, guard](int code, const Json::Value&) {
        if (code == 1)
            return;
        LOG_WARN("setting mark error: " << code);
        if (life.expired())
            return;
        if (guard)
            guard->setProperty(kSentMarkName, QVariant());
        Toast::show(Toast::Error, tr("Setup failed!"), this, false, kPageToastMs);
    });
}

// Area 5: video player, image checks, cache folder and clean-up, outside addresses.
void SettingsPanel::createGeneralSettingArea()
{
    QVBoxLayout* area = createSettingArea(5, tr("General Settings"));
    area->addLayout(createVideoLayout());
    area->addLayout(createImageCheckLayout());
    area->addLayout(createFileMgrLayout());
    area->addLayout(createClearCacheLayout());
    area->addLayout(createWebSettingLayout());
    area->addLayout(createLanguageLayout());
}

QVBoxLayout* SettingsPanel::createVideoLayout()
{
    QCheckBox* player = SettingHandle::createDefaultCheckBox(tr("Built in player"));
    auto* line = SettingsFunctionApi::createRow(12);
    line->addWidget(player);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("Video Playback")));
    group->addLayout(line);
    m_settingHandle.initVideoPlayer(player);
    return group;
}

QVBoxLayout* SettingsPanel::createImageCheckLayout()
{
    QCheckBox* tools = SettingHandle::createDefaultCheckBox(tr("Show check image tools"));
    auto* line = SettingsFunctionApi::createRow(12);
    line->addWidget(tools);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addLayout(SettingHandle::createTitleExplainLayout(
        tr("Check Image"), tr("Identify whether an image poses a risk of being AI-generated or fake")));
    group->addLayout(line);
    m_settingHandle.initImageCheck(tools);
    return group;
}

QVBoxLayout* SettingsPanel::createFileMgrLayout()
{
    auto* path = new LineEdit;
    path->setObjectName(QStringLiteral("CacheFolderEdit"));
    Accessibility::nameTranslated(path, staticMetaObject.className(), QT_TR_NOOP("Cache folder"));
    path->setFixedSize(DpiTool::scaleDefault(QSize(524, 32)));
    path->setEnabled(false);
    if (const auto core = VORQCore::shareInstance())
        path->setText(QString::fromStdString(core->getCoreConfig().dataRoot));
    auto button = [](const QString& text) {
        auto* b = new PushButton(text);
        b->setObjectName(QStringLiteral("borderBtn"));
        b->setFont(UiUtils::getDefaultFont(14, 50));
        b->setFixedSize(std::max(DpiTool::scaleDefault(90), fittingWidth(b)), DpiTool::scaleDefault(32));
        return b;
    };
    PushButton* modify = button(tr("Modify the dir"));
    PushButton* open = button(tr("Open Dir"));
    auto* line = SettingsFunctionApi::createRow(12);
    line->addWidget(path);
    line->addWidget(modify);
    line->addWidget(open);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addLayout(SettingHandle::createTitleExplainLayout(
        tr("file manager"), tr("Modify the application cache path and restart the application after modification")));
    group->addLayout(line);
    m_settingHandle.initFileFolder(path, modify, open);
    return group;
}

QVBoxLayout* SettingsPanel::createClearCacheLayout()
{
    auto* clear = new PushButton(tr("clear cache"));
    clear->setObjectName(QStringLiteral("borderBtn"));
    clear->setFont(UiUtils::getDefaultFont(14, 50));
    clear->setFixedSize(DpiTool::scaleDefault(QSize(120, 32)));
    connect(clear, &PushButton::clicked, this, &SettingsPanel::slotOpenClearCache);
    auto* line = SettingsFunctionApi::createRow(10);
    line->addWidget(clear);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("clear cache")), 0, Qt::AlignLeft);
    group->addLayout(line);
    return group;
}

void SettingsPanel::slotOpenClearCache()
{
    CacheCleanupDialog::showDialog(0, this);
}

QVBoxLayout* SettingsPanel::createWebSettingLayout()
{
    QCheckBox* free = SettingHandle::createDefaultCheckBox(tr("open url free"));
    auto* line = SettingsFunctionApi::createRow(12);
    line->addWidget(free);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    group->addWidget(SettingHandle::createSubTitleLabel(tr("webview scan")));
    group->addLayout(line);
    m_settingHandle.initWebviewOpenUrlFree(free);
    return group;
}

QVBoxLayout* SettingsPanel::createLanguageLayout()
{
    auto* buttons = new QButtonGroup(this);
    QRadioButton* chinese = SettingHandle::createDefaultRadio(tr("Simplified Chinese"));
    QRadioButton* english = SettingHandle::createDefaultRadio(tr("English"));
    chinese->setObjectName(QStringLiteral("ChineseLanguage"));
    english->setObjectName(QStringLiteral("EnglishLanguage"));
    buttons->addButton(chinese, LANGUAGE_CHINESE);
    buttons->addButton(english, LANGUAGE_ENGLISH);
    (LanguageManager::Instance()->language() == LANGUAGE_ENGLISH ? english : chinese)->setChecked(true);
    // Stored for the account; the page follows the switch as every window does.
    connect(buttons, &QButtonGroup::idClicked, this, [](int id) { AppSetting::chooseLanguage(id); });
    auto* line = SettingsFunctionApi::createRow(24);
    line->addWidget(chinese);
    line->addWidget(english);
    line->addStretch();
    auto* group = SettingsFunctionApi::createColumn(8);
    QLabel* title = SettingHandle::createSubTitleLabel(tr("language"));
    group->addWidget(title, 0, Qt::AlignLeft);
    group->addLayout(line);
    Accessibility::choiceGroup(buttons, title);
    return group;
}

// Area 6: the configurable hot keys and the fixed shortcuts.
void SettingsPanel::createShortcutArea()
{
    QVBoxLayout* area = createSettingArea(6, tr("Shortcut"));
    area->setSpacing(DpiTool::scaleDefault(12));
    const int margin = DpiTool::scaleDefault(12);
    area->setContentsMargins(margin, margin, margin, margin);
    area->addLayout(createShortcutLayout());
}

QVBoxLayout* SettingsPanel::createShortcutLayout()
{
    const bool host = hostChannel();
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("Service workbench")));
    QLabel* explain = SettingHandle::createAdapterTxtLabel(
        tr("You can change the shortcut key by entering A~Z (case insensitive)"), font12(), QStringLiteral("ExplainLabel"));
    header->addWidget(explain);
    header->addStretch();

    if (host)
        explain->hide();
    QFormLayout* form = m_settingHandle.createShortcutForm(
        this, host, SettingHandle::createDefaultCheckBox(tr("Screenshot")),
        SettingHandle::createDefaultCheckBox(tr("Extract message to open the Tallo window")), QStringLiteral("borderBtn"),
        SettingHandle::isInviteEvaluateOpen());
    auto* layout = SettingsFunctionApi::createColumn(12);
    layout->addLayout(header);
    layout->addLayout(form);
    return layout;
}

// Area 7: the AI-assistance scenes the agent may switch.
void SettingsPanel::createAiAssistanceArea()
{
    QVBoxLayout* area = createSettingArea(7, tr("Ai Assistance"));
    area->addLayout(createAiAssistanceLayout());
}

QVBoxLayout* SettingsPanel::createAiAssistanceLayout()
{
    auto* header = SettingsFunctionApi::createRow(10);
    header->addWidget(SettingHandle::createSubTitleLabel(tr("AI Assistance Settings")));
    header->addWidget(SettingHandle::createAdapterTxtLabel(
        tr("Provide official recommended scripts and actions for current customer inquiries"), font12(),
        QStringLiteral("ExplainLabel")));
    header->addStretch();
    auto title = [](const QString& text, const QSize& size) {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("ScenceTitleLabel"));
        label->setFixedSize(DpiTool::scaleDefault(size));
        label->setFont(UiUtils::getDefaultFont(14, 57));
        return label;
    };
    auto* columns = SettingsFunctionApi::createRow(0);
    columns->addSpacing(DpiTool::scaleDefault(62));
    QLabel* sceneTitle = title(tr("scene"), QSize(94, 48));
    QLabel* pictureTitle = title(tr("scene image"), QSize(536, 48));
    columns->addWidget(sceneTitle, 1);
    columns->addSpacing(DpiTool::scaleDefault(16));
    columns->addWidget(pictureTitle, 1);
    columns->addStretch();
    auto* list = new BaseWidget;
    list->setObjectName(QStringLiteral("ScenceLayout"));
    list->setContentsMargins(0, 0, 0, 0);
    list->setFixedWidth(DpiTool::scaleDefault(kSceneListWidth));
    auto* listLayout = SettingsFunctionApi::createColumn(0);
    list->setLayout(listLayout);
    listLayout->addLayout(columns);
    auto* layout = SettingsFunctionApi::createColumn(0);
    layout->addLayout(header);
    layout->addWidget(list);
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return layout;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<QVBoxLayout> listGuard(listLayout);
    QPointer<QLabel> sceneGuard(sceneTitle);
    QPointer<QLabel> pictureGuard(pictureTitle);
    waiter->readAgentSwitchSetting([this, life, listGuard, sceneGuard, pictureGuard](const std::string& text) {
        if (life.expired() || !listGuard)
            return;
        Json::Value scenes;
        if (!JSONUtils::parseJSON(text, scenes) || !JSONUtils::isJSONArray(scenes)) {
            showAiAssistanceArea(false);
            return;
        }
        // One placeholder for every row, read once: each read looks the file up again.
        QPixmap placeholder;
        int rows = 0;
        for (const Json::Value& scene : scenes) {
            if (!scene.isObject() || !scene["settings"].isObject())
                continue;
            const Json::Value& flags = scene["settings"];
            if (!JSONUtils::optBool("isShow", flags))
                continue;
            if (++rows > kMaxSceneRows) {
                LOG_WARN("scene list cut at " << kMaxSceneRows << " of " << scenes.size() << " entries");
                break;
            }
            if (placeholder.isNull())
                placeholder.load(QStringLiteral(":/svg/setting/agent_switch_default.svg"));
            listGuard->addWidget(createSceneSwitchItem(scene, JSONUtils::optBool("isOpen", flags), placeholder));
        }
        // No scene to set: a line that says so, not the table's headers over nothing.
        if (rows == 0 && sceneGuard && pictureGuard) {
            sceneGuard->hide();
            pictureGuard->hide();
            QLabel* none = SettingHandle::createAdapterTxtLabel(tr("No scenes to set for this shop yet"), font12(),
                                                                QStringLiteral("ExplainLabel"));
            listGuard->addWidget(none);
        }
    });
    return layout;
}

BaseWidget* SettingsPanel::createSceneSwitchItem(const Json::Value& scene, bool isOpen, const QPixmap& placeholder)
{
    const std::string code = JSONUtils::optString("settingCode", scene, "");
    const std::string name = JSONUtils::optString("settingName", scene, "");
    const std::string url = JSONUtils::optString("settingImageUrl", scene, "");
    const int width = std::clamp(JSONUtils::optInt("settingImageWidth", scene, 520), 1, kScenePictureMaxWidth);
    const int height = std::clamp(JSONUtils::optInt("settingImageHeight", scene, 90), 1, kScenePictureMaxHeight);
    auto* item = new BaseWidget;
    item->setObjectName(QStringLiteral("ScenceSwitchList"));
    item->setContentsMargins(0, 0, 0, 0);
    item->setFixedWidth(DpiTool::scaleDefault(kSceneListWidth));
    item->setFixedHeight(DpiTool::scaleDefault(height + 24));
    QCheckBox* box = SettingHandle::createDefaultCheckBox(QString());
    box->setFixedWidth(DpiTool::scaleDefault(46));
    // The scene's name beside it, as the server gives it, says what the box switches.
    box->setAccessibleName(QString::fromStdString(name));
    auto* nameLabel = new QLabel;
    UiUtils::setPlainText(nameLabel, QString::fromStdString(name));
    nameLabel->setObjectName(QStringLiteral("ScenceCheckNameLabel"));
    nameLabel->setFixedWidth(DpiTool::scaleDefault(110));
    nameLabel->setFont(UiUtils::getDefaultFont(14, 50));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("ScencePicture"));
    picture->setFixedSize(DpiTool::scaleDefault(QSize(width, height)));
    picture->setScaledContents(true);
    picture->setPixmap(placeholder);
    if (const auto waiter = fromCore<&VORQCore::waiterService>()) {
        std::weak_ptr<WeakFlag> life = m_lifeToken;
        QPointer<QLabel> guard(picture);
        waiter->getAgentSwitchImage(name, url, [life, guard](const std::string& path) {
            if (life.expired() || !guard || path.empty())
                return;
            QLabel* label = guard;
            const auto show = [label](const ScaledPicture& scaled) {
                if (!scaled.pixmap.isNull())
                    label->setPixmap(scaled.pixmap);
                else if (scaled.refused)
                    LOG_WARN("scene picture does not decode");
            };
            show(AvatarImageCache::shareCache()->scaledPicture(QString::fromStdString(path), label->size(),
                                                               label->devicePixelRatioF(), label, show));
        });
    }
    auto* layout = SettingsFunctionApi::createRow(0);
    item->setLayout(layout);
    layout->addWidget(box, 0, Qt::AlignCenter);
    layout->addWidget(nameLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(picture, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    box->setChecked(isOpen);
    m_settingHandle.initSceneSwitch(box, QString::fromStdString(code));
    return item;
}

// Area 8: the remembered password and the account security site.
void SettingsPanel::createSecurityArea()
{
    QVBoxLayout* area = createSettingArea(8, tr("Security Setting"));
    area->addLayout(createSecurityLayout());
}

QVBoxLayout* SettingsPanel::createSecurityLayout()
{
    QCheckBox* remember = SettingHandle::createDefaultCheckBox(tr("Remember password"));
    auto* rememberRow = SettingsFunctionApi::createRow(10);
    rememberRow->addWidget(remember);
    rememberRow->addWidget(SettingHandle::createAdapterTxtLabel(
        tr("Login to the \"remember password\" setting. After remembering, you do not need to enter it again"),
        font12(), QStringLiteral("ExplainLabel")));
    rememberRow->addStretch();
    // Never narrower than its text: the design widths clip the English texts.
    auto link = [](const QString& text, int width) {
        auto* button = new PushButton(text);
        button->setObjectName(QStringLiteral("borderBtn"));
        button->setFont(font12());
        button->setFixedSize(std::max(DpiTool::scaleDefault(width), fittingWidth(button)), DpiTool::scaleDefault(22));
        return button;
    };
    PushButton* password = link(tr("Modify password"), 70);
    auto* passwordRow = SettingsFunctionApi::createRow(10);
    passwordRow->addWidget(password);
    passwordRow->addWidget(SettingHandle::createAdapterTxtLabel(
        tr("For your account security, please change your login password regularly"), font12(),
        QStringLiteral("ExplainLabel")));
    passwordRow->addStretch();
    auto* passwordGroup = SettingsFunctionApi::createColumn(8);
    passwordGroup->addWidget(SettingHandle::createSubTitleLabel(tr("Password")), 0, Qt::AlignLeft);
    passwordGroup->addLayout(rememberRow);
    passwordGroup->addLayout(passwordRow);
    PushButton* center = link(tr("Account security center"), 90);
    auto* securityGroup = SettingsFunctionApi::createColumn(8);
    securityGroup->addWidget(SettingHandle::createSubTitleLabel(tr("Account security")), 0, Qt::AlignLeft);
    securityGroup->addWidget(center, 0, Qt::AlignLeft);
    securityGroup->addStretch();
    connect(password, &PushButton::clicked, this,
            [] { SettingHandle::openAccountSecurityPage(QStringLiteral("/process/editPwd?s=1")); });
    connect(center, &PushButton::clicked, this,
            [] { SettingHandle::openAccountSecurityPage(QStringLiteral("/process/center?s=1")); });
    auto* layout = SettingsFunctionApi::createColumn(12);
    layout->addLayout(passwordGroup);
    layout->addLayout(securityGroup);
    m_settingHandle.initRememberPwd(remember);
    return layout;
}

} // namespace vorq
