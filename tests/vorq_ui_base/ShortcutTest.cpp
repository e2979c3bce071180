#include "ControlTestSupport.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace vorq;

namespace {

const uint kF1 = Qt::Key_F1;
const uint kCtrl = Qt::ControlModifier;
const uint kShift = Qt::ShiftModifier;
const uint kAlt = Qt::AltModifier;
const uint kMeta = Qt::MetaModifier;

using ShortcutKeyInfoTest = EnglishUiTest;

} // namespace

TEST_F(ShortcutKeyInfoTest, ItWritesTheCompactFormInByteOrderAndReadsItBack)
{
    ShortcutKeyInfo info;
    info.setKey(true, false, true, false, Qt::Key_A);
    EXPECT_EQ(info.toJsonString(), "{\"Alt\":true,\"Ctrl\":true,\"Meta\":false,\"Shift\":false,\"Use\":true,\"key\":65}\n");

    ShortcutKeyInfo every;
    every.setKey(false, Qt::Key_F12, kCtrl | kShift | kAlt | kMeta);
    ShortcutKeyInfo read;
    ASSERT_TRUE(read.fromJsonString(every.toJsonString(), kF1, 0));
    EXPECT_FALSE(read.use());
    EXPECT_EQ(read.key(), uint(Qt::Key_F12));
    EXPECT_EQ(read.modifiers(), kCtrl | kShift | kAlt | kMeta);
}

TEST_F(ShortcutKeyInfoTest, EachReadGivesItsValuesOrTheDefaults)
{
    struct Case
    {
        const char* text;
        uint defaultKey;
        uint defaultModifiers;
        bool read;
        bool use;
        uint key;
        uint modifiers;
    };
    const uint unknown = ShortcutKeyInfo::UnknownKey;
    const Case cases[] = {
        {"{\"key\":65}", kF1, kAlt, true, true, 65, 0},
        {"{\"Use\":false,\"Shift\":true,\"Meta\":true,\"key\":112}", kF1, kAlt, true, false, 112, kShift | kMeta},
        {"{\"Ctrl\":true}", kF1, kAlt, true, true, kF1, kCtrl},
        {"", kF1, kCtrl, false, true, kF1, kCtrl},
        {"", unknown, 0, false, false, unknown, 0},
        {"not json", kF1, 0, false, true, kF1, 0},
        {"[65]", kF1, 0, false, true, kF1, 0},
        // Members of the wrong type fail the whole read.
        {"{\"key\":\"65\"}", kF1, kAlt, false, true, kF1, kAlt},
        {"{\"key\":-1}", kF1, kAlt, false, true, kF1, kAlt},
        {"{\"key\":65.5}", kF1, kAlt, false, true, kF1, kAlt},
        {"{\"key\":4294967296}", kF1, kAlt, false, true, kF1, kAlt},
        {"{\"Ctrl\":\"true\",\"key\":65}", kF1, kAlt, false, true, kF1, kAlt},
        {"{\"Use\":1,\"key\":65}", unknown, 0, false, false, unknown, 0},
        {"{\"Meta\":null,\"key\":65}", kF1, 0, false, true, kF1, 0},
    };
    for (const Case& c : cases) {
        ShortcutKeyInfo info;
        info.setKey(true, Qt::Key_Z, kShift);
        EXPECT_EQ(info.fromJsonString(c.text, c.defaultKey, c.defaultModifiers), c.read) << c.text;
        EXPECT_EQ(info.use(), c.use) << c.text;
        EXPECT_EQ(info.key(), c.key) << c.text;
        EXPECT_EQ(info.modifiers(), c.modifiers) << c.text;
    }
}

TEST_F(ShortcutKeyInfoTest, DigitsLettersAndFunctionKeysAreValid)
{
    const std::pair<uint, bool> keys[] = {
        {0x2F, false},       {0x30, true},       {0x39, true},       {0x3A, false},      {0x40, false},
        {0x41, true},        {0x5A, true},       {0x5B, false},      {0x61, false},      {0x0100002F, false},
        {0x01000030, true},  {0x01000047, true}, {0x01000048, false}, {0x01000000, false}, {ShortcutKeyInfo::UnknownKey, false},
    };
    for (const auto& [key, valid] : keys) {
        ShortcutKeyInfo info;
        info.setKey(key);
        EXPECT_EQ(info.isValid(), valid) << std::hex << key;
    }
}

TEST_F(ShortcutKeyInfoTest, TheTextIsThePlatformsOrNothingAndUseIsNotCompared)
{
    ShortcutKeyInfo info;
    EXPECT_EQ(info.shortcutString(), "None");
    info.setKey(true, true, false, false, Qt::Key_K);
    EXPECT_EQ(info.shortcutString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K).toString(QKeySequence::NativeText));
    EXPECT_FALSE(info.shortcutString().isEmpty());
    // A key that is not valid reads "nothing" whatever its modifiers.
    ShortcutKeyInfo space;
    space.setKey(true, Qt::Key_Space, kCtrl);
    EXPECT_EQ(space.shortcutString(), "None");

    ShortcutKeyInfo other(info);
    other.setKey(false, info.key(), info.modifiers());
    EXPECT_TRUE(other == info);
    other.setKey(false, Qt::Key_K, kCtrl);
    EXPECT_FALSE(other == info);
    EXPECT_EQ(other.parent(), nullptr);

    LanguageManager::Instance()->changeLanguage(LANGUAGE_CHINESE);
    EXPECT_EQ(ShortcutKeyInfo().shortcutString(), QString::fromUtf8("无"));
    LanguageManager::Instance()->changeLanguage(LANGUAGE_ENGLISH);
}

// ---- ZorvanShortcut ----

TEST_F(UiTest, ANativeKeyFiresOnlyForItsWindowAndARegisteredCombination)
{
    QWidget window;
    auto* inside = new QLineEdit(&window);
    QWidget outside;
    ZorvanShortcut shortcuts(&window, Qt::WindowShortcut);
    shortcuts.addShortcut(Qt::Key_W, kCtrl);
    QSignalSpy activated(&shortcuts, &ZorvanShortcut::SigActivated);

    // Virtual key 0x57 with the Control flag, as pages send it.
    EXPECT_TRUE(shortcuts.hasNativeShortcut(0x57, 2));
    EXPECT_TRUE(shortcuts.activateNativeShortcut(inside, 0x57, 2));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toUInt(), 87u);
    EXPECT_EQ(activated.at(0).at(1).toUInt(), 0x04000000u);

    EXPECT_FALSE(shortcuts.activateNativeShortcut(&outside, 0x57, 2));
    EXPECT_FALSE(shortcuts.activateNativeShortcut(nullptr, 0x57, 2));
    EXPECT_FALSE(shortcuts.activateNativeShortcut(inside, 0x57, 4));
    EXPECT_FALSE(shortcuts.activateNativeShortcut(inside, 0x58, 2));
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(UiTest, QtShortcutsReportTheirCombinationAndGoWithRemoveAndClear)
{
    QWidget window;
    ZorvanShortcut shortcuts(&window, Qt::WindowShortcut);
    shortcuts.addShortcut(Qt::Key_W, kCtrl);
    shortcuts.addShortcut(Qt::Key_F5, 0);
    shortcuts.addShortcut(Qt::Key_F5, 0);
    QSignalSpy activated(&shortcuts, &ZorvanShortcut::SigActivated);
    const QList<QShortcut*> made = window.findChildren<QShortcut*>();
    ASSERT_EQ(made.size(), 3);
    for (QShortcut* shortcut : made)
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
    emit made.at(0)->activated();
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toUInt(), uint(Qt::Key_W));
    EXPECT_EQ(activated.at(0).at(1).toUInt(), kCtrl);

    // One of the two F5 shortcuts goes, and the pair with it.
    shortcuts.removeShortcut(Qt::Key_F5, 0);
    EXPECT_EQ(window.findChildren<QShortcut*>().size(), 2);
    EXPECT_FALSE(shortcuts.hasNativeShortcut(116, 0));
    EXPECT_TRUE(shortcuts.hasNativeShortcut(0x57, 2));
    shortcuts.clear();
    EXPECT_TRUE(window.findChildren<QShortcut*>().isEmpty());
    EXPECT_FALSE(shortcuts.hasNativeShortcut(0x57, 2));
}

// ---- HotkeyLineEdit ----

namespace {

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(ShortcutKeyInfoTest, AHotkeyFieldRecordsACombinationOnceAndNothingElse)
{
    HotkeyLineEdit field(7);
    EXPECT_EQ(field.getTypeId(), 7);
    EXPECT_FALSE(field.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(field.contextMenuPolicy(), Qt::NoContextMenu);
    QSignalSpy changed(&field, &HotkeyLineEdit::sigHotKeyChanged);

    pressKey(&field, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(field.keyInfo().key(), uint(Qt::Key_K));
    EXPECT_EQ(field.keyInfo().modifiers(), kCtrl | kShift);
    const QString recorded = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K).toString(QKeySequence::NativeText);
    EXPECT_EQ(field.text(), recorded);

    // Held (auto-repeat), pressed again, a modifier alone, keys that are no hot key.
    pressKey(&field, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, true);
    pressKey(&field, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    pressKey(&field, Qt::Key_Control, Qt::ControlModifier);
    pressKey(&field, Qt::Key_Shift, Qt::ShiftModifier);
    pressKey(&field, Qt::Key_Alt, Qt::AltModifier);
    pressKey(&field, Qt::Key_Meta, Qt::MetaModifier);
    for (int key : {Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space, Qt::Key_Left})
        pressKey(&field, key, Qt::NoModifier);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(field.text(), recorded);
    EXPECT_EQ(field.keyInfo().key(), uint(Qt::Key_K));

    pressKey(&field, Qt::Key_F12, Qt::NoModifier);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(field.keyInfo().key(), uint(Qt::Key_F12));
    EXPECT_EQ(field.keyInfo().modifiers(), 0u);
    EXPECT_EQ(field.text(), QKeySequence(Qt::Key_F12).toString(QKeySequence::NativeText));

    // A keypad digit keeps its keypad modifier and differs from the same digit above.
    pressKey(&field, Qt::Key_5, Qt::KeypadModifier);
    ASSERT_EQ(changed.count(), 3);
    pressKey(&field, Qt::Key_5, Qt::NoModifier);
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(ShortcutKeyInfoTest, SetHotKeyShowsTheCombinationSilently)
{
    HotkeyLineEdit field(1);
    QSignalSpy changed(&field, &HotkeyLineEdit::sigHotKeyChanged);
    ShortcutKeyInfo info;
    info.setKey(false, Qt::Key_A, kAlt);
    field.setHotKey(info);
    EXPECT_EQ(field.text(), QKeySequence(Qt::ALT | Qt::Key_A).toString(QKeySequence::NativeText));
    EXPECT_FALSE(field.keyInfo().use());
    info.setKey(true, Qt::Key_Tab, 0);
    field.setHotKey(info);
    EXPECT_EQ(field.text(), "None");
    EXPECT_EQ(changed.count(), 0);
}
