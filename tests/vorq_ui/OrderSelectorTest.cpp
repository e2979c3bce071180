#include "KeyWalk.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/Goldens.h"
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/selector/OrderSelector.h"
#include "vorq_ui/reception/selector/OrderSelectorDelegate.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

namespace {

// The longest a wait may take, in milliseconds; a wait ends as soon as its condition holds.
const int kOrderWaitMs = 20000;
const QString kOrderApp = QStringLiteral("bsc.customer");
// picturesShown counts a square as filled only if its centre pixel is exactly this colour, so the
// pictures served by order() have to be drawn in it.
const QColor kPictureColour(Qt::darkCyan);

// Holds what the cases share: building answers, opening the popup and reading it back. The helpers
// that take a QWidget need a live popup and do not test for null, so a case asserts the popup
// first.
class OrderSelectorTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so without this test
        // the steps below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, "geekblue");
        // A case's order list answer is its own: the next one meets the stand-in's.
        m_orderList = std::make_unique<KeptHandlers>(standIn(), std::vector<std::string>{},
                                                     std::vector<std::string>{"quennaOrderList"});
    }
    void TearDown() override
    {
        // topLevelWidgets returns a list of its own, so deleting a toast does not disturb the
        // walk. A toast left open would still be among the windows of the next case.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Toast*>(widget))
                delete widget;
        }
        m_orderList.reset();
    }

    // An order of the list answer, its products' pictures served by the stand-in.
    static Json::Value order(const std::string& id, int products, const std::string& status = "paid",
                             int pictureHeight = 80)
    {
        Json::Value item(Json::objectValue);
        item["orderId"] = id;
        item["time"] = "2026-12-01 10:00:00";
        item["shouldPay"] = 19.9;
        item["status"] = status;
        // Typed as an array from the start, so an order without products, such as o-next, carries
        // an empty list and not a null.
        Json::Value wares(Json::arrayValue);
        for (int i = 1; i <= products; ++i) {
            const std::string name = id + "-p" + std::to_string(i) + ".png";
            standIn().putFile(name, testsupport::pngBytes(80, pictureHeight));
            Json::Value ware(Json::objectValue);
            ware["productId"] = id + "-p" + std::to_string(i);
            ware["productNum"] = 1;
            ware["imgPath"] = standIn().fileUrl(name);
            wares.append(ware);
        }
        item["wareList"] = wares;
        return item;
    }
    static Json::Value ordersOf(const std::vector<Json::Value>& items)
    {
        Json::Value orders(Json::arrayValue);
        for (const Json::Value& item : items)
            orders.append(item);
        return orders;
    }
    static void answerOrders(const Json::Value& orders, const std::string& holdKey = std::string())
    {
        standIn().handleFunction("quennaOrderList", [orders, holdKey](const Json::Value&, const devserver::HttpExchange&) {
            Json::Value page(Json::objectValue);
            page["data"] = orders;
            Json::Value answer(Json::objectValue);
            answer["code"] = "0";
            answer["subCode"] = "0";
            answer["data"] = page;
            devserver::HttpAnswer http = devserver::HttpAnswer::json(answer);
            http.holdKey = holdKey;
            return http;
        });
    }
    static int fetches(const std::string& name)
    {
        int count = 0;
        // Adds 1 for each logged request whose path is exactly this file's, so a picture fetched
        // twice counts as 2.
        for (const devserver::HttpExchange& request : standIn().httpRequests())
            count += request.path == "/files/" + name;
        return count;
    }

    // Made in SetUp and dropped in TearDown. It is still null if the base set-up failed, and
    // reset() accepts that.
    std::unique_ptr<KeptHandlers> m_orderList;

    std::unique_ptr<OrderSelector> makeField(const QString& ids, const QString& account)
    {
        auto field = std::make_unique<OrderSelector>();
        field->setFixedSize(DpiTool::scaleDefault(QSize(320, 32)));
        field->setData(ids, kOrderApp, account);
        field->show();
        return field;
    }
    static QString labelText(OrderSelector& field)
    {
        // Only direct children are searched: an open popup is a child of the field as well, and a
        // deeper search could come upon a label inside it.
        return field.findChild<Label*>(QString(), Qt::FindDirectChildrenOnly)->text();
    }
    static OrderSelectorPopup* popupOf(OrderSelector& field)
    {
        // Null while the field has no popup, which the cases that wait for one to appear rely on.
        return field.findChild<OrderSelectorPopup*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static TreeWidget* treeOf(QWidget* popup) { return popup->findChild<TreeWidget*>(); }
    static QStringList rows(QWidget* popup)
    {
        // The keys come in the order of the tree's top-level nodes, so comparing with a list
        // checks the order of the rows too.
        QStringList keys;
        TreeWidget* tree = treeOf(popup);
        for (int i = 0; i < tree->nodeCount(); ++i)
            keys << tree->node(i)->nodeKey();
        return keys;
    }
    // Clicks the field and waits for the popup's list of that many rows.
    static QPointer<OrderSelectorPopup> open(OrderSelector& field, int rowCount)
    {
        QTest::mouseClick(&field, Qt::LeftButton);
        // The click must have created the popup by the time it returns, as it is looked up once
        // without waiting.
        QPointer<OrderSelectorPopup> popup = popupOf(field);
        EXPECT_TRUE(popup);
        if (popup) {
            // A wrong number of rows is recorded as a failure but the popup is still returned. The
            // popup is tested before its rows are read, since pumping events may delete it.
            EXPECT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup).size() == rowCount; }, kOrderWaitMs))
                << rows(popup).join(",").toStdString();
        }
        return popup;
    }
    // As the agent clicks a row: once it is painted (a row's cell is made when it is drawn).
    static void clickRow(QWidget* popup, int row)
    {
        TreeWidget* tree = treeOf(popup);
        // repaint() draws at once, where update() would only queue the drawing and the click could
        // come first.
        tree->viewport()->repaint();
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    static void typeSearch(QWidget* popup, const QString& text)
    {
        auto* edit = popup->findChild<SearchFrame*>("searchFrame")->findChild<LineEdit*>("InputLineEdit");
        edit->setFocus();
        // The keys add to what the search already holds: "8" typed after "o9" searches for "o98".
        QTest::keyClicks(edit, text);
    }
    static void eraseSearch(QWidget* popup, int count)
    {
        auto* edit = popup->findChild<SearchFrame*>("searchFrame")->findChild<LineEdit*>("InputLineEdit");
        // One key press per character, so the count has to be the length of the text to remove, as
        // 2 for "o9".
        for (int i = 0; i < count; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // Whether the row's picture squares, from the left, show a picture.
    static std::vector<bool> picturesShown(QWidget* popup, int row, int squares)
    {
        TreeWidget* tree = treeOf(popup);
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        const QImage image = tree->viewport()->grab().toImage();
        std::vector<bool> shown;
        for (int i = 0; i < squares; ++i) {
            // At 96 dpi the centres lie 60, 104 and 148 pixels from the row's left edge and 52
            // below its top. They must follow the delegate's layout: a moved square would be
            // sampled in the wrong place.
            const QPoint centre = rect.topLeft() + DpiTool::scaleDefault(QPoint(40 + i * 44 + 20, 32 + 20));
            // The grabbed image is in device pixels, so the point is multiplied by the ratio: at a
            // ratio of 2, (60, 52) is read at (120, 104).
            shown.push_back(image.pixelColor(centre * image.devicePixelRatio()) == kPictureColour);
        }
        return shown;
    }
};

TEST_F(OrderSelectorTest, OnlyTheNonEmptyIdsAreSelectedAndJoinedBySingleCommas)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {",a,,b,", "a,b"}, {"a", "a"}, {"", ""}, {",,,", ""}, {"a,b,c", "a,b,c"},
    };
    // One field serves all the rows, so each setData must also replace the ids before it: the
    // empty string after "a" has to leave nothing selected.
    auto field = makeField(QString(), "buyer1");
    for (const auto& [ids, expected] : cases) {
        field->setData(ids, kOrderApp, "buyer1");
        EXPECT_EQ(field->selectedOrderIds(), expected) << ids.toStdString();
        EXPECT_EQ(labelText(*field), expected) << ids.toStdString();
    }
    // The popup starts with them ticked.
    field->setData(",o1-buyer1,,", kOrderApp, "buyer1");
    // Both orders are listed although just one was given: the ids passed in set the ticks and do
    // not filter the list.
    QPointer<OrderSelectorPopup> popup = open(*field, 2);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->selection(), QVector<QString>{"o1-buyer1"});
}

TEST_F(OrderSelectorTest, TicksShowInTheOrderTheyWereMade)
{
    auto field = makeField(QString(), "buyer2");
    QPointer<OrderSelectorPopup> popup = open(*field, 2);
    ASSERT_TRUE(popup);
    EXPECT_EQ(rows(popup), (QStringList{"o1-buyer2", "o2-buyer2"}));
    // Ticking row 1 and then row 0 gives o2 before o1, the reverse of the list. Clicking row 1
    // again takes out o2 alone, and clicking row 0 leaves nothing.
    const std::vector<std::pair<int, QString>> clicks = {
        {1, "o2-buyer2"}, {0, "o2-buyer2,o1-buyer2"}, {1, "o1-buyer2"}, {0, ""}, {1, "o2-buyer2"},
    };
    for (const auto& [row, expected] : clicks) {
        clickRow(popup, row);
        EXPECT_EQ(labelText(*field), expected) << "after row " << row;
        EXPECT_EQ(field->selectedOrderIds(), expected);
    }
}

// By keys alone: Space on the field opens the list, Tab reaches its rows, the arrows walk
// them and Space ticks and unticks the current one as Return does (Space did nothing).
TEST_F(OrderSelectorTest, SpaceAndReturnTickTheRowTheArrowsAreOn)
{
    auto field = makeField(QString(), "buyer3");
    ASSERT_TRUE(keywalk::holdKeyboard(field.get()));
    field->setFocus();
    // The focus arrives through events, and a key pressed before that would not reach the field.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return field->focusWidget() && field->focusWidget()->hasFocus(); }, 5000));
    keywalk::press(Qt::Key_Space);
    QPointer<OrderSelectorPopup> popup;
    // The popup is looked up afresh on each turn, as it need not exist yet when the key press
    // returns.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (popup = popupOf(*field)) && popup->isVisible(); }, kOrderWaitMs))
        << "Space on the field opened no list";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup).size() == 2; }, kOrderWaitMs));
    // The popup is a window of its own, so the keyboard has to be held there as well before Tab
    // can walk through it.
    ASSERT_TRUE(keywalk::holdKeyboard(popup));
    TreeWidget* tree = treeOf(popup);
    ASSERT_GE(keywalk::tabTo(tree, 6), 0) << "Tab never reaches the orders";
    // Tab may reach the tree without making a row current; Down then gives it one. The case reads
    // the key of whichever row that is and does not count on row 0.
    if (!tree->currentIndex().isValid())
        keywalk::press(Qt::Key_Down);
    ASSERT_TRUE(tree->currentIndex().isValid());
    // The model's indexes carry their TreeNode as the internal pointer, hence the cast.
    const QString first = static_cast<TreeNode*>(tree->currentIndex().internalPointer())->nodeKey();
    keywalk::press(Qt::Key_Space);
    EXPECT_EQ(field->selectedOrderIds(), first) << "Space ticked nothing";
    keywalk::press(Qt::Key_Down);
    const QString second = static_cast<TreeNode*>(tree->currentIndex().internalPointer())->nodeKey();
    ASSERT_NE(second, first);
    keywalk::press(Qt::Key_Return);
    EXPECT_EQ(field->selectedOrderIds(), first + "," + second);
    // Back on the first row, which is ticked, so Space must now take it out and leave the second
    // id alone.
    keywalk::press(Qt::Key_Up);
    keywalk::press(Qt::Key_Space);
    EXPECT_EQ(field->selectedOrderIds(), second) << "Space left the tick on";
}

// By keys alone from the list's search, where the list opens with the caret: Down goes to
// the orders, on the first, and Space ticks it (Down did nothing there).
TEST_F(OrderSelectorTest, DownInTheSearchGoesToTheOrders)
{
    auto field = makeField(QString(), "buyer3");
    ASSERT_TRUE(keywalk::holdKeyboard(field.get()));
    field->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return field->focusWidget() && field->focusWidget()->hasFocus(); }, 5000));
    keywalk::press(Qt::Key_Space);
    QPointer<OrderSelectorPopup> popup;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (popup = popupOf(*field)) && popup->isVisible(); }, kOrderWaitMs));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup).size() == 2; }, kOrderWaitMs));
    ASSERT_TRUE(keywalk::holdKeyboard(popup));
    auto* edit = popup->findChild<SearchFrame*>("searchFrame")->findChild<LineEdit*>("InputLineEdit");
    // Down is meant to leave the search, so the test is worth something only if the caret is in
    // the search beforehand.
    ASSERT_TRUE(testsupport::pumpUntil([edit] { return QApplication::focusWidget() == edit; }, 3000))
        << "the list opened with the keyboard elsewhere";
    TreeWidget* tree = treeOf(popup);
    keywalk::press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), tree) << "Down in the search stayed there";
    ASSERT_EQ(tree->currentIndex().row(), 0);
    keywalk::press(Qt::Key_Space);
    EXPECT_EQ(field->selectedOrderIds(), rows(popup).first()) << "Space ticked nothing";
}

TEST_F(OrderSelectorTest, AnotherWindowTakingTheFocusClosesThePopupAndReopeningQueriesAgainKeepingTheTicks)
{
    auto field = makeField(QString(), "buyer8");
    QPointer<OrderSelectorPopup> popup = open(*field, 2);
    ASSERT_TRUE(popup);
    clickRow(popup, 1);
    // Counted after the first list has come, so that opening again accounts for the whole
    // difference below.
    const int calls = standIn().gatewayCalls("quennaOrderList");
    QWidget elsewhere;
    elsewhere.show();
    // It closes at the first loss of the focus once it has armed itself after showing.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            // A widget given to deleteLater() goes only when its deferred delete event is handled;
            // sending these events here lets the QPointer become null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (popup.isNull())
                return true;
            // The two windows take turns at being active, so a popup that was not yet armed at one
            // loss of the focus meets another on a later turn.
            if (QApplication::activeWindow() == &elsewhere)
                popup->activateWindow();
            else
                elsewhere.activateWindow();
            return false;
        },
        kOrderWaitMs));
    popup = open(*field, 2);
    ASSERT_TRUE(popup);
    // The new popup queries once more and does not reuse the old rows, while the tick comes back
    // from the field, which outlived the first popup.
    EXPECT_EQ(standIn().gatewayCalls("quennaOrderList"), calls + 1);
    EXPECT_EQ(popup->selection(), QVector<QString>{"o2-buyer8"});
    EXPECT_EQ(labelText(*field), "o2-buyer8");
}

TEST_F(OrderSelectorTest, AnOrderNumberShowsThatOrderAndClearingShowsTheListAgainTicksKept)
{
    auto field = makeField(QString(), "buyer3");
    QPointer<OrderSelectorPopup> popup = open(*field, 2);
    ASSERT_TRUE(popup);
    clickRow(popup, 0);
    typeSearch(popup, "o9");
    // o9 is not among the buyer's two listed orders, so this row can only come from a query for
    // the number.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup) == QStringList{"o9"}; }, kOrderWaitMs));
    clickRow(popup, 0);
    // o1-buyer3 keeps its tick and its place although its row is not in the list at the moment.
    EXPECT_EQ(labelText(*field), "o1-buyer3,o9");
    eraseSearch(popup, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup).size() == 2; }, kOrderWaitMs));
    EXPECT_EQ(rows(popup), (QStringList{"o1-buyer3", "o2-buyer3"}));
    EXPECT_EQ(popup->selection(), (QVector<QString>{"o1-buyer3", "o9"}));
}

// The offscreen platform hands the focus to every window it shows, a toast too, and the
// popup closes when it loses the focus: the failure toasts are shown on a real window
// system, where a toast never takes the focus.
class RealWindowsOrderSelectorTest : public OrderSelectorTest
{
};

TEST_F(RealWindowsOrderSelectorTest, FailedQueriesShowTheirToastAndAnEmptyList)
{
    // The script sets the answer before the field is clicked; offline also cuts the client off for
    // that case.
    struct Case
    {
        std::string name;
        std::function<void()> script;
        QString toast;
        bool offline = false;
    };
    // The offline case sets no answer of its own, so the empty list of the case before it still
    // stands. Its toast must nevertheless speak of being offline and not of finding no orders.
    const std::vector<Case> cases = {
        {"refused by the server",
         [] {
             standIn().handleFunction("quennaOrderList", [](const Json::Value&, const devserver::HttpExchange&) {
                 Json::Value refused(Json::objectValue);
                 refused["code"] = "1";
                 refused["msg"] = "busy";
                 return devserver::HttpAnswer::json(refused);
             });
         },
         "The orders could not be loaded. Try again later"},
        {"no order", [] { answerOrders(Json::Value(Json::arrayValue)); }, "No orders found"},
        // Last: the client is offline until the case ends.
        {"offline", [] {}, "The orders could not be loaded. Go online or away and try again", true},
    };
    for (const Case& c : cases) {
        c.script();
        // Declared outside the condition so that the client stays offline until the end of this
        // turn of the loop.
        std::unique_ptr<OfflineClient> offline;
        if (c.offline) {
            offline = std::make_unique<OfflineClient>(standIn());
            ASSERT_TRUE(offline->offline());
        }
        auto field = makeField(QString(), "buyer4");
        // Clicked here without open(), because a wait for no rows would be met at once, before any
        // answer. The toast is what shows that the query has ended.
        QTest::mouseClick(field.get(), Qt::LeftButton);
        QPointer<OrderSelectorPopup> popup = popupOf(*field);
        ASSERT_TRUE(popup);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return popup && !toastTexts(popup).isEmpty(); }, kOrderWaitMs)) << c.name;
        ASSERT_TRUE(popup) << c.name;
        EXPECT_EQ(toastTexts(popup), QStringList{c.toast}) << c.name;
        EXPECT_EQ(rows(popup), QStringList()) << c.name;
    }
}

TEST_F(OrderSelectorTest, AnOrderOfFiveProductsShowsTheFirstThreePictures)
{
    answerOrders(ordersOf({order("o-five", 5)}));
    auto field = makeField(QString(), "buyer5");
    QPointer<OrderSelectorPopup> popup = open(*field, 1);
    ASSERT_TRUE(popup);
    // The fourth square is sampled too, and must stay without a picture.
    const std::vector<bool> three = {true, true, true, false};
    EXPECT_TRUE(testsupport::pumpUntil([&] { return popup && picturesShown(popup, 0, 4) == three; }, kOrderWaitMs));
    // The first three pictures are fetched once each, whatever the number of repaints, and the
    // fourth and fifth are not requested at all.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(fetches("o-five-p" + std::to_string(i) + ".png"), i <= 3 ? 1 : 0) << i;
}

// A row counts its pieces in the language's own grammar: one item, two items; 1件.
TEST_F(OrderSelectorTest, ARowCountsItsPiecesInTheLanguagesGrammar)
{
    // Comes before the tree's interface is asked for, because Qt keeps the interface it has once
    // made for a widget.
    vorq::Accessibility::install();
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        // Set before the field and popup are made, and dropped at the end of the pass.
        std::unique_ptr<testsupport::InChinese> inChinese(chinese ? new testsupport::InChinese : nullptr);
        answerOrders(ordersOf({order("o-one", 1), order("o-two", 2)}));
        auto field = makeField(QString(), chinese ? "buyer-zh" : "buyer-en");
        QPointer<OrderSelectorPopup> popup = open(*field, 2);
        ASSERT_TRUE(popup);
        QStringList names;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(treeOf(popup));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->childCount(); ++i)
            names << list->child(i)->text(QAccessible::Name);
        const QString all = names.join(QLatin1Char('|'));
        // The comma is part of the check: "1 items," does not contain "1 item,", so a wrong plural
        // fails.
        for (const char* piece : chinese ? std::vector<const char*>{"1件", "2件"}
                                         : std::vector<const char*>{"1 item,", "2 items,"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(piece))) << piece << " in " << all.toStdString();
        popup->close();
    }
}

TEST_F(OrderSelectorTest, AnAnswerAfterThePopupClosedIsDropped)
{
    answerOrders(ordersOf({order("o-late", 1)}), "late");
    auto field = makeField(QString(), "buyer6");
    QTest::mouseClick(field.get(), Qt::LeftButton);
    QPointer<OrderSelectorPopup> popup = popupOf(*field);
    ASSERT_TRUE(popup);
    // One held answer proves that the query has reached the server, so the popup closes with a
    // request under way.
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("late") == 1; }, kOrderWaitMs));
    field->slotClosePopup();
    // Carries out the deletion now, so that the answer released below finds the popup gone and not
    // merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(popup.isNull());
    standIn().release("late");
    // No held answer means that it has been sent off; the field then has to work as before.
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("late") == 0; }, kOrderWaitMs));

    // The field goes on: the next opening shows the answer.
    answerOrders(ordersOf({order("o-next", 0)}));
    popup = open(*field, 1);
    ASSERT_TRUE(popup);
    EXPECT_EQ(rows(popup), QStringList{"o-next"});
}

TEST_F(OrderSelectorTest, AnEarlierQueryAnsweredAfterASearchDoesNotReplaceItsResult)
{
    // Refuses and holds each list query, the one made on opening included. The search for o9 is
    // still answered, so it overtakes the first query.
    standIn().handleFunction("quennaOrderList", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value refused(Json::objectValue);
        refused["code"] = "1";
        devserver::HttpAnswer http = devserver::HttpAnswer::json(refused);
        http.holdKey = "stale";
        return http;
    });
    auto field = makeField(QString(), "buyer7");
    QTest::mouseClick(field.get(), Qt::LeftButton);
    QPointer<OrderSelectorPopup> popup = popupOf(*field);
    ASSERT_TRUE(popup);
    // The opening query must be waiting at the server before the search is typed, or the answers
    // would not come in the wrong order.
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("stale") == 1; }, kOrderWaitMs));
    typeSearch(popup, "o9");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup) == QStringList{"o9"}; }, kOrderWaitMs));
    standIn().release("stale");
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("stale") == 0; }, kOrderWaitMs));
    // A later search comes back after the released answer was read.
    typeSearch(popup, "8");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && rows(popup) == QStringList{"o98"}; }, kOrderWaitMs));
    // Had the popup acted on the late refusal, its failure toast would be showing by now.
    EXPECT_EQ(toastTexts(popup), QStringList());
}

// The order list with pictures, an order of more than three products and a tick.
QWidget* orderPopup(OrderSelector* field)
{
    // Built directly and not by a click, so that o-g2 is ticked from the start; the field is its
    // parent and deletes it.
    auto* popup = new OrderSelectorPopup({"o-g2"}, kOrderApp, "buyer-golden", field);
    popup->setFixedWidth(DpiTool::scaleDefault(320));
    // The popup closes when it loses the focus, so it is shown without being made the active
    // window.
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->show();
    return popup;
}

class OrderSelectorGoldenTest : public testsupport::InEachLanguage, public OrderSelectorTest
{
};

TEST_P(OrderSelectorGoldenTest, GoldensOfTheOrderPopup)
{
    // The pictures of o-g1 are 80 by 40, so the golden also covers one that does not fill a
    // square; its centre still has the picture's colour.
    answerOrders(ordersOf({order("o-g1", 2, "waiting for payment", 40), order("o-g2", 4)}));
    // Never shown itself: it is there to own the popup, and being declared outside the callback it
    // outlives the comparison.
    OrderSelector field;
    const int dpi = GetParam().dpi;
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", QStringLiteral("order_popup_%1").arg(dpi), dpi, "geekblue", [&] {
            // Made inside the callback because orderPopup scales its width at the moment it is
            // called, while SetUp has left the scale at 96 dpi.
            QWidget* popup = orderPopup(&field);
            const std::vector<bool> g1 = {true, true, false};
            const std::vector<bool> g2 = {true, true, true};
            // The popup is handed over only when both rows and all five pictures are drawn. The
            // third square of o-g1 stays empty, as that order has two products.
            EXPECT_TRUE(testsupport::pumpUntil(
                [&] {
                    return rows(popup).size() == 2 && picturesShown(popup, 0, 3) == g1
                        && picturesShown(popup, 1, 3) == g2;
                },
                kOrderWaitMs))
                << dpi;
            return popup;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, OrderSelectorGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
