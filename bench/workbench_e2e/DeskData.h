#pragma once

// The day of the assembled-program benchmark, shared by the stand-in's fill and the bare
// program, so that both show the same rows, phrases and messages.
#include <QString>

namespace desk {

// Consultations: the first half waits for an answer (the current list), the rest was
// answered (the consulted list).
const int kSessions = 10000;
const int kWaiting = kSessions / 2;
const int kPhraseGroups = 200;
const int kPhrasesPerGroup = 100;
// The chat opened first holds this many messages; the other chat clicked a page's worth.
const int kLongChat = 10000;
const int kShortChat = 20;
// What the chat page shows at its opening.
const int kFirstPage = 20;

inline QString pinOf(int session)
{
    return QStringLiteral("c%1").arg(session, 5, 10, QLatin1Char('0'));
}

inline QString messageText(int session, int message)
{
    return QStringLiteral("Customer %1, message %2: where is my parcel, it was due two days ago?")
        .arg(pinOf(session))
        .arg(message);
}

inline QString messageId(int session, int message)
{
    return pinOf(session) + QStringLiteral("-m") + QString::number(message);
}

inline QString phraseText(int group, int phrase)
{
    return QStringLiteral("Group %1 answer %2: thank you for waiting, your parcel is on its way").arg(group).arg(phrase);
}

inline QString phraseCode(int group, int phrase)
{
    return QStringLiteral("q%1x%2").arg(group).arg(phrase);
}

} // namespace desk
