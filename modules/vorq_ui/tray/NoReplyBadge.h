#pragma once

#include "vorq_ui_export.h"

#include <QColor>
#include <QString>

namespace vorq {

// The waiting-time badge of a customer session: how long the customer has waited for a
// reply. The three places that draw one differ only in their table of widths and colours.
enum class NoReplyBadgeStyle
{
    // The tray's new-message popup and the rows of its message list.
    TrayMessage,
    // The rows of the merged reminder window.
    MergeReminder,
    // The incoming no-agent popup: a counter of seconds, never minutes.
    IncomingNoAgent
};

struct NoReplyBadge
{
    // Empty when no badge is drawn (nobody waits, or the start lies in the future).
    QString text;
    // Design pixels at 96 DPI: the least width; a longer text widens the badge
    // (`noReplyBadgeWidth`).
    int width = 0;
    QColor fill;
    QColor textColour;

    bool shown() const { return !text.isEmpty(); }
};

// The badge of a wait that started at `startMs` (0 when nobody waits) at `nowMs`, both in
// milliseconds since the epoch.
VORQ_UI_EXPORT NoReplyBadge noReplyBadge(NoReplyBadgeStyle style, qint64 startMs, qint64 nowMs);

// The badge's width in screen pixels with its text in `fontSize` design pixels: the
// table's width, or the text's own with its margins where that is wider.
VORQ_UI_EXPORT int noReplyBadgeWidth(const NoReplyBadge& badge, int fontSize);

// What a screen reader says of a customer's row: the name, the unread count and the wait
// as the badge shows it.
VORQ_UI_EXPORT QString customerRowText(const QString& name, int unread, const NoReplyBadge& wait);

} // namespace vorq
