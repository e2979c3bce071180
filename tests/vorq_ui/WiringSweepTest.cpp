// Every control the assembled main window shows does what it says: each visible, enabled
// button, tab and menu entry of the reception screen, the chat head, the input box's tool
// bar, the left bar, the title area and the tray menu is clicked in turn, and each must
// give the agent a visible answer. Over the core logged in on the stand-in.
#include "AssembledWindow.h"
#include "ControlSweep.h"

#include "common/UrlCatcher.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"

#include <QDebug>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace vorq;

namespace wiringsweeptest {

// Controls that answer nothing on purpose, by object name, with why.
const std::map<QString, const char*> kInert = {
    {QStringLiteral("SearchFrameIcon"), "the magnifier marks a search box; typing searches"},
    {QStringLiteral("Consulting"), "the tab of the page shown already"},
    {QStringLiteral("LeftbarReception"), "the reception page, shown already"},
    {QStringLiteral("MATabItem"), "the tab of the account shown already (a control since it takes the keyboard)"},
    {QStringLiteral("Sent by Enter"), "the send key in use already"},
    {QStringLiteral("Online"), "the presence the agent has already"},
    {QStringLiteral("Open the main window"), "the window is open already"},
};

// Controls the sweep leaves alone: their answer ends what the sweep runs in.
const std::map<QString, const char*> kNotClicked = {
    {QStringLiteral("LeftbarAI"), "switches to the web layout, which its own sweep covers"},
    {QStringLiteral("AddAccount"), "starts the program once more for another account; in a test that is the test program"},
    {QStringLiteral("Log out of this account"), "logs the agent out, which ends the window the sweep runs in"},
    {QStringLiteral("Quit"), "ends the program the sweep runs in"},
};

// The calculator the tool bar starts, first on PATH while it lives: one that ends at once,
// as one finding no display does, so that its answer (the warning) is the same whatever
// calculator the machine has installed.
class FailingCalculator
{
public:
    FailingCalculator()
        : m_path(qgetenv("PATH"))
    {
        QFile program(m_folder.filePath(QStringLiteral("gnome-calculator")));
        if (program.open(QIODevice::WriteOnly)) {
            program.write("#!/bin/sh\nexit 1\n");
            program.close();
            program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~FailingCalculator() { qputenv("PATH", m_path); }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

// The control's object name, else what the agent reads on it.
QString nameOf(const QWidget* control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    for (const QString& name : {control->accessibleName(), button ? button->text() : QString(), control->toolTip()})
        if (!name.isEmpty())
            return QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + name;
    return QString::fromLatin1(control->metaObject()->className());
}

class WiringSweepTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        AssembledWindowTest::SetUp();
        if (const std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService())
            m_sendKey = settings->sendShortcutKey();
    }
    // The sweep picks every entry of the send key's menu: the next case of the process sends
    // by the key this one found.
    void TearDown() override
    {
        AssembledWindowTest::TearDown();
        const std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService();
        if (!settings || m_sendKey < 0 || settings->sendShortcutKey() == m_sendKey)
            return;
        auto stored = std::make_shared<bool>(false);
        settings->setSendShortcutKey(m_sendKey, [stored](int) { *stored = true; });
        EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored; }, 10000)) << "the send key was not put back";
    }

    // The visible, enabled buttons and tab bars under the widget that a pointer can meet: one
    // of no width has nothing to click yet (the business tag of an untagged customer, drawn
    // only while the pointer is over the card or the keyboard on it).
    static QList<QWidget*> controlsOf(QWidget* area)
    {
        QList<QWidget*> controls;
        for (QWidget* widget : area->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled() || widget->rect().isEmpty())
                continue;
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QTabBar*>(widget))
                controls << widget;
        }
        return controls;
    }

    void bringBack()
    {
        if (!window->isVisible() || window->isMinimized())
            window->showMainWindow();
        if (QWidget* reception = window->findChild<QWidget*>(QStringLiteral("LeftbarReception")))
            if (reception->isVisible() && !window->findChild<ReceptionContainerWidget*>()->isVisible())
                QTest::mouseClick(reception, Qt::LeftButton);
        testsupport::pumpFor(100);
    }

    // Clicks the control, and each entry of the menu it opens; keeps what gave no answer.
    void sweep(const QString& area, QWidget* control, const QSet<QString>& restless)
    {
        const QString name = nameOf(control);
        if (kNotClicked.count(name))
            return;
        const QPointer<QWidget> alive(control);
        auto clickOnce = [alive](sweep::Closer&) {
            if (!alive || !alive->isVisible())
                return;
            if (auto* tabs = qobject_cast<QTabBar*>(alive.data())) {
                for (int tab = 0; tab < tabs->count(); ++tab)
                    if (tab != tabs->currentIndex() && tabs->isTabEnabled(tab) && tabs->isTabVisible(tab)) {
                        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
                        return;
                    }
                return;
            }
            // A part that lets the mouse through: the click lands on what holds it.
            QWidget* target = alive;
            QPoint at = alive->rect().center();
            while (target->testAttribute(Qt::WA_TransparentForMouseEvents) && target->parentWidget()) {
                at = target->mapToParent(at);
                target = target->parentWidget();
            }
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        };
        const int pagesBefore = m_outside.opened.size();
        sweep::Answer answer = sweep::watch(clickOnce, restless);
        // A page in the agent's browser.
        for (int page = pagesBefore; page < m_outside.opened.size(); ++page)
            answer.opened << QStringLiteral("browser ") + m_outside.opened.at(page).toString();
        clicked << area + QLatin1Char('/') + name;
        if (!answer.any() && !kInert.count(name))
            silent << area + QLatin1Char('/') + name;
        bringBack();
        for (int entry = 0; entry < answer.entries.size(); ++entry) {
            const QString label = area + QLatin1Char('/') + name + QStringLiteral(" > ") + answer.entries.at(entry);
            if (kNotClicked.count(answer.entries.at(entry)))
                continue;
            const sweep::Answer chosen = sweep::watch(
                [&](sweep::Closer& closer) {
                    closer.chooseEntry(entry);
                    clickOnce(closer);
                },
                restless);
            // The menu itself came up again: what the entry did is the rest.
            QStringList opened = chosen.opened;
            if (!opened.isEmpty() && opened.first().startsWith(QLatin1String("menu ")))
                opened.removeFirst();
            clicked << label;
            bool answered = !opened.isEmpty() || !chosen.changed.isEmpty();
            if (!answered) {
                // A choice the menu itself shows: its mark the next time it opens.
                bringBack();
                answered = sweep::watch(clickOnce, restless).marks != answer.marks;
            }
            if (!answered && !kInert.count(answer.entries.at(entry)))
                silent << label;
            bringBack();
        }
    }

    void sweepArea(const QString& area, QWidget* root)
    {
        ASSERT_NE(root, nullptr) << area.toStdString();
        const QSet<QString> restless = sweep::restlessLines();
        const QList<QWidget*> controls = controlsOf(root);
        EXPECT_FALSE(controls.isEmpty()) << area.toStdString();
        QList<QPointer<QWidget>> kept;
        for (QWidget* control : controls)
            kept << control;
        for (const QPointer<QWidget>& control : kept)
            if (control && control->isVisible() && control->isEnabled())
                sweep(area, control, restless);
    }

    // The tray's menu, opened as a click on the icon opens it, and each of its entries.
    void sweepTray(SystemTrayIcon* tray)
    {
        ASSERT_NE(tray, nullptr);
        const QSet<QString> restless = sweep::restlessLines();
        const auto open = [tray](sweep::Closer&) { tray->slotActivated(TrayIcon::Context); };
        const sweep::Answer menu = sweep::watch(open, restless);
        ASSERT_FALSE(menu.entries.isEmpty()) << "the tray's menu";
        for (int entry = 0; entry < menu.entries.size(); ++entry) {
            const QString& text = menu.entries.at(entry);
            if (kNotClicked.count(text))
                continue;
            const int pagesBefore = m_outside.opened.size();
            const int presenceBefore = tray->presence();
            sweep::Answer chosen = sweep::watch(
                [&](sweep::Closer& closer) {
                    closer.chooseEntry(entry);
                    open(closer);
                },
                restless);
            QStringList opened = chosen.opened;
            if (!opened.isEmpty() && opened.first().startsWith(QLatin1String("menu ")))
                opened.removeFirst();
            clicked << QStringLiteral("tray > ") + text;
            // The presence shows in the tray's own icon as well.
            bool answered = !opened.isEmpty() || !chosen.changed.isEmpty() || m_outside.opened.size() != pagesBefore
                            || tray->presence() != presenceBefore;
            // A choice the menu itself shows: its mark the next time it opens.
            if (!answered)
                answered = sweep::watch(open, restless).marks != menu.marks;
            if (!answered && !kInert.count(text))
                silent << QStringLiteral("tray > ") + text;
            bringBack();
        }
    }

    QStringList clicked;
    QStringList silent;

private:
    UrlCatcher m_outside{{QStringLiteral("http"), QStringLiteral("https")}};
    int m_sendKey = -1;
};

TEST_F(WiringSweepTest, EveryControlOfTheClassicLayoutAnswers)
{
    ASSERT_FALSE(window->isNewUI());
    const FailingCalculator calculator;
    ASSERT_TRUE(customersWrite({"sweep1", "sweep2"}));
    ASSERT_TRUE(openConsultation("sweep1"));
    testsupport::pumpFor(500);

    auto* reception = window->findChild<ReceptionContainerWidget*>();
    sweepArea(QStringLiteral("reception"), reception);
    sweepArea(QStringLiteral("title"), window->tabBar());
    sweepArea(QStringLiteral("leftbar"), window->leftBar());
    sweepTray(window->trayIcon());

    qDebug().noquote() << "clicked:" << clicked.join(QStringLiteral("\n  "));
    EXPECT_TRUE(silent.isEmpty()) << "no answer from:\n  " << silent.join(QStringLiteral("\n  ")).toStdString();
}

// The web layout, as a merchant who chose it starts: the main page in the browser engine
// under the account bar. Its reception is the page's own; the bar and the tray are the
// window's.
class MainWindowWebSweepTest : public WiringSweepTest
{
protected:
    void SetUp() override
    {
        const std::string error = startWorkbenchWithEngine("example.test");
        ASSERT_TRUE(error.empty()) << error;
        storeUIMode(1);
        WiringSweepTest::SetUp();
    }
    void TearDown() override
    {
        WiringSweepTest::TearDown();
        storeUIMode(0);
    }
    static void storeUIMode(int mode)
    {
        auto stored = std::make_shared<bool>(false);
        VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
    }
};

TEST_F(MainWindowWebSweepTest, EveryControlOfTheWebLayoutAnswers)
{
    ASSERT_TRUE(testsupport::pumpUntil([this] { return window->isNewUI(); }));
    ASSERT_NE(window->webContainer(), nullptr);
    sweepArea(QStringLiteral("title"), window->tabBar());
    sweepTray(window->trayIcon());
    EXPECT_TRUE(silent.isEmpty()) << "no answer from:\n  " << silent.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace wiringsweeptest
