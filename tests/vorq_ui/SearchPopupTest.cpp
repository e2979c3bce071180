// The global search popup over the workbench's core on the stand-in: its faces, typing
// through its own box and through a host's, the all-results page, the rows' clicks, the
// recent keywords and the popup's lifetime.
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/Fit.h"
#include "common/Goldens.h"
#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/search/SearchAllWidget.h"
#include "vorq_ui/search/SearchCell.h"
#include "vorq_ui/search/SearchDelegate.h"
#include "vorq_ui/search/SearchHistoryWidget.h"
#include "vorq_ui/search/SearchPopupCallbacks.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace {

int postToStandIn(devserver::DevServer& server, const char* path, const std::string& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = body;
    return server.answerAs(path, exchange).status;
}

// What the host of a popup was told.
struct HostLog
{
    std::vector<std::string> history;
    std::vector<std::string> joins;
    int chosen = 0;
};

// Made fresh per popup: the popup deletes it. The log outlives the popup.
SearchPopupCallbacks* callbacksFor(const std::shared_ptr<HostLog>& log)
{
    auto* callbacks = new SearchPopupCallbacks;
    callbacks->historyClicked = [log](const QString& keyword) { log->history.push_back(keyword.toStdString()); };
    callbacks->joinGroup = [log](QGroupInfo* info) {
        log->joins.push_back(info->pin.toStdString());
        delete info;
    };
    callbacks->itemClicked = [log] { ++log->chosen; };
    return callbacks;
}

QSearchInfo* result(int sessionType, const QString& pin, const QString& name, const QString& keyword)
{
    auto* info = new QSearchInfo;
    info->sessionType = sessionType;
    info->app = sessionType == 4 ? QStringLiteral("im.customer") : QStringLiteral("vi.ridiru");
    info->pin = pin;
    info->appPin = pin + QLatin1Char(':') + info->app;
    info->nickname = name;
    info->showName = name;
    info->keyword = keyword;
    return info;
}

QVector<QSearchInfo*> results(int count, int sessionType, const QString& keyword)
{
    QVector<QSearchInfo*> list;
    for (int i = 0; i < count; ++i)
        list.append(result(sessionType, QStringLiteral("p%1").arg(i), QStringLiteral("Name %1 %2").arg(keyword).arg(i),
                           keyword));
    return list;
}

// The session switches of the reception screen: "kind:pin" each.
class SwitchLog
{
public:
    SwitchLog()
        : m_switches(std::make_shared<std::vector<std::string>>())
    {
        m_observer = new QSessionSwitchObserver;
        auto switches = m_switches;
        m_observer->panelSwitched = [switches](int kind, const QSessionInfo& info) {
            switches->push_back(std::to_string(kind) + ":" + info.pin.toStdString());
        };
        VORQCore::shareInstance()->sessionService()->addSwitchObserver(m_observer);
    }
    ~SwitchLog() { VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(m_observer); }
    const std::vector<std::string>& all() const { return *m_switches; }

private:
    std::shared_ptr<std::vector<std::string>> m_switches;
    QSessionSwitchObserver* m_observer;
};

class SearchPopupTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        UiTimings timings = UiTimings::current();
        timings.searchDelay = 50;
        UiTimings::set(timings);
        log = std::make_shared<HostLog>();
    }

    std::unique_ptr<SearchPopupWidget> shownPopup(bool ownBox)
    {
        auto popup = std::make_unique<SearchPopupWidget>(callbacksFor(log), ownBox);
        popup->show();
        // The stored keywords come back through the core's queue.
        testsupport::pumpFor(200);
        return popup;
    }

    static std::vector<QString> storedKeys()
    {
        auto keys = std::make_shared<std::vector<QString>>();
        auto done = std::make_shared<bool>(false);
        VORQCore::shareInstance()->allSearchKey([keys, done](const QVector<QString>& list) {
            keys->assign(list.begin(), list.end());
            *done = true;
        });
        testsupport::pumpUntil([done] { return *done; }, 10000);
        return *keys;
    }

    // Stored and listed before the next one, a clock tick apart.
    static void storeKeys(const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys) {
            VORQCore::shareInstance()->addSearchKey(key);
            storedKeys();
            QTest::qWait(2);
        }
    }

    static void clearKeys()
    {
        VORQCore::shareInstance()->clearSearchKey();
        storedKeys();
    }

    static bool visible(QWidget* widget) { return widget && widget->isVisible(); }

    // What the popup shows now: "hint", "history", "all", "tree", "empty" or "none".
    static std::string face(SearchPopupWidget& popup)
    {
        if (visible(popup.history()))
            return popup.tabBar()->isVisible() ? "history+tabs" : "history";
        if (visible(popup.emptyWidget()))
            return popup.emptyText().startsWith("Search earlier") ? "hint" : "empty";
        if (visible(popup.allResults()))
            return "all";
        if (visible(popup.resultTree()))
            return "tree";
        return "none";
    }

    std::shared_ptr<HostLog> log;
};

TEST_F(SearchPopupTest, FacesFollowTheTextTheTabAndTheHistory)
{
    clearKeys();
    {
        auto popup = shownPopup(true);
        EXPECT_EQ(face(*popup), "hint");
        EXPECT_FALSE(popup->tabBar()->isVisible());
        EXPECT_EQ(popup->currentKind(), 1);
        // A tab clicked without text searches nothing.
        popup->tabBar()->setChecked(3);
        EXPECT_EQ(face(*popup), "hint");
    }
    storeKeys({"older", "newer"});
    auto popup = shownPopup(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "history"; }, 10000)) << face(*popup);
    ASSERT_EQ(popup->history()->rowCount(), 1);

    // Text on "all": the page of sections, from the server's order and exact matches.
    QTest::keyClicks(popup->searchFrame()->findChild<QLineEdit*>(), "zq");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "all"; }, 10000)) << face(*popup);
    EXPECT_TRUE(popup->tabBar()->isVisible());
    // The server answers the order and the exact search apart.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return visible(popup->allResults()->section(7)) && visible(popup->allResults()->section(6)); },
        10000));
    EXPECT_EQ(popup->allResults()->section(6)->resultTree()->nodeCount(), 1);

    // Each tab shows its own list; one with nothing found shows the empty state.
    // The customers' tab lists those the core holds for the keyword (the exact search
    // just stored its customer), the others found nothing.
    popup->tabBar()->setChecked(3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "tree" || face(*popup) == "empty"; }, 10000));
    for (int row = 0; row < popup->resultTree()->nodeCount(); ++row) {
        const auto* info = static_cast<const QSearchInfo*>(popup->resultTree()->node(row)->userData);
        EXPECT_TRUE(info->pin.contains("zq")) << info->pin.toStdString();
        EXPECT_EQ(info->keyword, "zq");
    }
    for (int tab : {2, 4, 5}) {
        popup->tabBar()->setChecked(tab);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "empty"; }, 10000))
            << tab << " " << face(*popup) << " " << popup->resultTree()->nodeCount() << " "
            << (popup->resultTree()->nodeCount()
                    ? static_cast<const QSearchInfo*>(popup->resultTree()->node(0)->userData)->appPin.toStdString()
                    : std::string());
        EXPECT_EQ(popup->emptyText().toStdString(), "Nothing found");
        EXPECT_TRUE(popup->tabBar()->isVisible());
    }
    popup->tabBar()->setChecked(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "all"; }, 10000)) << face(*popup);

    // Clearing the text shows the history again, reloaded from the core.
    popup->searchFrame()->findChild<QLineEdit*>()->clear();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "history"; }, 10000)) << face(*popup);
    clearKeys();
}

// The reception screen's popup has no box of its own: the host's box feeds it.
TEST_F(SearchPopupTest, HostFedPopupSearchesOnTheHostsText)
{
    SearchFrame host;
    host.show();
    auto popup = shownPopup(false);
    EXPECT_EQ(popup->searchFrame(), nullptr);
    EXPECT_TRUE(popup->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QObject::connect(&host, &SearchFrame::sigTextChanged, popup.get(), &SearchPopupWidget::slotSearchTextChanged);
    QTest::keyClicks(host.findChild<QLineEdit*>(), "hq");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return visible(popup->allResults()->section(7)); }, 10000))
        << face(*popup);
    EXPECT_EQ(face(*popup), "all");
}

// A slow answer to an older keyword never replaces the newer results.
TEST_F(SearchPopupTest, TheNewerSearchKeepsItsResults)
{
    ASSERT_EQ(postToStandIn(standIn(), "/search/script", R"({"clear": true, "delayMs": {"slow": 1500}})"), 200);
    auto popup = shownPopup(false);
    popup->slotSearchTextChanged("slow");
    testsupport::pumpFor(200);
    popup->slotSearchTextChanged("fast");
    SearchAllItem* exact = popup->allResults()->section(7);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return visible(exact); }, 10000));
    const std::size_t before = standIn().receivedCount();
    testsupport::pumpFor(2000); // the held answer arrives meanwhile
    EXPECT_GE(standIn().receivedCount(), before);
    ASSERT_GE(exact->resultTree()->nodeCount(), 1);
    for (int row = 0; row < exact->resultTree()->nodeCount(); ++row) {
        const auto* info = static_cast<const QSearchInfo*>(exact->resultTree()->node(row)->userData);
        EXPECT_EQ(info->keyword, "fast");
    }
    EXPECT_EQ(static_cast<const QSearchInfo*>(popup->allResults()->section(6)->resultTree()->node(0)->userData)->pin,
              "order-fast");
    postToStandIn(standIn(), "/search/script", R"({"clear": true})");
}

// The core answers only while the popup lives; two popups one after the other, the first
// destroyed last: the second still gets its results.
TEST_F(SearchPopupTest, LifetimeOfThePopupAndItsObserver)
{
    ASSERT_EQ(postToStandIn(standIn(), "/search/script", R"({"clear": true, "delayMs": {"held": 800}})"), 200);
    {
        auto popup = shownPopup(false);
        popup->slotSearchTextChanged("held");
        popup.reset(); // a search answer and a keyword list on their way
        auto early = std::make_unique<SearchPopupWidget>(callbacksFor(log), true);
        early.reset(); // before its keyword list came back
        testsupport::pumpFor(1200);
    }
    auto first = shownPopup(false);
    auto second = shownPopup(false);
    first.reset();
    second->slotSearchTextChanged("again");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return visible(second->allResults()->section(7)); }, 10000))
        << face(*second);
    postToStandIn(standIn(), "/search/script", R"({"clear": true})");
}

TEST_F(SearchPopupTest, AllResultsSections)
{
    auto popup = shownPopup(false);
    popup->slotSearchTextChanged("kw");
    SearchAllWidget* page = popup->allResults();
    std::vector<bool> reports;
    QObject::connect(page, &SearchAllWidget::sigVisibleChange, [&reports](bool shown) { reports.push_back(shown); });
    testsupport::pumpFor(500); // the real answers first
    const int row = DpiTool::scaleDefault(60);
    struct Case
    {
        int kind;
        int count;
        int rows;
        bool more;
    };
    const Case table[] = {{3, 1, 1, false}, {3, 3, 3, false}, {3, 4, 3, true},
                          {7, 10, 10, false}, {7, 11, 10, false}, {2, 3, 3, false}};
    for (const Case& c : table) {
        page->updateSearchResult(c.kind, results(c.count, 4, "kw"));
        SearchAllItem* section = page->section(c.kind);
        EXPECT_TRUE(section->isVisible()) << c.kind << " " << c.count;
        EXPECT_EQ(section->resultTree()->nodeCount(), c.rows) << c.kind << " " << c.count;
        EXPECT_EQ(section->resultTree()->height(), c.rows * row);
        EXPECT_EQ(section->height(), c.rows * row + DpiTool::scaleDefault(50));
        EXPECT_EQ(section->showMoreButton()->isVisible(), c.more) << c.kind << " " << c.count;
    }
    // Kind 1 has no section: nothing changes, nothing is reported.
    reports.clear();
    QVector<QSearchInfo*> kindOne = results(1, 4, "kw");
    page->updateSearchResult(1, kindOne);
    EXPECT_TRUE(reports.empty());
    qDeleteAll(kindOne);

    // The last visible section has no line under it.
    for (int kind : {2, 3, 4, 5, 6})
        page->updateSearchResult(kind, kind == 4 ? QVector<QSearchInfo*>() : results(2, 4, "kw"));
    page->updateSearchResult(7, {});
    EXPECT_FALSE(page->section(5)->lineVisible());
    EXPECT_TRUE(page->section(6)->lineVisible());
    EXPECT_FALSE(page->section(4)->isVisible());

    // Every section hidden: the page says so and the popup shows its empty state.
    reports.clear();
    for (int kind : {2, 3, 5, 6})
        page->updateSearchResult(kind, {});
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back());
    EXPECT_EQ(face(*popup), "empty");

    // A new keyword's answers bring the page back; "show more" of the customers switches
    // to their tab and searches there.
    popup->slotSearchTextChanged("kw2");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "all"; }, 10000)) << face(*popup);
    page->updateSearchResult(3, results(4, 4, "kw2"));
    ASSERT_TRUE(page->section(3)->showMoreButton()->isVisible());
    QTest::mouseClick(page->section(3)->showMoreButton(), Qt::LeftButton);
    EXPECT_EQ(popup->currentKind(), 3);
    EXPECT_TRUE(popup->tabBar()->isVisible());
    EXPECT_EQ(face(*popup), "tree");
}

// One table of records and clicks: which session opens, when the join offer comes.
TEST_F(SearchPopupTest, RowClicksOpenTheSessionOrOfferToJoin)
{
    struct Case
    {
        const char* what;
        int kind;
        int sessionType;
        int groupType;
        int flag;
        const char* venderId;
        const char* switched; // "" for none
        bool join;
    };
    const Case table[] = {
        {"chat record", 2, 4, 0, 0, "v1", "1:c-chat", false},
        {"customer", 3, 4, 0, 0, "v1", "1:c-cust", false},
        {"other store's customer", 3, 4, 0, 0, "v9", "1:c-other", false},
        {"group member of", 4, 2, 1, 3, "", "5:g-in", false},
        {"group not joined", 4, 2, 1, 0, "", "", true},
        {"sale group", 4, 2, 2, 3, "", "4:g-sale", false},
        {"organisation member", 5, 1, 0, 0, "", "6:m-org", false},
        {"order match", 6, 4, 0, 0, "v1", "1:c-order", false},
        {"exact match of a sale group", 7, 2, 2, 0, "", "", true},
    };
    const char* pins[] = {"c-chat", "c-cust", "c-other", "g-in", "g-out", "g-sale", "m-org", "c-order", "g-exact"};
    int index = 0;
    for (const Case& c : table) {
        const char* pin = pins[index++];
        SwitchLog switches;
        auto* delegate = new SearchDelegate;
        delegate->setSearchType(c.kind);
        int joins = 0;
        int chosen = 0;
        QObject::connect(delegate, &SearchDelegate::sigJoinGroup, [&joins](QGroupInfo* info) {
            ++joins;
            delete info;
        });
        QObject::connect(delegate, &SearchDelegate::sigItemClicked, [&chosen] { ++chosen; });
        TreeWidget tree(delegate);
        tree.resize(DpiTool::scaleDefault(QSize(380, 300)));
        QSearchInfo* info = result(c.sessionType, pin, QStringLiteral("Row"), QStringLiteral("Ro"));
        info->ownerType = c.groupType;
        info->groupFlag = c.flag;
        info->venderId = c.venderId;
        info->sessionId = QStringLiteral("s-") + pin;
        tree.replaceNodes({new TreeNode(SearchDelegate::kItemNode, info->appPin, info, nullptr)}, true);
        tree.show();
        testsupport::pumpFor(50);
        tree.viewport()->repaint(); // the row's cell is bound as it is painted
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(DpiTool::scaleDefault(30), DpiTool::scaleDefault(30)));
        EXPECT_EQ(chosen, 1) << c.what;
        EXPECT_EQ(joins, c.join ? 1 : 0) << c.what;
        if (*c.switched)
            EXPECT_EQ(switches.all(), (std::vector<std::string>{c.switched})) << c.what;
        else
            EXPECT_TRUE(switches.all().empty()) << c.what;
    }
}

// A colleague's name of 50,000 characters, as the user service tells it while the row is
// bound, is elided with the keyword still drawn in the highlight colour.
TEST_F(SearchPopupTest, LongNamesAreElidedWithTheKeywordHighlighted)
{
    const QString name = QString(25000, QLatin1Char('x')) + QStringLiteral("needle") + QString(25000, QLatin1Char('y'));
    Json::Value script(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "vi.ridiru";
    card["pin"] = "longmate";
    card["nickname"] = name.toStdString();
    script["cards"].append(card);
    ASSERT_EQ(postToStandIn(standIn(), "/user/script", JSONUtils::stringFromJSON(script)), 200);
    auto* delegate = new SearchDelegate;
    delegate->setSearchType(5);
    TreeWidget tree(delegate);
    tree.resize(DpiTool::scaleDefault(QSize(380, 100)));
    QSearchInfo* info = result(1, QStringLiteral("longmate"), QStringLiteral("longmate"), QStringLiteral("needle"));
    tree.replaceNodes({new TreeNode(SearchDelegate::kItemNode, info->appPin, info, nullptr)}, true);
    tree.show();
    ASSERT_TRUE(testsupport::pumpUntil([info] { return info->showName.size() > 1000; }, 10000))
        << info->showName.toStdString();
    testsupport::pumpFor(50);
    const QImage shot = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int highlighted = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel(shot.pixel(x, y));
            if (qAbs(pixel.red() - 55) < 30 && qAbs(pixel.green() - 104) < 30 && qAbs(pixel.blue() - 250) < 30)
                ++highlighted;
        }
    }
    EXPECT_GT(highlighted, 10);
}

// Another store's customer carries its vendor tag, named by the vendor-name service; the
// agent's own store and "store_" vendors carry none.
TEST_F(SearchPopupTest, OtherStoresRowsCarryTheirVendorTag)
{
    auto* delegate = new SearchDelegate;
    delegate->setSearchType(3);
    TreeWidget tree(delegate);
    tree.resize(DpiTool::scaleDefault(QSize(380, 100)));
    QSearchInfo* info = result(4, QStringLiteral("tagged"), QStringLiteral("Tagged customer"), QStringLiteral("Tag"));
    info->venderId = QStringLiteral("v9");
    tree.replaceNodes({new TreeNode(SearchDelegate::kItemNode, info->appPin, info, nullptr)}, true);
    tree.show();
    testsupport::pumpFor(50);
    ITreeDelegate::Cell cell = delegate->createCell(nullptr);
    cell->setNode(tree.node(0));
    ASSERT_TRUE(testsupport::pumpUntil([info] { return !info->venderName.isEmpty(); }, 10000));
    EXPECT_EQ(cell->tooltipText(SearchCell::TagArea), info->venderName);
    EXPECT_EQ(cell->tooltipText(SearchCell::RowArea), "");
    cell->resetNode();
    EXPECT_TRUE(SearchCell::isOtherStore(*info, 3));
    EXPECT_TRUE(SearchCell::isOtherStore(*info, 7));
    EXPECT_FALSE(SearchCell::isOtherStore(*info, 5));
    EXPECT_FALSE(SearchCell::isOtherStore(*info, 4));
    info->venderId = QStringLiteral("store_9");
    EXPECT_FALSE(SearchCell::isOtherStore(*info, 3));
    info->venderId = QString::fromStdString(VORQCore::shareInstance()->getVenderId());
    EXPECT_FALSE(SearchCell::isOtherStore(*info, 3));
}

TEST_F(SearchPopupTest, RecentKeywordsFlowAndSearchTheWholeKeyword)
{
    clearKeys();
    const QString shortKey = QStringLiteral("a");
    const QString middle = QStringLiteral("0123456789").repeated(4);
    const QString longKey(500, QLatin1Char('L'));
    storeKeys({longKey.toStdString(), middle.toStdString(), shortKey.toStdString()});
    auto popup = shownPopup(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "history"; }, 10000)) << face(*popup);
    const QList<PushButton*> buttons = popup->history()->findChildren<PushButton*>("HistoryRecord");
    ASSERT_EQ(buttons.size(), 3);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    std::map<QString, PushButton*> byKeyword;
    for (PushButton* button : buttons)
        byKeyword[button->toolTip()] = button;
    PushButton* first = byKeyword[shortKey];
    PushButton* second = byKeyword[middle];
    PushButton* third = byKeyword[longKey];
    ASSERT_TRUE(first && second && third);
    // The rows' layouts place their buttons on a later turn of the loop.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return second->x() >= first->x() + first->width()
                && third->parentWidget()->y() >= first->parentWidget()->y() + first->parentWidget()->height();
        },
        10000))
        << "the keywords' rows were never laid out";
    EXPECT_EQ(first->width(), UiUtils::getTextWidth(shortKey, font) + DpiTool::scaleDefault(14));
    EXPECT_EQ(second->width(), UiUtils::getTextWidth(middle, font) + DpiTool::scaleDefault(14));
    // Newest first: "a" and the 40 fit one row; the 500 is elided to a row of its own.
    EXPECT_EQ(first->y(), second->y());
    EXPECT_EQ(second->x() - (first->x() + first->width()), DpiTool::scaleDefault(8));
    QWidget* firstRow = first->parentWidget();
    QWidget* lastRow = third->parentWidget();
    EXPECT_NE(firstRow, lastRow);
    EXPECT_EQ(lastRow->y() - (firstRow->y() + firstRow->height()), DpiTool::scaleDefault(12));
    // Elided to the row, less the room kept for the scroll bar.
    EXPECT_LE(third->width(), lastRow->width() - DpiTool::scaleDefault(8));
    EXPECT_GE(third->width(), lastRow->width() - DpiTool::scaleDefault(8) - DpiTool::scaleDefault(20));
    EXPECT_TRUE(third->text().size() < longKey.size());
    EXPECT_LE(UiUtils::getTextWidth(third->text(), font), third->width());
    EXPECT_LE(third->x() + third->width(), lastRow->width());

    QTest::mouseClick(third, Qt::LeftButton);
    ASSERT_EQ(log->history.size(), 1u);
    EXPECT_EQ(log->history[0], longKey.toStdString());

    // "Clear history" empties the core's store; the popup falls back to its hint.
    QTest::mouseClick(popup->history()->findChild<PushButton*>("ClearHistory"), Qt::LeftButton);
    EXPECT_TRUE(storedKeys().empty());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "hint"; }, 10000)) << face(*popup);
}

TEST_F(SearchPopupTest, HundredKeywordsAreKeptNewestFirst)
{
    clearKeys();
    std::vector<std::string> keys;
    for (int i = 0; i < 101; ++i)
        keys.push_back("key" + std::to_string(i));
    storeKeys(keys);
    const std::vector<QString> kept = storedKeys();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.front(), "key100");
    EXPECT_EQ(kept.back(), "key1");
    clearKeys();
}

// The rows watch the services only while bound: a presence push reaches a bound row, not
// one scrolled away.
TEST_F(SearchPopupTest, BoundRowsFollowPresenceUnboundOnesDoNot)
{
    // A colleague of the organisation, as its list stores it.
    ASSERT_EQ(postToStandIn(standIn(), "/user/script", R"({"cards": [{"app": "vi.ridiru", "pin": "mate-seen",
        "nickname": "Mate Seen"}], "statuses": [{"uid": "mate-seen", "app": "vi.ridiru", "inf": 1, "ct": 1}],
        "org": {"group": [{"groupid": 31, "groupname": "Search team",
                           "users": [{"pin": "mate-seen", "nickname": "Mate Seen"}]}]}})"),
              200);
    const auto orgList = [](bool refresh) {
        auto listed = std::make_shared<int>(-1);
        VORQCore::shareInstance()->userService()->queryOrgs(
            refresh, false,
            [listed](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
                *listed = 0;
                for (const QVector<QUserInfo*>& list : members) {
                    for (const QUserInfo* member : list)
                        *listed = *listed || member->pin == "mate-seen";
                    qDeleteAll(list);
                }
                qDeleteAll(groups);
            });
        testsupport::pumpUntil([listed] { return *listed >= 0; }, 10000);
        return *listed == 1;
    };
    orgList(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return orgList(false); }, 20000));
    auto* delegate = new SearchDelegate;
    delegate->setSearchType(5);
    TreeWidget tree(delegate);
    tree.resize(DpiTool::scaleDefault(QSize(380, 100)));
    QSearchInfo* info = result(1, QStringLiteral("mate-seen"), QStringLiteral("Mate Seen"), QStringLiteral("Mate"));
    info->status = 1;
    tree.replaceNodes({new TreeNode(SearchDelegate::kItemNode, info->appPin, info, nullptr)}, true);
    ITreeDelegate::Cell cell = delegate->createCell(nullptr);
    cell->setNode(tree.node(0));
    const auto presence = [this](int inf) {
        const std::string push = R"({"type": "broadcast", "body": {"uid": "mate-seen", "app": "vi.ridiru", "inf": )" +
                                 std::to_string(inf) + R"(, "ct": 1}})";
        return postToStandIn(standIn(), "/user/push", push);
    };
    ASSERT_EQ(presence(3), 200);
    ASSERT_TRUE(testsupport::pumpUntil([info] { return info->status == 3; }, 15000)) << info->status;
    ASSERT_EQ(presence(1), 200);
    ASSERT_TRUE(testsupport::pumpUntil([info] { return info->status == 1; }, 15000)) << info->status;

    cell->resetNode();
    ASSERT_EQ(presence(3), 200);
    testsupport::pumpFor(1000);
    EXPECT_EQ(info->status, 1);
}

// Group rows bound again and again while the list scrolls, also minutes apart, ask the
// group server once per group, however many rows show it.
TEST_F(SearchPopupTest, ScrolledGroupRowsAskOncePerGroup)
{
    std::string groups = R"({"clear": true, "groups": [)";
    for (int g = 0; g < 5; ++g)
        groups += std::string(g ? "," : "") + R"({"gid": "scroll-g)" + std::to_string(g) + R"(", "gVer": 1, "name": "Scroll group )" +
                  std::to_string(g) + R"("})";
    groups += "]}";
    ASSERT_EQ(postToStandIn(standIn(), "/group/script", groups), 200);
    auto* delegate = new SearchDelegate;
    delegate->setSearchType(4);
    TreeWidget list(delegate);
    list.resize(DpiTool::scaleDefault(QSize(380, 540)));
    list.show();
    QVector<TreeNode*> nodes;
    for (int i = 0; i < 200; ++i) {
        QSearchInfo* info = result(2, QStringLiteral("scroll-g%1").arg(i % 5), QStringLiteral("Scroll group"),
                                   QStringLiteral("scroll"));
        info->ownerType = 1;
        info->appPin = QStringLiteral("row%1").arg(i);
        nodes.append(new TreeNode(SearchDelegate::kItemNode, info->appPin, info, nullptr));
    }
    TreeWidget* tree = &list;
    tree->replaceNodes(nodes, true);
    // Each pass binds every row to one of a few cells, as the tree's pool does while the
    // list scrolls; the second pass comes after the group module's five seconds of
    // freshness.
    std::vector<ITreeDelegate::Cell> pool;
    for (int i = 0; i < 8; ++i)
        pool.push_back(delegate->createCell(nullptr));
    for (int round = 0; round < 2; ++round) {
        for (int pos = 0; pos <= tree->verticalScrollBar()->maximum(); pos += DpiTool::scaleDefault(120)) {
            tree->scrollToPos(true, pos);
            tree->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        for (int row = 0; row < tree->nodeCount(); ++row)
            pool[std::size_t(row) % pool.size()]->setNode(tree->node(row));
        tree->scrollToPos(true, 0);
        testsupport::pumpFor(round == 0 ? 5500 : 300);
    }
    for (const ITreeDelegate::Cell& cell : pool)
        cell->resetNode();
    // The rows take the server's names.
    ASSERT_TRUE(testsupport::pumpUntil(
        [tree] { return static_cast<const QSearchInfo*>(tree->node(3)->userData)->showName == "Scroll group 3"; },
        10000));
    std::map<std::string, int> asked;
    for (const Json::Value& packet : standIn().received()) {
        if (packet["type"].asString() != "group_get")
            continue;
        for (const Json::Value& gid : packet["body"]["gids"])
            ++asked[gid.asString()];
    }
    for (int g = 0; g < 5; ++g) {
        const std::string gid = "scroll-g" + std::to_string(g);
        EXPECT_LE(asked[gid], 1) << gid;
    }
    EXPECT_GE(asked["scroll-g0"], 1);
    postToStandIn(standIn(), "/group/script", R"({"clear": true})");
}

// The rows of records the core found in its stores and on the server: a customer's message
// pushed by the stand-in, found as a chat record, opens the customer's session; a group of
// the exact matches that the agent is not in goes to the host's join; so does one on the
// groups tab.
TEST_F(SearchPopupTest, FoundRecordsOpenTheirSessionOrOfferToJoin)
{
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage("srch-buyer", "m-srch-zebra", "text",
                                                     "Where is my parcel zebra?", 0));
    ASSERT_EQ(postToStandIn(standIn(), "/chat/script", JSONUtils::stringFromJSON(script)), 200);
    auto popup = shownPopup(true);
    SearchAllWidget* page = popup->allResults();
    // The message is stored once it has been received: search until it is found.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            popup->slotSearchTextChanged(QStringLiteral("zebra"));
            return testsupport::pumpUntil([&] { return visible(page->section(2)); }, 500);
        },
        20000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return visible(page->section(7)); }, 10000));
    testsupport::pumpFor(500); // the answers to the repeated searches have all come
    // A click reaches the cell of a painted row: the agent sees the row before clicking it.
    const auto clickRow = [page](TreeWidget* tree, int index) {
        page->findChild<QScrollArea*>("scrollArea")->ensureWidgetVisible(tree);
        QCoreApplication::processEvents();
        tree->viewport()->repaint();
        const int height = DpiTool::scaleDefault(60);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(height / 2, index * height + height / 2));
    };
    TreeWidget* chats = page->section(2)->resultTree();
    const auto* record = static_cast<const QSearchInfo*>(chats->node(0)->userData);
    EXPECT_EQ(record->pin, "srch-buyer");
    EXPECT_EQ(record->msgID, "m-srch-zebra");
    const int row = DpiTool::scaleDefault(60);
    {
        SwitchLog switches;
        clickRow(chats, 0);
        EXPECT_EQ(switches.all(), (std::vector<std::string>{"1:srch-buyer"}));
        EXPECT_EQ(log->chosen, 1);
    }

    // The server's exact matches: a customer, a colleague and a group not joined.
    TreeWidget* exact = page->section(7)->resultTree();
    ASSERT_EQ(exact->nodeCount(), 3);
    EXPECT_EQ(static_cast<const QSearchInfo*>(exact->node(2)->userData)->pin, "group-zebra");
    clickRow(exact, 2);
    EXPECT_EQ(log->joins, (std::vector<std::string>{"group-zebra"}));
    EXPECT_EQ(log->chosen, 2);

    // The groups tab's own list hands a group not joined to the host as well.
    popup->tabBar()->setChecked(4);
    testsupport::pumpFor(300);
    QSearchInfo* group = result(2, QStringLiteral("tab-group"), QStringLiteral("Tab zebra group"),
                                QStringLiteral("zebra"));
    group->ownerType = 1;
    popup->onSearchResult(4, {group});
    ASSERT_TRUE(visible(popup->resultTree()));
    popup->resultTree()->viewport()->repaint();
    QTest::mouseClick(popup->resultTree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row / 2, row / 2));
    EXPECT_EQ(log->joins, (std::vector<std::string>{"group-zebra", "tab-group"}));
}

// Tabs 2 to 5 show their own kind only: a late list of another tab, of the all-results
// page or of an older keyword leaves the rows alone; "all" keeps the first order match.
TEST_F(SearchPopupTest, ListsReachOnlyTheFaceTheyBelongTo)
{
    auto popup = shownPopup(false);
    popup->slotSearchTextChanged(QStringLiteral("kw"));
    // The core's own answers first: the stand-in's order match among them.
    SearchAllItem* orders = popup->allResults()->section(6);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return visible(orders); }, 10000));
    popup->onSearchResult(6, results(3, 4, "kw"));
    ASSERT_EQ(orders->resultTree()->nodeCount(), 1);
    EXPECT_EQ(static_cast<const QSearchInfo*>(orders->resultTree()->node(0)->userData)->pin, "p0");

    popup->tabBar()->setChecked(3);
    TreeWidget* tree = popup->resultTree();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "empty" || tree->nodeCount() > 0; }, 10000));
    popup->onSearchResult(3, results(2, 4, "kw"));
    ASSERT_EQ(tree->nodeCount(), 2);
    popup->onSearchResult(4, results(5, 2, "kw"));
    popup->onSearchResult(6, results(1, 4, "kw"));
    popup->onSearchResult(7, results(1, 4, "kw"));
    popup->onSearchResult(3, results(4, 4, "older"));
    EXPECT_EQ(tree->nodeCount(), 2);
    EXPECT_EQ(face(*popup), "tree");
    popup->onSearchResult(3, {});
    EXPECT_EQ(face(*popup), "empty");
}

// The server's universal search runs for the "all" tab only (its order and exact
// matches), never for a keystroke on the other tabs, which would throw its answer away.
TEST_F(SearchPopupTest, TheServerIsAskedOnTheAllTabOnly)
{
    const auto universalSearches = [this] {
        int count = 0;
        for (const Json::Value& packet : standIn().received())
            count += packet["type"].asString() == "search_universe" ? 1 : 0;
        return count;
    };
    // The customers an "all" search found stay in the store, where the customers' tab finds
    // them: each run of the case in the process types a keyword no earlier run's search found.
    static int runs = 0;
    const QString keyword = QStringLiteral("uq%1").arg(++runs);
    auto popup = shownPopup(true);
    QLineEdit* field = popup->searchFrame()->findChild<QLineEdit*>();
    popup->tabBar()->setChecked(3);
    const int before = universalSearches();
    QTest::keyClicks(field, keyword);
    // The customers' answer (none) has come: the search ran.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return face(*popup) == "empty"; }, 10000)) << face(*popup);
    testsupport::pumpFor(300);
    EXPECT_EQ(universalSearches(), before);
    popup->tabBar()->setChecked(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return universalSearches() == before + 2; }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(universalSearches(), before + 2);
}

} // namespace

namespace {

// Typed into at 96 and 144 DPI, in either language, the tab row names every tab whole
// ("Chat records", "Organization"; no "hat recor", no "ganizatio"), inside the popup.
class SearchPopupTabsTest : public testsupport::InEachLanguage, public SearchPopupTest
{
};

TEST_P(SearchPopupTabsTest, TheTabsShowTheirNamesWholeInBothLanguages)
{
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    auto popup = shownPopup(true);
    QTest::keyClicks(popup->searchFrame()->findChild<QLineEdit*>(), "zq");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->tabBar()->isVisible(); }, 10000));
    testsupport::pumpFor(100);
    const QList<QPushButton*> tabs = popup->tabBar()->findChildren<QPushButton*>();
    ASSERT_EQ(tabs.size(), 5);
    for (QPushButton* tab : tabs) {
        EXPECT_LE(tab->fontMetrics().horizontalAdvance(tab->text()), tab->width()) << tab->text().toStdString();
        const QRect inPopup(tab->mapTo(popup.get(), QPoint()), tab->size());
        EXPECT_TRUE(popup->rect().contains(inPopup)) << tab->text().toStdString();
    }
    // The results the stand-in names after the keyword: a customer, a colleague, a group and an order's customer.
    const QStringList given = {QStringLiteral("buyer-zq"), QStringLiteral("mate-zq"), QStringLiteral("group-zq"),
                               QStringLiteral("Group zq"), QStringLiteral("order-zq")};
    const QStringList faults = testsupport::fitFaults(popup.get()) + testsupport::languageFaults(popup.get(), given);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dpi, SearchPopupTabsTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
