#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/tray/TrayMessageListDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace traymessagelisttest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

// Sessions of customers and one group, in the list's order.
struct Sessions
{
    explicit Sessions(int count)
    {
        const u64 now = TimeCorrector::currentTimestamp();
        const int waits[] = {0, 45, 150, 200, 300, 700};
        for (int i = 0; i < count; ++i) {
            auto session = std::make_unique<QSessionInfo>();
            const bool group = i == 2;
            session->sessionType = group ? 2 : QSessionInfo::TypeConsultation;
            session->appID = group ? QString() : QStringLiteral("bsc.customer");
            session->pin = QStringLiteral("list-buyer-%1").arg(i);
            // A customer without an id is not asked of the session service: the waits drawn
            // are these. A group is never asked.
            if (group)
                session->sessionID = QStringLiteral("list-group-%1").arg(i);
            session->unreadCount = i % 3;
            session->lastMsg =
                QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Question number %1"}]})").arg(i);
            const int wait = waits[i % 6];
            session->noReplyTime = wait ? now - static_cast<u64>(wait) * 1000 : 0;
            owned.push_back(std::move(session));
        }
    }
    std::vector<QSessionInfo*> pointers() const
    {
        std::vector<QSessionInfo*> out;
        for (const auto& session : owned)
            out.push_back(session.get());
        return out;
    }
    std::vector<std::unique_ptr<QSessionInfo>> owned;
};

class TrayMessageListTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        TrayTimings timings;
        timings.popupHoverTick = 60000; // the cases drive the ticks themselves
        TrayTimings::set(timings);
    }
    void TearDown() override
    {
        TrayMessageListDialog::closeMessageList();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TrayTimings::set(TrayTimings());
        WorkbenchTest::TearDown();
    }
    static bool closed(const QPointer<TrayMessageListDialog>& list)
    {
        return testsupport::pumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return list.isNull();
        }, 2000);
    }
};

TEST_F(TrayMessageListTest, FiveRowsShowWholeMoreScroll)
{
    Sessions six(6);
    QPointer<TrayMessageListDialog> list =
        TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), six.pointers(), nullptr);
    testsupport::pumpFor(50);
    EXPECT_EQ(list->height(), DpiTool::scaleDefault(380 + 106));
    EXPECT_EQ(list->tree()->height(), DpiTool::scaleDefault(380));
    EXPECT_GT(list->tree()->verticalScrollBar()->maximum(), 0);

    Sessions one(1);
    EXPECT_EQ(TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), one.pointers(), nullptr), list.data());
    EXPECT_EQ(list->height(), DpiTool::scaleDefault(76 + 106));

    std::vector<QSessionInfo*> withNull = one.pointers();
    withNull.push_back(nullptr);
    TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), withNull, nullptr);
    EXPECT_EQ(list->height(), DpiTool::scaleDefault(76 + 106));
}

TEST_F(TrayMessageListTest, ClosesAtTheFirstTickAwayAndStaysWhileRestedOn)
{
    Sessions two(2);
    QPointer<TrayMessageListDialog> list =
        TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), two.pointers(), nullptr);
    QCursor::setPos(list->frameGeometry().center());
    for (int i = 0; i < 10; ++i)
        list->slotCheckHover();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    QCursor::setPos(list->frameGeometry().topLeft() - QPoint(40, 40));
    list->slotCheckHover();
    EXPECT_TRUE(closed(list));
}

TEST_F(TrayMessageListTest, ButtonsAndRowsAnswer)
{
    Sessions three(3);
    struct Case
    {
        const char* button;
        int choice;
    };
    for (const Case& c : {Case{"cancleBtn", 1}, Case{"confirmBtn", 2}}) {
        QPointer<TrayMessageListDialog> list =
            TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), three.pointers(), nullptr);
        QSignalSpy choices(list.data(), &TrayMessageListDialog::sigConfirm);
        QTest::mouseClick(list->findChild<TextButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        ASSERT_EQ(choices.count(), 1) << c.button;
        EXPECT_EQ(choices.at(0).at(0).toInt(), c.choice);
        EXPECT_TRUE(closed(list));
    }

    QPointer<TrayMessageListDialog> list =
        TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), three.pointers(), nullptr);
    testsupport::pumpFor(50);
    QSignalSpy rows(list.data(), &TrayMessageListDialog::sigSessionClicked);
    const int rowHeight = DpiTool::scaleDefault(76);
    QTest::mouseClick(list->tree()->viewport(), Qt::LeftButton, {}, QPoint(100, rowHeight * 2 + rowHeight / 2));
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 2);
    EXPECT_EQ(rows.at(0).at(1).toString(), QStringLiteral("list-group-2"));
    EXPECT_TRUE(closed(list));
}

// The first row of the list as drawn.
QImage firstRow(TrayMessageListDialog* list)
{
    return list->tree()->viewport()->grab(QRect(0, 0, list->tree()->viewport()->width(), DpiTool::scaleDefault(76)))
        .toImage();
}

// A group the core does not know yet: its row shows the id, then the name the stand-in's
// group server answers (late, on purpose).
TEST_F(TrayMessageListTest, GroupRowTakesTheGroupNameWhenItArrives)
{
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = R"({"groups": [{"gid": "tray-night-group", "name": "Night shift team"}],
                       "delayMs": {"group_get": 1500}})";
    ASSERT_EQ(standIn().answerAs("/group/script", request).status, 200);
    const auto groupSession = [](const QString& pin) {
        auto session = std::make_unique<QSessionInfo>();
        session->sessionType = 2;
        session->sessionID = pin;
        session->pin = pin;
        session->unreadCount = 2;
        session->lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Shift starts at nine"}]})");
        return session;
    };
    // What a row named "Night shift team" looks like: a group of that id the server never names.
    const auto named = groupSession(QStringLiteral("Night shift team"));
    TrayMessageListDialog* list = TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), {named.get()}, nullptr);
    testsupport::pumpFor(50);
    const QImage expected = firstRow(list);

    const auto group = groupSession(QStringLiteral("tray-night-group"));
    TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), {group.get()}, nullptr);
    testsupport::pumpFor(50);
    ASSERT_NE(firstRow(list), expected) << "the name is there before the server answered";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return firstRow(list) == expected; }, 10000));
}

TEST_F(TrayMessageListTest, TenThousandSessionsAndHugeTexts)
{
    Sessions many(10000);
    many.owned[0]->pin = QString(50000, QLatin1Char('n'));
    many.owned[1]->lastMsg =
        QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "%1"}]})").arg(QString(50000, QLatin1Char('m')));
    QPointer<TrayMessageListDialog> list =
        TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), many.pointers(), nullptr);
    testsupport::pumpFor(100);
    list->tree()->verticalScrollBar()->setValue(list->tree()->verticalScrollBar()->maximum());
    testsupport::pumpFor(100);
    EXPECT_EQ(list->height(), DpiTool::scaleDefault(380 + 106));
    EXPECT_FALSE(list->grab().isNull());
}

class TrayMessageListGoldens : public testsupport::InEachLanguage, public TrayMessageListTest
{
    // The customers of the six sessions and their last messages.
    static QStringList customersAndMessages()
    {
        QStringList given;
        for (int i = 0; i < 6; ++i)
            given << QStringLiteral("list-buyer-%1").arg(i) << QStringLiteral("Question number %1").arg(i);
        return given;
    }
    const testsupport::GivenTexts m_given{customersAndMessages()};
};

TEST_P(TrayMessageListGoldens, SixRowsWithBadges)
{
    testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
    // The waits shown (45 seconds and more) are those of when the sessions were made.
    testsupport::ClockOfMaking clock;
    clock.made();
    Sessions six(6);
    const QString name = QStringLiteral("tray_message_list_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam().dpi, kSkin, [&] {
        TrayMessageListDialog* list = TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), six.pointers(), nullptr);
        // The default heads are drawn once loaded.
        testsupport::pumpFor(500);
        list->tree()->refreshData();
        testsupport::pumpFor(100);
        return list;
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

TEST_P(TrayMessageListGoldens, SixRowsInChinese)
{
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
    // The waits shown (45 seconds and more) are those of when the sessions were made.
    testsupport::ClockOfMaking clock;
    clock.made();
    Sessions six(6);
    const QString name = QStringLiteral("tray_message_list_zh_%1").arg(GetParam().dpi);
    QStringList untranslated;
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam().dpi, kSkin, [&] {
        TrayMessageListDialog* list = TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), six.pointers(), nullptr);
        testsupport::pumpFor(500);
        list->tree()->refreshData();
        testsupport::pumpFor(100);
        untranslated = testsupport::untranslatedTexts(list, {QStringLiteral("Agent01")});
        return list;
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dpi, TrayMessageListGoldens, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace traymessagelisttest
