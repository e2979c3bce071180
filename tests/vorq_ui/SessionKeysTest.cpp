// Escape and the arrows where the agent is looking, over the main window as the program
// assembles it: every popup, dialog, menu and page that a control of the reception screen,
// its chat head, its input box, the title area or the left bar opens closes on Escape, and
// neither that Escape nor the arrows in a tree or a page end or switch the consultation.
// Escape in the input box still ends it when nothing else is open, and it ends the open
// consultation, never a row whose menu was opened. Over the core logged in on the stand-in;
// the entry vorq_ui_session_keys_tray_windows runs the cases again with a system tray on
// the desktop, whose icon is then a window of the program.
#include "AssembledWindow.h"
#include "KeyWalk.h"
#include "Questions.h"

#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/chat/ToolsSettingDialog.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/search/SearchAllWidget.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/tray/MergeReminderDialog.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayMessageDialog.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/GoldenCases.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>

#include <json/json.h>
#include <QKeySequence>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>

using namespace vorq;

namespace sessionkeystest {

// Controls the table leaves alone, with why.
const std::map<QString, const char*> kNotClicked = {
    {QStringLiteral("LeftbarAI"), "switches to the web layout, a window of its own"},
    {QStringLiteral("AddAccount"), "starts the program once more for another account; in a test that is the test program"},
    {QStringLiteral("ScreenShot"), "grabs the screen in a tool of its own, tested with the screenshot tool"},
    {QStringLiteral("MinBtn"), "minimizes the window"},
    {QStringLiteral("MaxBtn"), "maximizes the window"},
    {QStringLiteral("CloseBtn"), "closes the window, asking first (its dialog is in the close cases)"},
};

// Menu entries the table leaves alone, with why.
// By the words the menu shows, in the language the program speaks.
struct NotChosen
{
    const char* context;
    const char* source;
    const char* reason;
};
const NotChosen kNotChosen[] = {
    {"vorq::MultiAccountTabBar", "exit current Account", "logs the agent out, which ends the window the table runs in"},
    {"vorq::SystemTrayIcon", "Quit", "ends the program the table runs in"},
};

bool notChosen(const QString& text)
{
    for (const NotChosen& entry : kNotChosen)
        if (text == QCoreApplication::translate(entry.context, entry.source))
            return true;
    return false;
}

// The windows of the program that take the keyboard, as the session keys count them.
QList<QWidget*> openWindows()
{
    QList<QWidget*> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (UiUtils::takesKeyboard(top))
            open << top;
    return open;
}

QString nameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        name += QLatin1Char(' ') + button->text();
    return name;
}

// A key as the agent presses it: to the open popup, else to the focused control of the
// window that has the keyboard, from which it goes up to its window as Qt hands it on.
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

class SessionKeysTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        if (qEnvironmentVariableIntValue("VORQ_UI_TRAY") == 1) {
            ASSERT_TRUE(testsupport::pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000))
                << "no tray on the desktop";
            ASSERT_TRUE(testsupport::pumpUntil(
                [] {
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (top->inherits("QSystemTrayIconSys") && top->isVisible())
                            return true;
                    return false;
                },
                15000))
                << "the program's icon is not in the tray";
        }
        if (m_away) {
            // The agent in another window from the login on: the keyboard went to the
            // screen's first control for want of the list, and the first customers come and
            // one opens while the window is behind. The new-feature notes, due when no
            // earlier case of the process saw them go, would take the keyboard later.
            ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
            ASSERT_TRUE(testsupport::pumpUntil([this] {
                return QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget());
            }));
            elsewhere = std::make_unique<QWidget>();
            elsewhere->setWindowTitle(QStringLiteral("Another program"));
            elsewhere->show();
            elsewhere->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(elsewhere.get()));
        }
        ASSERT_TRUE(customersWrite({"keys1", "keys2", "keys3"}));
        ASSERT_TRUE(openConsultation("keys1"));
        if (m_away) {
            ASSERT_TRUE(testsupport::pumpUntil([this] { return window->focusWidget() == input(); }))
                << "the open chat's box takes the keyboard as the window is behind";
            elsewhere.reset();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
        }
        ASSERT_TRUE(atTheBox());
    }

    void TearDown() override
    {
        TransferDialog::closeDialog();
        AssembledWindowTest::TearDown();
    }

    // Null once the window is gone.
    ReceptionEditBoxWidget* editBox() const { return window ? window->findChild<ReceptionEditBoxWidget*>() : nullptr; }
    TextEdit* input() const
    {
        ReceptionEditBoxWidget* box = editBox();
        return box ? box->textEdit() : nullptr;
    }
    int consultationCount() const { return consultations() ? consultations()->onlineTree()->nodeCount() : -1; }
    static QString openCustomer() { return fromCore<&VORQCore::sessionService>()->receptionSessionID(); }

    // The reception screen in front, a consultation open, the caret in its empty input box.
    // Fails, touching nothing of it, once the main window is gone: a step before ended the
    // account, and every step after would read the freed window.
    [[nodiscard]] ::testing::AssertionResult atTheBox()
    {
        const auto failed = [this](const char* what) {
            return ::testing::AssertionFailure() << (window ? what : "the main window is gone");
        };
        if (!window)
            return failed("the main window is gone");
        // All but the main window and the tray icon's, which stays as on the agent's desktop.
        for (QWidget* open : QApplication::topLevelWidgets())
            if (open != window && open->isVisible() && !open->inherits("QSystemTrayIconSys"))
                open->close();
        auto* container = window ? window->findChild<ReceptionContainerWidget*>() : nullptr;
        if (!container)
            return failed("no reception screen in the main window");
        if (QWidget* reception = window->findChild<QWidget*>(QStringLiteral("LeftbarReception")))
            if (!container->isVisible())
                QTest::mouseClick(reception, Qt::LeftButton);
        // The consultations' tab, after the consulted or group tab.
        if (window && (!consultations() || !consultations()->isVisible()))
            if (QWidget* tab = window->findChild<QAbstractButton*>(QStringLiteral("Consulting")))
                QTest::mouseClick(tab, Qt::LeftButton);
        testsupport::pumpUntil([this] { return !window || (consultations() && consultations()->isVisible()); }, 3000);
        if (!consultations())
            return failed("no consultation list in the main window");
        if (consultationCount() < 2)
            customersWrite({"keys" + std::to_string(++m_written)});
        if (!consultations())
            return failed("no consultation list in the main window");
        TreeWidget* tree = consultations()->onlineTree();
        if (openCustomer().isEmpty() || !tree->node(QStringList{openCustomer()}))
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualRect(tree->model()->index(0, 0)).center());
        testsupport::pumpUntil([this] { return !window || (!openCustomer().isEmpty() && input() && input()->isVisible()); }, 3000);
        if (!input())
            return failed("no input box in the main window");
        window->activateWindow();
        input()->clear();
        input()->setFocus(Qt::MouseFocusReason);
        testsupport::pumpUntil([this] { return !window || QApplication::focusWidget() == input(); }, 2000);
        return window ? ::testing::AssertionSuccess() : failed("the main window is gone");
    }

    // What one Escape did to what the control opened.
    struct Row
    {
        QString control;
        QString opened;
        bool closed = false;
        int countBefore = 0, countAfter = 0;
        QString customerBefore, customerAfter;
        QString focusBefore, focusAfter;
        // The entries of the menu it opened.
        QStringList entries;
        // The question Escape raised before it closed what was open.
        QString asked;
    };

    // Clicks the control as the agent does (on what holds a part that lets the mouse
    // through); once something of the program opens over the window, presses Escape once.
    // Empty `opened` when the click opened nothing within `opensWithinMs`.
    Row escapeWhatItOpens(QWidget* control, int entry = -1, int opensWithinMs = 1000)
    {
        Row row;
        row.control = nameOf(control);
        QWidget* target = control;
        QPoint at = control->rect().center();
        while (target->testAttribute(Qt::WA_TransparentForMouseEvents) && target->parentWidget()) {
            at = target->mapToParent(at);
            target = target->parentWidget();
        }
        // A click gives the focus to the first of the control and what holds it that takes
        // the focus on a click; the focus comes back there.
        QPointer<QWidget> expected = QApplication::focusWidget();
        for (QWidget* up = target; up; up = up->isWindow() ? nullptr : up->parentWidget())
            if (up->isEnabled() && (up->focusPolicy() & Qt::ClickFocus)) {
                expected = up;
                break;
            }
        const QList<QWidget*> before = openWindows();
        QList<QPointer<QWidget>> asked;
        // A window that came up over what the control opened.
        const auto newest = [&before, &asked](QWidget* under) -> QWidget* {
            for (QWidget* open : openWindows())
                if (open != under && !before.contains(open) && !asked.contains(open))
                    return open;
            return nullptr;
        };
        const auto opened = [before]() -> QWidget* {
            if (QWidget* popup = QApplication::activePopupWidget())
                return popup;
            for (QWidget* open : openWindows())
                if (!before.contains(open))
                    return open;
            return nullptr;
        };
        auto state = std::make_shared<int>(0); // 0 waiting, 1 pressed, 2 gone
        QPointer<QWidget> seen;
        QPointer<QMenu> chosenFrom;
        QTimer watch;
        watch.setInterval(20);
        int settle = 0;
        int waited = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* now = opened();
            // The menu the control opened: its entry is chosen, and what that opens is the row's.
            if (auto* menu = qobject_cast<QMenu*>(now); menu && entry >= 0 && *state == 0) {
                if (chosenFrom)
                    return;
                const QList<QAction*> entries = entriesOf(menu);
                if (entry >= entries.size()) {
                    menu->close();
                    return;
                }
                chosenFrom = menu;
                QAction* action = entries.at(entry);
                row.control += QStringLiteral(" > ") + action->text();
                QTimer::singleShot(0, menu, [menu, action] {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                });
                return;
            }
            if (*state == 0 && now && entry < 0 && row.entries.isEmpty())
                if (auto* menu = qobject_cast<QMenu*>(now))
                    for (QAction* action : entriesOf(menu))
                        row.entries << action->text();
            if (*state == 0 && now) {
                // Once it has settled and has the keyboard, as the agent sees it come up: what
                // takes the keyboard a while after it shows (a window manager activates it in
                // its own time) has it; one that never takes it is pressed on after 2 s.
                const bool holds = QApplication::activePopupWidget() == now || QApplication::activeWindow() == now;
                if (++settle < 10 || (!holds && settle < 100))
                    return;
                seen = now;
                row.opened = nameOf(now);
                row.countBefore = consultationCount();
                row.customerBefore = openCustomer();
                row.focusBefore = nameOf(QApplication::focusWidget());
                *state = 1;
                // Pressed from a timer of its own: what the key starts may run a loop of its own.
                QTimer::singleShot(0, [] { pressKey(Qt::Key_Escape); });
            } else if (*state == 1 && (!seen || !seen->isVisible())) {
                *state = 2;
            } else if (QWidget* question = *state == 1 ? newest(seen) : nullptr; question && !asked.contains(question)) {
                now = question;
                // Escape asked first whether to leave (what the agent wrote would be lost):
                // the question took the keyboard, and its confirm leaves.
                asked << now;
                row.asked = nameOf(now);
                if (auto* confirm = now->findChild<QAbstractButton*>(QStringLiteral("confirmBtn"))) {
                    const QPointer<QAbstractButton> button(confirm);
                    QTimer::singleShot(0, [button] {
                        if (button)
                            button->click();
                    });
                }
            } else if (*state == 1 && ++waited > 75) {
                // Still open: hidden here, so that a loop of its own ends and the table goes on.
                *state = 3;
                for (QWidget* open : openWindows())
                    if (!before.contains(open))
                        open->hide();
            }
        });
        watch.start();
        QTimer::singleShot(0, target, [target, at] { QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at); });
        testsupport::pumpUntil([&] { return *state != 0; }, opensWithinMs);
        if (*state == 1)
            testsupport::pumpUntil([&] { return *state >= 2; }, 3000);
        watch.stop();
        row.closed = *state == 2;
        // Whatever stayed is closed, so that the next control starts from the box.
        for (int attempt = 0; attempt < 5 && QApplication::activePopupWidget(); ++attempt)
            QApplication::activePopupWidget()->close();
        testsupport::pumpFor(150);
        row.countAfter = consultationCount();
        row.customerAfter = openCustomer();
        row.focusAfter = nameOf(QApplication::focusWidget());
        if (row.opened.isEmpty())
            return row;
        if (row.closed && expected)
            testsupport::pumpUntil([&] { return QApplication::focusWidget() == expected.data(); }, 1000);
        row.focusAfter = nameOf(QApplication::focusWidget());
        row.focusBefore = nameOf(expected.data());
        return row;
    }

    // The entries of a menu that do something of their own (not the ones that end the
    // program or the account, not the ones that open a further menu).
    static QList<QAction*> entriesOf(QMenu* menu)
    {
        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !action->menu()
                && !notChosen(action->text()))
                entries << action;
        return entries;
    }

    // The visible, enabled buttons and tab bars under the widget.
    static QList<QPointer<QWidget>> controlsOf(QWidget* area)
    {
        QList<QPointer<QWidget>> controls;
        for (QWidget* widget : area->findChildren<QWidget*>())
            if (widget->isVisible() && widget->isEnabled() && qobject_cast<QAbstractButton*>(widget)
                && !kNotClicked.count(widget->objectName()))
                controls << widget;
        return controls;
    }

    int m_written = 3;
    // Whether the agent is in another window as the first customers come (SetUp).
    bool m_away = false;
    std::unique_ptr<QWidget> elsewhere;
};

class SessionKeysAwayTest : public SessionKeysTest
{
protected:
    void SetUp() override
    {
        m_away = true;
        SessionKeysTest::SetUp();
    }
};

// Every control of the reception screen, the title area and the left bar, clicked in turn:
// what it opens closes on one Escape, that Escape leaves the consultations and the open
// customer as they were, and the keyboard is back where it was.
TEST_F(SessionKeysTest, EscapeClosesWhatEveryControlOpensAndKeepsTheConsultation)
{
    ReceptionContainerWidget* reception = window->findChild<ReceptionContainerWidget*>();
    ASSERT_NE(reception, nullptr);
    QStringList faults, table;
    int opened = 0;
    const auto check = [&](const Row& row) {
        if (row.opened.isEmpty())
            return;
        ++opened;
        table << row.control + QStringLiteral(" > ") + row.opened
                     + (row.asked.isEmpty() ? QString() : QStringLiteral(" (asked: %1)").arg(row.asked));
        if (!row.closed)
            faults << row.control + QStringLiteral(": Escape left ") + row.opened + QStringLiteral(" open");
        if (row.countAfter != row.countBefore || row.customerAfter != row.customerBefore)
            faults << row.control + QStringLiteral(": Escape in ") + row.opened
                          + QStringLiteral(" took the consultation away (%1 -> %2 open, %3 -> %4)")
                                .arg(row.countBefore)
                                .arg(row.countAfter)
                                .arg(row.customerBefore, row.customerAfter);
        if (row.closed && row.focusAfter != row.focusBefore)
            faults << row.control + QStringLiteral(": after ") + row.opened + QStringLiteral(" the focus is on ")
                          + row.focusAfter + QStringLiteral(", not ") + row.focusBefore;
    };
    // What the table did last, named when the window is gone: it may go a while after.
    QString last = QStringLiteral("the start");
    const QList<QPointer<QWidget>> areas{reception, window->tabBar(), window->leftBar()};
    for (const QPointer<QWidget>& area : areas) {
        ASSERT_FALSE(area.isNull()) << "the main window went after " << last.toStdString();
        for (const QPointer<QWidget>& control : controlsOf(area)) {
            ASSERT_TRUE(atTheBox()) << "after " << last.toStdString();
            if (!control || !control->isVisible() || !control->isEnabled())
                continue;
            qDebug().noquote() << "clicking" << nameOf(control);
            const Row first = escapeWhatItOpens(control);
            last = first.control;
            ASSERT_FALSE(window.isNull()) << "the main window went after " << last.toStdString();
            QList<Row> rows{first};
            // What each entry of the menu it opens opens in turn.
            for (int entry = 0; entry < first.entries.size(); ++entry) {
                ASSERT_TRUE(atTheBox()) << "after " << last.toStdString();
                if (control && control->isVisible()) {
                    rows << escapeWhatItOpens(control, entry);
                    last = rows.last().control;
                }
                ASSERT_FALSE(window.isNull()) << "the main window went after " << last.toStdString();
            }
            for (const Row& row : rows)
                check(row);
        }
    }
    ASSERT_TRUE(atTheBox()) << "after " << last.toStdString();
    qDebug().noquote() << "opened and closed:\n  " + table.join(QStringLiteral("\n  "));
    EXPECT_GE(opened, 10) << "the screen's controls open their popups, dialogs and menus";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// Where the keyboard went at the login for want of the list (the agent's head) is no longer
// a stand-in once the keyboard has left it: the agent back from another window clicks the
// head, and Escape in the personal data gives the keyboard back to the head, not to the box.
TEST_F(SessionKeysAwayTest, EscapeInThePersonalDataGivesTheKeyboardBackToTheHead)
{
    QWidget* head = nullptr;
    for (QWidget* control : window->findChild<ReceptionContainerWidget*>()->findChildren<QWidget*>(QStringLiteral("HeadButton")))
        if (control->isVisible())
            head = control;
    ASSERT_NE(head, nullptr);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(atTheBox());
        // A dialog known to open: the time it may take to settle and take the keyboard.
        const Row row = escapeWhatItOpens(head, -1, 4000);
        EXPECT_EQ(row.opened.toStdString(), "vorq::PersonalDataDialog");
        EXPECT_TRUE(row.closed) << "Escape closes the personal data";
        EXPECT_EQ(row.focusAfter.toStdString(), row.focusBefore.toStdString()) << "round " << round;
    }
}

// The row's own menu and the transfer list opened by its key are closed by Escape the same.
TEST_F(SessionKeysTest, EscapeClosesTheRowsMenuAndTheTransferListAndStopsThere)
{
    const int count = consultationCount();
    const QString customer = openCustomer();
    TreeWidget* tree = consultations()->onlineTree();

    // The transfer list, by its key from the input box.
    QTest::keyClick(input(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::pumpUntil([] { return TransferDialog::openDialog() && TransferDialog::openDialog()->isVisible(); }));
    EXPECT_TRUE(testsupport::pumpUntil([] { return QApplication::activeWindow() == TransferDialog::openDialog(); }))
        << "the transfer list takes the keyboard";
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::pumpUntil([] { return !TransferDialog::openDialog() || !TransferDialog::openDialog()->isVisible(); }))
        << "Escape closes the transfer list";
    EXPECT_TRUE(testsupport::pumpUntil([this] { return QApplication::focusWidget() == input(); }, 2000))
        << "the caret is back in the box, not on " << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(consultationCount(), count);
    EXPECT_EQ(openCustomer(), customer);

    // The row's menu: Escape closes it, and the key's release on the list does not end the
    // consultation either.
    auto menuSeen = std::make_shared<bool>(false);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [menuSeen] {
        if (!*menuSeen && qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            *menuSeen = true;
            pressKey(Qt::Key_Escape);
        }
    });
    watch.start(20);
    QTimer::singleShot(0, tree, [this, tree] {
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, rowRect("keys1").center());
    });
    ASSERT_TRUE(testsupport::pumpUntil([menuSeen] { return *menuSeen; }));
    EXPECT_TRUE(testsupport::pumpUntil([] { return !QApplication::activePopupWidget(); })) << "Escape closes the menu";
    testsupport::pumpFor(300);
    EXPECT_EQ(consultationCount(), count);
    EXPECT_EQ(openCustomer(), customer);
}

// A row's menu opened and closed over another customer's row: the highlight is the open
// chat's again, and Escape in the list, then in the empty input box, ends the open
// consultation each time, never the row whose menu was opened.
TEST_F(SessionKeysTest, EscapeAfterAnotherRowsMenuEndsTheOpenConsultation)
{
    TreeWidget* tree = consultations()->onlineTree();
    // The menu of the row with the key, opened by a right click and closed by Escape.
    const auto menuOver = [tree](const QString& key) {
        QRect row;
        for (int at = 0; at < tree->nodeCount(); ++at)
            if (tree->node(at)->nodeKey() == key)
                row = tree->visualRect(tree->model()->index(at, 0));
        if (!row.isValid())
            return false;
        auto seen = std::make_shared<bool>(false);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [seen] {
            if (!*seen && qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                *seen = true;
                pressKey(Qt::Key_Escape);
            }
        });
        watch.start(20);
        QTimer::singleShot(0, tree, [tree, row] {
            QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
        });
        return testsupport::pumpUntil([seen] { return *seen; })
               && testsupport::pumpUntil([] { return !QApplication::activePopupWidget(); });
    };
    for (const bool fromTheBox : {false, true}) {
        // The list takes one ending in 200 ms (ConsultingWidget's debounce).
        if (fromTheBox)
            testsupport::pumpFor(250);
        ASSERT_TRUE(atTheBox());
        const QString open = openCustomer();
        QString other;
        for (int at = 0; at < tree->nodeCount() && other.isEmpty(); ++at)
            if (tree->node(at)->nodeKey() != open)
                other = tree->node(at)->nodeKey();
        ASSERT_FALSE(other.isEmpty()) << "a second customer listed";
        ASSERT_TRUE(menuOver(other));
        EXPECT_EQ(tree->currentNode() ? tree->currentNode()->nodeKey() : QString(), open)
            << "the highlight is the open chat's once the menu closed";
        if (fromTheBox) {
            input()->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::focusWidget() == input(); }));
        } else {
            // The closed menu may hand the activation back after this step (1 run in 20 under the
            // sanitizers): the agent's Tab is in the main window.
            tree->window()->activateWindow();
            tree->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }));
        }
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !tree->node(QStringList{open}); }))
            << (fromTheBox ? "from the box" : "in the list") << ": the open consultation is still listed";
        EXPECT_TRUE(tree->node(QStringList{other})) << (fromTheBox ? "from the box" : "in the list")
                                                    << ": Escape ended the consultation whose menu was opened";
    }
}

// The reception's search by keys: a Tab through the box opens no popup; the text typed opens
// it once; Down walks to cust1's result, and Return opens cust1's chat with the keyboard in
// its box; so too for the customer of the order found. Escape with the popup shown closes it and keeps the box and its text,
// and ends no consultation. The popup never takes the keyboard, which a window system keeps
// to: the offscreen platform activates every window it shows, so the case runs under the
// window manager only (the entry vorq_ui_session_keys_tray_windows).
TEST_F(SessionKeysTest, TheReceptionSearchResultsAreWalkedByKeysAndEscapeClosesThem)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the offscreen platform gives the popup the keyboard as it shows";
    ASSERT_TRUE(customersWrite({"cust1"}));
    auto* top = window->findChild<ReceptionCenterTop*>();
    ASSERT_NE(top, nullptr);
    auto* field = top->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(field, nullptr);
    const QString cust1 = agent::consultationInfo("cust1").sessionID;
    const auto popupShown = [top] { return top->searchPopup() && top->searchPopup()->isVisible(); };
    // The customers' section of the results, once it lists cust1.
    const auto cust1Found = [top] {
        SearchPopupWidget* popup = top->searchPopup();
        SearchAllItem* customers = popup ? popup->allResults()->section(3) : nullptr;
        if (!customers || !customers->isVisible())
            return false;
        TreeWidget* rows = customers->resultTree();
        for (int at = 0; at < rows->nodeCount(); ++at)
            if (static_cast<const QSearchInfo*>(rows->node(at)->userData)->pin == QLatin1String("cust1"))
                return true;
        return false;
    };
    // Escape; Down and Return on cust1's row; Down and Return on the order's row, whose
    // customer the search finds by the order.
    for (const int pass : {0, 1, 2}) {
        const bool escape = pass == 0;
        const int section = pass == 2 ? 6 : 3;
        const QString wanted = pass == 2 ? QStringLiteral("order-cust") : QStringLiteral("cust1");
        SCOPED_TRACE(escape ? "Escape" : pass == 1 ? "Down and Return on a customer" : "Down and Return on an order");
        ASSERT_TRUE(atTheBox());
        // The box holds text, reported as the agent left it.
        auto reported = std::make_shared<QString>();
        const QMetaObject::Connection report = QObject::connect(
            top->searchFrame(), &SearchFrame::sigTextChanged, [reported](const QString& text) { *reported = text; });
        field->setText(QStringLiteral("cu"));
        ASSERT_TRUE(testsupport::pumpUntil([reported] { return *reported == QLatin1String("cu"); }));
        QObject::disconnect(report);
        // Tab goes through it and opens nothing.
        ASSERT_GE(keywalk::tabTo(field, 120), 0) << "Tab never reaches the box";
        testsupport::pumpFor(300);
        EXPECT_FALSE(popupShown()) << "a Tab into the box opened the popup";
        ASSERT_EQ(QApplication::focusWidget(), field) << "the keyboard went to " << nameOf(QApplication::focusWidget()).toStdString();
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("st"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return popupShown() && cust1Found(); }, 10000))
            << "the popup " << (popupShown() ? "lists no cust1: " : top->searchPopup() ? "is hidden" : "is not made")
            << ", the box " << (field->hasFocus() ? "has" : "has not") << " the keyboard: " << [&] {
                   QStringList seen;
                   if (SearchPopupWidget* popup = top->searchPopup())
                       for (SearchAllItem* section : popup->allResults()->sections())
                           if (section->isVisible())
                               for (int at = 0; at < section->resultTree()->nodeCount(); ++at)
                                   seen << QString::number(section->typeId()) + QLatin1Char(':')
                                               + static_cast<const QSearchInfo*>(section->resultTree()->node(at)->userData)->pin;
                   return seen.join(QLatin1Char(' ')).toStdString();
               }();
        const QString open = openCustomer();
        const int count = consultationCount();
        if (escape) {
            keywalk::press(Qt::Key_Escape);
            EXPECT_TRUE(testsupport::pumpUntil([&] { return !popupShown(); })) << "Escape left the popup open";
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->text(), QStringLiteral("cust"));
            EXPECT_EQ(openCustomer(), open);
            EXPECT_EQ(consultationCount(), count) << "Escape in the box ended a consultation";
            continue;
        }
        if (section == 6) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return top->searchPopup()->allResults()->section(6)->isVisible(); }))
                << "the order match did not come";
        }
        TreeWidget* rows = top->searchPopup()->allResults()->section(section)->resultTree();
        const auto onWanted = [&] {
            return rows->currentNode() && static_cast<const QSearchInfo*>(rows->currentNode()->userData)->pin == wanted;
        };
        // Down from the box through the results, section after section, to the wanted row.
        for (int down = 0; down < 12 && !onWanted(); ++down)
            keywalk::press(Qt::Key_Down);
        ASSERT_TRUE(onWanted()) << "Down did not reach " << wanted.toStdString();
        keywalk::press(Qt::Key_Return);
        // A consultation's key begins with its customer's pin.
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return (pass == 1 ? openCustomer() == cust1 : openCustomer().startsWith(wanted + QLatin1Char(':')))
                   && input()->isVisible() && QApplication::focusWidget() == input();
        })) << "open " << openCustomer().toStdString() << " (wanted " << wanted.toStdString() << "), the keyboard on "
            << nameOf(QApplication::focusWidget()).toStdString();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
        EXPECT_EQ(input()->toPlainText(), QStringLiteral("z")) << "the letter typed landed in the box";
        input()->clear();
    }
}

// A click on another waiting row opens that customer's chat and the keyboard stays in the
// input box all the while: the list never takes it (a list that took it on the press would
// hide the caret and show it again with the chat), and a letter typed after lands in the box.
TEST_F(SessionKeysTest, AClickOnAWaitingRowOpensItsChatWithTheKeyboardLeftInTheBox)
{
    ASSERT_TRUE(atTheBox());
    TreeWidget* tree = consultations()->onlineTree();
    const QString before = openCustomer();
    QModelIndex other;
    for (int row = 0; row < tree->model()->rowCount() && !other.isValid(); ++row) {
        const QModelIndex at = tree->model()->index(row, 0);
        if (tree->currentIndex() != at)
            other = at;
    }
    ASSERT_TRUE(other.isValid()) << "one waiting row besides the open one";
    int treeFocused = 0;
    // Told no more once the test's scope ends.
    QObject watching;
    QObject::connect(qApp, &QApplication::focusChanged, &watching, [&treeFocused, tree](QWidget*, QWidget* now) {
        if (now == tree)
            ++treeFocused;
    });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(other).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !window || (openCustomer() != before && !openCustomer().isEmpty()); }))
        << "the click opened no other chat than " << before.toStdString();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return !window || QApplication::focusWidget() == input(); }))
        << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(treeFocused, 0) << "the list took the keyboard on the click";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
    EXPECT_EQ(input()->toPlainText(), QStringLiteral("z")) << "the letter typed landed in the box";
    input()->clear();
}

// Alt+W opens the customer who waited longest from wherever the keyboard is: a control of the
// reception (the list's Sort), another page (the contacts' list); the keyboard is then in
// that customer's box, and a letter typed lands there.
TEST_F(SessionKeysTest, AltWLeavesTheKeyboardInTheOpenedCustomersBox)
{
    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    const std::pair<const char*, std::function<QWidget*()>> ways[] = {
        {"from the list's Sort", [this]() -> QWidget* { return consultations()->findChild<QAbstractButton*>(QStringLiteral("SortBtn")); }},
        {"from the contacts' list", [this]() -> QWidget* {
             QWidget* contacts = window->findChild<QWidget*>(QStringLiteral("LeftbarContacts"));
             if (!contacts)
                 return nullptr;
             contacts->setFocus(Qt::TabFocusReason);
             QTest::keyClick(contacts, Qt::Key_Space);
             QTreeView* list = nullptr;
             testsupport::pumpUntil([&] {
                 for (QTreeView* tree : window->findChildren<QTreeView*>())
                     if (tree->isVisible() && !window->findChild<ReceptionContainerWidget*>()->isAncestorOf(tree))
                         list = tree;
                 return list != nullptr;
             });
             return list;
         }},
    };
    for (const auto& [name, reach] : ways) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(atTheBox());
        // Another customer than the open one waits longest: the open one was answered.
        const QString before = openCustomer();
        QWidget* from = reach();
        ASSERT_NE(from, nullptr);
        from->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::pumpUntil([from] { return QApplication::focusWidget() == from; }))
            << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
        ASSERT_TRUE(keywalk::holdKeyboard(window));
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key_W, Qt::AltModifier);
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return !openCustomer().isEmpty() && input()->isVisible() && window->focusWidget() == input();
        })) << "open " << openCustomer().toStdString() << " (before " << before.toStdString() << "), the keyboard on "
            << nameOf(window->focusWidget()).toStdString() << ", the active window "
            << nameOf(QApplication::activeWindow()).toStdString();
        // The offscreen platform activates the notices that come up meanwhile.
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::focusWidget() == input(); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
        EXPECT_EQ(input()->toPlainText(), QStringLiteral("z")) << "the letter typed landed in the box";
        input()->clear();
    }
}

// Every way into a customer's chat from outside the reception's lists: the tray's unread
// list, the new message's notice, the merged reminders, the language switched on the
// settings page with the reception then opened by the left bar's key, and the web layout
// left by its page's way back. When it is done the keyboard is in the opened customer's box
// and a letter typed lands there.
TEST_F(SessionKeysTest, EveryWayIntoAChatFromTheDesktopLeavesTheKeyboardInTheOpenedCustomersBox)
{
    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    SystemTrayIcon* tray = window->trayIcon();
    ASSERT_NE(tray, nullptr);
    // The agent in another program; a customer other than the open one writes.
    std::unique_ptr<QWidget> away;
    const auto writesWhileAway = [&](const std::string& pin) {
        away = std::make_unique<QWidget>();
        away->setWindowTitle(QStringLiteral("Another program"));
        away->show();
        away->activateWindow();
        if (!QTest::qWaitForWindowActive(away.get()))
            return false;
        Json::Value script(Json::objectValue);
        script["push"] = true;
        script["messages"].append(agent::customerMessage(pin, "again-" + pin + std::to_string(++m_written), "text", "again", 0));
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(script);
        return standIn().answerAs("/chat/script", request).status == 200;
    };
    struct Way
    {
        const char* name;
        // Opens a customer's chat; answers the customer it opened.
        std::function<QString()> open;
    };
    const Way ways[] = {
        {"the tray's unread list", [&]() -> QString {
             const std::string pin = "keys2";
             if (!writesWhileAway(pin))
                 return QString();
             const QString key = agent::consultationInfo(pin).sessionID;
             // The pointer rests on the icon (what its hover calls): the list of unread chats
             // comes up, and its row is clicked.
             TreeWidget* rows = nullptr;
             testsupport::pumpUntil([&] {
                 tray->showUnreadList();
                 for (QWidget* top : QApplication::topLevelWidgets())
                     if (top->inherits("vorq::TrayMessageListDialog") && top->isVisible())
                         rows = top->findChild<TreeWidget*>();
                 return rows && rows->node(QStringList{key});
             }, 10000);
             if (!rows || !rows->node(QStringList{key})) {
                 return QString();
             }
             QCursor::setPos(rows->window()->frameGeometry().center());
             for (int row = 0; row < rows->nodeCount(); ++row)
                 if (rows->node(row)->nodeKey() == key)
                     QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                                       rows->visualRect(rows->model()->index(row, 0)).center());
             return key;
         }},
        {"the new message's notice", [&]() -> QString {
             const std::string pin = "keys3";
             if (!writesWhileAway(pin))
                 return QString();
             const QString key = agent::consultationInfo(pin).sessionID;
             if (!testsupport::pumpUntil([&] {
                     TrayMessageDialog* notice = TrayMessageDialog::current();
                     return notice && notice->isVisible() && notice->shownSession().sessionID == key;
                 }, 10000))
                 return QString();
             // The notice's message clicked, as the agent does at the desktop's corner.
             TrayMessageDialog* notice = TrayMessageDialog::current();
             auto* message = notice->findChild<ClickableCard*>();
             if (!message)
                 return QString();
             QTest::mouseClick(message, Qt::LeftButton);
             return key;
         }},
        {"the merged reminders' row", [&]() -> QString {
             const std::string pin = "keys2";
             if (!writesWhileAway(pin))
                 return QString();
             const QSessionInfo consultation = agent::consultationInfo(pin);
             auto* reminder = new QMergeReminder;
             reminder->mrID = 1;
             reminder->loginApp = VORQCore::shareInstance()->currentUser().app;
             reminder->loginPin = VORQCore::shareInstance()->currentUser().pin;
             reminder->sessionType = QSessionInfo::TypeConsultation;
             reminder->sessionID = consultation.sessionID;
             reminder->appID = consultation.appID;
             reminder->pin = consultation.pin;
             reminder->venderID = consultation.venderID;
             reminder->unreadCount = 1;
             reminder->lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "again"}]})");
             MergeReminderDialog* merged = MergeReminderDialog::instance(window);
             merged->updateReminders(1, 1, {reminder}, 1);
             if (!testsupport::pumpUntil([merged] { return merged->isVisible() && merged->tree()->nodeCount() > 0; }, 5000))
                 return QString();
             TreeWidget* rows = merged->tree();
             QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                               rows->visualRect(rows->model()->index(0, 0)).center());
             return consultation.sessionID;
         }},
        {"the language switched on the settings page, then the reception's key", [&]() -> QString {
             const QString open = openCustomer();
             // The title bar's settings button, then its menu's first entry by Return.
             auto chosen = std::make_shared<bool>(false);
             uitest::whenMenu([chosen](QMenu* menu) {
                 if (!menu || menu->actions().isEmpty())
                     return;
                 menu->setActiveAction(menu->actions().first());
                 QTest::keyClick(menu, Qt::Key_Return);
                 *chosen = true;
             });
             QTest::mouseClick(window->tabBar()->findChild<QPushButton*>(QStringLiteral("Setting")), Qt::LeftButton);
             QRadioButton* english = nullptr;
             testsupport::pumpUntil([&] {
                 if (!*chosen)
                     return false;
                 english = window->findChild<QRadioButton*>(QStringLiteral("EnglishLanguage"));
                 return english && english->isVisible();
             });
             if (!english)
                 return QString();
             // The radios by their arrows: Left chooses Chinese, Right English again.
             english->setFocus(Qt::TabFocusReason);
             for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
                 const QString chosen = QLatin1String(key == Qt::Key_Left ? "ChineseLanguage" : "EnglishLanguage");
                 keywalk::press(key);
                 if (!testsupport::pumpUntil([&] {
                         auto* radio = window->findChild<QRadioButton*>(chosen);
                         return radio && radio->isVisible() && radio->isChecked() && QApplication::focusWidget() == radio;
                     }, 10000)) {
                     ADD_FAILURE() << "after the switch the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString()
                                   << ", the window's " << nameOf(window->focusWidget()).toStdString() << ", the active window "
                                   << nameOf(QApplication::activeWindow()).toStdString();
                     return QString();
                 }
             }
             QWidget* reception = window->findChild<QWidget*>(QStringLiteral("LeftbarReception"));
             if (!reception)
                 return QString();
             reception->setFocus(Qt::TabFocusReason);
             keywalk::press(Qt::Key_Space);
             return open;
         }},
        {"the web layout, as the left bar's assistant entry asks, and the page's way back", [&]() -> QString {
             const QString open = openCustomer();
             emit window->leftBar()->sigSwitchNewUI();
             // In the web layout the keyboard is in its window, on the page or the tab bar.
             if (!testsupport::pumpUntil([&] {
                     return window->isNewUI() && window->webContainer() && QApplication::focusWidget()
                            && QApplication::focusWidget()->isVisible() && window->isAncestorOf(QApplication::focusWidget());
                 }, 15000)) {
                 ADD_FAILURE() << "in the web layout the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
                 return QString();
             }
             // The page's "back to the classic version", which the page asks through the bridge.
             emit VORQCefBusiness::Instance()->SigSwitchMainUI(false, QString());
             if (!testsupport::pumpUntil([&] { return !window->isNewUI() && window->findChild<ReceptionContainerWidget*>(); }))
                 return QString();
             return open;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(atTheBox());
        const QString opened = way.open();
        ASSERT_FALSE(opened.isEmpty()) << "the way in did not come";
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return openCustomer() == opened && input()->isVisible() && window->focusWidget() == input();
        })) << "open " << openCustomer().toStdString() << " (wanted " << opened.toStdString() << "), the keyboard on "
            << nameOf(window->focusWidget()).toStdString() << ", the active window "
            << nameOf(QApplication::activeWindow()).toStdString();
        away.reset();
        MergeReminderDialog::hideDialog();
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::focusWidget() == input(); }))
            << "the keyboard on " << nameOf(QApplication::focusWidget()).toStdString();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
        EXPECT_EQ(input()->toPlainText(), QStringLiteral("z")) << "the letter typed landed in the box";
        input()->clear();
    }
}

// Every key that moves the list's current row opens that row's chat, as Up and Down do: the
// highlighted row and the open chat name the same customer after Home, End, Page Up and
// Page Down, and Escape then ends that customer only.
TEST_F(SessionKeysTest, EveryKeyThatMovesTheListsRowOpensItsChatAndEscapeEndsThatOne)
{
    TreeWidget* tree = consultations()->onlineTree();
    const auto currentKey = [tree] { return tree->currentNode() ? tree->currentNode()->nodeKey() : QString(); };
    // The row the case starts from, the other end of the list from where the key goes.
    const std::pair<Qt::Key, bool> keys[] = {
        {Qt::Key_Home, false}, {Qt::Key_End, true}, {Qt::Key_PageUp, false}, {Qt::Key_PageDown, true}};
    for (const auto& [key, fromTheTop] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_TRUE(atTheBox());
        ASSERT_GE(tree->nodeCount(), 2);
        const QString from = tree->node(fromTheTop ? 0 : tree->nodeCount() - 1)->nodeKey();
        const QString to = tree->node(fromTheTop ? tree->nodeCount() - 1 : 0)->nodeKey();
        if (openCustomer() != from)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualRect(tree->model()->index(fromTheTop ? 0 : tree->nodeCount() - 1, 0)).center());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return openCustomer() == from && currentKey() == from; }))
            << "open " << openCustomer().toStdString() << ", highlighted " << currentKey().toStdString();
        tree->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }));
        pressKey(key);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return currentKey() == to && openCustomer() == to; }))
            << "highlighted " << currentKey().toStdString() << ", open " << openCustomer().toStdString()
            << ", wanted " << to.toStdString();
        if (key != Qt::Key_PageDown)
            continue;
        // Escape in the list ends the customer the row and the chat show, and no other.
        const QString ends = openCustomer();
        const int before = consultationCount();
        ASSERT_EQ(QApplication::focusWidget(), tree);
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !tree->node(QStringList{ends}); }))
            << ends.toStdString() << " is still listed";
        EXPECT_EQ(consultationCount(), before - 1) << "Escape ended one consultation";
    }
    // A letter goes to the next row whose name begins with it, as the rows are heard.
    // The new-feature notes, which the offscreen platform activates as they come, go first.
    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    ASSERT_TRUE(atTheBox());
    ASSERT_GE(tree->nodeCount(), 2);
    const QString first = tree->node(0)->nodeKey();
    const QString second = tree->node(1)->nodeKey();
    if (openCustomer() != first)
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(tree->model()->index(0, 0)).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return openCustomer() == first && currentKey() == first; }));
    tree->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }));
    ASSERT_TRUE(second.startsWith(QLatin1Char('k')));
    QTest::keyClick(tree, Qt::Key_K);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return currentKey() == second && openCustomer() == second; }))
        << "the letter: highlighted " << currentKey().toStdString() << ", open " << openCustomer().toStdString()
        << ", wanted " << second.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), tree) << "the keyboard went to " << nameOf(QApplication::focusWidget()).toStdString()
;
}

// Up and Down in every tree of the window but the session lists, and the arrows and Escape a
// page forwards, move within the tree or the page: the open customer stays. In the empty
// input box they still switch and end consultations, and only while nothing else is open.
TEST_F(SessionKeysTest, TheArrowsInATreeOrAPageKeepTheCustomerAndTheBoxStillSwitches)
{
    const QString customer = openCustomer();
    const int count = consultationCount();
    QStringList faults;
    QStringList walked;
    const auto walkTrees = [&](const QString& where) {
        for (QTreeView* tree : window->findChildren<QTreeView*>()) {
            if (!tree->isVisible() || tree == consultations()->onlineTree() || tree->parentWidget() == nullptr)
                continue;
            if (qobject_cast<TreeWidget*>(tree) && consultations()->isAncestorOf(tree))
                continue;
            tree->setFocus(Qt::TabFocusReason);
            testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }, 1000);
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape}) {
                pressKey(key);
                testsupport::pumpFor(50);
            }
            testsupport::pumpFor(200);
            walked << where + QLatin1Char('/') + nameOf(tree);
            if (openCustomer() != customer || consultationCount() != count)
                faults << where + QStringLiteral(": the arrows in ") + nameOf(tree) + QStringLiteral(" switched the customer");
            if (QApplication::focusWidget() != tree)
                faults << where + QStringLiteral(": the arrows in ") + nameOf(tree) + QStringLiteral(" moved the focus to ")
                              + nameOf(QApplication::focusWidget());
        }
    };
    walkTrees(QStringLiteral("reception"));
    // The other pages of the left bar and their trees; the reception screen is still there behind them.
    for (const char* name : {"LeftbarContacts", "LeftbarChat", "LeftbarApp", "LeftbarData", "LeftbarTodo"}) {
        QWidget* tab = window->findChild<QWidget*>(QString::fromLatin1(name));
        if (!tab || !tab->isVisible())
            continue;
        QTest::mouseClick(tab, Qt::LeftButton);
        testsupport::pumpFor(300);
        walkTrees(QString::fromLatin1(name));
    }
    ASSERT_TRUE(atTheBox());
    // What a page forwards: its arrows and its Escape, as virtual-key codes.
    for (uint code : {0x28u, 0x26u, 0x1Bu}) {
        VORQBrowser::Instance()->SendWebKeyEvent(code, 0);
        testsupport::pumpFor(100);
    }
    if (openCustomer() != customer || consultationCount() != count)
        faults << QStringLiteral("a key a page forwarded switched or ended the consultation");
    qDebug().noquote() << "walked:\n  " + walked.join(QStringLiteral("\n  "));
    EXPECT_GE(walked.size(), 2) << "the quick replies' and the contacts' trees at least";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();

    // In the empty box Down opens the next customer, and Escape ends the open one.
    ASSERT_TRUE(atTheBox());
    pressKey(Qt::Key_Down);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return openCustomer() != customer; })) << "Down in the empty box switches";
    ASSERT_TRUE(atTheBox());
    const QString ended = openCustomer();
    // Not while a dialog is open over the window, though the key came to the box: the chat
    // tools' settings, opened by the tool bar's button.
    QAbstractButton* tools = editBox()->findChild<QAbstractButton*>(QStringLiteral("Setting"));
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(tools, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([] { return ToolsSettingDialog::openDialog() && ToolsSettingDialog::openDialog()->isVisible(); }));
    QTest::keyClick(input(), Qt::Key_Escape);
    QTest::keyClick(input(), Qt::Key_Down);
    testsupport::pumpFor(300);
    EXPECT_EQ(openCustomer(), ended) << "Escape and Down with a dialog open end and switch nothing";
    EXPECT_EQ(consultationCount(), count);
    ToolsSettingDialog::openDialog()->close();
    testsupport::pumpFor(100);
    ASSERT_TRUE(atTheBox());
    const int before = consultationCount();
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return consultationCount() == before - 1; }))
        << "Escape in the empty box with nothing open ends the consultation";
}

// The reception screen by keys, in each language: the search fields, the list's tool bar and
// the menus a key opens, each under its control.
// The mark popup by keys: the current consultation's row menu (the Menu key) offers "Mark…",
// which opens the popup with the keyboard in it; Space on red and Escape store red.
TEST_F(SessionKeysTest, TheRowsMenuOpensTheMarkPopupWhereSpaceChoosesAColour)
{
    TreeWidget* list = consultations()->onlineTree();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->currentIndex().isValid());
    const QString entry = QCoreApplication::translate("vorq::SessionBaseDelegate", "mark");
    // Down through the menu to the entry, Return on it.
    bool chosen = false;
    int downs = 0;
    QTimer walk;
    walk.setInterval(20);
    QObject::connect(&walk, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (chosen || !menu || !menu->isVisible())
            return;
        if (menu->activeAction() && menu->activeAction()->text() == entry) {
            chosen = true;
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (++downs > 30) {
            // Round the menu and no such entry.
            menu->close();
        } else {
            QTest::keyClick(menu, Qt::Key_Down);
        }
    });
    walk.start();
    QTimer::singleShot(0, [] { keywalk::press(Qt::Key_Menu); });
    ASSERT_TRUE(testsupport::pumpUntil([] { return MarkWidget::isShowing(); }, 5000))
        << (chosen ? "the entry opened no popup" : "the row menu has no entry for the marks");
    walk.stop();
    QPointer<MarkWidget> popup = MarkWidget::instance();
    ASSERT_TRUE(testsupport::pumpUntil([popup] {
        return popup && QApplication::focusWidget() && popup->isAncestorOf(QApplication::focusWidget());
    })) << "the keyboard is not in the popup";
    auto* red = popup->findChild<MarkItemWidget*>(QStringLiteral("RedMark"));
    ASSERT_NE(red, nullptr);
    for (int press = 0; press < 30 && !red->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != red;
         ++press)
        keywalk::press(Qt::Key_Tab);
    ASSERT_TRUE(red->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == red)
        << "Tab never reached red";
    keywalk::press(Qt::Key_Space);
    keywalk::press(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !MarkWidget::isShowing();
    }));
    EXPECT_TRUE(testsupport::pumpUntil([] {
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == "set_customer_starred_flag" && packet["body"]["pin"].asString() == "keys1")
                return packet["body"]["status"].asInt() == 8;
        return false;
    }, 10000)) << "red was not stored for the customer";
}

class ReceptionByKeysTest : public testsupport::InEachLanguage, public SessionKeysTest
{
protected:
    // What `press` opens (the menu a key opened, once it shows): its place on the screen,
    // closed again; an empty place when nothing opened.
    static QRect menuOpenedBy(const std::function<void()>& press)
    {
        auto shown = std::make_shared<QRect>();
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
                *shown = menu->geometry();
                menu->close();
            }
        });
        watch.start();
        QTimer::singleShot(0, press);
        testsupport::pumpUntil([shown] { return !shown->isEmpty(); }, 3000);
        watch.stop();
        testsupport::pumpFor(100);
        return *shown;
    }
    // Whether the menu came up at the control rather than at the parked pointer: nearer the
    // control (its row) than the pointer, the screen's edges moving either as they move a menu.
    static bool besides(const QRect& menu, const QRect& control)
    {
        const auto distance = [](const QPoint& a, const QPoint& b) { return (a - b).manhattanLength(); };
        return !menu.isEmpty() && distance(menu.topLeft(), control.bottomLeft()) < distance(menu.topLeft(), kParked);
    }
    static constexpr QPoint kParked{5, 1070};
    static QRect onScreen(QWidget* widget, QRect area = QRect())
    {
        if (area.isNull())
            area = widget->rect();
        return QRect(widget->mapToGlobal(area.topLeft()), area.size());
    }
    // The pointer far from everything: a menu at the pointer would open there.
    static void parkPointer() { QCursor::setPos(kParked); }
};

// Every search field of the reception screen (the reception's search,
// the quick replies') is a Tab stop, and letters typed there land in it.
TEST_P(ReceptionByKeysTest, TheSearchFieldsAreTabStopsThatTakeTheLetters)
{
    QList<QLineEdit*> fields;
    for (SearchFrame* frame : window->findChildren<SearchFrame*>())
        if (frame->isVisible())
            fields << frame->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_GE(fields.size(), 1);
    for (QLineEdit* field : fields) {
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->placeholderText().toStdString());
        ASSERT_TRUE(atTheBox());
        ASSERT_GE(keywalk::tabTo(field, 120), 0) << "Tab never reaches the field";
        QTest::keyClicks(field, QStringLiteral("cust"));
        EXPECT_EQ(field->text(), QStringLiteral("cust"));
        field->clear();
    }
}

// The list's tool bar is in the Tab walk; Space on Sort opens its menu under it.
TEST_P(ReceptionByKeysTest, TheListsToolsAreTabStopsWhoseMenusOpenUnderThem)
{
    for (const char* name : {"SortBtn", "ClearBtn"}) {
        SCOPED_TRACE(name);
        auto* tool = consultations()->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(tool, nullptr) << "the tool is no button of the keyboard";
        ASSERT_TRUE(atTheBox());
        parkPointer();
        ASSERT_GE(keywalk::tabTo(tool, 120), 0) << "Tab never reaches the tool";
        const QRect menu = menuOpenedBy([] { keywalk::press(Qt::Key_Space); });
        EXPECT_TRUE(besides(menu, onScreen(tool))) << "menu at " << menu.x() << "," << menu.y();
    }
}

// The Sort menu opened by Space ticks the list's order at its top level: the group that holds
// it (or the wait time itself) is drawn with the tick and is checked for a reader, the others
// not; the group's own entry ticks it inside.
TEST_P(ReceptionByKeysTest, TheSortMenuTicksTheListsOrderAtItsTopLevel)
{
    auto sessions = VORQCore::shareInstance()->sessionService();
    const int kept = sessions->sortSetting();
    auto* sort = consultations()->findChild<QAbstractButton*>(QStringLiteral("SortBtn"));
    ASSERT_NE(sort, nullptr);
    const QStringList top = chinese() ? QStringList{QStringLiteral("按客户消息排序"), QStringLiteral("按接入时间排序"),
                                                    QStringLiteral("按等待时长排序")}
                                      : QStringList{QStringLiteral("By the customer's last message"),
                                                    QStringLiteral("By arrival"), QStringLiteral("By waiting time")};
    struct Case
    {
        int order;
        int ticked; // the top-level entry
        int inside; // its entry inside the group, -1 for none
    };
    const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {4, 1, 0}, {5, 1, 1}, {3, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        sessions->settingSort(c.order);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sessions->sortSetting() == c.order; }));
        ASSERT_TRUE(atTheBox());
        parkPointer();
        ASSERT_GE(keywalk::tabTo(sort, 120), 0) << "Tab never reaches Sort";
        struct Entry
        {
            QString text;
            bool checked = false;
            bool heard = false;
            bool pictured = false;
            QList<bool> inside;
        };
        auto entries = std::make_shared<QList<Entry>>();
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || !entries->isEmpty())
                return;
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(menu);
            for (int i = 0; i < menu->actions().size(); ++i) {
                QAction* action = menu->actions().at(i);
                Entry entry{action->text(), action->isChecked(),
                            heard && heard->child(i) && heard->child(i)->state().checked, !action->icon().isNull(), {}};
                if (QMenu* group = action->menu())
                    for (QAction* inner : group->actions())
                        entry.inside << inner->isChecked();
                *entries << entry;
            }
            menu->close();
        });
        watch.start();
        QTimer::singleShot(0, [] { keywalk::press(Qt::Key_Space); });
        ASSERT_TRUE(testsupport::pumpUntil([entries] { return !entries->isEmpty(); }, 3000)) << "Space opened no menu";
        watch.stop();
        testsupport::pumpFor(100);
        ASSERT_EQ(entries->size(), 3);
        for (int i = 0; i < 3; ++i) {
            const Entry& entry = entries->at(i);
            SCOPED_TRACE(entry.text.toStdString());
            EXPECT_EQ(entry.text, top.at(i));
            EXPECT_EQ(entry.checked, i == c.ticked);
            EXPECT_EQ(entry.heard, i == c.ticked) << "as a reader hears it";
            EXPECT_TRUE(entry.pictured) << "drawn without its tick or its blank";
            if (i < 2) {
                EXPECT_EQ(entry.inside, (QList<bool>{i == c.ticked && c.inside == 0, i == c.ticked && c.inside == 1}));
            }
        }
    }
    sessions->settingSort(kept);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return sessions->sortSetting() == kept; }));
}

// The main menu, the chat head's report menu and the send
// options, opened by Space with the pointer parked elsewhere, come up at their button.
TEST_P(ReceptionByKeysTest, MenusOpenedByAKeyComeUpAtTheirButton)
{
    auto* tabs = window->findChild<MultiAccountTabBar*>();
    ASSERT_NE(tabs, nullptr);
    const std::pair<const char*, QWidget*> buttons[] = {
        {"the main menu", tabs->findChild<QAbstractButton*>(QStringLiteral("Setting"))},
        {"the report menu", window->findChild<QAbstractButton*>(QStringLiteral("TipOffBtn"))},
        {"the send options", editBox()->findChild<QAbstractButton*>(QStringLiteral("SendMenuDown"))},
    };
    for (const auto& [what, button] : buttons) {
        SCOPED_TRACE(what);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(atTheBox());
        parkPointer();
        button->setFocus(Qt::TabFocusReason);
        const QRect menu = menuOpenedBy([] { keywalk::press(Qt::Key_Space); });
        EXPECT_TRUE(besides(menu, onScreen(button))) << "menu at " << menu.x() << "," << menu.y() << ", button at "
                                                     << onScreen(button).x() << "," << onScreen(button).y();
    }
}

// The current session row's menu opens by the Menu key and by Shift+F10,
// under the row, as a right click opens it at the pointer.
TEST_P(ReceptionByKeysTest, TheRowsMenuOpensByTheMenuKeyAndShiftF10UnderTheRow)
{
    TreeWidget* list = consultations()->onlineTree();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                             {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        ASSERT_TRUE(atTheBox());
        parkPointer();
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->currentIndex().isValid());
        const QRect row = onScreen(list->viewport(), list->visualRect(list->currentIndex()));
        const Qt::Key pressed = key;
        const Qt::KeyboardModifiers held = modifiers;
        const QRect menu = menuOpenedBy([pressed, held] { keywalk::press(pressed, held); });
        EXPECT_TRUE(besides(menu, row)) << "menu at " << menu.x() << "," << menu.y() << ", row at " << row.x() << ","
                                        << row.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReceptionByKeysTest,
                         ::testing::Values(testsupport::GoldenCase{96, false}, testsupport::GoldenCase{96, true}),
                         testsupport::goldenCaseName);

} // namespace sessionkeystest
