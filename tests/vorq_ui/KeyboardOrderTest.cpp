// Where the keyboard starts in the program's windows and the way Tab walks them, by keys:
// the stored choice of a prompt, the checked choice of every group of the settings page,
// the control after a button that hides, and the order checks of the keyboard sweep that
// hold the rest (KeyboardSweepOrder).
#include "SettingsPanelFixture.h"

#include "common/KeyboardSweepOrder.h"
#include "common/TestSupport.h"
#include "vorq_base/OSUtils.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui/windows/QuitConfirmDialog.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <memory>

using vorq::QuitConfirmDialog;
using vorq::inner::KeyboardHandOver;

namespace {

QString named(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
           + (button ? QStringLiteral(" \"") + button->text() + QLatin1Char('"') : QString());
}

bool shownActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return testsupport::pumpUntil([window] { return QApplication::activeWindow() == window; })
           && testsupport::pumpUntil([window] {
                  return QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
              });
}

// The prompt's choice of that source text, in the interface's language.
QRadioButton* radioOf(QWidget* dialog, const char* text)
{
    const QString shown = QCoreApplication::translate("vorq::QuitConfirmDialog", text);
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->text() == shown)
            return radio;
    return nullptr;
}

class KeyboardOrderTest : public SettingsPanelTest
{
protected:
    void TearDown() override
    {
        OSUtils::setDiskSpaceProbe({});
        SettingsPanelTest::TearDown();
    }

    QWidget m_host;
};

} // namespace

// The close prompt opens on the stored choice, whichever of its two it is: Space there keeps
// it, where on the other radio it would flip what the agent chose.
TEST_F(KeyboardOrderTest, TheClosePromptStartsOnTheStoredChoice)
{
    for (const int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        QuitConfirmDialog dialog(stored, &m_host);
        ASSERT_TRUE(shownActive(&dialog));
        QRadioButton* checked = radioOf(&dialog, stored ? "Exit program" : "Minimize to the tray and keep running");
        ASSERT_NE(checked, nullptr);
        ASSERT_TRUE(checked->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), checked) << "the prompt opened on " << named(QApplication::focusWidget()).toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(checked->isChecked()) << "Space changed the stored choice";
        EXPECT_TRUE(testsupport::keyboardOrderFaults(&dialog, QStringLiteral("quit_confirm")).isEmpty())
            << testsupport::keyboardOrderFaults(&dialog, QStringLiteral("quit_confirm")).join('\n').toStdString();
        dialog.hide();
    }
}

// The sweep's order checks fail a window whose Tab chain runs against the order drawn (two
// controls left in the order they were made, the later drawn first) and one that opens on
// an unchecked choice of a group whose checked one is another, as the close prompt did.
TEST_F(KeyboardOrderTest, TheSweepFailsAChainOutOfTheDrawnOrderAndAStartOnAnUncheckedChoice)
{
    const auto faultsOf = [](QWidget* window, const char* what) {
        QStringList found;
        for (const QString& fault : testsupport::keyboardOrderFaults(window, QStringLiteral("quit_confirm")))
            if (fault.contains(QLatin1String(what)))
                found << fault;
        return found;
    };
    {
        QuitConfirmDialog dialog(0, &m_host);
        ASSERT_TRUE(shownActive(&dialog));
        EXPECT_TRUE(faultsOf(&dialog, "").isEmpty()) << faultsOf(&dialog, "").join('\n').toStdString();
        const QList<QWidget*> stops = KeyboardHandOver::drawnStops(&dialog);
        ASSERT_GE(stops.size(), 3);
        // The last two drawn, chained as if made the other way round.
        QWidget::setTabOrder(stops.at(stops.size() - 1), stops.at(stops.size() - 2));
        EXPECT_EQ(faultsOf(&dialog, "is Tab's stop after").size(), 1) << faultsOf(&dialog, "").join('\n').toStdString();
    }
    {
        QuitConfirmDialog dialog(1, &m_host);
        ASSERT_TRUE(shownActive(&dialog));
        EXPECT_TRUE(faultsOf(&dialog, "").isEmpty()) << faultsOf(&dialog, "").join('\n').toStdString();
        QRadioButton* first = radioOf(&dialog, "Minimize to the tray and keep running");
        ASSERT_NE(first, nullptr);
        // As the old hand-over did: the first radio drawn, not the stored one.
        first->setFocusPolicy(Qt::StrongFocus);
        first->setFocus(Qt::ActiveWindowFocusReason);
        EXPECT_EQ(faultsOf(&dialog, "an unchecked choice").size(), 1) << faultsOf(&dialog, "").join('\n').toStdString();
    }
}

// Tab round the whole settings page: of every choice group it meets its checked choice
// and no other, the reminder tones' groups (made without a parent and checked before they
// were shown) as the others.
TEST_F(KeyboardOrderTest, EveryChoiceGroupOfTheSettingsPageIsTabbedOnItsCheckedChoice)
{
    std::unique_ptr<vorq::SettingsPanel> panel = openPanel();
    panel->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == panel.get(); }));
    testsupport::pumpFor(300);
    QList<QButtonGroup*> groups;
    // Its choices: the navigation's buttons follow the scroll, they choose nothing.
    for (QButtonGroup* group : panel->findChildren<QButtonGroup*>()) {
        const QAbstractButton* checked = group->checkedButton();
        if (group->exclusive() && qobject_cast<const QRadioButton*>(checked) && checked->isVisible()
            && group->buttons().size() > 1)
            groups << group;
    }
    ASSERT_GE(groups.size(), 8) << "the page shows fewer choice groups than it has";
    const QList<QWidget*> stops = KeyboardHandOver::drawnStops(panel.get());
    ASSERT_FALSE(stops.isEmpty());
    stops.first()->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> met;
    for (int press = 0; press < 2 * stops.size() + 10; ++press) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        met.insert(at);
        QTest::keyClick(at, Qt::Key_Tab);
        if (QApplication::focusWidget() == stops.first())
            break;
    }
    for (QButtonGroup* group : groups) {
        QAbstractButton* checked = group->checkedButton();
        EXPECT_TRUE(met.contains(checked)) << "Tab never met the checked " << named(checked).toStdString();
        for (QAbstractButton* other : group->buttons())
            EXPECT_TRUE(other == checked || !met.contains(other))
                << "Tab met " << named(other).toStdString() << " of the group whose checked choice is "
                << named(checked).toStdString();
    }
}

// "Start check" hides as the check runs: the keyboard waits on the dialog and goes to "Check
// again" with the result, never to the close box, whose Space would close the unread result.
TEST_F(KeyboardOrderTest, AfterStartCheckTheKeyboardGoesToCheckAgainNotTheCloseBox)
{
    OSUtils::setDiskSpaceProbe([](const QString&) { return 500.0; });
    QPointer<vorq::PerformanceTesting> dialog(new vorq::PerformanceTesting(&m_host));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(shownActive(dialog));
    QPushButton* start = nullptr;
    QPushButton* again = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QCoreApplication::translate("vorq::PerformanceTesting", "Start Detection"))
            start = button;
        else if (button->text() == QCoreApplication::translate("vorq::PerformanceTesting", "Retest"))
            again = button;
    }
    ASSERT_NE(start, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), start) << "the dialog opened on " << named(QApplication::focusWidget()).toStdString();
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([again] { return again->isVisible(); }, 15000));
    EXPECT_TRUE(testsupport::pumpUntil([again] { return again->hasFocus(); }, 1000))
        << "the keyboard is on " << named(QApplication::focusWidget()).toStdString();
    dialog->close();
}
