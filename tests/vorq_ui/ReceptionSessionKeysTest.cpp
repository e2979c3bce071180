// The reception's session column by the keyboard, over the main window as the program
// assembles it: the pages made at their first showing (the consulted customers, the
// customer groups) come in the Tab order right after their switches, where they are laid
// out, and the customer group's row opens its chat by its key. Over the core logged in on
// the stand-in, with customer groups synced at the login.
#include "AssembledWindow.h"

#include "ContactsStandIn.h"
#include "common/ParsedJson.h"
#include "common/StandIn.h"
#include "vorq_ui/group/GroupDetailWidget.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui/reception/session/GroupSessionList.h"
#include "vorq_ui/reception/session/ReceptionSessionTop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStackedWidget>
#include <QTest>

using namespace vorq;

namespace receptionsessionkeystest {

QString nameOf(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
                  : QStringLiteral("nothing");
}

class ReceptionSessionKeysTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        // The groups' labels the core asked once the seed was made: a login after it synced them.
        auto asked = std::make_shared<std::size_t>(0);
        setUpSeeded(
            [asked](testsupport::UiWorkbench& made) {
                // The login's start-up pull comes within the set-up when an earlier case of the
                // process logged in first: its exam would come over the window, and the new-feature
                // notes wait behind it.
                if (!testsupport::scriptExamPassed(made.server))
                    return std::string("the stand-in took no exam script");
                *asked = contactstest::receivedOf(made.server, "get_labels");
                contactstest::post(made.server, "/session/script", testsupport::parsed(R"({"clear": true,
                "sessions": [
                  {"sessionId": "g41", "sessionType": 2, "gid": "g41", "uid": {"app": "im.customer"},
                   "timestamp": 1736071000000},
                  {"sessionId": "g42", "sessionType": 2, "gid": "g42", "uid": {"app": "im.customer"},
                   "timestamp": 1736070000000}]})"));
                contactstest::post(made.server, "/group/script", testsupport::parsed(R"({"clear": true,
                "labels": [{"labelId": "1", "name": "My groups", "seq": 1}],
                "groups": [{"gid": "g41", "name": "Loyal buyers", "flag": 3, "labelId": "1"},
                           {"gid": "g42", "name": "Returns desk", "flag": 3, "labelId": "1"}]})"));
                return std::string();
            },
            [asked] { return contactstest::receivedOf(standIn(), "get_labels") > *asked; });
        if (HasFatalFailure())
            return;
        // The customer groups' chats earlier cases of the process stored (a join, a group's
        // messages) stay over a login: all but the two seeded ones go before the page lists them.
        takeOutOfList(
            4, TakeOut::Remove,
            [](const QSessionInfo& session) {
                return session.sessionID == QLatin1String("g41") || session.sessionID == QLatin1String("g42");
            },
            "chats of other groups");
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
        top = window->findChild<ReceptionSessionTop*>();
        ASSERT_NE(top, nullptr);
    }

    // One key to the control that has the keyboard; where the keyboard is after it.
    static QWidget* press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* before = QApplication::focusWidget();
        if (before)
            QTest::keyClick(before, key, modifiers);
        testsupport::pumpUntil([before] { return QApplication::focusWidget() != before; }, 300);
        return QApplication::focusWidget();
    }

    // The page the column shows.
    QWidget* shownPage() const
    {
        auto* pages = qobject_cast<QStackedWidget*>(top->parentWidget()->findChild<QStackedWidget*>());
        return pages ? pages->currentWidget() : nullptr;
    }

    // The keyboard on the switch of the current consultations, the page shown.
    bool atTheSwitches()
    {
        QAbstractButton* consulting = top->switchButton(QStringLiteral("Consulting"));
        if (!consulting)
            return false;
        consulting->setFocus(Qt::TabFocusReason);
        return testsupport::pumpUntil([consulting] { return consulting->hasFocus(); });
    }

    // From the switches by Right to the groups' page and by Tab into its list of two
    // groups; the list, or null with the step that failed.
    TreeWidget* groupsByKeys()
    {
        if (!atTheSwitches())
            return nullptr;
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        if (!testsupport::pumpUntil([&] { return qobject_cast<GroupSessionList*>(shownPage()) != nullptr; })) {
            ADD_FAILURE() << "the groups' page did not show";
            return nullptr;
        }
        TreeWidget* groups = qobject_cast<GroupSessionList*>(shownPage())->tree();
        if (!testsupport::pumpUntil([groups] { return groups->nodeCount() == 2; }, 10000)) {
            ADD_FAILURE() << "the page lists " << groups->nodeCount() << " groups";
            return nullptr;
        }
        if (press(Qt::Key_Tab) != groups) {
            ADD_FAILURE() << "Tab went to " << nameOf(QApplication::focusWidget()).toStdString();
            return nullptr;
        }
        return groups;
    }

    ReceptionSessionTop* top = nullptr;
};

// Right on the switches opens the next page; one Tab then goes into that page, and
// Shift+Tab from there back to its switch.
TEST_F(ReceptionSessionKeysTest, ThePagesMadeLaterComeRightAfterTheirSwitches)
{
    struct Row
    {
        const char* page;
        int rights;
    };
    for (const Row& row : {Row{"Consulted", 1}, Row{"GroupChat", 2}}) {
        SCOPED_TRACE(row.page);
        ASSERT_TRUE(atTheSwitches());
        for (int press = 0; press < row.rights; ++press)
            this->press(Qt::Key_Right);
        QAbstractButton* pageSwitch = top->switchButton(QLatin1String(row.page));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return shownPage() && shownPage()->objectName() == QLatin1String(row.page); }))
            << "the page shown: " << nameOf(shownPage()).toStdString();
        ASSERT_EQ(QApplication::focusWidget(), pageSwitch) << nameOf(QApplication::focusWidget()).toStdString();
        // The page shows its stops once its lists came.
        const auto pageStopShown = [this] {
            for (QWidget* child : shownPage()->findChildren<QWidget*>())
                if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus))
                    return true;
            return false;
        };
        ASSERT_TRUE(testsupport::pumpUntil(pageStopShown, 10000)) << "the page shows no stop";
        QWidget* inPage = press(Qt::Key_Tab);
        EXPECT_TRUE(inPage && shownPage()->isAncestorOf(inPage))
            << "Tab from the switch went to " << nameOf(inPage).toStdString() << " in "
            << nameOf(inPage ? inPage->parentWidget() : nullptr).toStdString();
        EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), pageSwitch) << "Shift+Tab back";
    }
}

// On the groups page the keyboard reaches the first group's row by Tab and Return opens
// its chat.
TEST_F(ReceptionSessionKeysTest, ACustomerGroupsChatOpensByItsRowsKey)
{
    TreeWidget* groups = groupsByKeys();
    ASSERT_NE(groups, nullptr);
    auto sessions = fromCore<&VORQCore::sessionService>();
    ASSERT_NE(sessions->receptionSessionID(), QStringLiteral("g41"));
    QTest::keyClick(groups, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return sessions->receptionSessionID() == QStringLiteral("g41"); }, 10000))
        << "open: " << sessions->receptionSessionID().toStdString() << ", current row "
        << groups->currentIndex().row();
}

// In the group's chat its "…" opens the detail window by Return as by Space.
TEST_F(ReceptionSessionKeysTest, TheGroupChatsDetailButtonOpensItsWindowByReturnAndSpace)
{
    TreeWidget* groups = groupsByKeys();
    ASSERT_NE(groups, nullptr);
    auto sessions = fromCore<&VORQCore::sessionService>();
    QTest::keyClick(groups, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sessions->receptionSessionID() == QStringLiteral("g41"); }, 10000));
    QWidget* more = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (QWidget* button : window->findChildren<QWidget*>(QStringLiteral("GroupDetailBtn")))
            if (button->isVisible())
                more = button;
        return more != nullptr;
    }, 10000));
    const auto detail = [] {
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (qobject_cast<GroupDetailWidget*>(shown) && shown->isVisible())
                return shown;
        return static_cast<QWidget*>(nullptr);
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Space");
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
        more->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::pumpUntil([more] { return more->hasFocus(); }));
        QTest::keyClick(more, key);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return detail() != nullptr; }, 5000));
        QTest::keyClick(detail(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return detail() == nullptr; }, 5000));
    }
}

} // namespace receptionsessionkeystest
