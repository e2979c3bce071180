#include "UiTestSupport.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/QHotkey.h"
#include "vorq_ui_base/QHotkeyPrivate.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include "StartupCases.h"
#include "common/X11Clients.h"

#include <X11/keysym.h>

#include <memory>

namespace {

// A registry that stands in for the window system: it counts the grabs asked of it and
// refuses an ungrab when told to.
class RecordingRegistry : public QHotkeyPrivate
{
public:
    bool isPlatformSupported() const override { return true; }
    bool nativeEventFilter(const QByteArray&, void*, long*) override { return false; }
    void press(QHotkey::NativeShortcut shortcut) { activateShortcut(shortcut); }
    bool holds(QHotkey::NativeShortcut shortcut) const { return isHeld(shortcut); }

    int grabs = 0;
    int ungrabs = 0;
    bool refuseUngrab = false;

protected:
    quint32 qtKey2Native(Qt::Key key, bool& ok) override
    {
        ok = key != Qt::Key_Launch9;
        return static_cast<quint32>(key);
    }
    quint32 qtModifier2Native(Qt::KeyboardModifiers modifiers, bool& ok) override
    {
        ok = true;
        return static_cast<quint32>(modifiers) >> 25;
    }
    bool registerNative(QHotkey::NativeShortcut) override
    {
        ++grabs;
        return true;
    }
    bool unregisterNative(QHotkey::NativeShortcut) override
    {
        ++ungrabs;
        if (refuseUngrab)
            m_lastError = "refused";
        return !refuseUngrab;
    }
};

class HotkeyRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = QHotkeyPrivate::replaceInstance(&registry); }
    void TearDown() override { QHotkeyPrivate::replaceInstance(previous); }

    RecordingRegistry registry;
    QHotkeyPrivate* previous = nullptr;
};

} // namespace

TEST(Hotkey, VirtualKeysAndModifiersAsPagesSendThem)
{
    struct Case
    {
        quint32 virtualKey;
        int key;
    };
    for (const Case& c : {Case{8, Qt::Key_Backspace}, Case{9, Qt::Key_Tab}, Case{12, Qt::Key_Clear},
                          Case{13, Qt::Key_Enter}, Case{19, Qt::Key_Pause}, Case{27, Qt::Key_Escape},
                          Case{32, Qt::Key_Space}, Case{0x21, Qt::Key_PageUp}, Case{0x22, Qt::Key_PageDown},
                          Case{0x23, Qt::Key_End}, Case{0x24, Qt::Key_Home}, Case{0x25, Qt::Key_Left},
                          Case{0x28, Qt::Key_Down}, Case{42, Qt::Key_Print}, Case{0x2D, Qt::Key_Insert},
                          Case{0x2E, Qt::Key_Delete}, Case{'0', Qt::Key_0}, Case{'9', Qt::Key_9},
                          Case{'A', Qt::Key_A}, Case{'Z', Qt::Key_Z}, Case{112, Qt::Key_F1}, Case{135, Qt::Key_F24},
                          Case{0x14, 0}, Case{'a', 0}, Case{136, 0}, Case{0xBF, 0}})
        EXPECT_EQ(QHotkey::nativeKey2QT(c.virtualKey), c.key) << c.virtualKey;
    EXPECT_EQ(QHotkey::nativeModifier2QT(1), Qt::AltModifier);
    EXPECT_EQ(QHotkey::nativeModifier2QT(2), Qt::ControlModifier);
    EXPECT_EQ(QHotkey::nativeModifier2QT(0x20), Qt::ControlModifier);
    EXPECT_EQ(QHotkey::nativeModifier2QT(4), Qt::ShiftModifier);
    EXPECT_EQ(QHotkey::nativeModifier2QT(8), Qt::MetaModifier);
    EXPECT_EQ(QHotkey::nativeModifier2QT(3), Qt::AltModifier | Qt::ControlModifier);

    const QKeySequence sequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A, Qt::Key_B);
    EXPECT_EQ(QHotkey::getKey(sequence), Qt::Key_A);
    EXPECT_EQ(QHotkey::getModifiers(sequence), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QHotkey::getKey(QKeySequence()), 0);
    EXPECT_EQ(QHotkey::getModifiers(QKeySequence()), Qt::NoModifier);
}

TEST(Hotkey, WithoutAnXServerRegisteringFailsWithATextAndKeysConvertAsVirtualKeys)
{
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "the registry of a console";
    EXPECT_FALSE(QHotkey::isPlatformSupported());
    {
        QHotkey hotkey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true);
        EXPECT_FALSE(hotkey.isRegistered());
        EXPECT_FALSE(hotkey.setRegistered(true));
        EXPECT_EQ(QHotkeyPrivate::instance()->lastError(), "global hot keys need an X server");
        EXPECT_EQ(hotkey.currentNativeShortcut().key, 0x41u);
        EXPECT_EQ(hotkey.currentNativeShortcut().modifier, 6u);
    }
    // Return and Caps Lock as the virtual keys pages send, and back.
    QHotkey hotkey;
    ASSERT_TRUE(hotkey.setShortcut(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(hotkey.currentNativeShortcut().key, 0x0Du);
    EXPECT_EQ(QHotkey::nativeKey2QT(hotkey.currentNativeShortcut().key), Qt::Key_Enter);
    ASSERT_TRUE(hotkey.setShortcut(Qt::Key_CapsLock, Qt::NoModifier));
    EXPECT_EQ(hotkey.currentNativeShortcut().key, 0x14u);
    EXPECT_EQ(QHotkey::nativeKey2QT(hotkey.currentNativeShortcut().key), 0);
    // A key without a code clears the shortcut.
    EXPECT_FALSE(hotkey.setShortcut(Qt::Key_Back, Qt::NoModifier));
    EXPECT_EQ(hotkey.shortcut(), QKeySequence());
    EXPECT_FALSE(hotkey.currentNativeShortcut().isValid());
}

TEST_F(HotkeyRegistryTest, HotkeysOfOneCombinationShareOneGrab)
{
    QHotkey first(QKeySequence("Ctrl+Shift+A"), true);
    QHotkey second(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true);
    ASSERT_TRUE(first.isRegistered() && second.isRegistered());
    EXPECT_EQ(registry.grabs, 1);
    QSignalSpy firstActivated(&first, &QHotkey::activated);
    QSignalSpy secondActivated(&second, &QHotkey::activated);
    registry.press(first.currentNativeShortcut());
    // The signals come through the event loop.
    EXPECT_EQ(firstActivated.count(), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return secondActivated.count() == 1; }));
    EXPECT_EQ(firstActivated.count(), 1);

    QSignalSpy changed(&first, &QHotkey::registeredChanged);
    EXPECT_TRUE(first.setRegistered(false));
    EXPECT_EQ(registry.ungrabs, 0);
    // Once from the registry's step, once from the call.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_TRUE(second.setRegistered(false));
    EXPECT_EQ(registry.ungrabs, 1);
}

TEST_F(HotkeyRegistryTest, ARefusedUngrabLeavesTheHotkeyRegisteredAndWorking)
{
    auto hotkey = std::make_unique<QHotkey>(Qt::Key_F5, Qt::AltModifier, true);
    ASSERT_TRUE(hotkey->isRegistered());
    registry.refuseUngrab = true;
    QSignalSpy changed(hotkey.get(), &QHotkey::registeredChanged);
    EXPECT_FALSE(hotkey->setRegistered(false));
    EXPECT_TRUE(hotkey->isRegistered());
    EXPECT_EQ(changed.count(), 0);
    QSignalSpy activated(hotkey.get(), &QHotkey::activated);
    registry.press(hotkey->currentNativeShortcut());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return activated.count() == 1; }));
    // A change of a registered hot key needs autoRegister, and then the ungrab.
    EXPECT_FALSE(hotkey->setShortcut(Qt::Key_F6, Qt::AltModifier));
    EXPECT_FALSE(hotkey->setShortcut(Qt::Key_F6, Qt::AltModifier, true));
    EXPECT_EQ(hotkey->keyCode(), Qt::Key_F5);
    // Going away, it leaves the registry whatever the system says: a later press
    // reaches nobody.
    const QHotkey::NativeShortcut shortcut = hotkey->currentNativeShortcut();
    hotkey.reset();
    EXPECT_FALSE(registry.holds(shortcut));
    registry.press(shortcut);
    QApplication::processEvents();
    registry.refuseUngrab = false;
}

TEST_F(HotkeyRegistryTest, ShortcutsMappingsAndNativeShortcuts)
{
    QHotkey hotkey;
    EXPECT_TRUE(hotkey.setShortcut(QKeySequence()));
    EXPECT_EQ(hotkey.keyCode(), Qt::Key_unknown);
    EXPECT_FALSE(hotkey.setShortcut(Qt::Key_Launch9, Qt::NoModifier));
    EXPECT_FALSE(hotkey.currentNativeShortcut().isValid());

    // A mapping takes effect once the registry's loop has run.
    const QHotkey::NativeShortcut fixed(0x99, 0x1);
    QHotkey::addGlobalMapping(QKeySequence("Ctrl+M"), fixed);
    ASSERT_TRUE(hotkey.setShortcut(QKeySequence("Ctrl+M")));
    EXPECT_NE(hotkey.currentNativeShortcut(), fixed);
    QApplication::processEvents();
    ASSERT_TRUE(hotkey.setShortcut(QKeySequence("Ctrl+M")));
    EXPECT_EQ(hotkey.currentNativeShortcut(), fixed);
    EXPECT_EQ(hotkey.shortcut(), QKeySequence("Ctrl+M"));

    QHotkey native(QHotkey::NativeShortcut(0x42, 0x4), true);
    EXPECT_TRUE(native.isRegistered());
    EXPECT_EQ(native.keyCode(), Qt::Key_unknown);
    EXPECT_TRUE(native.resetShortcut());
    EXPECT_FALSE(native.isRegistered());
    EXPECT_EQ(qHash(QHotkey::NativeShortcut(0x42, 0x4)), 0x46u);
}

// ---- Under a virtual X server ----

namespace {

class RealWindowsHotkeyTest : public UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        ASSERT_TRUE(keyboard.isOpen());
        UiTest::SetUp();
    }

    x11clients::FakeKeyboard keyboard;
};

} // namespace

TEST_F(RealWindowsHotkeyTest, AHeldHotkeyActivatesOnceAndReleasesWithItsKey)
{
    ASSERT_TRUE(QHotkey::isPlatformSupported());
    QHotkey hotkey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true);
    ASSERT_TRUE(hotkey.isRegistered()) << QHotkeyPrivate::instance()->lastError().toStdString();
    QSignalSpy activated(&hotkey, &QHotkey::activated);
    QSignalSpy released(&hotkey, &QHotkey::released);
    keyboard.press(XK_Control_L);
    keyboard.press(XK_Shift_L);
    keyboard.press(XK_a);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return activated.count() == 1; }));
    // The key held repeats its press: no further activation, no release.
    keyboard.press(XK_a);
    keyboard.press(XK_a);
    testsupport::pumpFor(200);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(released.count(), 0);
    // Released with its key, while Control and Shift are still held.
    keyboard.release(XK_a);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return released.count() == 1; }));
    keyboard.release(XK_Shift_L);
    keyboard.release(XK_Control_L);
    testsupport::pumpFor(100);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(released.count(), 1);
}

TEST_F(RealWindowsHotkeyTest, TwoHotkeysShareOneGrabThatAnotherClientThenGets)
{
    x11clients::Grabber other;
    ASSERT_TRUE(other.isOpen());
    auto otherGrabs = [&] {
        if (!other.grabControlAlt(XK_b))
            return false;
        other.ungrabControlAlt(XK_b);
        return true;
    };
    {
        QHotkey first(QKeySequence("Ctrl+Alt+B"), true);
        QHotkey second(QKeySequence("Ctrl+Alt+B"), true);
        ASSERT_TRUE(first.isRegistered() && second.isRegistered());
        QSignalSpy firstActivated(&first, &QHotkey::activated);
        QSignalSpy secondActivated(&second, &QHotkey::activated);
        keyboard.press(XK_Control_L);
        keyboard.press(XK_Alt_L);
        keyboard.press(XK_b);
        keyboard.release(XK_b);
        keyboard.release(XK_Alt_L);
        keyboard.release(XK_Control_L);
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return firstActivated.count() == 1 && secondActivated.count() == 1; }));
        EXPECT_FALSE(otherGrabs());
        QSignalSpy changed(&first, &QHotkey::registeredChanged);
        EXPECT_TRUE(first.setRegistered(false));
        EXPECT_EQ(changed.count(), 2);
        // The second still holds the grab.
        EXPECT_FALSE(otherGrabs());
    }
    EXPECT_TRUE(otherGrabs());
}

TEST_F(RealWindowsHotkeyTest, AGrabHeldByAnotherClientIsRefusedWithItsError)
{
    x11clients::Grabber other;
    ASSERT_TRUE(other.isOpen() && other.grabControlAlt(XK_c));
    QHotkey hotkey(QKeySequence("Ctrl+Alt+C"));
    QSignalSpy changed(&hotkey, &QHotkey::registeredChanged);
    EXPECT_FALSE(hotkey.setRegistered(true));
    EXPECT_FALSE(hotkey.isRegistered());
    EXPECT_EQ(QHotkeyPrivate::instance()->lastError(), "BadAccess");
    EXPECT_EQ(changed.count(), 0);
    other.close();
    // The key is free once the server has seen the other client go.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return hotkey.setRegistered(true); }));
}

TEST_F(RealWindowsHotkeyTest, AHotkeyMadeBeforeTheApplicationGrabsOnceRegistered)
{
    EXPECT_EQ(failedStartupCase("hotkey-made-first"), "");
}

namespace {

// Plays an input method that types "、" for the "/" key.
class CommaInputMethod : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (!key || key->key() != Qt::Key_Slash)
            return false;
        static_cast<vorq::TextEdit*>(watched)->insertText(QChar(0x3001));
        return true;
    }
};

} // namespace

TEST_F(RealWindowsHotkeyTest, TheSlashKeyReachesOnlyTheFocusedEditor)
{
    CommaInputMethod inputMethod;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* focused = new vorq::TextEdit(&window, true);
    auto* other = new vorq::TextEdit(&window, true);
    layout->addWidget(focused);
    layout->addWidget(other);
    const QString comma(QChar(0x3001));
    focused->insertText("a" + comma);
    other->insertText("b" + comma);
    focused->installEventFilter(&inputMethod);
    other->installEventFilter(&inputMethod);
    window.show();
    window.activateWindow();
    focused->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return focused->hasFocus(); }));
    keyboard.press(XK_slash);
    // A hand lets go after the press has been typed; the release's X event is read
    // before Qt hands the press on when both come at once.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return focused->toPlainText().endsWith(comma + comma); }));
    keyboard.release(XK_slash);
    // The key typed "、" in the focused editor; its release puts the slash back there,
    // and the older "、" stays as typed.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return focused->toPlainText().endsWith("/"); }))
        << focused->toPlainText().toStdString() << " / " << other->toPlainText().toStdString();
    EXPECT_EQ(focused->toPlainText(), "a" + comma + "/");
    EXPECT_EQ(other->toPlainText(), "b" + comma);
}

// Keys typed into a page's widget reach Qt, so the window's shortcut fires for them.
TEST_F(RealWindowsHotkeyTest, TypedKeysFireTheWindowsShortcut)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    ZorvanShortcut shortcuts(&window, Qt::WindowShortcut);
    shortcuts.addShortcut(Qt::Key_W, Qt::ControlModifier);
    QSignalSpy activated(&shortcuts, &ZorvanShortcut::SigActivated);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return field->hasFocus(); }));
    keyboard.press(XK_Control_L);
    keyboard.press(XK_w);
    keyboard.release(XK_w);
    keyboard.release(XK_Control_L);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return activated.count() == 1; }));
    EXPECT_EQ(activated.at(0).at(0).toUInt(), uint(Qt::Key_W));
    EXPECT_EQ(activated.at(0).at(1).toUInt(), uint(Qt::ControlModifier));
    EXPECT_TRUE(field->text().isEmpty());
}
