/*
 * Works out the text, least width and colours of a waiting-time badge. noReplyBadge turns two
 * times into whole seconds and picks the style's table; fromTable takes the first row that covers
 * the wait, and badgeText writes its text. An empty text means no badge throughout:
 * noReplyBadgeWidth then returns 0 and customerRowText leaves the wait out.
 */
#include "NoReplyBadge.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeText.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace vorq {

namespace {

enum class BadgeText
{
    Seconds,        // "59 s"
    MinutesSeconds, // "02:59"
    Minutes,        // "4 min"
    OverTen,        // ">10 min"
    SpacedSeconds   // "59 s", spaced in Chinese too
};

// One row of a table: waits shorter than `belowSecs` (the last row: any longer wait).
struct BadgeRow
{
    qint64 belowSecs;
    BadgeText text;
    int width;
    const char* fill;
    const char* textColour;
};

// Marks a row without a limit. It must stand last, since fromTable stops at the first row that
// fits.
const qint64 kAny = -1;

// The limits must rise from row to row. A wait of 200 s passes 60 and 180, stops at 240 and reads
// "3 min".
const BadgeRow kTrayMessage[] = {
    {60, BadgeText::Seconds, 38, "#F33B50", "#FFFFFF"},
    {180, BadgeText::MinutesSeconds, 44, "#F33B50", "#FFFFFF"},
    {240, BadgeText::Minutes, 44, "#F33B50", "#FFFFFF"},
    {600, BadgeText::Minutes, 44, "#FDB1B3", "#C22F40"},
    {kAny, BadgeText::OverTen, 44, "#FDB1B3", "#C22F40"},
};

const BadgeRow kMergeReminder[] = {
    {60, BadgeText::Seconds, 42, "#F33B50", "#FFFFFF"},
    {180, BadgeText::MinutesSeconds, 48, "#F33B50", "#FFFFFF"},
    {240, BadgeText::Minutes, 48, "#F33B50", "#FFFFFF"},
    {600, BadgeText::Minutes, 48, "#FEDADA", "#C22F40"},
    {kAny, BadgeText::OverTen, 48, "#FDB1B3", "#C22F40"},
};

// A single row without a limit: after 754 s the text is "754 s".
const BadgeRow kIncomingNoAgent[] = {
    {kAny, BadgeText::SpacedSeconds, 42, "#F33B50", "#FFFFFF"},
};

QString badgeText(BadgeText kind, qint64 secs)
{
    const qint64 mins = secs / 60;
    switch (kind) {
    case BadgeText::Seconds:
        return QCoreApplication::translate("vorq::NoReplyBadge", "%1 s").arg(secs);
    case BadgeText::MinutesSeconds:
        // Both parts are padded to two digits: 125 s gives "02:05".
        return QStringLiteral("%1:%2").arg(mins, 2, 10, QLatin1Char('0')).arg(secs % 60, 2, 10, QLatin1Char('0'));
    case BadgeText::Minutes:
        return QCoreApplication::translate("vorq::NoReplyBadge", "%1 min").arg(mins);
    case BadgeText::OverTen:
        return QCoreApplication::translate("vorq::NoReplyBadge", ">10 min");
    case BadgeText::SpacedSeconds:
        // The third argument tells this text apart from the equal one above, so the two can be
        // translated differently.
        return QCoreApplication::translate("vorq::NoReplyBadge", "%1 s", "the incoming popup's counter").arg(secs);
    }
    return {};
}

template <size_t N>
NoReplyBadge fromTable(const BadgeRow (&table)[N], qint64 secs)
{
    for (const BadgeRow& row : table) {
        // The limit itself is outside the row: 59 s takes the first row of a list starting at 60,
        // and 60 s the next.
        if (row.belowSecs != kAny && secs >= row.belowSecs)
            continue;
        return {badgeText(row.text, secs), row.width, QColor(row.fill), QColor(row.textColour)};
    }
    return {};
}

} // namespace

NoReplyBadge noReplyBadge(NoReplyBadgeStyle style, qint64 startMs, qint64 nowMs)
{
    if (startMs <= 0 || nowMs < startMs)
        return {};
    // Part seconds are cut off: 59,999 ms is still 59 s.
    const qint64 secs = (nowMs - startMs) / 1000;
    switch (style) {
    case NoReplyBadgeStyle::TrayMessage:
        return fromTable(kTrayMessage, secs);
    case NoReplyBadgeStyle::MergeReminder:
        return fromTable(kMergeReminder, secs);
    case NoReplyBadgeStyle::IncomingNoAgent:
        return fromTable(kIncomingNoAgent, secs);
    }
    return {};
}

int noReplyBadgeWidth(const NoReplyBadge& badge, int fontSize)
{
    if (!badge.shown())
        return 0;
    // Measured once per text: the rows draw the pill at every paint.
    const int text = TreeText::width(badge.text, UiUtils::getDefaultFont(fontSize, 50));
    return std::max(DpiTool::scaleDefault(badge.width), text + DpiTool::scaleDefault(8));
}

QString customerRowText(const QString& name, int unread, const NoReplyBadge& wait)
{
    // A full row reads "Ann, 2 unread, waiting 02:59"; parts without a value leave no stray comma.
    QStringList parts{name};
    if (unread > 0)
        parts << QCoreApplication::translate("vorq::NoReplyBadge", "%1 unread").arg(unread);
    if (wait.shown())
        parts << QCoreApplication::translate("vorq::NoReplyBadge", "waiting %1").arg(wait.text);
    return parts.join(QStringLiteral(", "));
}

} // namespace vorq
