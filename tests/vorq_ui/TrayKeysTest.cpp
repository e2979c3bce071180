// The tray icon takes no key, so each entry of its menu has a path through the main window
// that the keyboard walks: the two reminder switches ("Pop-up messages", "Message
// sound") are the reception reminder's way and tone on the settings page, reached from the
// title's main menu by its keys; what is chosen there is what the tray's menu then shows.
// Over the main window as the program assembles it, the core logged in on the stand-in.
#include "AssembledWindow.h"

#include "vorq_core/SettingService.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using namespace vorq;

namespace traykeystest {

const char kPopupMessage[] = "Pop-up messages";
const char kMessageTone[] = "Message sound";
const char kToTheTop[] = "Bring the workbench to the front";
const char kRealTime[] = "Live pop-up";
const char kNoVoice[] = "No sound";
const char kFirstTone[] = "Voice: \"You have a new message\"";

// A key as the agent presses it: to the open popup's focused control, else to the control
// that has the keyboard.
void pressKey(Qt::Key key)
{
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key);
}

class TrayKeysTest : public AssembledWindowTest
{
protected:
    // Tab (or the key) until the keyboard is on a control that passes; false after 300.
    static bool keyTo(const std::function<bool(QWidget*)>& holds, Qt::Key key = Qt::Key_Tab)
    {
        for (int press = 0; press < 300; ++press) {
            if (QWidget* focused = QApplication::focusWidget(); focused && holds(focused))
                return true;
            QWidget* before = QApplication::focusWidget();
            pressKey(key);
            testsupport::pumpUntil([before] { return QApplication::focusWidget() != before; }, 300);
        }
        return false;
    }
    static std::function<bool(QWidget*)> radio(const char* text)
    {
        return [text](QWidget* focused) {
            auto* button = qobject_cast<QRadioButton*>(focused);
            return button && button->text() == QString::fromUtf8(text);
        };
    }

    // The tray menu's reminder entries as the agent sees them: checked ones carry the tick.
    QStringList trayTicks()
    {
        SystemTrayIcon* tray = window->trayIcon();
        QStringList ticked;
        QTimer::singleShot(200, tray, [tray, &ticked] {
            if (auto* menu = qobject_cast<QMenu*>(tray->contextMenu())) {
                for (QAction* action : menu->actions())
                    if (!action->icon().isNull() && (action->text() == QLatin1String(kPopupMessage)
                                                      || action->text() == QLatin1String(kMessageTone)))
                        ticked << action->text();
                menu->close();
            }
        });
        tray->slotActivated(TrayIcon::Context);
        return ticked;
    }

    // The settings page from the title's main menu, by Tab, Space, Down and Return.
    bool openSettingsByKeys()
    {
        window->activateWindow();
        QWidget* search = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
        search->setFocus(Qt::TabFocusReason);
        if (!keyTo([this](QWidget* focused) {
                return focused->objectName() == QLatin1String("Setting")
                       && window->findChild<MultiAccountTabBar*>()->isAncestorOf(focused);
            }))
            return false;
        // The menu runs its own loop: its keys come from inside it.
        QTimer::singleShot(300, [] {
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        });
        pressKey(Qt::Key_Space);
        return testsupport::pumpUntil(
            [] {
                QWidget* focused = QApplication::focusWidget();
                for (QWidget* up = focused; up; up = up->parentWidget())
                    if (up->inherits("vorq::SettingsPanel"))
                        return true;
                return false;
            },
            5000);
    }
};

TEST_F(TrayKeysTest, TheTrayMenusReminderSwitchesFollowWhatTheKeyboardSetsInTheMainWindow)
{
    ASSERT_NE(window->trayIcon(), nullptr);
    auto settings = fromCore<&VORQCore::settingService>();
    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    ASSERT_TRUE(openSettingsByKeys()) << "the keyboard did not reach the settings page";

    // The reception reminder's way: the checked choice is the group's stop, the arrows choose.
    ASSERT_TRUE(keyTo([](QWidget* focused) {
        auto* button = qobject_cast<QRadioButton*>(focused);
        return button && (button->text() == QLatin1String(kToTheTop) || button->text() == QLatin1String(kRealTime)
                          || button->text() == QLatin1String("Taskbar only"));
    })) << "Tab did not reach the way of the reminder";
    ASSERT_TRUE(keyTo(radio(kRealTime), Qt::Key_Down) || keyTo(radio(kRealTime), Qt::Key_Up));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return settings->reminderMode(1) == 4; }, 5000));
    EXPECT_FALSE(trayTicks().contains(QLatin1String(kPopupMessage)));
    ASSERT_TRUE(keyTo(radio(kToTheTop), Qt::Key_Up));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return settings->reminderMode(1) == 1; }, 5000));
    EXPECT_TRUE(trayTicks().contains(QLatin1String(kPopupMessage)));

    // Its tone: "no voice" turns the tray's tone off, the first tone on again.
    ASSERT_TRUE(openSettingsByKeys());
    ASSERT_TRUE(keyTo([](QWidget* focused) {
        auto* button = qobject_cast<QRadioButton*>(focused);
        return button && button->parentWidget() && (button->text() == QLatin1String(kNoVoice)
                                                     || button->text() == QLatin1String(kFirstTone)
                                                     || button->text() == QLatin1String("DingTallo"));
    })) << "Tab did not reach the reception tone";
    ASSERT_TRUE(keyTo(radio(kNoVoice), Qt::Key_Right));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return settings->reminderRingtone(1) == 99; }, 5000));
    EXPECT_FALSE(trayTicks().contains(QLatin1String(kMessageTone)));
    ASSERT_TRUE(keyTo(radio(kFirstTone), Qt::Key_Left));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return settings->reminderRingtone(1) == 5; }, 5000));
    EXPECT_TRUE(trayTicks().contains(QLatin1String(kMessageTone)));
}

} // namespace traykeystest
