// The tray's menu opens by Ctrl+Shift+T in the main window, and each entry of its menu has
// a path through the main window that the keyboard walks too: the two reminder switches
// ("Bring the workbench to the front", "Message sound") are the reception reminder's way and
// tone on the settings page, reached from the title's main menu by its keys; what is chosen
// there is what the tray's menu then shows.
// Over the main window as the program assembles it, the core logged in on the stand-in.
#include "AssembledWindow.h"

#include "vorq_core/SettingService.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui_base/NavBars.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using namespace vorq;

namespace traykeystest {

const char kPopupMessage[] = "Bring the workbench to the front";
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

// Ctrl+Shift+T in the main window opens the tray icon's menu with the keyboard on its first
// entry; Down and Return choose. Its switches and the presences say their state to a
// reader: each is checkable, checked while on or while it is the agent's presence.
TEST_F(TrayKeysTest, CtrlShiftTOpensTheTrayMenuByKeysAndItsEntriesTellTheirState)
{
    SystemTrayIcon* tray = window->trayIcon();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    auto settings = fromCore<&VORQCore::settingService>();
    const bool popupOn = settings->reminderMode(1) == 1;
    const bool toneOn = settings->reminderRingtone(1) != 99;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    QWidget* search = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
    ASSERT_NE(search, nullptr);
    search->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::focusWidget() == search; }, 5000))
        << "the keyboard is not in the window";

    struct Entry
    {
        QString text;
        QAccessible::Role role = QAccessible::NoRole;
        bool checkable = false;
        bool checked = false;
    };
    auto seen = std::make_shared<std::vector<Entry>>();
    auto active = std::make_shared<QString>();
    auto chosen = std::make_shared<QString>();
    QTimer inMenu;
    QObject::connect(&inMenu, &QTimer::timeout, [&inMenu, tray, seen, active, chosen] {
        auto* menu = qobject_cast<QMenu*>(tray->contextMenu());
        if (!menu || !menu->isVisible() || !menu->activeAction())
            return;
        inMenu.stop();
        *active = menu->activeAction()->text();
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; heard && i < heard->childCount(); ++i) {
            QAccessibleInterface* item = heard->child(i);
            if (!item || item->role() == QAccessible::Separator)
                continue;
            seen->push_back({item->text(QAccessible::Name), item->role(), bool(item->state().checkable),
                             bool(item->state().checked)});
        }
        // Down to "Open the main window", chosen by Return.
        const auto onEntry = [menu] { return menu->activeAction() ? menu->activeAction()->text() : QString(); };
        for (int press = 0; press < menu->actions().size() && menu->isVisible()
                            && onEntry() != QLatin1String("Open the main window");
             ++press)
            QTest::keyClick(menu, Qt::Key_Down);
        *chosen = onEntry().isEmpty() ? QStringLiteral("(none)") : onEntry();
        if (menu->isVisible())
            QTest::keyClick(menu, *chosen == QLatin1String("Open the main window") ? Qt::Key_Return : Qt::Key_Escape);
    });
    inMenu.start(50);
    QTest::keyClick(search, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !chosen->isEmpty() && !tray->contextMenu(); }, 10000))
        << "Ctrl+Shift+T opened no tray menu";
    EXPECT_EQ(active->toStdString(), "Online") << "the keyboard is not on the menu's first entry";
    EXPECT_EQ(chosen->toStdString(), "Open the main window");

    const auto entry = [&](const char* text) {
        for (const Entry& e : *seen)
            if (e.text == QLatin1String(text))
                return e;
        ADD_FAILURE() << "no entry " << text;
        return Entry();
    };
    const int presence = tray->presence();
    EXPECT_TRUE(presence == 1 || presence == 3 || presence == 6) << presence;
    for (const auto& [text, value] : {std::pair<const char*, int>{"Online", 1}, {"Away", 3}, {"Offline", 6}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(entry(text).role, QAccessible::RadioButton);
        EXPECT_TRUE(entry(text).checkable);
        EXPECT_EQ(entry(text).checked, presence == value);
    }
    // A switch off is a check box not checked, which a reader says, where of a menu item
    // it says nothing.
    for (const auto& [text, on] : {std::pair<const char*, bool>{kPopupMessage, popupOn}, {kMessageTone, toneOn}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(entry(text).role, QAccessible::CheckBox);
        EXPECT_TRUE(entry(text).checkable);
        EXPECT_EQ(entry(text).checked, on);
    }
}

// The tray menu's "Service settings", chosen by its keys (the menu opened by Ctrl+Shift+T),
// opens the settings page at the reception area with the keyboard on that area's button, not
// on the first area's.
TEST_F(TrayKeysTest, TheTrayMenusSettingsOpenWithTheKeyboardOnTheReceptionArea)
{
    SystemTrayIcon* tray = window->trayIcon();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    auto chosen = std::make_shared<QString>();
    QTimer inMenu;
    QObject::connect(&inMenu, &QTimer::timeout, [&inMenu, tray, chosen] {
        auto* menu = qobject_cast<QMenu*>(tray->contextMenu());
        if (!menu || !menu->isVisible() || !menu->activeAction())
            return;
        inMenu.stop();
        const auto onEntry = [menu] { return menu->activeAction() ? menu->activeAction()->text() : QString(); };
        for (int press = 0; press < menu->actions().size() && onEntry() != QLatin1String("Service settings"); ++press)
            QTest::keyClick(menu, Qt::Key_Down);
        *chosen = onEntry();
        QTest::keyClick(menu, *chosen == QLatin1String("Service settings") ? Qt::Key_Return : Qt::Key_Escape);
    });
    inMenu.start(50);
    QWidget* search = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
    ASSERT_NE(search, nullptr);
    search->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::focusWidget() == search; }, 5000));
    QTest::keyClick(search, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !chosen->isEmpty() && !tray->contextMenu(); }, 10000));
    ASSERT_EQ(chosen->toStdString(), "Service settings");
    VerticalNavBar* areas = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            for (VerticalNavBar* bar : window->findChildren<VerticalNavBar*>())
                if (bar->isVisible() && bar->window() == window)
                    areas = bar;
            return areas && areas->checkedId() == SettingsPanel::kWaiterNavID;
        },
        5000))
        << "the settings did not open at the reception area";
    QAbstractButton* reception = nullptr;
    for (QAbstractButton* button : areas->findChildren<QAbstractButton*>())
        if (button->isChecked())
            reception = button;
    ASSERT_NE(reception, nullptr);
    EXPECT_EQ(reception->text().toStdString(), "Service settings");
    // Where it settles, after the page's own hand-over.
    testsupport::pumpFor(500);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, reception) << "the keyboard is on "
                                  << (focused ? focused->objectName().toStdString() + " "
                                                    + (qobject_cast<QAbstractButton*>(focused)
                                                           ? qobject_cast<QAbstractButton*>(focused)->text().toStdString()
                                                           : std::string())
                                              : std::string("nothing"));
}

} // namespace traykeystest
