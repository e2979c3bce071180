/*
 * Keeps one stored row per session, message and target language, and lets that row's state decide
 * whether to show, wait or ask again. checkTranslate sends a message by its direction to
 * translateIncoming or queryOutgoingTranslation, which write the row as requested before they call
 * the network. Answers come back to the queue and end in storeTranslateResult, which updates the
 * row and has the message refreshed. Pushed results take their own way through
 * receiveTranslateResult and never replace a finished translation.
 */
#include "vorq_business/chat/inner/TranslateProcessor.h"

#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

namespace chat {
namespace {

// In order with the other writes of chat.db: a translation met while another process
// holds the file is written once it is free. True when stored or kept for it.
bool storeInOrder(ChatStorage& storage, bool (ChatStorage::*write)(const TranslateModel&), const TranslateModel& row)
{
    // The row is captured by value, because a kept write may run after the caller's row has
    // changed or gone.
    return storage.writeOrKeep([write, row](Database& store) { return (static_cast<ChatStorage&>(store).*write)(row); });
}

const char* const kEnglish = "en_US";
const char* const kHongKong = "zh_HK";
const char* const kAgentLanguage = "zh_CN";

// These numbers are saved in the rows and compared with the state of answers, so renumbering them
// would change the meaning of rows already stored.
enum TranslateState { Requested = 1, Translated = 2, Failed = 3 };

bool isForeignLanguage(const std::string& lang)
{
    return lang == kEnglish || lang == kHongKong;
}

bool isPending(const TranslateModel& row, u64 now)
{
    // A row stamped 100000 is pending up to 119999 and no longer at 120000. The first test covers
    // a clock corrected backwards: at 99000 the unsigned difference would wrap to a huge number
    // and the wait would seem over.
    return now < row.timestamp || now - row.timestamp < TranslateProcessor::kPendingMs;
}

} // namespace

TranslateProcessor::TranslateProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                                       std::shared_ptr<ChatStorage> storage, ILogicCallback* callback)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_callback(callback)
{
}

TranslateProcessor::~TranslateProcessor() = default;

void TranslateProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

TranslateProcessor::Translation TranslateProcessor::checkTranslate(const LocalSessionModel& session,
                                                                   const ChatMessageModel& message)
{
    // The storage is checked here for both helpers below, which use it without a test of their
    // own.
    if (session.sessionType != 4 || message.contentType != ContentText || message.extraVal1 == 1
        || !isForeignLanguage(message.extraStr1) || !m_storage)
        return nullptr;
    if (message.direction == DirectionIn)
        return translateIncoming(session, message);
    if (message.direction == DirectionOut)
        return queryOutgoingTranslation(session, message);
    return nullptr;
}

TranslateProcessor::Translation TranslateProcessor::translateIncoming(const LocalSessionModel& session,
                                                                      const ChatMessageModel& message)
{
    const bool multiBytes = TextUtils::hasMultiBytes(message.content);
    // The language mark has to fit the text: English with multi-byte characters, or "zh_HK"
    // without any, is not translated and gets no row.
    if ((message.extraStr1 == kEnglish && multiBytes) || (message.extraStr1 == kHongKong && !multiBytes))
        return nullptr;
    const u64 now = TimeCorrector::currentTimestamp();
    Translation row = m_storage->translateModel(session.sessionID, message.msgID, kAgentLanguage);
    if (!row) {
        row = std::make_shared<TranslateModel>();
        row->sessionID = session.sessionID;
        row->msgID = message.msgID;
        row->state = Requested;
        row->lang = kAgentLanguage;
        row->timestamp = now;
        // Stored before the request goes out, since storeTranslateResult looks the row up and
        // drops a failed answer that has none.
        storeInOrder(*m_storage, &ChatStorage::insertTranslate, *row);
        requestTranslation(session, message, *row);
        return row;
    }
    // A request unanswered for 20 seconds is turned into a failure, not sent again; only
    // retranslateMessage starts it anew.
    if (row->state == Requested && !isPending(*row, now)) {
        row->state = Failed;
        storeInOrder(*m_storage, &ChatStorage::updateTranslate, *row);
    }
    return row;
}

TranslateProcessor::Translation TranslateProcessor::queryOutgoingTranslation(const LocalSessionModel& session,
                                                                             const ChatMessageModel& message)
{
    const u64 now = TimeCorrector::currentTimestamp();
    Translation row = m_storage->translateModel(session.sessionID, message.msgID, message.extraStr1);
    // The wait counts for a failed row too: one asked for at 100000 that failed at once is
    // returned as it is until 120000, and only then queried again. This keeps repeated checks from
    // sending a query each time.
    if (row && (row->state == Translated || isPending(*row, now)))
        return row;
    TranslateModel query;
    if (row) {
        query = *row;
    } else {
        query.sessionID = session.sessionID;
        query.msgID = message.msgID;
        query.lang = message.extraStr1;
    }
    query.state = Requested;
    query.timestamp = now;
    if (row)
        storeInOrder(*m_storage, &ChatStorage::updateTranslate, query);
    else
        storeInOrder(*m_storage, &ChatStorage::insertTranslate, query);
    if (m_network) {
        std::weak_ptr<TranslateProcessor> weak = weak_from_this();
        // On the chat module queue: only re-posted.
        m_network->queryTranslateMessage(session, query, [weak](int, TranslateModel answer) {
            if (auto self = weak.lock())
                self->runOnQueue([self = self.get(), answer] { self->storeTranslateResult(answer); });
        });
    }
    // Nothing to show yet; when the answer has been stored, storeTranslateResult refreshes the
    // message.
    return nullptr;
}

TranslateProcessor::Translation TranslateProcessor::retranslateMessage(const LocalSessionModel& session,
                                                                       const ChatMessageModel& message)
{
    Translation row = m_storage ? m_storage->translateModel(session.sessionID, message.msgID, kAgentLanguage) : nullptr;
    // Only a message that already has a row from translateIncoming can be translated again.
    if (!row)
        return nullptr;
    // A finished translation is kept and merely shown again. Any other state starts over with a
    // new timestamp, which gives the request its full 20 seconds; with the old one the next check
    // could fail it at once.
    if (row->state != Translated) {
        row->state = Requested;
        row->timestamp = TimeCorrector::currentTimestamp();
        storeInOrder(*m_storage, &ChatStorage::updateTranslate, *row);
        requestTranslation(session, message, *row);
    }
    if (m_callback)
        m_callback->refreshChangedMessage(message);
    return row;
}

void TranslateProcessor::requestTranslation(const LocalSessionModel& session, const ChatMessageModel& message,
                                            const TranslateModel& row)
{
    if (!m_network)
        return;
    std::weak_ptr<TranslateProcessor> weak = weak_from_this();
    // The code is ignored, as the outcome is read from the answer's state. The answer is copied
    // into a task so that the storage is touched on this object's queue and not on the network's.
    m_network->translateMessage(session, message, row, [weak](int, TranslateModel answer) {
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), answer] { self->storeTranslateResult(answer); });
    });
}

// The answered record carries the row's own text and name when it failed, so they are
// copied whatever the outcome.
void TranslateProcessor::storeTranslateResult(const TranslateModel& answer)
{
    if (!m_storage)
        return;
    Translation row = m_storage->translateModel(answer.sessionID, answer.msgID, answer.lang);
    bool written = false;
    // The row's timestamp is left as the time of the request, from which isPending counts. An
    // answer without a row is worth storing only if it holds a translation.
    if (row) {
        row->state = answer.state;
        row->content = answer.content;
        row->translateSysName = answer.translateSysName;
        written = storeInOrder(*m_storage, &ChatStorage::updateTranslateResult, *row);
    } else if (answer.state == Translated) {
        written = storeInOrder(*m_storage, &ChatStorage::insertTranslate, answer);
    }
    if (written)
        refreshMessage(answer.msgID);
}

void TranslateProcessor::receiveTranslateResult(std::vector<TranslateModel>& results)
{
    for (const TranslateModel& result : results) {
        if (result.msgID.empty() || !isForeignLanguage(result.lang) || !m_storage)
            continue;
        // A result whose message isn't stored is dropped, because there is neither a text to check
        // nor a message to refresh.
        std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(result.msgID);
        if (!message || message->contentType != ContentText || message->extraVal1 == 1)
            continue;
        // The message takes over the result's language, because queryOutgoingTranslation finds the
        // row by the message's own mark: a "zh_HK" row would be missed by a message still marked
        // "en_US".
        if (message->extraStr1 != result.lang) {
            message->extraStr1 = result.lang;
            m_storage->writeMessage(*message, &ChatStorage::updateMessageExtraStr1);
        }
        Translation row = m_storage->translateModel(result.sessionID, result.msgID, result.lang);
        if (!row) {
            storeInOrder(*m_storage, &ChatStorage::insertTranslate, result);
        } else if (row->state != Translated && result.state == Translated) {
            // A pushed translation ends a request still waiting or failed; a stored
            // translation is kept.
            row->state = result.state;
            row->content = result.content;
            row->translateSysName = result.translateSysName;
            storeInOrder(*m_storage, &ChatStorage::updateTranslateResult, *row);
        } else {
            // Nothing changed for this message, so the refresh below is skipped.
            continue;
        }
        if (m_callback)
            m_callback->refreshChangedMessage(*message);
    }
    // Emptied even when entries were skipped, so the caller can't hand the same batch in twice.
    results.clear();
}

void TranslateProcessor::refreshMessage(const std::string& msgID)
{
    if (!m_callback || !m_storage)
        return;
    // Read again by id, since an answer carries no message; one no longer stored is not refreshed.
    if (std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID))
        m_callback->refreshChangedMessage(*message);
}

} // namespace chat
