// The reception data strip over the core logged in on the stand-in: the first four figures
// and the expand button, the new-figure dot, the jumps to the consulted customers, the data
// panel, the figures' poll and the search popup under the box.
#include "GatewayCalls.h"
#include "WorkbenchTest.h"

#include "UsageEvents.h"
#include "PutBack.h"
#include "agent/AgentChat.h"
#include "common/IdleWindow.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/search/SearchAllWidget.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/title/DataSortDialog.h"
#include "vorq_ui/title/MainDataWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <json/value.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace receptioncentertoptest {

// The main window's side: the pages the strip asked it to show.
class RecordingWindow : public testsupport::IdleWindow
{
public:
    void changePanelWidget(const QString& name) override { pages << name; }

    QStringList pages;
};

// The reception screen's panel switches the session service announces: their kinds.
class PanelSwitches
{
public:
    PanelSwitches()
    {
        m_observer = new QSessionSwitchObserver;
        auto kinds = m_kinds;
        m_observer->panelSwitched = [kinds](int kind, const QSessionInfo&) { kinds->push_back(kind); };
        VORQCore::shareInstance()->sessionService()->addSwitchObserver(m_observer);
    }
    ~PanelSwitches() { VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(m_observer); }
    std::vector<int> kinds() const { return *m_kinds; }

private:
    std::shared_ptr<std::vector<int>> m_kinds = std::make_shared<std::vector<int>>();
    QSessionSwitchObserver* m_observer;
};

QReceptionData figure(const QString& key, const QString& value)
{
    QReceptionData data;
    data.key = key;
    data.value = value;
    data.tip = key + " tip";
    return data;
}

class ReceptionCenterTopTest : public WorkbenchTest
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
        m_host.resize(900, 60);
        new QHBoxLayout(&m_host);
        m_host.layout()->setContentsMargins(0, 0, 0, 0);
    }
    void TearDown() override
    {
        delete m_strip.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::pumpFor(20);
        // The later cases of the process find the figures in the program's own order.
        uitest::storeFigureOrder("");
    }

    ReceptionCenterTop* makeStrip()
    {
        m_strip = new ReceptionCenterTop(m_window.toWeakRef(), &m_host);
        m_strip->init();
        m_host.layout()->addWidget(m_strip);
        m_host.show();
        QApplication::setActiveWindow(&m_host);
        return m_strip;
    }

    // The keys of the labels on show, in order.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (DataLabel* label : m_strip->dataLabels())
            if (label->isVisible())
                keys << label->dataKey();
        return keys;
    }

    QWidget m_host;
    QSharedPointer<RecordingWindow> m_window = QSharedPointer<RecordingWindow>::create();
    QPointer<ReceptionCenterTop> m_strip;
};

// No figures hide every label and the button; up to four show as many labels; more than
// four show four and the expand button.
TEST_F(ReceptionCenterTopTest, UpToFourFiguresAndTheExpandButtonAboveFour)
{
    ReceptionCenterTop* strip = makeStrip();
    const QStringList keys = {"consultNum", "orderNum", "responseRate", "orderNoPay", "kcSaleNum", "notAKey"};
    for (int count : {0, 3, 4, 6, 0}) {
        std::vector<QReceptionData> items;
        for (int i = 0; i < count; ++i)
            items.push_back(figure(keys[i], QString::number(i + 10)));
        strip->updateReceptionData(1, items, false);
        EXPECT_EQ(shownKeys(), keys.mid(0, std::min(count, 4))) << count;
        EXPECT_EQ(strip->expandButton()->isVisible(), count > 4) << count;
        for (DataLabel* label : strip->dataLabels())
            EXPECT_TRUE(!label->isVisible() || label->clickable()) << count;
    }
    EXPECT_EQ(strip->alertDot(), nullptr);
}

// The core's figures from the stand-in: the first four of the stored order, the expand
// button, and the dot of new sale figures 6 by 6, 3 right of the button and 8 above it;
// fresh figures without news hide the dot and keep it.
TEST_F(ReceptionCenterTopTest, TheCoresFiguresAndTheNewFigureDot)
{
    // The default order, whatever an earlier case of the process stored.
    ASSERT_NO_FATAL_FAILURE(uitest::storeFigureOrder(""));
    serveReceptionFigures(standIn(), true);
    ReceptionCenterTop* strip = makeStrip();
    VORQCore::shareInstance()->waiterService()->queryWaiterReceptionData(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->alertDot() && strip->alertDot()->isVisible(); }, 15000));
    EXPECT_EQ(shownKeys(), (QStringList{"consultNum", "avgResponseTime", "response30Rate", "orderOutAmount"}));
    EXPECT_TRUE(strip->expandButton()->isVisible());
    testsupport::pumpFor(50);
    InfoAlertDot* dot = strip->alertDot();
    EXPECT_EQ(dot->size(), QSize(6, 6));
    const QPoint button = strip->expandButton()->mapTo(strip, QPoint(0, 0));
    EXPECT_EQ(dot->pos(), button + QPoint(3, -8));

    serveReceptionFigures(standIn(), false);
    VORQCore::shareInstance()->waiterService()->queryWaiterReceptionData(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dot->isVisible(); }, 15000));
    EXPECT_EQ(strip->alertDot(), dot);
}

// With the agent's order putting them first: the no-order and unpaid figures switch the
// session column to their groups; another figure opens the data panel under the button.
TEST_F(ReceptionCenterTopTest, FigureClicksJumpToTheirCustomersOrOpenThePanel)
{
    serveReceptionFigures(standIn(), false);
    uitest::storeFigureOrder(R"(["consultNoOrder","orderNoPay","consultNum","orderNum"])");
    ASSERT_FALSE(HasFatalFailure());
    ReceptionCenterTop* strip = makeStrip();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return shownKeys() == QStringList{"consultNoOrder", "orderNoPay", "consultNum", "orderNum"}; }, 15000))
        << shownKeys().join(',').toStdString();
    PanelSwitches switches;
    QTest::mouseClick(strip->dataLabels()[0], Qt::LeftButton);
    QTest::mouseClick(strip->dataLabels()[1], Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switches.kinds().size() == 2; }));
    EXPECT_EQ(switches.kinds(), (std::vector<int>{7, 8}));
    EXPECT_EQ(strip->dataPanel(), nullptr);

    const int asked = standIn().gatewayCalls("getWaiterReceptionRealTimeData");
    QTest::mouseClick(strip->dataLabels()[2], Qt::LeftButton);
    MainDataWidget* panel = strip->dataPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const QPoint button = strip->expandButton()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(panel->pos(), QPoint(button.x() + 12 - panel->width(), button.y() + 24 + strip->expandButton()->height()));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return standIn().gatewayCalls("getWaiterReceptionRealTimeData") > asked; }, 10000));
    EXPECT_EQ(switches.kinds().size(), 2u);

    // The panel's "more" asks the window for the data page; its sort button closes it for
    // the sort dialog.
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("SeeMoreBtn")), Qt::LeftButton);
    EXPECT_EQ(m_window->pages, QStringList{"Data"});
    strip->expandButton()->click();
    ASSERT_TRUE(panel->isVisible());
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("SortBtn")), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->findChild<DataSortDialog*>() != nullptr; }));
    strip->findChild<DataSortDialog*>()->close();
}

// With the analytics collector listening from the start.
class ReceptionCenterTopEventsTest : public ReceptionCenterTopTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        ReceptionCenterTopTest::SetUp();
    }
};

// Opening the data panel is recorded.
TEST_F(ReceptionCenterTopEventsTest, OpeningTheDataPanelIsRecorded)
{
    serveReceptionFigures(standIn(), false);
    ReceptionCenterTop* strip = makeStrip();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->expandButton()->isVisible(); }, 15000));
    EXPECT_FALSE(UsageEvents::clicks().contains(QStringLiteral("Tallo_Data_Details ")));
    QTest::mouseClick(strip->expandButton(), Qt::LeftButton);
    ASSERT_NE(strip->dataPanel(), nullptr);
    EXPECT_TRUE(UsageEvents::arrived(QStringLiteral("Tallo_Data_Details "))) << UsageEvents::received();
}

// The figures are asked for again at every poll of the strip, never more often.
TEST_F(ReceptionCenterTopTest, TheFiguresArePolled)
{
    serveReceptionFigures(standIn(), false);
    WorkbenchTimings timings = WorkbenchTimings::current();
    timings.receptionDataPoll = 300;
    WorkbenchTimings::set(timings);
    makeStrip();
    testsupport::pumpFor(200);
    const int before = standIn().gatewayCalls("getWaiterReceptionRealTimeData");
    QTest::qWait(1500);
    // Five ticks at most, and the core's own pull after the login may fall in between.
    const int polls = standIn().gatewayCalls("getWaiterReceptionRealTimeData") - before;
    EXPECT_GE(polls, 2);
    EXPECT_LE(polls, 6);
    WorkbenchTimings::set(WorkbenchTimings());
}

// Focus in the box opens one popup under it, which stays while the agent types; leaving
// the box closes it, and coming back builds a new one. Focus moves between windows: under
// the window system.
class RealWindowsReceptionSearchTest : public ReceptionCenterTopTest
{
};

TEST_F(RealWindowsReceptionSearchTest, ThePopupLivesWhileTheBoxHasTheFocus)
{
    ReceptionCenterTop* strip = makeStrip();
    m_host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    auto* edit = strip->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(edit, nullptr);
    // The box is a Tab stop: the strip's host, a window of nothing else, gives it the keyboard
    // as it is activated. The case opens the popup by the click, from the keyboard elsewhere.
    strip->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !strip->searchPopup(); }));
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->searchPopup() && strip->searchPopup()->isVisible(); }));
    QPointer<SearchPopupWidget> first = strip->searchPopup();
    const QPoint under = strip->mapToGlobal(
        QPoint(strip->searchFrame()->x() - 8, strip->searchFrame()->y() + strip->searchFrame()->height()));
    EXPECT_EQ(first->pos(), under);
    QTest::keyClicks(edit, QStringLiteral("zebra"));
    testsupport::pumpFor(300);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(strip->searchPopup(), first.data());

    strip->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.isNull(); }));
    EXPECT_EQ(strip->searchPopup(), nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->searchPopup() != nullptr; }));
    EXPECT_TRUE(strip->searchPopup()->isVisible());
    strip->setFocus(Qt::OtherFocusReason);
}

// A found chat record chosen in the popup stores the box's word, without the spaces
// around it, in the search history, and clears the box; a box of spaces stores nothing.
// The popup is asked for the record itself: the box's own reports wait past the case.
TEST_F(RealWindowsReceptionSearchTest, AChosenResultStoresTheTrimmedWord)
{
    UiTimings timings = UiTimings::current();
    timings.searchDelay = 600000;
    UiTimings::set(timings);
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage("strip-buyer", "m-strip-quokka", "text",
                                                     "Has my quokka shipped?", 0));
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/chat/script", exchange).status, 200);
    VORQCore::shareInstance()->clearSearchKey();

    struct Case
    {
        QString typed;
        std::vector<std::string> stored;
    };
    for (const Case& c : {Case{QStringLiteral("  quokka "), {"quokka"}}, Case{QStringLiteral("   "), {}}}) {
        ReceptionCenterTop* strip = makeStrip();
        m_host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
        auto* edit = strip->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->searchPopup() != nullptr; }));
        QTest::keyClicks(edit, c.typed);
        SearchPopupWidget* popup = strip->searchPopup();
        SearchAllWidget* page = popup->allResults();
        // The message is searchable once it has been stored: search until it is found.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                popup->slotSearchTextChanged(QStringLiteral("quokka"));
                return testsupport::pumpUntil([&] { return page->section(2) && page->section(2)->isVisible(); },
                                              500);
            },
            20000));
        testsupport::pumpFor(300);
        TreeWidget* chats = page->section(2)->resultTree();
        page->findChild<QScrollArea*>(QStringLiteral("scrollArea"))->ensureWidgetVisible(chats);
        QCoreApplication::processEvents();
        chats->viewport()->repaint();
        QTest::mouseClick(chats->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));

        ASSERT_TRUE(testsupport::pumpUntil([&] { return strip->searchFrame()->getSearchText().isEmpty(); }))
            << c.typed.toStdString();
        auto keys = std::make_shared<std::vector<std::string>>();
        auto answered = std::make_shared<bool>(false);
        VORQCore::shareInstance()->allSearchKey([keys, answered](const QVector<QString>& list) {
            for (const QString& key : list)
                keys->push_back(key.toStdString());
            *answered = true;
        });
        ASSERT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, 10000));
        EXPECT_EQ(*keys, c.stored) << "typed \"" << c.typed.toStdString() << "\"";
        VORQCore::shareInstance()->clearSearchKey();
        delete m_strip.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    UiTimings::set(UiTimings());
}

} // namespace receptioncentertoptest
