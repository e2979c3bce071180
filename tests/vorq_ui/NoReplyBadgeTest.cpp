/*
 * Checks the text, width and colours that noReplyBadge gives for waits of set lengths, in three
 * styles and two languages. Each test hands its rows to expectTable, which runs them through
 * expectRows in Chinese and then in English. The current time is a fixed number passed in, so no
 * result depends on the clock.
 */
#include "common/Languages.h"
#include "vorq_ui/tray/NoReplyBadge.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace noreplybadgetest {

struct BadgeCase
{
    qint64 waitedSecs;   // negative: the wait starts in the future
    // An empty text makes expectRows check shown() alone; the row's width and colours are then not
    // compared.
    const char* text;    // in Chinese; "" for no badge
    const char* english; // the same in English
    int width;
    const char* fill;
    const char* textColour;
};

void expectRows(NoReplyBadgeStyle style, const std::vector<BadgeCase>& cases, bool chinese)
{
    const qint64 now = 1766140000000;
    // For 59 the wait starts 59500 ms before now and must still read as 59. For -5 the half second
    // is left out, so it starts 5000 ms after now.
    for (const BadgeCase& c : cases) {
        // Half a second more: whole seconds are counted.
        const NoReplyBadge badge = noReplyBadge(style, now - c.waitedSecs * 1000 - 500 * (c.waitedSecs >= 0), now);
        EXPECT_EQ(badge.text, QString::fromUtf8(chinese ? c.text : c.english)) << c.waitedSecs;
        if (!*c.text) {
            EXPECT_FALSE(badge.shown());
            continue;
        }
        EXPECT_EQ(badge.width, c.width) << c.waitedSecs;
        EXPECT_EQ(badge.fill, QColor(c.fill)) << c.waitedSecs;
        EXPECT_EQ(badge.textColour, QColor(c.textColour)) << c.waitedSecs;
    }
    // A start of 0 must give no badge, although counted as a time it would be a wait of many
    // years.
    EXPECT_FALSE(noReplyBadge(style, 0, now).shown());
}

// Each row in both languages: the badge speaks the program's language.
void expectTable(NoReplyBadgeStyle style, const std::vector<BadgeCase>& cases)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // Lives for one pass of the loop. The English pass makes no such object and relies on this
        // one being gone.
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        expectRows(style, cases, chinese);
    }
}

TEST(NoReplyBadge, TrayMessageTable)
{
    // The rows stand on both sides of each change: 59 and 60 for the clock form, 179 and 180 for
    // minutes, 239 and 240 for the colours, 599 and 600 for the capped text.
    expectTable(NoReplyBadgeStyle::TrayMessage,
                {{0, "0秒", "0 s", 38, "#F33B50", "#FFFFFF"},
                 {59, "59秒", "59 s", 38, "#F33B50", "#FFFFFF"},
                 {60, "01:00", "01:00", 44, "#F33B50", "#FFFFFF"},
                 {179, "02:59", "02:59", 44, "#F33B50", "#FFFFFF"},
                 {180, "3分钟", "3 min", 44, "#F33B50", "#FFFFFF"},
                 {239, "3分钟", "3 min", 44, "#F33B50", "#FFFFFF"},
                 {240, "4分钟", "4 min", 44, "#FDB1B3", "#C22F40"},
                 {599, "9分钟", "9 min", 44, "#FDB1B3", "#C22F40"},
                 {600, ">10分", ">10 min", 44, "#FDB1B3", "#C22F40"},
                 {-5, "", "", 0, "", ""}});
}

TEST(NoReplyBadge, MergeReminderTable)
{
    // Unlike the tray table, 600 changes the fill as well as the text.
    expectTable(NoReplyBadgeStyle::MergeReminder,
                {{0, "0秒", "0 s", 42, "#F33B50", "#FFFFFF"},
                 {59, "59秒", "59 s", 42, "#F33B50", "#FFFFFF"},
                 {60, "01:00", "01:00", 48, "#F33B50", "#FFFFFF"},
                 {179, "02:59", "02:59", 48, "#F33B50", "#FFFFFF"},
                 {180, "3分钟", "3 min", 48, "#F33B50", "#FFFFFF"},
                 {239, "3分钟", "3 min", 48, "#F33B50", "#FFFFFF"},
                 {240, "4分钟", "4 min", 48, "#FEDADA", "#C22F40"},
                 {599, "9分钟", "9 min", 48, "#FEDADA", "#C22F40"},
                 {600, ">10分", ">10 min", 48, "#FDB1B3", "#C22F40"},
                 {-5, "", "", 0, "", ""}});
}

TEST(NoReplyBadge, IncomingNoAgentCountsSecondsOnly)
{
    // 600 stays in seconds and keeps the width of 0; the Chinese text has a space before the unit,
    // which the other tables lack.
    expectTable(NoReplyBadgeStyle::IncomingNoAgent,
                {{0, "0 秒", "0 s", 42, "#F33B50", "#FFFFFF"},
                 {59, "59 秒", "59 s", 42, "#F33B50", "#FFFFFF"},
                 {600, "600 秒", "600 s", 42, "#F33B50", "#FFFFFF"},
                 {-5, "", "", 0, "", ""}});
}

} // namespace noreplybadgetest
