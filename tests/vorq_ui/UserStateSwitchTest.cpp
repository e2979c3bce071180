#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <json/json.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using vorq::SuspendItemWidget;
using vorq::UserStateItemWidget;
using vorq::UserStateSwitchWidget;

namespace {

// Helpers that open a popup and address its parts by value, so the cases do not depend on layout
// or captions.
class UserStateSwitchTest : public WorkbenchTest
{
protected:
    // The popup as the title area opens it, shown under no control.
    std::unique_ptr<UserStateSwitchWidget> open(bool showAll, bool tip, bool expand)
    {
        // The caller owns the popup. It has no parent, so it goes when the pointer leaves scope.
        auto popup = std::make_unique<UserStateSwitchWidget>(showAll, tip, nullptr, expand);
        popup->setSizeConstraint(true);
        popup->setItemSize(QSize(290, 28));
        popup->show();
        return popup;
    }

    // Finds hidden rows too, since the search goes by parentage and not visibility. Returns null
    // when no row has the value, and most callers use the result unchecked.
    static UserStateItemWidget* row(UserStateSwitchWidget& popup, int value)
    {
        for (UserStateItemWidget* r : popup.findChildren<UserStateItemWidget*>())
            if (r->stateValue() == value)
                return r;
        return nullptr;
    }

    static SuspendItemWidget* reason(UserStateSwitchWidget& popup, int value)
    {
        for (SuspendItemWidget* r : popup.findChildren<SuspendItemWidget*>())
            if (r->subStateValue() == value)
                return r;
        return nullptr;
    }

    // A release in the middle of the row's left half, clear of the expand square.
    static void choose(QWidget* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() / 4, r->height() / 2)); }

    // The checked main row's value and the checked reason's, 0 for none.
    static std::pair<int, int> checked(UserStateSwitchWidget& popup)
    {
        // Looks at the rows 1, 3 and 6 only, so a check on an all-accounts row (102 to 104) would
        // not show here. All three rows must exist, though they may be hidden.
        std::pair<int, int> result {0, 0};
        for (int value : {1, 3, 6})
            if (row(popup, value)->getSelectBtnPtr()->isChecked())
                result.first = value;
        for (SuspendItemWidget* r : popup.findChildren<SuspendItemWidget*>())
            if (r->getSelectBtnPtr()->isChecked())
                result.second = r->subStateValue();
        return result;
    }

    // Gives the values in the order the child search yields them, which the expand case compares
    // exactly. A child counts as visible only while its popup is shown, so call this on an open
    // popup.
    static std::vector<int> visibleReasons(UserStateSwitchWidget& popup)
    {
        std::vector<int> values;
        for (SuspendItemWidget* r : popup.findChildren<SuspendItemWidget*>())
            if (r->isVisible())
                values.push_back(r->subStateValue());
        return values;
    }
};

TEST_F(UserStateSwitchTest, EachChoiceReportsItsStatesChecksItsRowsAndHidesThePopup)
{
    // Suspend chosen by its main row reports the first reason, so 3 gives {3, 11}. The
    // all-accounts choices report a state but leave this popup's own check on offline: 102 reports
    // {1, 0} while {6, 0} stays checked.
    const struct
    {
        const char* name;
        int before; // a reason chosen first, 0 for none
        int chosen; // a main row's value or a reason's
        std::pair<int, int> reported;
        std::pair<int, int> checkedAfter;
    } cases[] = {
        {"suspend means the first reason", 0, 3, {3, 11}, {3, 11}},
        {"meeting", 0, 13, {3, 13}, {3, 13}},
        {"train", 0, 17, {3, 17}, {3, 17}},
        {"order supervise", 0, 14, {3, 14}, {3, 14}},
        {"meal", 0, 12, {3, 12}, {3, 12}},
        {"online after a reason", 12, 1, {1, 0}, {1, 0}},
        {"offline after a reason", 13, 6, {6, 0}, {6, 0}},
        {"all online", 0, 102, {1, 0}, {6, 0}},
        {"all suspend", 0, 103, {3, 0}, {6, 0}},
        {"all offline", 0, 104, {6, 0}, {6, 0}},
    };
    for (const auto& c : cases) {
        auto popup = open(true, false, true);
        EXPECT_EQ(checked(*popup), std::make_pair(6, 0)) << c.name << ": a new popup starts on offline";
        if (c.before) {
            // Puts a reason's check in place so the next choice has to clear it: after 12 the pair
            // is {3, 12}, and choosing 1 must leave {1, 0}. The choice hides the popup, hence the
            // show() that follows.
            choose(reason(*popup, c.before));
            popup->show();
        }
        // The spies start after the preparing choice, so the counts of one below cover the tested
        // choice alone.
        QSignalSpy changes(popup.get(), &UserStateSwitchWidget::sigUserStateChange);
        QSignalSpy hides(popup.get(), &UserStateSwitchWidget::sigHide);
        // Values 11 to 17 are reasons and all others main rows: 13 is looked up as a reason, 3 and
        // 103 as rows. The cast gives both branches one pointer type.
        QWidget* target = c.chosen >= 11 && c.chosen <= 17 ? static_cast<QWidget*>(reason(*popup, c.chosen))
                                                           : row(*popup, c.chosen);
        ASSERT_NE(target, nullptr) << c.name;
        choose(target);
        // Fatal because the next line reads the first signal's arguments, which do not exist if
        // none was sent.
        ASSERT_EQ(changes.count(), 1) << c.name;
        EXPECT_EQ(std::make_pair(changes.at(0).at(0).toInt(), changes.at(0).at(1).toInt()), c.reported) << c.name;
        EXPECT_EQ(checked(*popup), c.checkedAfter) << c.name;
        EXPECT_FALSE(popup->isVisible()) << c.name;
        EXPECT_EQ(hides.count(), 1) << c.name;
    }
}

TEST_F(UserStateSwitchTest, TheExpandSquareFoldsTheReasonsOnlyWhileItsButtonShows)
{
    {
        auto popup = open(false, false, true);
        UserStateItemWidget* suspend = row(*popup, 3);
        EXPECT_TRUE(suspend->getExpandtnPtr()->isChecked());
        // 17 stands before 14: the expected list follows the popup's order, not the numeric one.
        EXPECT_EQ(visibleReasons(*popup), (std::vector<int> {11, 12, 13, 17, 14}));
        QSignalSpy changes(popup.get(), &UserStateSwitchWidget::sigUserStateChange);
        // Taken from the row itself, so the click lands on the square whatever the row's size. The
        // second click reuses the point to unfold again.
        const QPoint square = suspend->getExpandRect().center();
        QTest::mouseClick(suspend, Qt::LeftButton, {}, square);
        EXPECT_TRUE(visibleReasons(*popup).empty());
        EXPECT_FALSE(popup->getSubStateExpandFlag());
        QTest::mouseClick(suspend, Qt::LeftButton, {}, square);
        EXPECT_EQ(visibleReasons(*popup).size(), 5u);
        EXPECT_TRUE(popup->getSubStateExpandFlag());
        // Folding is no choice: two clicks on the suspend row send no state and leave the popup
        // open.
        EXPECT_EQ(changes.count(), 0);
        EXPECT_TRUE(popup->isVisible());
    }
    {
        // The settings' popup: no expand button, so the square selects suspend.
        auto popup = open(false, false, false);
        EXPECT_TRUE(visibleReasons(*popup).empty());
        popup->showSuspendExpand(false);
        popup->showOfflineState(false);
        EXPECT_FALSE(row(*popup, 6)->isVisible());
        // Hiding the row does not move the check, and the button's checked state can be read while
        // it is hidden.
        EXPECT_EQ(checked(*popup).first, 6) << "the hidden offline row holds the check";
        for (int value : {1, 3})
            EXPECT_FALSE(row(*popup, value)->getSelectBtnPtr()->isChecked()) << value;
        QSignalSpy changes(popup.get(), &UserStateSwitchWidget::sigUserStateChange);
        UserStateItemWidget* suspend = row(*popup, 3);
        // The same spot that folded the list above now counts as a click on the row, so it reports
        // 3 with the first reason, 11.
        QTest::mouseClick(suspend, Qt::LeftButton, {}, suspend->getExpandRect().center());
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).toInt(), 3);
        EXPECT_EQ(changes.at(0).at(1).toInt(), 11);
        EXPECT_FALSE(popup->getSubStateExpandFlag());
    }
    // The all-accounts rows show only when asked for.
    auto one = open(false, false, false);
    auto all = open(true, false, false);
    for (int value : {102, 103, 104}) {
        // The rows exist in both popups and differ only in visibility; a missing row would be a
        // null pointer here.
        EXPECT_FALSE(row(*one, value)->isVisible()) << value;
        EXPECT_TRUE(row(*all, value)->isVisible()) << value;
    }
}

TEST_F(UserStateSwitchTest, HoveringARowMarksIt)
{
    auto popup = open(false, false, true);
    for (QWidget* r : {static_cast<QWidget*>(row(*popup, 1)), static_cast<QWidget*>(reason(*popup, 13))}) {
        // Enter and leave are sent straight to the widget, so the result does not depend on where
        // the real cursor is. The send returns after handling, so the property can be read at
        // once.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(r, &enter);
        EXPECT_TRUE(r->property("hovered").toBool());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(r, &leave);
        EXPECT_FALSE(r->property("hovered").toBool());
    }
}

// The waiter's offline-sync setting read again from the server, which answers these
// settings; returns once the waiter tells the state expected of them.
void storeOfflineSync(devserver::DevServer& standIn, const Json::Value& settings, int expected)
{
    Json::Value entry(Json::objectValue);
    entry["settingCode"] = "offlineSync";
    entry["settings"] = settings;
    // A scripted answer: the stand-in drops it after the case, and the later pulls of the
    // process read every setting again.
    Json::Value script(Json::objectValue);
    // Indexing creates the missing levels, and the reference lets the lines below fill the answer
    // in place inside the script.
    Json::Value& answer = script["answers"]["talloGetWaiterSettings"]["json"];
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"].append(entry);
    ASSERT_TRUE(testsupport::scriptGateway(standIn, script));
    // Shared with the callback, which may still run after the wait has timed out and this function
    // has returned. The start value -1 differs from the 0 the caller expects, so an early look
    // cannot pass.
    auto told = std::make_shared<int>(-1);
    VORQCore::shareInstance()->waiterService()->offlineSyncSetting(true, [told](int state) { *told = state; });
    ASSERT_TRUE(testsupport::pumpUntil([told, expected] { return *told == expected; }, 15000)) << *told;
}

TEST_F(UserStateSwitchTest, TheOfflineTipFollowsTheWaitersOfflineSyncSetting)
{
    auto waiter = VORQCore::shareInstance()->waiterService();
    ASSERT_NE(waiter, nullptr);
    const QString head = QStringLiteral("Online and Away are the same on every device");
    const struct
    {
        // The first two values go through the waiter's own setter, while -1 needs a scripted
        // server answer.
        int open; // 1 on, 0 off, -1 a stored text that is no object
        const char* tail;
        const char* link;
    } cases[] = {{1, "; Offline too", "Change"},
                 {0, "; Offline is not", "Change"},
                 {-1, "; Offline ", "Settings"}};
    for (const auto& c : cases) {
        if (c.open >= 0) {
            // 0 means no answer yet and 1 is the result required, so the wait ends on any answer
            // and a failure code is then reported by the check.
            auto code = std::make_shared<int>(0);
            waiter->settingOfflineSync(c.open == 1, Json::Value(Json::arrayValue),
                                       [code](int result, const Json::Value&) { *code = result; });
            ASSERT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 15000)) << c.tail;
            ASSERT_EQ(*code, 1) << c.tail;
        } else {
            // The waiter tells state 0 for this text, but the popup words it differently from a
            // plain off: the tip stops after "; Offline " and the link reads "Settings", not
            // "Change".
            storeOfflineSync(standIn(), Json::Value("not an object"), 0);
        }
        auto popup = open(true, true, false);
        auto* tip = popup->findChild<vorq::Label*>(QStringLiteral("Tips"));
        auto* link = popup->findChild<vorq::Label*>(QStringLiteral("WebUrl"));
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(link, nullptr);
        // Polled because the text may be filled in after the popup has opened. With the setting
        // on, the whole tip must read "Online and Away are the same on every device; Offline too".
        ASSERT_TRUE(testsupport::pumpUntil([&] { return tip->text() == head + QLatin1String(c.tail); }, 15000))
            << tip->text().toStdString();
        // Matches the target together with the caption, so a right caption on a wrong link fails
        // as well.
        EXPECT_TRUE(link->text().endsWith(QStringLiteral("vorq://jump_setting>") + QLatin1String(c.link)))
            << link->text().toStdString();
        EXPECT_TRUE(link->text().contains(QStringLiteral("color: rgb(55, 104, 250)")));
    }
    // The link asks for the login settings and hides nothing itself.
    auto popup = open(true, true, false);
    QSignalSpy settings(popup.get(), &UserStateSwitchWidget::sigLoginSetting);
    QSignalSpy hides(popup.get(), &UserStateSwitchWidget::sigHide);
    // Emitted directly, so the case need not find the link's position inside the label's rich
    // text.
    emit popup->findChild<vorq::Label*>(QStringLiteral("WebUrl"))->linkActivated(QStringLiteral("vorq://jump_setting"));
    EXPECT_EQ(settings.count(), 1);
    // The hide signal is sent although the popup stays visible; a chosen state, by contrast, sends
    // it and hides the popup too.
    EXPECT_EQ(hides.count(), 1);
    EXPECT_TRUE(popup->isVisible());
    // Without the tip the popup asks nothing of the waiter.
    auto plain = open(true, false, false);
    EXPECT_EQ(plain->findChild<vorq::Label*>(QStringLiteral("Tips")), nullptr);
}

// Takes its parameters from the language base and its workbench from the other.
class UserStateGoldenTest : public testsupport::InEachLanguage, public WorkbenchTest
{
};

TEST_P(UserStateGoldenTest, PresencePopup)
{
    for (bool expand : {false, true}) {

                                                   // Each parameter yields two images, told apart by
                                                   // the fold state and the dpi, so a changed name
                                                   // pattern no longer finds the stored files.
                                                   const QString name = QStringLiteral("presence_popup_%1_%2").arg(expand ? "expanded" : "collapsed").arg(GetParam().dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, GetParam().dpi,
                                       "geekblue", [expand] {
                auto* popup = new UserStateSwitchWidget(true, false, nullptr, expand);
                popup->setSizeConstraint(true);
                // Scaled here, unlike the fixed 290 by 28 of the other cases, because the image is
                // compared at the parameter's dpi.
                popup->setItemSize(vorq::DpiTool::scaleDefault(QSize(290, 28)));
                return popup;
            });
        // Not fatal, so a mismatch in the collapsed image still lets the expanded one be compared.
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, UserStateGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
