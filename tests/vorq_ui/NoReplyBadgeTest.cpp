#include "vorq_ui/tray/NoReplyBadge.h"

#include <gtest/gtest.h>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace noreplybadgetest {

struct BadgeCase
{
    qint64 waitedSecs; // negative: the wait starts in the future
    const char* text;  // "" for no badge
    int width;
    const char* fill;
    const char* textColour;
};

void expectTable(NoReplyBadgeStyle style, const std::vector<BadgeCase>& cases)
{
    const qint64 now = 1766140000000;
    for (const BadgeCase& c : cases) {
        // Half a second more: whole seconds are counted.
        const NoReplyBadge badge = noReplyBadge(style, now - c.waitedSecs * 1000 - 500 * (c.waitedSecs >= 0), now);
        EXPECT_EQ(badge.text, QString::fromUtf8(c.text)) << c.waitedSecs;
        if (!*c.text) {
            EXPECT_FALSE(badge.shown());
            continue;
        }
        EXPECT_EQ(badge.width, c.width) << c.waitedSecs;
        EXPECT_EQ(badge.fill, QColor(c.fill)) << c.waitedSecs;
        EXPECT_EQ(badge.textColour, QColor(c.textColour)) << c.waitedSecs;
    }
    EXPECT_FALSE(noReplyBadge(style, 0, now).shown());
}

TEST(NoReplyBadge, TrayMessageTable)
{
    expectTable(NoReplyBadgeStyle::TrayMessage,
                {{0, "0秒", 38, "#F33B50", "#FFFFFF"},
                 {59, "59秒", 38, "#F33B50", "#FFFFFF"},
                 {60, "01:00", 44, "#F33B50", "#FFFFFF"},
                 {179, "02:59", 44, "#F33B50", "#FFFFFF"},
                 {180, "3分钟", 44, "#F33B50", "#FFFFFF"},
                 {239, "3分钟", 44, "#F33B50", "#FFFFFF"},
                 {240, "4分钟", 44, "#FDB1B3", "#C22F40"},
                 {599, "9分钟", 44, "#FDB1B3", "#C22F40"},
                 {600, ">10分", 44, "#FDB1B3", "#C22F40"},
                 {-5, "", 0, "", ""}});
}

TEST(NoReplyBadge, MergeReminderTable)
{
    expectTable(NoReplyBadgeStyle::MergeReminder,
                {{0, "0秒", 42, "#F33B50", "#FFFFFF"},
                 {59, "59秒", 42, "#F33B50", "#FFFFFF"},
                 {60, "01:00", 48, "#F33B50", "#FFFFFF"},
                 {179, "02:59", 48, "#F33B50", "#FFFFFF"},
                 {180, "3分钟", 48, "#F33B50", "#FFFFFF"},
                 {239, "3分钟", 48, "#F33B50", "#FFFFFF"},
                 {240, "4分钟", 48, "#FEDADA", "#C22F40"},
                 {599, "9分钟", 48, "#FEDADA", "#C22F40"},
                 {600, ">10分", 48, "#FDB1B3", "#C22F40"},
                 {-5, "", 0, "", ""}});
}

TEST(NoReplyBadge, IncomingNoAgentCountsSecondsOnly)
{
    expectTable(NoReplyBadgeStyle::IncomingNoAgent,
                {{0, "0 秒", 42, "#F33B50", "#FFFFFF"},
                 {59, "59 秒", 42, "#F33B50", "#FFFFFF"},
                 {600, "600 秒", 42, "#F33B50", "#FFFFFF"},
                 {-5, "", 0, "", ""}});
}

} // namespace noreplybadgetest
