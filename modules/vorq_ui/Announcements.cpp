/*
 * Puts what happens in the chats into sentences for Accessibility::announce: who waits, who
 * writes, whom the agent is with, what ended and what was not sent. Events come from core
 * observers, which start registers and stop removes, and from page signals, connected once in the
 * constructor. After a login the waiting customers are gathered first and told in one sentence;
 * later ones are told singly. Names may arrive later through shownName, so its callbacks carry
 * their own copies of what they say. A refused send is held back briefly so that its reason can
 * join it.
 */
#include "Announcements.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/tray/NoReplyBadge.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_base/TimeCorrector.h"

#include <QTimer>

#include <json/value.h>

namespace vorq {

namespace {

// The login's list of who waits is complete once it did not change for this long after it
// first held someone, or at the latest this long after the login.
constexpr int kQuietMs = 1000;
constexpr int kLongestGatheringMs = 5000;
// How long a refused send waits for the reason the chat shows after it.
constexpr int kReasonWaitMs = 1000;

bool isConsultation(const QSessionInfo& session)
{
    return session.sessionType == QSessionInfo::TypeConsultation;
}

// A customer group's chat, which the reception opens as it opens a consultation.
bool isGroup(const QSessionInfo& session)
{
    return session.sessionType == 2;
}

// What a page's message says, in short: its text, or what kind it is.
QString pageSummary(const Json::Value& body)
{
    const std::string type = JSONUtils::optString("type", body);
    // Line breaks and runs of spaces become single spaces before the cut to 200 characters.
    if (type == "text")
        return QString::fromStdString(JSONUtils::optString("content", body)).simplified().left(200);
    if (type == "image")
        return MessageUtil::tr("[photo]");
    if (type == "voice")
        return MessageUtil::tr("[voice]");
    if (type == "video")
        return MessageUtil::tr("[video]");
    if (type == "file")
        return MessageUtil::tr("[document]");
    return MessageUtil::tr("[card message]");
}

} // namespace

Announcements* Announcements::instance()
{
    // Created at the first call and not deleted here, so the connections made in the constructor
    // outlast each login.
    static Announcements* one = new Announcements;
    return one;
}

Announcements::Announcements()
    : m_alive(std::make_shared<WeakFlag>())
    , m_quiet(new QTimer(this))
    , m_longest(new QTimer(this))
    , m_reasonWait(new QTimer(this))
{
    m_reasonWait->setSingleShot(true);
    m_reasonWait->setInterval(kReasonWaitMs);
    // No reason came in time, so the refusal is told without one.
    connect(m_reasonWait, &QTimer::timeout, this, [this] { tellRefused(QString()); });
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(kQuietMs);
    m_longest->setSingleShot(true);
    m_longest->setInterval(kLongestGatheringMs);
    // Both timers end the gathering; gathered ignores whichever comes second.
    connect(m_quiet, &QTimer::timeout, this, &Announcements::gathered);
    connect(m_longest, &QTimer::timeout, this, &Announcements::gathered);
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    connect(bridge->GetDialogResponse(), &DialogResponse::SigDialogNewMessages, this,
            &Announcements::pageMessagesCame);
    connect(bridge->GetReceptResponse(), &ReceptResponse::SigReceptMessagesChanged, this,
            &Announcements::messagesChanged);
    connect(bridge->GetDialogResponse(), &DialogResponse::SigDialogMessagesChanged, this,
            &Announcements::messagesChanged);
    connect(bridge->GetReceptResponse(), &ReceptResponse::SigReceptOwnMessagesAdded, this,
            &Announcements::ownMessagesAdded);
    connect(bridge->GetDialogResponse(), &DialogResponse::SigDialogOwnMessagesAdded, this,
            &Announcements::ownMessagesAdded);
}

Announcements::~Announcements() = default;

void Announcements::start()
{
    // Starting again without a stop in between would otherwise register the observers twice.
    stop();
    m_alive = std::make_shared<WeakFlag>();
    // The callbacks hold the flag weakly. One that arrives after a stop, or after a new start,
    // finds its own flag expired and does nothing.
    const std::weak_ptr<WeakFlag> alive = m_alive;
    if (auto chat = fromCore<&VORQCore::chatService>()) {
        auto* observer = new QNewMessageObserver;
        observer->receivedNewMessage = [this, alive](const QSessionInfo& session, const std::string&) {
            if (alive.lock())
                customerWrote(session);
        };
        // The observer is kept when the service takes it, because stop needs the pointer to remove
        // it. One that was not taken is deleted here.
        if (chat->addNewMessageObserver(observer))
            m_messageObserver = observer;
        else
            delete observer;
    }
    m_openToken = CurrentConsultation::instance().addObserver({[this, alive](const QSessionInfo& now, const QSessionInfo&) {
        if (alive.lock())
            switched(now);
    }});
    if (auto sessions = fromCore<&VORQCore::sessionService>()) {
        m_closeToken = sessions->addSessionCloseObserver([this, alive](QSessionInfo session) {
            if (alive.lock())
                closed(session);
        });
    }
    m_gathering = true;
    // Divides customers who already waited from those who write after the login;
    // consultationsListed and customerWrote compare message times with it.
    m_loginAt = TimeCorrector::currentTimestamp();
    m_waiting.clear();
    m_listed.clear();
    m_listedOnce = false;
    m_open.clear();
    m_refused.clear();
    m_ended.clear();
    m_conversation.clear();
    m_conversationGroup = false;
    // m_quiet is not started here but by the first list that holds a waiting customer. If none
    // comes, this timer ends the gathering.
    m_longest->start();
}

void Announcements::stop()
{
    // Goes first, so that callbacks arriving during the removals below already find the flag
    // expired.
    m_alive.reset();
    m_quiet->stop();
    m_longest->stop();
    m_reasonWait->stop();
    m_refusedText.clear();
    m_gathering = false;
    if (auto chat = fromCore<&VORQCore::chatService>(); chat && m_messageObserver)
        chat->removeNewMessageObserver(m_messageObserver);
    m_messageObserver = nullptr;
    CurrentConsultation::instance().removeObserver(m_openToken);
    // A second stop passes 0 to the removal, and so does the stop inside the next start; the same
    // goes for m_closeToken.
    m_openToken = 0;
    if (auto sessions = fromCore<&VORQCore::sessionService>())
        sessions->removeSessionCloseObserver(m_closeToken);
    m_closeToken = 0;
}

// Hands told the name to speak, at once when it is cached or no service is there, otherwise from
// the service's answer. Callers must not count on either, and a callback must not refer to locals
// of its caller.
void Announcements::shownName(const QSessionInfo& session, std::function<void(const QString&)> told)
{
    if (!told)
        return;
    if (isGroup(session)) {
        // A group by its name; while the service does not know it yet, by what it is.
        const auto named = [told](const QString& nickname) {
            told(nickname.isEmpty() ? tr("a group chat") : nickname);
        };
        auto groups = fromCore<&VORQCore::groupService>();
        if (!groups) {
            named(QString());
            return;
        }
        // A cached entry without a nickname does not count, and the service is asked.
        if (auto cached = groups->groupCacheInfo(session.ownerType, session.pin); cached && !cached->info.nickname.isEmpty()) {
            named(cached->info.nickname);
            return;
        }
        // The result code is not looked at: an empty nickname alone leads to the general wording.
        groups->groupInfo(session.ownerType, session.pin.toStdString(),
                          [named](int, const QGroupInfo& group) { named(group.nickname); });
        return;
    }
    // A person by the name the lists show: the card's, else the account as they mask it.
    auto users = fromCore<&VORQCore::userService>();
    // Worked out before the query, as it serves both when there is no service and when the answer
    // has no name.
    const QString masked = UserService::desensitizePin(session.appID, session.pin);
    if (!users) {
        told(masked);
        return;
    }
    if (auto cached = users->userCache(session.appID, session.pin); cached && !cached->showName.isEmpty()) {
        told(cached->showName);
        return;
    }
    users->queryUserBase(session.appID, session.pin, [told, masked](const QUserInfo& user) {
        told(user.showName.isEmpty() ? masked : user.showName);
    });
}

// Takes the complete list at each call and compares it with the previous one. During the
// gathering, customers who wrote before the login are collected in silence; one who wrote after it
// is told at once. With a login at 5000, a last message at 4000 is collected and one at 6000 is
// told. If the first list comes after the gathering ended, it is recorded without a word, since
// everyone on it would look new.
void Announcements::consultationsListed(const std::vector<QSessionInfo>& sessions)
{
    QSet<QString> listed;
    for (const QSessionInfo& session : sessions) {
        listed.insert(session.sessionID);
        // Waiting at the login: written to before it.
        const bool waited = session.lastTimestamp == 0 || session.lastTimestamp < m_loginAt;
        if (m_gathering && waited) {
            // The same customer is on list after list, but is collected once.
            const bool known = std::any_of(m_waiting.begin(), m_waiting.end(), [&](const QSessionInfo& waiting) {
                return waiting.sessionID == session.sessionID;
            });
            if (!known)
                m_waiting.push_back(session);
        } else if ((m_listedOnce || m_gathering) && !m_listed.contains(session.sessionID)) {
            shownName(session, [](const QString& name) { Accessibility::announce(tr("New customer waiting: %1").arg(name)); });
        }
    }
    if (m_gathering) {
        // Gone before the list was complete: no longer waiting.
        m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const QSessionInfo& waiting) { return !listed.contains(waiting.sessionID); }),
                        m_waiting.end());
        // Each list that arrives while someone waits starts the quiet time anew: lists at 0, 600
        // and 1200 ms move its end to 2200 ms. m_longest is not restarted and sets the limit.
        if (!m_waiting.empty())
            m_quiet->start();
    }
    // Replaced and not added to, so a customer who left the list and returns counts as new.
    m_listed = std::move(listed);
    m_listedOnce = true;
}

void Announcements::gathered()
{
    if (!m_gathering)
        return;
    // Cleared before the timers stop and the names are asked for, so that the gathering is told
    // once.
    m_gathering = false;
    m_quiet->stop();
    m_longest->stop();
    const std::vector<QSessionInfo> waiting = std::move(m_waiting);
    // Gives the moved-from list a definite, empty state.
    m_waiting.clear();
    if (waiting.empty())
        return;
    // Said once every name is known, in the list's order, each with its wait as its row
    // shows it.
    auto names = std::make_shared<QStringList>();
    // Names can arrive in any order and after this method has returned, so the slots and the count
    // are shared by the callbacks. If three customers are named in the order 3, 1, 2, the count
    // falls from 3 to 0 and the sentence still lists them 1, 2, 3. This relies on shownName
    // calling back exactly once for each.
    auto left = std::make_shared<int>(int(waiting.size()));
    // Fills the slots up front, so that a callback can write to its index at once.
    for (int i = 0; i < int(waiting.size()); ++i)
        names->append(QString());
    // One moment for all, so the waits in the sentence are comparable however late the names come.
    const qint64 now = qint64(TimeCorrector::currentTimestamp());
    for (int i = 0; i < int(waiting.size()); ++i) {
        const QSessionInfo& session = waiting[std::size_t(i)];
        // A time of 0 means that no reply is owed, and the row text gets an empty badge.
        const NoReplyBadge wait = session.noReplyTime != 0
                                      ? noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session.noReplyTime), now)
                                      : NoReplyBadge();
        shownName(session, [names, left, i, wait](const QString& name) {
            (*names)[i] = customerRowText(name, 0, wait);
            if (--*left == 0)
                Accessibility::announce(tr("%n customer(s) waiting: %1", nullptr, names->size())
                                            .arg(names->join(tr(", "))));
        });
    }
}

void Announcements::customerWrote(const QSessionInfo& session)
{
    // What a customer waiting at the login wrote before it is theirs to read in the chat:
    // the login tells who waits, not each message that waited.
    if (m_gathering && session.lastTimestamp != 0 && session.lastTimestamp < m_loginAt)
        return;
    // Taken now and captured by value, so the sentence keeps this message even if the name arrives
    // after the next one.
    const QString summary = MessageUtil::messageSummary(session.lastMsg.toStdString());
    shownName(session, [summary](const QString& name) { Accessibility::announce(tr("%1 writes: %2").arg(name, summary)); });
}

// Tells a change of chat once. Repeated reports of the same session are dropped by its ID.
void Announcements::switched(const QSessionInfo& session)
{
    if (session.sessionID == m_open)
        return;
    // Remembered before the filter below, so that leaving for something that is neither
    // consultation nor group and coming back is told again.
    m_open = session.sessionID;
    if (session.pin.isEmpty() || (!isConsultation(session) && !isGroup(session)))
        return;
    // Whom the chat is with now, and how long they have waited, as their row says it.
    const NoReplyBadge wait = isConsultation(session) && session.noReplyTime != 0
                                  ? noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session.noReplyTime),
                                                 qint64(TimeCorrector::currentTimestamp()))
                                  : NoReplyBadge();
    shownName(session, [wait](const QString& name) {
        Accessibility::announce(tr("Now with %1").arg(customerRowText(name, 0, wait)));
    });
}

void Announcements::closed(const QSessionInfo& session)
{
    // Group chats close without an announcement.
    if (isConsultation(session))
        consultationEnded(session);
}

void Announcements::consultationEnded(const QSessionInfo& session)
{
    // Ended by the agent and told by the server as well: heard once.
    if (m_ended.contains(session.sessionID))
        return;
    // IDs stay until the next start, so a session's end is told at most once per login.
    m_ended.insert(session.sessionID);
    if (session.sessionID == m_open)
        m_open.clear();
    shownName(session, [](const QString& name) {
        Accessibility::announce(tr("The consultation with %1 has ended").arg(name));
    });
}

// Tells the messages of the page's open conversation. Input that is not a JSON array is dropped
// whole; within an array, messages without a sender account and the agent's own are passed over
// one by one.
void Announcements::pageMessagesCame(const QString& messages)
{
    Json::Value list;
    if (!JSONUtils::parseJSON(messages.toStdString(), list) || !list.isArray())
        return;
    const QString me = fromCore<&VORQCore::currentUser>().pin;
    for (const Json::Value& message : list) {
        const Json::Value& from = message["from"];
        const QString pin = QString::fromStdString(JSONUtils::optString("pin", from));
        if (pin.isEmpty() || pin.compare(me, Qt::CaseInsensitive) == 0)
            continue;
        // As the page names them: the conversation by its name in the list, a sender by
        // the nickname the message carries, else the account.
        const QString nickname = QString::fromStdString(JSONUtils::optString("nickname", from));
        const QString sender = nickname.isEmpty() ? pin : nickname;
        const QString summary = pageSummary(message["body"]);
        // Relies on conversationOpened having been called before. With no conversation known the
        // sender is named; in a group "Ann in Support writes: hello" names both; in a chat between
        // two the conversation's name stands for the sender.
        if (m_conversation.isEmpty())
            Accessibility::announce(tr("%1 writes: %2").arg(sender, summary));
        else if (m_conversationGroup)
            Accessibility::announce(tr("%1 in %2 writes: %3").arg(sender, m_conversation, summary));
        else
            Accessibility::announce(tr("%1 writes: %2").arg(m_conversation, summary));
    }
}

// Takes the conversation from the caller and leaves m_conversation alone, so it can tell of a chat
// other than the open one. The agent's own messages are skipped here as well.
void Announcements::conversationWrote(const QString& conversation, bool group, const Json::Value& message)
{
    const Json::Value& from = message["from"];
    const QString pin = QString::fromStdString(JSONUtils::optString("pin", from));
    if (pin.isEmpty() || pin.compare(fromCore<&VORQCore::currentUser>().pin, Qt::CaseInsensitive) == 0)
        return;
    const QString summary = pageSummary(message["body"]);
    if (!group) {
        Accessibility::announce(tr("%1 writes: %2").arg(conversation, summary));
        return;
    }
    const QString nickname = QString::fromStdString(JSONUtils::optString("nickname", from));
    Accessibility::announce(tr("%1 in %2 writes: %3").arg(nickname.isEmpty() ? pin : nickname, conversation, summary));
}

// Sets the name and kind that pageMessagesCame uses from now on. An empty name makes it fall back
// to the sender; start resets both.
void Announcements::conversationOpened(const QString& conversation, bool group)
{
    m_conversation = conversation;
    m_conversationGroup = group;
}

// Looks through changed messages for the agent's own that were refused. Each waits in
// m_refusedText until ownMessagesAdded brings a reason, the timer runs out or another refusal
// takes its place.
void Announcements::messagesChanged(const QString& messages)
{
    Json::Value list;
    if (!JSONUtils::parseJSON(messages.toStdString(), list) || !list.isArray())
        return;
    const QString me = fromCore<&VORQCore::currentUser>().pin;
    for (const Json::Value& message : list) {
        const QString id = QString::fromStdString(JSONUtils::optString("id", message));
        const QString pin = QString::fromStdString(JSONUtils::optString("pin", message["from"]));
        // The page's state 3: the server refused the agent's message.
        if (id.isEmpty() || JSONUtils::optInt("b_status", message, 0) != 3 || m_refused.contains(id) ||
            pin.compare(me, Qt::CaseInsensitive) != 0)
            continue;
        // A message can be reported as changed more than once; by its ID the refusal is told a
        // single time until the next start.
        m_refused.insert(id);
        // One before it still waiting for its reason is told without.
        if (m_reasonWait->isActive())
            tellRefused(QString());
        // There is room for one refusal. If two come in one batch, the first is told at once
        // without a reason and the second waits up to 1000 ms.
        m_refusedText = pageSummary(message["body"]);
        m_reasonWait->start();
    }
}

void Announcements::ownMessagesAdded(const QString& messages)
{
    // Added messages matter just while a refusal waits for its reason.
    if (!m_reasonWait->isActive())
        return;
    Json::Value list;
    if (!JSONUtils::parseJSON(messages.toStdString(), list) || !list.isArray())
        return;
    for (const Json::Value& message : list) {
        // The chat's tip with the server's words, shown as the send is refused.
        const Json::Value& body = message["body"];
        if (!body.isObject() || JSONUtils::optString("type", body) != "sys")
            continue;
        const QString reason = QString::fromStdString(JSONUtils::optString("content", body)).simplified();
        // The first tip with text is taken; tellRefused then stops the wait, so later tips are not
        // read as reasons.
        if (!reason.isEmpty()) {
            tellRefused(reason);
            return;
        }
    }
}

// Ends the wait, whichever of the timer, a further refusal or the tip came first.
void Announcements::tellRefused(const QString& reason)
{
    m_reasonWait->stop();
    // Nothing is held and there is no reason, so there is nothing to say.
    if (m_refusedText.isEmpty() && reason.isEmpty())
        return;
    // Both texts go in through one arg call: with chained calls, a %2 typed in the refused message
    // would be replaced by the reason. The text "hello" with the reason "blocked" becomes "Not
    // sent: hello (blocked)".
    Accessibility::announce(reason.isEmpty() ? tr("Not sent: %1").arg(m_refusedText)
                                             : tr("Not sent: %1 (%2)").arg(m_refusedText, reason));
    m_refusedText.clear();
}

} // namespace vorq
