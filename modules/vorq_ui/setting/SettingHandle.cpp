/*
 * Makes the widgets of the settings pages and binds them to the services that keep their values. A
 * binding that loads a value does so before it connects, or connects to a signal that only a click
 * raises, so showing a value does not store it. A change goes to the service with a callback,
 * whose code ends as a toast over the panel. Answers can come late, so callbacks hold a weak copy
 * of m_lifeToken and fall silent after releaseLifeToken. initHandle has to run before the
 * bindings, since guarded copies the save and switch callbacks at the moment it is called.
 */
#include "SettingHandle.h"

#include "AppSetting.h"
#include "InviteCommentsDialog.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui/utils/AudioPlayer.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_cef_business/CefBusinessNames.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/json.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmapCache>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace vorq {

namespace {

const int kToastMs = 2000;
// Accounts named in one failure toast; the next one is replaced by dots.
const int kMaxListedPins = 25;
// Compared with whole MiB in changeFileFolder: up to 100 is refused, 101 to 500 is accepted with a
// warning, and 501 or more is a plain success.
const qint64 kRefusedFreeMiB = 100;
const qint64 kSmallFreeMiB = 500;
// Eight hours in milliseconds: 8 * 60 * 60 * 1000. As a stored duration, 0 stands for loading
// nothing at the start.
const qint64 kRecentConsultationMs = 28800000;

// The indicator sheets of every control, made once per DPI.
const QString& indicatorSheet(bool radio)
{
    // No scaled size is -1, so the first call builds both strings. Only the latest size is kept;
    // controls made earlier keep the sheet they were given.
    static int size = -1;
    static QString box;
    static QString round;
    const int now = DpiTool::scaleDefault(14);
    if (now != size) {
        size = now;
        box = QStringLiteral("QCheckBox::indicator{width: %1px; height: %1px;}").arg(now);
        round = QStringLiteral("QRadioButton::indicator{width: %1px; height: %1px;}").arg(now);
    }
    return radio ? round : box;
}

} // namespace

SettingHandle::SettingHandle()
    : m_lifeToken(std::make_shared<WeakFlag>())
{
}

SettingHandle::~SettingHandle() = default;

void SettingHandle::initHandle(QWidget* panel)
{
    // The reserved set has to be filled before a key field can report a change, because
    // slotHotKeyChanged looks new combinations up in it.
    initReservedHotKeys();
    m_panel = panel;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    // The two callbacks read codes differently. Here only -1 is a failure and 2 adds the hint
    // about a restart, so 0 counts as success; the switch callback below accepts 1 alone. Pick the
    // one that matches the setter's codes, or a failure is reported as a success.
    m_saveCallback = [life, this](int code) {
        if (life.expired())
            return;
        if (code == -1)
            toast(Toast::Error, tr("Setup failed!"));
        else if (code == 2)
            toast(Toast::Success, tr("Setup succeeded, take effect after restart!"));
        else
            toast(Toast::Success, tr("Setup succeeded!"));
    };
    m_switchCallback = [life, this](int code) {
        if (life.expired())
            return;
        if (code == 1)
            toast(Toast::Success, tr("Setup succeeded!"));
        else
            toast(Toast::Error, tr("Setup failed!"));
    };
}

void SettingHandle::releaseLifeToken()
{
    // Every weak copy expires at once, so pending answers no longer touch the handle. The token is
    // not made again: a binding added afterwards gets an expired copy, and its callbacks do
    // nothing either.
    m_lifeToken.reset();
}

void SettingHandle::toast(int level, const QString& text) const
{
    Toast::show(level, text, m_panel, false, kToastMs);
}

// Wraps a copy of the callback, so later changes to the member do not reach wrappers already
// handed out. An empty callback is accepted and ignored, which is also what a wrapper made before
// initHandle amounts to.
std::function<void(int)> SettingHandle::guarded(std::function<void(int)> callback) const
{
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    return [life, callback](int code) {
        if (!life.expired() && callback)
            callback(code);
    };
}

void SettingHandle::showSetResult(int code)
{
    // For services that answer 1 on success. The code -1001 gets its own text, because trying
    // again online or after suspending can help there.
    if (code == 1)
        toast(Toast::Success, tr("Setup succeeded!"));
    else if (code == -1001)
        toast(Toast::Error, tr("Setup failed, Please try again online or after suspending"));
    else
        toast(Toast::Error, tr("Setup failed!"));
}

// Codes 1 and -1001 mean the same as for a single account, 3 means that no account took the
// setting, and 2 that some did not, with failures listing them.
void SettingHandle::showAllAccountsResult(int code, const Json::Value& failures)
{
    if (code == 1 || code == -1001) {
        showSetResult(code);
        return;
    }
    if (code == 3) {
        toast(Toast::Error, tr("All account applications failed"));
        return;
    }
    // A partial failure is of use only with names, so code 2 without a filled list falls back to
    // the general text, as an unknown code does.
    if (code != 2 || !failures.isArray() || failures.empty()) {
        toast(Toast::Error, tr("Setup failed!"));
        return;
    }
    QString message;
    int count = 0;
    for (const Json::Value& failure : failures) {
        const QString pin = QString::fromStdString(JSONUtils::optString("pin", failure, ""));
        // Skipped before counting, so entries without a pin use up none of the 25 places. For the
        // pins a, empty and b the text becomes "[a],[b]" followed by the failure message; when all
        // are empty, the message stands alone.
        if (pin.isEmpty())
            continue;
        // Reached with the 26th usable pin: dots follow the 25 names, and the rest of the list is
        // not read.
        if (++count > kMaxListedPins) {
            message += QStringLiteral("...");
            break;
        }
        if (!message.isEmpty())
            message += ',';
        message += QStringLiteral("[%1]").arg(pin);
    }
    toast(Toast::Error, tr("%1Setup failed!").arg(message));
}

VerticalNavBar* SettingHandle::createNavBar(QWidget* parent, QHash<int, PushButton*>& buttons)
{
    static const char* const texts[] = {QT_TR_NOOP("Login Setting"),      QT_TR_NOOP("Theme Setting"),
                                        QT_TR_NOOP("Message Receiving Reminder"), QT_TR_NOOP("Reception Settings"),
                                        QT_TR_NOOP("General Settings"),   QT_TR_NOOP("Shortcut"),
                                        QT_TR_NOOP("Ai Assistance"),      QT_TR_NOOP("Security Setting")};
    auto* bar = new VerticalNavBar(parent);
    bar->setFixedWidth(DpiTool::scaleDefault(200));
    bar->setContentsMargins(DpiTool::scaleDefault(24), 0, 0, 0);
    // Ids start at 1 and the table at 0, so id 7 takes texts[6]. A new tab needs both an entry in
    // the table and a higher bound here. The buttons also go into the caller's hash, keyed by the
    // same id.
    for (int id = 1; id <= 8; ++id) {
        PushButton* button = createLocationBtn(tr(texts[id - 1]));
        bar->addButton(button, id);
        buttons.insert(id, button);
    }
    bar->addVStretch();
    bar->setChecked(1);
    return bar;
}

PushButton* SettingHandle::createLocationBtn(const QString& text)
{
    auto* button = new PushButton(text);
    button->setFixedSize(DpiTool::scaleDefault(QSize(80, 32)));
    button->setFont(UiUtils::getDefaultFont(12, 50));
    return button;
}

QLabel* SettingHandle::createAreaTitleLabel(const QString& title)
{
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("AreaTitleLabel"));
    label->setFixedHeight(DpiTool::scaleDefault(28));
    label->setFont(UiUtils::getDefaultFont(14, 57));
    return label;
}

QLabel* SettingHandle::createSubTitleLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("SubTitleLabel"));
    label->setFixedHeight(DpiTool::scaleDefault(20));
    QFont font = UiUtils::getDefaultFont(14, 50);
    font.setWeight(57);
    label->setFont(font);
    return label;
}

QLabel* SettingHandle::createAdapterTxtLabel(const QString& text, const QFont& font, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setFixedHeight(DpiTool::scaleDefault(22));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setObjectName(objectName);
    return label;
}

QHBoxLayout* SettingHandle::createTitleExplainLayout(const QString& title, const QString& explain)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createSubTitleLabel(title));
    layout->addWidget(createAdapterTxtLabel(explain, UiUtils::getDefaultFont(12, 50), QStringLiteral("ExplainLabel")));
    layout->addStretch();
    return layout;
}

QCheckBox* SettingHandle::createDefaultCheckBox(const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setFont(UiUtils::getDefaultFont(12, 50));
    box->setStyleSheet(indicatorSheet(false));
    return box;
}

QRadioButton* SettingHandle::createDefaultRadio(const QString& text)
{
    auto* radio = new QRadioButton(text);
    radio->setFont(UiUtils::getDefaultFont(12, 50));
    radio->setStyleSheet(indicatorSheet(true));
    return radio;
}

// Makes one radio for following the system and nine for 100% to 300%, and offers only those the
// screen can carry. The index in the list is also the group id and the stored value: 0 follows the
// system, 1 is 100%, 3 is 150%. highest returns the last index offered, which initScale needs as
// its limit.
QList<QAbstractButton*> SettingHandle::createScaleOptions(const QString& followSystem, QButtonGroup* group,
                                                         QHBoxLayout* row, QWidget* owner, int& highest)
{
    QList<QAbstractButton*> options;
    options << createDefaultRadio(followSystem);
    for (int percent = 100; percent <= 300; percent += 25)
        options << createDefaultRadio(QStringLiteral("%1%").arg(percent));
    // The screen's own scale and every one below it.
    const double scale = DpiAdapterManager::Instance()->calculateWindowScale();
    highest = 0;
    // Counts the steps up to the screen's scale. At 150 the steps 100, 125 and 150 pass, so
    // highest is 3; below 100 it stays 0 and only the system option is offered. The small
    // tolerance keeps a step that rounding puts just under its percentage.
    for (int percent = 100; percent <= 300 && percent <= scale + 1e-6; percent += 25)
        ++highest;
    for (int index = 0; index < options.size(); ++index) {
        if (index <= highest) {
            group->addButton(options[index], index);
            row->addWidget(options[index]);
        } else {
            // Options that are not offered stay in the returned list, so that indexes keep their
            // meaning. They enter no layout, so they need the owner as parent: it deletes them,
            // and they cannot appear as windows of their own.
            options[index]->setParent(owner);
            options[index]->hide();
        }
    }
    row->addStretch();
    return options;
}

QVBoxLayout* SettingHandle::createRadioExplainLayout(QWidget* option, const QString& explain)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(option);
    if (!explain.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // Indents the explanation below the option's text, past its indicator. The row is made
        // only when there is a text, so an option without one leaves no gap.
        row->setContentsMargins(DpiTool::scaleDefault(20), 0, 0, 0);
        row->addWidget(createAdapterTxtLabel(explain, UiUtils::getDefaultFont(12, 50), QStringLiteral("ExplainLabel")));
        layout->addLayout(row);
    }
    return layout;
}

QHBoxLayout* SettingHandle::createRowLayout(QWidget* first, QWidget* second)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    return layout;
}

QHBoxLayout* SettingHandle::createRadioAndBtn(QWidget* option, QWidget* playButton)
{
    // Returns null before either widget has been changed, so a caller that may pass a missing
    // widget has to test the result before adding it to a layout.
    if (!option || !playButton)
        return nullptr;
    playButton->setObjectName(QStringLiteral("PlayVoiceIcon"));
    playButton->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    playButton->setToolTip(tr("Click play"));
    // Each says which tone it plays: a row of them would all read the same.
    if (const auto* tone = qobject_cast<QAbstractButton*>(option))
        playButton->setAccessibleName(tr("Play %1").arg(tone->text()));
    option->setFont(UiUtils::getDefaultFont(12, 50));
    option->setFixedHeight(DpiTool::scaleDefault(16));
    auto* layout = new QHBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(option);
    layout->addWidget(playButton);
    return layout;
}

QVBoxLayout* SettingHandle::createSkinItemLayout(const QString& objectName, QWidget* option)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(4));
    layout->setContentsMargins(0, 0, 0, 0);
    // A missing option gives an empty layout, not null as in createRadioAndBtn, so the result can
    // be added without a test.
    if (!option)
        return layout;
    auto* swatch = new PushButton;
    swatch->setObjectName(objectName);
    swatch->setFixedSize(DpiTool::scaleDefault(QSize(110, 56)));
    // The skin's picture chooses it as its radio does; the keyboard stops at the radio only
    // (the picture's focus proxy).
    swatch->setFocusPolicy(Qt::NoFocus);
    swatch->setFocusProxy(option);
    if (auto* radio = qobject_cast<QAbstractButton*>(option)) {
        swatch->setAccessibleName(radio->text());
        // click() acts like the user's own click on the radio, so the radio's group sees the
        // change and the handler from initSkin stores it. A swatch whose option is not a button is
        // shown without this link.
        QObject::connect(swatch, &QPushButton::clicked, radio, &QAbstractButton::click);
    }
    layout->addWidget(swatch);
    layout->addWidget(option);
    return layout;
}

// The label takes the size of the picture it shows. An image that cannot be read leaves the label
// without a picture and without a fixed size.
Label* SettingHandle::createImageLabel(int longestEdge, const QString& path)
{
    auto* label = new Label;
    label->setFont(UiUtils::getDefaultFont(12, 50));
    // The page's pictures are resources, decoded and scaled once for each size: the
    // decode was the largest part of opening the page. The skin manager empties the cache
    // when it swaps the resource packages.
    const bool resource = path.startsWith(QLatin1String(":/"));
    // Size and path together make the key, so one picture at two sizes has two entries. Files
    // outside the resources are read on each call, since their content can change under the same
    // path.
    const QString key = QStringLiteral("vorq.setting|%1|%2").arg(longestEdge).arg(path);
    QPixmap pixmap;
    const bool cached = resource && QPixmapCache::find(key, &pixmap);
    if (!cached && ImageUtils::readImage(path, longestEdge, pixmap) && resource)
        QPixmapCache::insert(key, pixmap);
    if (!pixmap.isNull()) {
        label->setFixedSize(pixmap.size());
        label->setPixmap(pixmap);
    }
    return label;
}

void SettingHandle::initCheckBoxState(int value, QCheckBox* box)
{
    // Only 1 checks the box; 0 and any other value leave it unchecked.
    if (box)
        box->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
}

void SettingHandle::openAccountSecurityPage(const QString& path)
{
    const auto core = VORQCore::shareInstance();
    // Address and path are joined without a separator, so the path brings its own leading slash.
    // Without a core there is no address and nothing opens.
    if (core)
        UiUtils::openUrl(QString::fromStdString(core->getCoreConfig().accountSecurityUrl) + path);
}

bool SettingHandle::isAutoRun()
{
    return isAutorunEnabled();
}

bool SettingHandle::setAutoRun(bool on)
{
    return setAutorunEnabled(on);
}

bool SettingHandle::isInviteEvaluateOpen()
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    // The service keeps the opposite, whether the invitation is closed, so the value is turned
    // round. Without the service the answer is false, not open.
    return waiter && !waiter->isCloseInviteEvaluate();
}

// Loads nothing: the box has to show isAutoRun() before this call, because setting it later would
// raise stateChanged, write the setting and show a toast. The result is known at once, so no
// callback is involved.
void SettingHandle::initAutoRun(QCheckBox* box)
{
    if (!box)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    connect(box, &QCheckBox::stateChanged, box, [this, life](int state) {
        if (life.expired())
            return;
        if (setAutoRun(state == Qt::Checked))
            toast(Toast::Success, tr("Setup succeeded!"));
        else
            toast(Toast::Error, tr("Setup failed!"));
    });
}

namespace {

// A switch of the agent's account kept by the login service: checked once its value is
// read, a change stored with the callback the handle gives at that time.
void bindLoginSwitch(QCheckBox* box, std::weak_ptr<WeakFlag> life,
                     void (LoginService::*getter)(const QString&, std::function<void(bool)>),
                     void (LoginService::*setter)(const QString&, bool, LoginService::IntCallback),
                     std::function<std::function<void(int)>()> storedCallback)
{
    // The value is read through the core's current user. If the box, the core or the login service
    // is missing, the box stays unbound.
    const auto core = VORQCore::shareInstance();
    const auto login = core ? core->loginService() : nullptr;
    if (!box || !login)
        return;
    // The page may delete the box while the request runs, and the life token speaks only for the
    // handle. Both are tested before the box is touched.
    QPointer<QCheckBox> guard(box);
    ((*login).*getter)(core->currentUser().pin, [life, guard, setter, storedCallback](bool on) {
        if (life.expired() || !guard)
            return;
        // Set before the connection below exists, so the loaded value is not stored back. Until
        // this answer comes the box has no effect, and the answer replaces whatever was clicked
        // meanwhile.
        guard->setChecked(on);
        QObject::connect(guard.data(), &QCheckBox::stateChanged, guard.data(),
                         [life, setter, storedCallback](int state) {
                             // Core, service and pin are fetched anew for each change, so it is
                             // stored for the account current at that time. The expiry test has to
                             // come before storedCallback(), which uses the handle.
                             const auto core = VORQCore::shareInstance();
                             const auto login = core ? core->loginService() : nullptr;
                             if (life.expired() || !login)
                                 return;
                             ((*login).*setter)(core->currentUser().pin, state == Qt::Checked, storedCallback());
                         });
    });
}

} // namespace

void SettingHandle::initAutoLogin(QCheckBox* box)
{
    // The getter and setter choose the setting. The lambda wraps the save callback when a change
    // is made, not now, so it takes the callback in force then.
    bindLoginSwitch(box, m_lifeToken, &LoginService::getAutoLogin, &LoginService::setAutoLogin,
                    [this] { return guarded(m_saveCallback); });
}

void SettingHandle::initMergeWindows(QCheckBox* box)
{
    const auto login = fromCore<&VORQCore::loginService>();
    if (!box || !login)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<QCheckBox> guard(box);
    // multiAccountMerge with a callback alone reads the value; with a number in front it stores
    // one. As in bindLoginSwitch, the box is connected inside the answer, after it has been set.
    login->multiAccountMerge([this, life, guard](int value) {
        if (life.expired() || !guard)
            return;
        guard->setChecked(value == 1);
        connect(guard.data(), &QCheckBox::stateChanged, guard.data(), [this, life](int state) {
            const auto login = fromCore<&VORQCore::loginService>();
            if (life.expired() || !login)
                return;
            const bool on = state == Qt::Checked;
            // The manager follows the store, so the two never disagree.
            login->multiAccountMerge(on ? 1 : 0, [this, life, on](int code) {
                // The manager is told before the life test, so a stored choice reaches it even
                // when the page has closed in the meantime. Only the toast needs the handle. A
                // code other than 1 leaves the manager as it was.
                if (code == 1)
                    if (const auto manager = MAManager::Instance())
                        manager->changeMergeMode(on ? 1 : 0, true);
                if (!life.expired())
                    m_saveCallback(code);
            });
        });
    });
}

void SettingHandle::initLoginState(StateSwitchWidget* widget, bool withChooser)
{
    if (!widget)
        return;
    // Remembered first, because the popup takes its position and state from this widget and
    // slotUserStateChanged updates it. This holds even when the login service is missing and no
    // state is loaded.
    m_stateWidget = widget;
    if (withChooser)
        connect(widget, &StateSwitchWidget::clicked, this, &SettingHandle::slotShowStatePopup);
    const auto core = VORQCore::shareInstance();
    const auto login = core ? core->loginService() : nullptr;
    if (!login)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<StateSwitchWidget> guard(widget);
    login->getPresence(core->currentUser().pin, [life, guard](int state) {
        if (!life.expired() && guard)
            guard->changeState(state);
    });
}

// Makes the popup without showing it, preset to the state the widget shows. Null until
// initLoginState has been given a widget. It deletes itself when closed; slotShowStatePopup also
// covers the case where it is merely hidden.
UserStateSwitchWidget* SettingHandle::createStatePopup(QWidget* parent) const
{
    if (!m_stateWidget)
        return nullptr;
    auto* popup = new UserStateSwitchWidget(false, false, parent, false);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedSize(DpiTool::scaleDefault(QSize(290, 75)));
    popup->showSuspendExpand(false);
    popup->showOfflineState(false);
    // Puts the popup's upper left corner at the widget's lower left one: a widget at 400, 300 on
    // the screen with a height of 32 gives 400, 332.
    popup->move(m_stateWidget->mapToGlobal(QPoint(0, 0)) + QPoint(0, m_stateWidget->height()));
    popup->showPresence(m_stateWidget->getState());
    return popup;
}

void SettingHandle::slotShowStatePopup()
{
    UserStateSwitchWidget* popup = createStatePopup(m_panel);
    if (!popup)
        return;
    // After a choice, or when it loses activation, the popup only hides: it goes then.
    connect(popup, &PopupWidget::sigHide, popup, &QObject::deleteLater, Qt::QueuedConnection);
    connect(popup, &UserStateSwitchWidget::sigUserStateChange, this,
            [this](int state, int) { slotUserStateChanged(state); });
    popup->showWidget();
}

void SettingHandle::slotUserStateChanged(int state)
{
    if (!m_stateWidget)
        return;
    // The widget shows the new state at once, without waiting for the answer; the answer brings
    // only the toast.
    m_stateWidget->changeState(state);
    AppSetting::instance()->changeUserState(state, guarded(m_saveCallback));
}

void SettingHandle::initOfflineSync(QRadioButton* sync, QRadioButton* noSync, QButtonGroup* group)
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!sync || !waiter)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<QRadioButton> syncGuard(sync);
    QPointer<QRadioButton> noSyncGuard(noSync);
    // Any answer other than 1 selects the second radio. setChecked does not raise the group's
    // buttonClicked, so the loaded value is not sent back to the service.
    waiter->offlineSyncSetting(true, [life, syncGuard, noSyncGuard](int value) {
        if (life.expired() || !syncGuard)
            return;
        if (value == 1)
            syncGuard->setChecked(true);
        else if (noSyncGuard)
            noSyncGuard->setChecked(true);
    });
    // The clicked button itself is not looked at: both radios lead to applyOfflineSync, which
    // reads whether the first one is checked. Without a group the value is shown but clicks store
    // nothing.
    if (group)
        connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), group,
                [this, life, syncGuard, noSyncGuard](QAbstractButton*) {
                    if (!life.expired())
                        applyOfflineSync(syncGuard, noSyncGuard);
                });
}

void SettingHandle::applyOfflineSync(QRadioButton* sync, QRadioButton* noSync)
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!sync || !waiter)
        return;
    // Taken once and captured, so that the tracking point, the request and the answer all speak of
    // the same choice, even if the radios change while the request runs.
    const bool on = sync->isChecked();
    VORQCore::clickBuryingPoint(on ? "Tallo_Set_Offline_Sync" : "Tallo_Set_Offline_NoSync");
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<QRadioButton> syncGuard(sync);
    QPointer<QRadioButton> noSyncGuard(noSync);
    waiter->settingOfflineSync(on, Json::Value(Json::arrayValue),
                               [this, life, on, syncGuard, noSyncGuard](int code, const Json::Value&) {
                                   if (life.expired() || !syncGuard)
                                       return;
                                   // After a success the radio that was stored is checked again,
                                   // so the pair agrees with the service. On a failure the radios
                                   // are left alone and only the toast tells of it.
                                   if (code == 1) {
                                       if (on)
                                           syncGuard->setChecked(true);
                                       else if (noSyncGuard)
                                           noSyncGuard->setChecked(true);
                                   }
                                   showSetResult(code);
                               });
}

void SettingHandle::applyOfflineSyncToAllAccounts(bool sync)
{
    const auto manager = MAManager::Instance();
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!manager || !waiter)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    // The return value tells only whether the request went out to another account; the outcome
    // comes through the callback, with the accounts that refused. The click is therefore counted
    // only when something was sent.
    const bool sent = manager->applyOfflineSyncToOthers(*waiter, sync, [this, life](int code, const Json::Value& failures) {
        if (!life.expired())
            showAllAccountsResult(code, failures);
    });
    if (sent)
        VORQCore::clickBuryingPoint("Tallo_Set_Offline_Multi");
    else
        toast(Toast::Error, tr("Setup failed, No other accounts detected"));
}

void SettingHandle::applyReminderModeToAllAccounts(int kind)
{
    const auto manager = MAManager::Instance();
    const auto service = fromCore<&VORQCore::settingService>();
    if (!manager || !service)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    // What is sent is the mode the service holds for this account, not the radio shown on the
    // page. Kind 1 goes out as 9 and any other kind as 10.
    manager->broadcastOtherAccounts(kind == 1 ? 9 : 10, service->reminderMode(kind),
                                    [this, life](int code, Json::Value& failures) {
                                        if (!life.expired())
                                            showAllAccountsResult(code, failures);
                                    });
}

void SettingHandle::initSkin(QButtonGroup* group)
{
    if (!group)
        return;
    const auto service = fromCore<&VORQCore::settingService>();
    // Without the service, id 0 is selected. A stored skin that the group does not offer has no
    // button and leaves the selection as it is.
    if (QAbstractButton* button = group->button(service ? service->getSkinType() : 0))
        button->setChecked(true);
    // A change raises buttonToggled twice, once for the button left and once for the one chosen;
    // storing only for the checked one writes the skin once. Connected after the stored skin is
    // shown, so opening the page changes nothing.
    connect(group, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), group,
            [this, group](QAbstractButton* button, bool checked) {
                if (checked)
                    AppSetting::instance()->changeSkinType(group->id(button), guarded(m_saveCallback));
            });
}

// Serves two wordings of the same box. With boxShowsReminder the checked box means "ask me",
// without it "do not ask"; the service keeps the second meaning. A stored 1 thus leaves a reminder
// box unchecked and checks the other kind.
void SettingHandle::initMainClose(QCheckBox* box, bool boxShowsReminder, QButtonGroup* group,
                                  QAbstractButton* exitButton, QAbstractButton* trayButton)
{
    if (const auto service = fromCore<&VORQCore::settingService>()) {
        if (box)
            box->setChecked((service->showCloseConfirm() != 0) != boxShowsReminder);
        // Anything but 0 means exit, and 0 means the tray. Both values are shown before the
        // connections are made below.
        if (service->mainCloseAction() != 0) {
            if (exitButton)
                exitButton->setChecked(true);
        } else if (trayButton) {
            trayButton->setChecked(true);
        }
    }
    if (!box || !exitButton)
        return;
    QPointer<QCheckBox> boxGuard(box);
    QPointer<QAbstractButton> exitGuard(exitButton);
    // Box and choice are stored together in one call, so either control needs the state of both.
    // For this reason nothing is connected when the box or the exit button is missing.
    auto store = [this, boxGuard, exitGuard, boxShowsReminder] {
        const auto service = fromCore<&VORQCore::settingService>();
        if (!service || !boxGuard || !exitGuard)
            return;
        // Undoes the turn made when loading: a reminder box that is unchecked gives false != true,
        // so 1 is stored, the value that left it unchecked.
        const bool withoutAsking = boxGuard->isChecked() != boxShowsReminder;
        service->setMainClose(withoutAsking ? 1 : 0, exitGuard->isChecked() ? 1 : 0, guarded(m_saveCallback));
    };
    connect(box, &QCheckBox::stateChanged, box, store);
    // A change of choice toggles two buttons: the newly checked one stores the pair once.
    if (group)
        connect(group, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), group,
                [store](QAbstractButton*, bool checked) {
                    if (checked)
                        store();
                });
}

void SettingHandle::initScale(const QList<QAbstractButton*>& options, int highest, QButtonGroup* group,
                              QWidget* preview)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !group)
        return;
    QPointer<QWidget> previewGuard(preview);
    // Sizes the preview for the scale shown or picked, from a base of 517 by 157. It works apart
    // from the windows themselves, which do not change here.
    auto resize = [previewGuard](int index) {
        if (!previewGuard)
            return;
        const auto type = static_cast<DpiType>(index);
        const auto* dpi = DpiAdapterManager::Instance();
        previewGuard->setFixedSize(dpi->getNewSettingDpiSD(517, type), dpi->getNewSettingDpiSD(157, type));
    };
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QList<QPointer<QAbstractButton>> guards;
    for (QAbstractButton* option : options)
        guards << QPointer<QAbstractButton>(option);
    service->getScaleValue([life, guards, highest, resize](int value) {
        if (life.expired())
            return;
        // A value stored on a screen with a larger scale can lie beyond what is offered now: 6
        // with a highest of 3 selects 3, and a negative value selects 0. Only the display is
        // limited; the stored value stays until the user clicks.
        const int index = std::max(0, std::min(highest, value));
        if (index < guards.size() && guards[index])
            guards[index]->setChecked(true);
        resize(index);
    });
    // idClicked comes from clicks alone, so the answer above can check an option without storing
    // it.
    connect(group, &QButtonGroup::idClicked, group, [this, resize](int id) {
        if (const auto service = fromCore<&VORQCore::settingService>())
            service->setScaleValue(id, guarded(m_saveCallback));
        resize(id);
    });
}

namespace {

// A box whose on state stores 1 through the setter, reported by the callback.
template <typename Setter>
void bindSwitch(QCheckBox* box, Setter setter, std::function<void(int)> callback)
{
    if (!box)
        return;
    QObject::connect(box, &QCheckBox::stateChanged, box, [setter, callback](int state) {
        // The service is looked up for each change, so the box outlives a service that has gone
        // and then simply stores nothing.
        if (const auto service = fromCore<&VORQCore::settingService>())
            ((*service).*setter)(state == Qt::Checked ? 1 : 0, callback);
    });
}

// The same box first showing the stored value (1 is on); nothing without the service.
template <typename Setter>
void bindStoredSwitch(QCheckBox* box, int (SettingService::*getter)() const, Setter setter,
                      std::function<void(int)> callback)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !box)
        return;
    // Has to come before bindSwitch: the other way round, a stored 1 would raise stateChanged, be
    // written again and show a toast on opening the page.
    box->setChecked(((*service).*getter)() == 1);
    bindSwitch(box, setter, std::move(callback));
}

} // namespace

void SettingHandle::initCurrentSessionReminded(QCheckBox* box)
{
    bindStoredSwitch(box, &SettingService::currentSessionReminded, &SettingService::setCurrentSessionReminded,
                     guarded(m_switchCallback));
}

// Only kind 1 is bound, to the repeat mark; for other kinds the caller gets a plain row, and the
// box inside is not connected. No stretch is added, so the caller decides what fills the rest of
// the row.
QHBoxLayout* SettingHandle::createCheckBoxLayout(const QString& text, QWidget* trailing, int kind)
{
    QCheckBox* box = createDefaultCheckBox(text);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    if (trailing)
        layout->addWidget(trailing);
    if (kind != 1)
        return layout;
    bindStoredSwitch(box, &SettingService::getRepeatMarkSwitch, &SettingService::setRepeatMarkSwitch,
                     guarded(m_switchCallback));
    return layout;
}

void SettingHandle::initCustomerAssistant(QCheckBox* freeLogin, QCheckBox* backupUrl)
{
    // Binds both boxes or neither.
    if (!freeLogin || !backupUrl)
        return;
    bindStoredSwitch(freeLogin, &SettingService::getCAFreeLogin, &SettingService::setCAFreeLogin,
                     guarded(m_switchCallback));
    bindStoredSwitch(backupUrl, &SettingService::getCABakupUrlEnable, &SettingService::setCABakupUrlEnable,
                     guarded(m_switchCallback));
}

void SettingHandle::initQrAutoMatching(QCheckBox* box)
{
    // One name both reads and writes this value, so the casts pick the overloads that the template
    // could not choose by itself.
    bindStoredSwitch(box, static_cast<int (SettingService::*)() const>(&SettingService::qrAutoMatching),
                     static_cast<void (SettingService::*)(int, SettingService::ResultCallback)>(&SettingService::qrAutoMatching),
                     guarded(m_saveCallback));
}

void SettingHandle::initVideoPlayer(QCheckBox* box)
{
    bindStoredSwitch(box, &SettingService::videoPlayer, &SettingService::setVideoPlayer, guarded(m_saveCallback));
}

void SettingHandle::initWebviewOpenUrlFree(QCheckBox* box)
{
    bindStoredSwitch(box, &SettingService::webviewOpenUrlFree, &SettingService::setWebviewOpenUrlFree, guarded(m_saveCallback));
}

void SettingHandle::initImageCheck(QCheckBox* box)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !box)
        return;
    // The stored value is reversed: 0 is a checked box and 1 an unchecked one. The handler below
    // turns it back in the same way.
    box->setChecked(service->fakeImageCheck() == 0);
    // Counts clicks only, while storing follows each change of state.
    connect(box, &QCheckBox::clicked, box, [] { VORQCore::clickBuryingPoint("setting_imageCheck_Click"); });
    connect(box, &QCheckBox::stateChanged, box, [this](int state) {
        const auto service = fromCore<&VORQCore::settingService>();
        if (!service)
            return;
        const int value = state == Qt::Checked ? 0 : 1;
        // The pages follow what is stored: a refused choice stays with the page alone.
        const auto told = guarded(m_saveCallback);
        // The chat pages are told only after code 1, and without a life test, since they have to
        // follow the store even when the settings page has closed. The wrapped callback makes its
        // own test before the toast.
        service->setFakeImageCheck(value, [told, value](int code) {
            if (code == 1)
                if (ReceptResponse* response = VORQCefBusiness::Instance()->GetReceptResponse())
                    response->ReceptUserSetting("FakeImageKey", value);
            told(code);
        });
    });
}

void SettingHandle::initReminderMode(int kind, QButtonGroup* group)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !group)
        return;
    if (QAbstractButton* button = group->button(service->reminderMode(kind)))
        button->setChecked(true);
    // The kind is fixed when binding, so two groups with different kinds can use this method side
    // by side. The button's id is the value stored.
    connect(group, &QButtonGroup::idClicked, group, [this, kind](int id) {
        if (const auto service = fromCore<&VORQCore::settingService>())
            service->setReminderMode(kind, id, guarded(m_saveCallback));
    });
}

void SettingHandle::initRingtone(int kind, QButtonGroup* playGroup, QButtonGroup* toneGroup)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !playGroup || !toneGroup)
        return;
    // The play buttons form a group of their own, so listening to a tone does not choose it. Id 99
    // has no sound file to play and is passed over.
    connect(playGroup, &QButtonGroup::idClicked, playGroup, [](int id) {
        if (id != 99)
            AudioPlayer::playWav(UiUtils::soundFilePath(id), true);
    });
    if (QAbstractButton* button = toneGroup->button(service->reminderRingtone(kind)))
        button->setChecked(true);
    connect(toneGroup, &QButtonGroup::idClicked, toneGroup, [this, kind](int id) {
        if (const auto service = fromCore<&VORQCore::settingService>())
            service->setReminderRingtone(kind, id, guarded(m_saveCallback));
    });
}

void SettingHandle::initTodoReminder(SwitchButton* button)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !button)
        return;
    // Stored as 2 for on and 1 for off, so passing 0 and 1 as for the other switches would show
    // off in both cases. A value such as 0 is shown as off.
    button->setChecked(service->reminderTodo() == 2);
    connect(button, &SwitchButton::statusChanged, button, [this](bool on) {
        if (const auto service = fromCore<&VORQCore::settingService>())
            service->setReminderTodo(on ? 2 : 1, guarded(m_saveCallback));
    });
}

void SettingHandle::initIncomingReminder(SwitchButton* button)
{
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service || !button)
        return;
    button->setChecked(service->reminderIncoming() == 2);
    connect(button, &SwitchButton::statusChanged, button, [this](bool on) {
        if (const auto service = fromCore<&VORQCore::settingService>())
            service->setReminderIncoming(on ? 2 : 1, guarded(m_saveCallback));
    });
}

void SettingHandle::initReservedHotKeys()
{
    const QList<QKeySequence> keys = {
        QKeySequence(Qt::ALT + Qt::Key_C), QKeySequence(Qt::CTRL + Qt::Key_Enter), QKeySequence(Qt::Key_Enter),
        QKeySequence(Qt::ALT + Qt::Key_S), QKeySequence(Qt::Key_Up),           QKeySequence(Qt::Key_Down),
        QKeySequence(Qt::CTRL + Qt::Key_R), QKeySequence(Qt::CTRL + Qt::Key_E), QKeySequence(Qt::CTRL + Qt::Key_Q),
        QKeySequence(Qt::Key_Escape),       QKeySequence(Qt::Key_F1),           QKeySequence(Qt::Key_F2),
        QKeySequence(Qt::Key_F5),           QKeySequence(Qt::CTRL + Qt::Key_F5), QKeySequence(Qt::CTRL + Qt::Key_D)};
    // The set holds texts, not key codes, because slotHotKeyChanged compares the text of the
    // combination typed; both sides must use the native format. These are the fixed keys that
    // createShortcutForm lists, so a new fixed key has to be added in both places.
    m_reservedKeys.clear();
    for (const QKeySequence& key : keys)
        m_reservedKeys.insert(ShortcutKeyInfo::shortcutKeyString(uint(key[0]), QKeySequence::NativeText));
    // Ctrl+1 to Ctrl+9 switch between accounts. Ctrl+0 is not reserved.
    for (int digit = Qt::Key_1; digit <= Qt::Key_9; ++digit)
        m_reservedKeys.insert(ShortcutKeyInfo::shortcutKeyString(uint(Qt::CTRL + digit), QKeySequence::NativeText));
}

HotkeyLineEdit* SettingHandle::createHotkeyLineEdit(int type)
{
    auto* edit = new HotkeyLineEdit(type);
    edit->setFont(UiUtils::getDefaultFont(12, 50));
    edit->setFixedSize(DpiTool::scaleDefault(QSize(150, 32)));
    // Set before the signals are connected, so showing the key in effect is not taken for a
    // change. The type, 1 to 5, later decides where slotHotKeyChanged stores it.
    edit->setHotKey(AppSetting::instance()->getHotKeyInfo(type));
    edit->setNeedsControlOrAlt(AppSetting::isSystemWide(type));
    connect(edit, &HotkeyLineEdit::sigHotKeyChanged, this, &SettingHandle::slotHotKeyChanged);
    connect(edit, &HotkeyLineEdit::sigHotKeyRefused, this, [this] {
        toast(Toast::Error, tr("A system-wide shortcut needs Ctrl or Alt with its key"));
    });
    return edit;
}

bool SettingHandle::checkHotKey(int type, const ShortcutKeyInfo& key)
{
    // Not just a test: on success the key is registered. A key that is switched off passes without
    // being registered, so it can still be edited and stored.
    if (!key.use())
        return true;
    if (AppSetting::instance()->registerHotKey(type, key))
        return true;
    toast(Toast::Error, tr("Hot key conflict! Setup failed!"));
    return false;
}

void SettingHandle::hotKeyCheckBoxChanged(HotkeyLineEdit* edit, QCheckBox* box, int state)
{
    if (!edit || !box)
        return;
    const int type = edit->getTypeId();
    // A reference into the field, so setKey changes the field's own state. The combination is kept
    // when the box is switched off and is there again when it is switched on.
    ShortcutKeyInfo& key = edit->keyInfo();
    key.setKey(state == Qt::Checked, key.key(), key.modifiers());
    // A refusal unchecks the box through setCheckState: during a click the box publishes no
    // state that setChecked sets, so it would keep "checked" as its last state and stay
    // silent at the agent's next click.
    if (key.use() && !key.shortcutString().isEmpty()) {
        // Unchecking the box re-enters this method with the off state. That inner call clears the
        // use flag, releases the key and stores the result, so the outer call has to return
        // without storing.
        if (!checkHotKey(type, key) && key.use()) {
            box->setCheckState(Qt::Unchecked);
            return;
        }
    } else if (!AppSetting::instance()->unregisterHotKey(type)) {
        // Reached when the box was switched off, or on with no combination to register. In the
        // second case the box is unchecked again; in the first the off state is still stored
        // below, although releasing the key failed.
        toast(Toast::Error, tr("Setup failed!"));
        if (key.use()) {
            box->setCheckState(Qt::Unchecked);
            return;
        }
    }
    const auto service = fromCore<&VORQCore::settingService>();
    if (!service)
        return;
    // Only the screenshot key and the window key have a box. No callback is passed, so switching
    // the box shows a toast only when something fails.
    if (type == 1)
        service->setScreenHotKey(key.toJsonString(), nullptr);
    else if (type == 2)
        service->setOpenTALLOHotKey(key.toJsonString(), nullptr);
}

// Builds the table of shortcuts: the editable keys first, then the fixed ones as plain text. With
// a host the editable keys give way to one button that opens the host's own hotkey page. The boxes
// come from the caller, so each page can word and style them.
QFormLayout* SettingHandle::createShortcutForm(QWidget* owner, bool host, QCheckBox* screen, QCheckBox* window,
                                               const QString& hostButtonName, bool inviteRow)
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    HotkeyLineEdit* screenKey = createHotkeyLineEdit(1);
    HotkeyLineEdit* windowKey = createHotkeyLineEdit(2);
    HotkeyLineEdit* msgBoxKey = createHotkeyLineEdit(3);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(DpiTool::scaleDefault(2));
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto value = [font](const QString& text) { return createAdapterTxtLabel(text, font, QString()); };
    auto label = [font](const QString& text) {
        auto* l = new QLabel(text);
        l->setFont(font);
        return l;
    };
    auto key = [](QKeySequence sequence) {
        return ShortcutKeyInfo::shortcutKeyString(uint(sequence[0]), QKeySequence::NativeText);
    };
    const QString alternatives = tr("%1 or %2");
    auto either = [&alternatives](const QString& first, const QString& second) {
        return alternatives.arg(first, second);
    };
    auto spacer = [form] {
        auto* empty = new QLabel;
        empty->setFixedHeight(DpiTool::scaleDefault(21));
        form->addRow(QString(), empty);
    };
    if (host) {
        // These widgets get no row when hosted, so the owner becomes their parent and deletes
        // them. They are still made and bound, which lets the code below treat both cases alike.
        for (QWidget* widget : std::initializer_list<QWidget*>{screen, window, screenKey, windowKey, msgBoxKey}) {
            widget->setParent(owner);
            widget->hide();
        }
        auto* open = new PushButton(tr("Hotkey Setting"));
        open->setObjectName(hostButtonName);
        open->setFont(UiUtils::getDefaultFont(14, 50));
        open->setFixedSize(DpiTool::scaleDefault(QSize(96, 32)));
        QObject::connect(open, &PushButton::clicked, open, [] {
            if (ParvuChannelManager* channel = ParvuChannelManager::sharedInstance())
                channel->openSetting("hotkey");
        });
        form->addRow(label(tr("Redivadev HotKey Setting")), open);
    } else {
        form->addRow(screen, screenKey);
        form->addRow(window, windowKey);
        form->addRow(label(tr("Open the message box")), msgBoxKey);
    }
    form->addRow(label(tr("Close the Tallo workbench")), value(key(Qt::ALT + Qt::Key_C)));
    // The keys that send as the agent chose beside Send: Enter or Ctrl+Enter (the other
    // makes a new line), and Alt+S; the row follows a choice made while it shows.
    const auto sendKeys = [alternatives, key](int mode) {
        // Mode 1 shows Ctrl+Enter and any other mode Enter, each followed by Alt+S. The text
        // pattern is captured by copy because this lambda lives on in the connection below, after
        // the function has returned; the lambda either holds a reference and is used only here.
        return alternatives.arg(key(mode == 1 ? int(Qt::CTRL + Qt::Key_Enter) : int(Qt::Key_Enter)), key(Qt::ALT + Qt::Key_S));
    };
    const auto settings = fromCore<&VORQCore::settingService>();
    QLabel* sendRow = value(sendKeys(settings ? settings->sendShortcutKey() : 0));
    // The label is the context object, so the connection ends when the page deletes it, while the
    // settings object goes on living.
    QObject::connect(AppSetting::instance(), &AppSetting::sigSendShortcutKeyChanged, sendRow,
                     [sendRow, sendKeys](int mode) { sendRow->setText(sendKeys(mode)); });
    form->addRow(label(tr("Send message")), sendRow);
    spacer();
    const std::pair<QCheckBox*, HotkeyLineEdit*> switches[] = {{screen, screenKey}, {window, windowKey}};
    for (const auto& pair : switches) {
        // Shows whether the key is in use before the box is connected; otherwise opening the page
        // would register the key again.
        initCheckBoxState(pair.second->keyInfo().use() ? 1 : 0, pair.first);
        QCheckBox* box = pair.first;
        HotkeyLineEdit* edit = pair.second;
        QObject::connect(box, &QCheckBox::stateChanged, box,
                         [this, edit, box](int state) { hotKeyCheckBoxChanged(edit, box, state); });
    }
    // Keys 4 and 5 have no box and, when hosted, are not created at all, unlike the three fields
    // above.
    if (!host) {
        form->addRow(label(tr("Switch to the user with the longest waiting time of the current account")),
                     createHotkeyLineEdit(4));
        form->addRow(label(tr("Switch to the latest incoming user of the current account")), createHotkeyLineEdit(5));
    }
    form->addRow(label(tr("Switching workbench sessions")), value(either(QStringLiteral("\u2191"), QStringLiteral("\u2193"))));
    form->addRow(label(tr("Recommended response send")), value(QStringLiteral("F1")));
    form->addRow(label(tr("Recommended response close")), value(QStringLiteral("F2")));
    form->addRow(label(tr("Transfer user")), value(key(Qt::CTRL + Qt::Key_R)));
    if (inviteRow)
        form->addRow(label(tr("Invitation evaluation")), value(key(Qt::CTRL + Qt::Key_E)));
    form->addRow(label(tr("Customer Marking")), value(key(Qt::CTRL + Qt::Key_Q)));
    form->addRow(label(tr("Delete the currently selected session")), value(QStringLiteral("Esc")));
    form->addRow(label(tr("Reload chat box (this key can be used for chat box exceptions)")),
                 value(either(key(Qt::Key_F5), key(Qt::CTRL + Qt::Key_F5))));
    spacer();
    form->addRow(label(tr("The multi account workbench switches to the next account with a new message")),
                 value(key(Qt::CTRL + Qt::Key_D)));
    form->addRow(label(tr("Switch the multi account workbench to the corresponding account number)")),
                 value(tr("%1number 1 to 9").arg(ShortcutKeyInfo::shortcutKeyString(uint(Qt::CTRL), QKeySequence::NativeText))));
    // A key field says its row's caption: the form's caption is no buddy a reader follows.
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        auto* edit = field ? qobject_cast<HotkeyLineEdit*>(field->widget()) : nullptr;
        if (!edit || !caption)
            continue;
        if (const auto* text = qobject_cast<QLabel*>(caption->widget()))
            edit->setAccessibleName(text->text());
        else if (const auto* box = qobject_cast<QAbstractButton*>(caption->widget()))
            edit->setAccessibleName(box->text());
    }
    return form;
}

void SettingHandle::slotHotKeyChanged()
{
    // The field is known only through sender(), so this slot works when raised by a field's signal
    // and returns at once when called directly.
    auto* edit = qobject_cast<HotkeyLineEdit*>(sender());
    if (!edit)
        return;
    const ShortcutKeyInfo key = edit->keyInfo();
    const std::string json = key.toJsonString();
    const int type = edit->getTypeId();
    // A refused combination gives way to the key still in effect, so the field never
    // shows a key that does not work.
    auto refuse = [edit, type] { edit->setHotKey(AppSetting::instance()->getHotKeyInfo(type)); };
    // Tested first, before anything is registered or stored, so a fixed workbench key is turned
    // down whichever of the five fields it was typed in.
    if (m_reservedKeys.contains(key.shortcutString())) {
        toast(Toast::Error, tr("Hot key conflict! Setup failed!"));
        refuse();
        return;
    }
    const auto service = fromCore<&VORQCore::settingService>();
    // The setters called below report with the save codes, where only -1 is a failure.
    std::function<void(int)> stored = guarded([this](int code) {
        if (code == -1)
            toast(Toast::Error, tr("Setup failed!"));
        else
            toast(Toast::Success, tr("Setup succeeded!"));
    });
    switch (type) {
    case 1:
    case 2:
        // Types 1 and 2 are registered before they are stored, so a combination that cannot be
        // registered does not reach the store. Types 3 to 5 are only stored.
        if (!checkHotKey(type, key)) {
            refuse();
            return;
        }
        if (service && type == 1)
            service->setScreenHotKey(json, stored);
        else if (service)
            service->setOpenTALLOHotKey(json, stored);
        break;
    case 3:
        if (service)
            service->setOpenMsgBoxKey(json, stored);
        break;
    case 4:
        if (service)
            service->setSwitchLongestTimeHotKey(json, stored);
        break;
    case 5:
        if (service)
            service->setSwitchLatestUserHotKey(json, stored);
        break;
    default:
        break;
    }
}

void SettingHandle::initConsultationSettings(QCheckBox* joinOnline, QCheckBox* rememberPosition, QAbstractButton* noLoad,
                                             QAbstractButton* loadRecent)
{
    const auto sessions = fromCore<&VORQCore::sessionService>();
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    QPointer<QCheckBox> joinGuard(joinOnline);
    QPointer<QAbstractButton> noLoadGuard(noLoad);
    QPointer<QAbstractButton> recentGuard(loadRecent);
    if (sessions) {
        // The answer may come late, so each control is guarded by itself. A duration of 28800000,
        // or any other value but 0, selects the recent option, and 0 selects loading nothing.
        sessions->loadConsultationSetting([life, joinGuard, noLoadGuard, recentGuard](u64 duration, i64 join) {
            if (life.expired())
                return;
            if (duration != 0 && recentGuard)
                recentGuard->setChecked(true);
            else if (duration == 0 && noLoadGuard)
                noLoadGuard->setChecked(true);
            if (joinGuard)
                joinGuard->setChecked(join == 1);
        });
        if (rememberPosition)
            if (const auto service = fromCore<&VORQCore::settingService>())
                rememberPosition->setChecked(service->getReceptRememberPosSwitch() == 1);
    }
    auto restore = [this](u64 duration) {
        if (const auto sessions = fromCore<&VORQCore::sessionService>())
            sessions->restoreRecentConsultationDuration(duration, guarded(m_switchCallback));
    };
    // These connections do not wait for the answer. They listen to clicked, which the answer's
    // setChecked does not raise, so loading does not write the duration back.
    if (loadRecent)
        connect(loadRecent, &QAbstractButton::clicked, loadRecent, [restore] { restore(kRecentConsultationMs); });
    if (noLoad)
        connect(noLoad, &QAbstractButton::clicked, noLoad, [restore] { restore(0); });
    if (joinOnline)
        connect(joinOnline, &QCheckBox::clicked, joinOnline, [this](bool checked) {
            if (const auto sessions = fromCore<&VORQCore::sessionService>())
                sessions->mutilEndMsgJoinOnline(checked ? 1 : 0, guarded(m_switchCallback));
        });
    // This box is bound by stateChanged, so it has to come after the setChecked above. A missing
    // box is accepted here.
    bindSwitch(rememberPosition, &SettingService::setReceptRememberPosSwitch, guarded(m_switchCallback));
}

void SettingHandle::initInviteComments(LineEdit* edit, QAbstractButton* button)
{
    if (!edit || !button)
        return;
    m_inviteEdit = edit;
    connect(button, &QAbstractButton::clicked, this, [this] {
        InviteCommentsDialog dialog(tr("Invite comments settings"), m_panel);
        if (m_inviteEdit)
            dialog.setContent(m_inviteEdit->text());
        // Queued, so the slot runs only after the dialog's own code that raised the signal has
        // returned.
        connect(&dialog, &InviteCommentsDialog::sigSetSuccessed, this, &SettingHandle::slotInviteCommentsChanged,
                Qt::QueuedConnection);
        NestedLoop loop(m_panel);
        dialog.exec();
    });
}

void SettingHandle::slotInviteCommentsChanged()
{
    if (!m_inviteEdit)
        return;
    // The text is read back from the service, not taken from the dialog, so the field shows what
    // was really stored.
    if (const auto waiter = fromCore<&VORQCore::waiterService>())
        m_inviteEdit->setText(waiter->inviteMessage());
    toast(Toast::Success, tr("Setup succeeded!"));
}

void SettingHandle::initFileFolder(LineEdit* path, QAbstractButton* modify, QAbstractButton* open)
{
    m_folderEdit = path;
    if (modify)
        connect(modify, &QAbstractButton::clicked, this, &SettingHandle::changeFileFolder);
    if (open)
        connect(open, &QAbstractButton::clicked, this, [this] {
            // Reads the field at each click, so the button follows a folder changed since the page
            // was opened.
            if (m_folderEdit)
                UiUtils::openLocalFile(m_folderEdit->text());
        });
}

void SettingHandle::changeFileFolder()
{
    NestedLoop loop(m_panel);
    // A picker set on the handle takes the place of the system's folder dialog. An empty path
    // means that the user cancelled, which ends quietly below without a toast.
    const QString chosen =
        m_folderPicker ? m_folderPicker(m_panel)
                       : QFileDialog::getExistingDirectory(m_panel, tr("Please select the default directory for transferring files"),
                                                           QString(), QFileDialog::ShowDirsOnly);
    // The page can be closed while the folder dialog runs its own event loop, so openerGone has to
    // be tested before any member is read.
    if (loop.openerGone() || chosen.isEmpty() || !m_folderEdit)
        return;
    if (!QDir(chosen).exists()) {
        toast(Toast::Error, tr("Setup failed!"));
        return;
    }
    const QFileInfo info(chosen);
    if (!info.isReadable() || !info.isWritable()) {
        toast(Toast::Error, tr("The selected path does not have permission!Setup failed!"));
        return;
    }
    const double freeGiB = OSUtils::diskSpaceAvailable(chosen);
    // Rounded down to whole MiB, and a negative answer counts as no space. 0.09 GiB gives 92 and
    // is refused, 0.3 GiB gives 307 and is accepted with a warning, 2 GiB gives 2048.
    const qint64 freeMiB = freeGiB < 0 ? 0 : static_cast<qint64>(std::floor(freeGiB * 1024));
    if (freeMiB <= kRefusedFreeMiB) {
        toast(Toast::Error, tr("The available space is too small!Setup failed!"));
        return;
    }
    // Two paths from here on: the folder chosen is what gets stored as the root, while this copy,
    // extended by the cache directory, is what the field shows.
    QString cacheFolder = chosen;
    if (!FileUtils::appendAppCacheDir(cacheFolder)) {
        toast(Toast::Error, tr("Setup failed!"));
        return;
    }
    // Read at the next start: a write that did not reach the file is a failure.
    if (!FileUtils::storeCacheRoot(chosen)) {
        toast(Toast::Error, tr("Setup failed!"));
        return;
    }
    // The field changes only after the root has been stored, so each failure above leaves the old
    // path showing.
    m_folderEdit->setText(cacheFolder);
    if (freeMiB > kSmallFreeMiB)
        toast(Toast::Success, tr("Setup succeeded!"));
    else
        toast(Toast::Warning, tr("Setup succeeded!The available space is small. It is recommended to replace the path!"));
}

void SettingHandle::initRememberPwd(QCheckBox* box)
{
    // Bound like automatic login: the box is connected when the login service answers, so an
    // earlier click stores nothing.
    bindLoginSwitch(box, m_lifeToken, &LoginService::getRememberPwd, &LoginService::setRememberPwd,
                    [this] { return guarded(m_saveCallback); });
}

void SettingHandle::initSceneSwitch(QCheckBox* box, const QString& code)
{
    if (!box)
        return;
    std::weak_ptr<WeakFlag> life = m_lifeToken;
    const std::string key = code.toStdString();
    // Loads nothing itself. As it listens to clicked, the page can set the box before or after
    // this call without sending the value.
    connect(box, &QCheckBox::clicked, box, [this, life, key](bool checked) {
        const auto waiter = fromCore<&VORQCore::waiterService>();
        if (!waiter)
            return;
        waiter->agentSwitchSet(checked ? 1 : 0, key, [this, life](int code, const std::string&) {
            // Folded to 1 or 0, so -1001 gets the plain failure text and not the hint about trying
            // again online.
            if (!life.expired())
                showSetResult(code == 1 ? 1 : 0);
        });
    });
}

} // namespace vorq
