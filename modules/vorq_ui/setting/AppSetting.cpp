#include "AppSetting.h"

#include "vorq_ui/WorkbenchTimings.h"

#include "vorq_base/Logger.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/QHotkey.h"
#include "vorq_ui_base/ZorvanShortcut.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <array>

namespace vorq {

namespace {

// One configurable key: where it is stored and what it is without a stored text.
struct KeyEntry
{
    HotKeyType type;
    const char* settingKey;
    const char* function; // the host workbench's name
    uint defaultKey;
    uint defaultModifiers;
    std::string (SettingService::*get)() const;
    void (SettingService::*set)(const std::string&, SettingService::ResultCallback);
};

const uint kShiftAlt = Qt::ShiftModifier | Qt::AltModifier;
const KeyEntry kKeys[] = {
    {1, "ScreenHotKey", "screenShot", Qt::Key_A, kShiftAlt, &SettingService::getScreenHotKey,
     &SettingService::setScreenHotKey},
    {2, "OpenTALLOHotKey", "peekUpMessage", Qt::Key_S, kShiftAlt, &SettingService::getOpenTALLOHotKey,
     &SettingService::setOpenTALLOHotKey},
    {3, "OpenMsgBoxKey", "showMessageBox", Qt::Key_X, kShiftAlt, &SettingService::getOpenMsgBoxKey,
     &SettingService::setOpenMsgBoxKey},
    {4, "SwitchLongestTimeHotKey", "selectWaitTimeMostUser", Qt::Key_W, Qt::AltModifier,
     &SettingService::getSwitchLongestTimeHotKey, &SettingService::setSwitchLongestTimeHotKey},
    {5, "SwitchLatestUserHotKey", "selectNewUser", Qt::Key_Q, Qt::AltModifier,
     &SettingService::getSwitchLatestUserHotKey, &SettingService::setSwitchLatestUserHotKey},
};

const KeyEntry* entryOf(HotKeyType type)
{
    for (const KeyEntry& entry : kKeys)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

ShortcutKeyInfo keyFrom(const std::string& json, HotKeyType type)
{
    const KeyEntry* entry = entryOf(type);
    ShortcutKeyInfo key;
    key.fromJsonString(json, entry->defaultKey, entry->defaultModifiers);
    // An older setting may hold a system-wide key without Ctrl or Alt: it would take that
    // key from every program, so the default stands in for it.
    if (AppSetting::isSystemWide(type) && key.isValid() && !key.holdsControlOrAlt()) {
        const QString stored = key.shortcutString();
        key.setKey(key.use(), entry->defaultKey, entry->defaultModifiers);
        LOG_WARN("stored hot key " << LogMask::text(stored.toStdString()) << " has no Ctrl or Alt, the default "
                                   << key.shortcutString().toStdString() << " is used");
    }
    return key;
}

void sendReceptionKey(const char* name)
{
    if (ReceptResponse* response = VORQCefBusiness::Instance()->GetReceptResponse())
        response->ReceptFrameKeyEvent(name, 0, 0);
}

// Pages forward keys as virtual-key codes and modifier flags: the conversions of the
// usual ones are looked up in tables made once.
struct KeyTables
{
    std::array<Qt::Key, 256> keys;
    std::array<Qt::KeyboardModifiers, 64> modifiers;
};

KeyTables makeKeyTables()
{
    KeyTables made{};
    for (std::size_t code = 0; code < made.keys.size(); ++code)
        made.keys[code] = QHotkey::nativeKey2QT(quint32(code));
    for (std::size_t flags = 0; flags < made.modifiers.size(); ++flags)
        made.modifiers[flags] = QHotkey::nativeModifier2QT(quint32(flags));
    return made;
}

const KeyTables kKeyTables = makeKeyTables();

Qt::Key qtKeyOf(unsigned nativeKey)
{
    return nativeKey < kKeyTables.keys.size() ? kKeyTables.keys[nativeKey] : QHotkey::nativeKey2QT(nativeKey);
}

Qt::KeyboardModifiers qtModifiersOf(unsigned nativeModifiers)
{
    return nativeModifiers < kKeyTables.modifiers.size() ? kKeyTables.modifiers[nativeModifiers]
                                                         : QHotkey::nativeModifier2QT(nativeModifiers);
}

// The rare ends of a forwarded key, apart so that the common path stays small.
Q_NEVER_INLINE Q_DECL_COLD_FUNCTION void logUncodedKey(unsigned nativeKey)
{
    LOG_DEBUG("receive web key event: " << nativeKey);
}

Q_NEVER_INLINE Q_DECL_COLD_FUNCTION void switchCustomer(bool latest, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const auto sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    LOG_DEBUG("web key " << int(key) << " modifier " << int(modifiers) << " switches the "
                         << (latest ? "latest" : "longest waiting") << " customer");
    if (latest)
        sessions->switchLatestIncomingSession(true);
    else
        sessions->switchLongestWaitSession(true);
}

} // namespace

AppSetting* AppSetting::instance()
{
    // Its hot keys and timers belong to the main thread.
    static AppSetting* const setting = [] {
        Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
        return new AppSetting;
    }();
    return setting;
}

AppSetting::AppSetting()
    : m_life(std::make_shared<WeakFlag>())
    , m_screenHotkey(new QHotkey(this))
    , m_workbenchHotkey(new QHotkey(this))
    , m_longestWaitKey(std::make_unique<ShortcutKeyInfo>())
    , m_latestUserKey(std::make_unique<ShortcutKeyInfo>())
{
}

AppSetting::~AppSetting()
{
    m_life.reset();
    const auto settings = fromCore<&VORQCore::settingService>();
    if (settings) {
        for (auto it = m_observers.cbegin(); it != m_observers.cend(); ++it)
            settings->removeSettingValueObserver(it.key().toStdString(), it.value());
    }
}

void AppSetting::init()
{
    LOG_INFO("vorq::AppSetting::init" << " enter");
    m_settings = fromCore<&VORQCore::settingService>();
    if (!m_settings)
        return;
    m_settings->addInitCallback(whileAlive(m_life, [this] { settingInitialized(); }));
}

void AppSetting::settingInitialized()
{
    LOG_INFO("vorq::AppSetting::settingInitialized" << " enter");
    initAllHotKey();
    initSkin();
    initLanguage();
    initSettingObservers();
    emit sigInitialized();
}

void AppSetting::initAllHotKey()
{
    LOG_INFO("vorq::AppSetting::initAllHotKey" << " enter");
    if (!m_settings)
        return;
    updateHotkey(1, getHotKeyInfo(1));
    updateHotkey(2, getHotKeyInfo(2));
    for (HotKeyType type : {1, 2})
        observe(entryOf(type)->settingKey, false, [this, type](const std::string&, int) {
            updateHotkey(type, getHotKeyInfo(type));
        });
    LOG_INFO("vorq::AppSetting::initAllHotKey" << " leave");
}

QHotkey*& AppSetting::hotkeyOf(HotKeyType type)
{
    return type == 1 ? m_screenHotkey : m_workbenchHotkey;
}

bool AppSetting::updateHotkey(HotKeyType type, const ShortcutKeyInfo& key)
{
    QHotkey*& hotkey = hotkeyOf(type);
    const QString text = key.shortcutString();
    if (!key.use() || text.isEmpty()) {
        hotkey->resetShortcut();
        LOG_WARN("unregistered hot key, use " << key.use() << ", " << LogMask::text(text.toStdString()));
        return false;
    }
    if (!key.holdsControlOrAlt()) {
        LOG_WARN("hot key without Ctrl or Alt not registered, " << LogMask::text(text.toStdString()));
        return false;
    }
    if (hotkey->isRegistered() && uint(hotkey->keyCode()) == key.key() &&
        hotkey->modifiers() == key.keyboardModifiers()) {
        LOG_DEBUG("register hot key " << LogMask::text(text.toStdString()));
        return true;
    }
    // The new combination is grabbed before the old one is let go, so that a refusal
    // leaves the old key working.
    auto* fresh = new QHotkey(this);
    if (!fresh->setShortcut(Qt::Key(key.key()), key.keyboardModifiers(), true)) {
        delete fresh;
        LOG_ERROR("register hot key failed, " << LogMask::text(text.toStdString()));
        return false;
    }
    if (type == 1)
        connect(fresh, &QHotkey::activated, this, &AppSetting::sigScreen);
    else
        connect(fresh, &QHotkey::activated, this, &AppSetting::sigPickMsg);
    delete hotkey;
    hotkey = fresh;
    LOG_DEBUG("register hot key " << LogMask::text(text.toStdString()));
    return true;
}

ShortcutKeyInfo AppSetting::getHotKeyInfo(HotKeyType type) const
{
    const KeyEntry* entry = entryOf(type);
    const auto settings = fromCore<&VORQCore::settingService>();
    ShortcutKeyInfo key;
    if (!entry) {
        key.fromJsonString(std::string(), 0, 0);
        return key;
    }
    return keyFrom(settings ? ((*settings).*(entry->get))() : std::string(), type);
}

bool AppSetting::registerHotKey(HotKeyType type, const ShortcutKeyInfo& key)
{
    return (type == 1 || type == 2) ? updateHotkey(type, key) : true;
}

bool AppSetting::unregisterHotKey(HotKeyType type)
{
    return (type == 1 || type == 2) ? hotkeyOf(type)->resetShortcut() : false;
}

bool AppSetting::unregisterAllHotKey()
{
    m_screenHotkey->resetShortcut();
    return m_workbenchHotkey->resetShortcut();
}

void AppSetting::observe(const std::string& key, bool integer, std::function<void(const std::string&, int)> changed)
{
    auto* observer = new QSettingValueObserver;
    if (integer)
        observer->intChanged = whileAlive(m_life, [changed](int value) { changed(std::string(), value); });
    else
        observer->stringChanged = whileAlive(m_life, [changed](const std::string& value) { changed(value, 0); });
    const QString name = QString::fromStdString(key);
    if (QSettingValueObserver* previous = m_observers.value(name))
        m_settings->removeSettingValueObserver(key, previous);
    if (integer)
        m_settings->addIntValueObserver(key, observer);
    else
        m_settings->addStringValueObserver(key, observer);
    m_observers.insert(name, observer);
}

void AppSetting::initSkin()
{
    if (!m_settings)
        return;
    SKIN skin = SKIN(m_settings->getSkinType());
    GlobalSkinManager::Instance()->changeSkin(skin);
    if (const auto manager = MAManager::Instance())
        manager->changeCurrentSkin(skin);
    observe("SkinTypeKey", true, [](const std::string&, int value) {
        SKIN changed = SKIN(value);
        GlobalSkinManager::Instance()->changeSkin(changed);
        if (const auto manager = MAManager::Instance())
            manager->changeCurrentSkin(value);
        DpiAdapterManager::Instance()->forceAdaptDpi();
    });
}

void AppSetting::chooseLanguage(int language)
{
    LanguageManager::Instance()->changeLanguage(LANGUAGE(language));
    if (const auto settings = fromCore<&VORQCore::settingService>())
        settings->setLanguage(language, nullptr);
}

void AppSetting::initLanguage()
{
    if (!m_settings)
        return;
    // Until the agent chooses, the language the program started in stays.
    const auto apply = [](int value) {
        if (value == LANGUAGE_CHINESE || value == LANGUAGE_ENGLISH)
            LanguageManager::Instance()->changeLanguage(LANGUAGE(value));
    };
    apply(m_settings->language());
    observe("LanguageKey", true, [apply](const std::string&, int value) { apply(value); });
}

void AppSetting::initSettingObservers()
{
    if (!m_settings)
        return;
    observe("RepeatMarkSwitchKey", true, [this](const std::string&, int value) { emit sigRepeatMark(value == 1); });
    observe("OpenMsgBoxKey", false, [this](const std::string& json, int) { applyMsgBoxHotKey(json); });
    observe("SwitchLongestTimeHotKey", false, [this](const std::string& json, int) { applyLongestTimeHotKey(json); });
    observe("SwitchLatestUserHotKey", false, [this](const std::string& json, int) { applyLatestUserHotKey(json); });
    QTimer::singleShot(WorkbenchTimings::current().delayedSettingsApply, this, &AppSetting::applyDelayedSettings);
}

void AppSetting::applyDelayedSettings()
{
    if (!m_settings)
        return;
    emit sigRepeatMark(m_settings->getRepeatMarkSwitch() == 1);
    applyMsgBoxHotKey(m_settings->getOpenMsgBoxKey());
    applyLongestTimeHotKey(m_settings->getSwitchLongestTimeHotKey());
    applyLatestUserHotKey(m_settings->getSwitchLatestUserHotKey());
}

void AppSetting::applyMsgBoxHotKey(const std::string& json)
{
    LOG_DEBUG("apply msg box setting " << LogMask::text(LogMask::jsonText(json)));
    emit sigOpenMsgBox(keyFrom(json, 3).shortcutString());
}

void AppSetting::applyLongestTimeHotKey(const std::string& json)
{
    LOG_DEBUG("apply longest time setting " << LogMask::text(LogMask::jsonText(json)));
    *m_longestWaitKey = keyFrom(json, 4);
    emit sigSwitchLongestTime(m_longestWaitKey->shortcutString());
}

void AppSetting::applyLatestUserHotKey(const std::string& json)
{
    LOG_DEBUG("apply lastest user setting " << LogMask::text(LogMask::jsonText(json)));
    *m_latestUserKey = keyFrom(json, 5);
    emit sigSwitchLatestUserTime(m_latestUserKey->shortcutString());
}

void AppSetting::changeShortcutKey(const std::string& function, bool use, unsigned key, unsigned modifiers)
{
    LOG_DEBUG("change shortuct key " << LogMask::text(function) << ", " << use << ", " << key << ", " << modifiers);
    if (!m_settings)
        return;
    ShortcutKeyInfo info;
    info.setKey(use, key, modifiers);
    const std::string json = info.toJsonString();
    if (function == "selectSession")
        return;
    const KeyEntry* entry = nullptr;
    for (const KeyEntry& known : kKeys)
        if (function == known.function)
            entry = &known;
    if (!entry) {
        LOG_ERROR("Unprocessed Drem shortcut  " << LogMask::text(function) << " key "
                                                << LogMask::text(LogMask::jsonText(json)));
        return;
    }
    SettingService& settings = *m_settings;
    if (entry->type == 1 || entry->type == 2) {
        if (info.isValid() && !info.holdsControlOrAlt()) {
            LOG_WARN("system-wide key without Ctrl or Alt refused, " << LogMask::text(info.shortcutString().toStdString()));
            return;
        }
        if ((settings.*(entry->get))() != json)
            (settings.*(entry->set))(json, nullptr);
        updateHotkey(entry->type, info);
        return;
    }
    (settings.*(entry->set))(json, nullptr);
}

void AppSetting::handleWebKeyEvent(unsigned nativeKey, unsigned nativeModifiers)
{
    const Qt::Key key = qtKeyOf(nativeKey);
    const Qt::KeyboardModifiers modifiers = qtModifiersOf(nativeModifiers);
    // Nothing is logged for a key that converts: pages forward every key typed.
    if (nativeKey != 0 && key == 0)
        logUncodedKey(nativeKey);
    // A page's arrows scroll it and its Escape is its own: they never switch or end a
    // consultation.
    if (isSessionKey(key, int(modifiers)))
        return;
    if (handleShortcutKey(key, int(modifiers)))
        return;
    // Compared as ShortcutKeyInfo compares, without making one for every key that passes.
    const auto matches = [key, modifiers](const ShortcutKeyInfo& known) {
        return known.use() && known.key() == uint(key) && known.modifiers() == uint(modifiers);
    };
    const bool latest = matches(*m_latestUserKey);
    if (latest || matches(*m_longestWaitKey))
        switchCustomer(latest, key, modifiers);
}

bool AppSetting::isSessionKey(int key, int modifiers)
{
    return (modifiers & ~Qt::KeypadModifier) == 0 && (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down);
}

bool AppSetting::handleShortcutKey(int key, int modifiers)
{
    const int alt = Qt::AltModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    switch (key | modifiers) {
    case Qt::Key_Escape:
        emit sigTextEditEscape();
        return true;
    case Qt::Key_Up:
        emit sigSwitchPrevSession();
        return true;
    case Qt::Key_Down:
        emit sigSwitchNextSession();
        return true;
    case Qt::Key_F1:
        sendReceptionKey("F1");
        return true;
    case Qt::Key_F2:
        sendReceptionKey("F2");
        return true;
    case Qt::Key_F3:
        sendReceptionKey("F3");
        return true;
    case alt | Qt::Key_C:
        emit sigClosMainWindow();
        return true;
    case ctrl | Qt::Key_D:
        emit sigSwitchMultiBar(-1);
        return true;
    case ctrl | Qt::Key_R:
        emit sigTransferDlgShow();
        return true;
    case ctrl | Qt::Key_E:
        emit sigInvitationEvaluation();
        return true;
    case ctrl | Qt::Key_Q:
        emit sigCustomerMarking();
        return true;
    case shift | Qt::Key_Space:
        emit sigTextEditFocus();
        return true;
    default:
        break;
    }
    // Ctrl with a digit, whatever else is held: the multi-bar's places.
    if (key >= Qt::Key_1 && key <= Qt::Key_9 && (modifiers & ctrl)) {
        emit sigSwitchMultiBar(key - Qt::Key_1);
        return true;
    }
    return false;
}

void AppSetting::changeSkin(int skin)
{
    LOG_INFO("vorq::AppSetting::changeSkin" << " enter");
    if (m_settings && skin >= 0 && skin <= 6)
        m_settings->setSkinType(skin, nullptr);
}

void AppSetting::changeSkinType(int skin, std::function<void(int)> callback)
{
    if (!m_settings || skin < 0 || skin > 6)
        return;
    m_settings->setSkinType(skin, [skin, callback](int code) {
        if (callback)
            callback(code);
        if (code == 1)
            ParvuChannelManager::sharedInstance()->changeSkinCallback(skin);
    });
}

void AppSetting::changeUserState(int presence, std::function<void(int)> callback)
{
    const auto core = VORQCore::shareInstance();
    const auto login = core ? core->loginService() : nullptr;
    if (!login)
        return;
    const QUserInfo user = core->currentUser();
    login->setPresence(user.pin, presence, [presence, callback](int code) {
        if (callback)
            callback(code);
        if (code == 1)
            ParvuChannelManager::sharedInstance()->changeLoginInitStatus(presence);
    });
}

} // namespace vorq
