/*
 * Links this process with another one over two named pipes, one to read and one to write, whose
 * names come from a start-up text. Incoming text is parsed into a message and passed by its name
 * to a handler. An outgoing request waits in a map under its callback id until a response, the
 * timeout or the end of the channel takes it out; whoever removes the entry under the mutex calls
 * its callback, so it is called once. startUp has to succeed before anything flows.
 */
#include "ParvuChannelManager.h"

#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/inner/ParvuChannelManagerPrivate.h"
#include "vorq_ipc/pipe/NamedPipe.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The reason a callback gets when the pipe ends, the application quits, or a request finds no open
// channel.
const char kChannelClosed[] = "parvu channel closed";

} // namespace

// Created on the first call and never deleted, so no destructor can be relied on for closing the
// pipes. The first call has to come after the application object exists, because the constructor
// ties the closing to it.
ParvuChannelManager* ParvuChannelManager::sharedInstance()
{
    static ParvuChannelManager* instance = new ParvuChannelManager();
    return instance;
}

ParvuChannelManager::ParvuChannelManager() : d(new ParvuChannelManagerPrivate(this))
{
    // The manager outlives the application: its pipe threads end with the event loop,
    // never running on into the teardown of the process's statics.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { d->closeAtQuit(); });
}

ParvuChannelManager::~ParvuChannelManager() = default;

bool ParvuChannelManager::isSupported() const
{
    return d->m_supported;
}

bool ParvuChannelManager::inUse()
{
    return sharedInstance()->isSupported();
}

bool ParvuChannelManager::startUp(const QString& item, std::function<void(int, std::string, std::string)> startUpCallback,
                                  std::function<void(std::string, std::string)> accountCallback)
{
    d->m_supported = d->parseStartUpParam(item);
    if (!d->m_supported)
        return false;
    // A second start-up keeps the context with its queued commands and replaces only the two
    // callbacks.
    if (!d->m_startUpContext)
        d->m_startUpContext.reset(new ParvuStartUpContext);
    d->m_startUpContext->startUpCallback = std::move(startUpCallback);
    d->m_startUpContext->accountCallback = std::move(accountCallback);
    d->addLoginObserver();
    // The socket and the shared block are set up here already; the account joins the group later,
    // after login.
    MAManager::Instance()->createShareMemory();
    return true;
}

ParvuChannelManagerPrivate::ParvuChannelManagerPrivate(ParvuChannelManager* owner)
    : q(owner)
    , m_weakFlag(std::make_shared<WeakFlag>())
{
}

ParvuChannelManagerPrivate::~ParvuChannelManagerPrivate()
{
    removeObserver();
    m_weakFlag.reset();
}

// Expects the marker, the read name, an ampersand and the write name: "pipe?param=in&out" reads
// from "in" and writes to "out". The first ampersand separates them, so any later one belongs to
// the write name.
bool ParvuChannelManagerPrivate::parseStartUpParam(const QString& item)
{
    LOG_DEBUG("parse cmd line " << item.toStdString());
    static const QString marker = QStringLiteral("pipe?param=");
    const int at = item.indexOf(marker);
    const int amp = item.indexOf(QLatin1Char('&'));
    QString readName;
    QString writeName;
    if (at >= 0 && amp >= 0) {
        const int start = at + marker.size();
        readName = amp >= start ? item.mid(start, amp - start) : item.mid(start);
        writeName = item.mid(amp + 1);
    } else {
        LOG_ERROR("command line format error, " << item.toStdString());
    }
    // A text without marker or ampersand leaves both names empty and ends here too; one pipe alone
    // is not enough.
    if (readName.isEmpty() || writeName.isEmpty()) {
        LOG_ERROR("invalid pipeline name, " << item.toStdString());
        return false;
    }
    // Has to come before the two starts, which overwrite the pipe pointers.
    releasePipes();
    startReader(readName);
    startWriter(writeName);
    return true;
}

void ParvuChannelManagerPrivate::startReader(const QString& name)
{
    m_reader = new NamedPipe(NamedPipe::Reader);
    // Connected before the reader starts, so its first text is not missed. With q as the context
    // object, releasePipes can cut both connections at once.
    QObject::connect(m_reader, &NamedPipe::sigReadyRead, q, [this](QString text) { slotReadyRead(text); });
    QObject::connect(m_reader, &NamedPipe::sigExitPipe, q, [this] { slotExitReadPipe(); });
    m_reader->startReader(name);
}

void ParvuChannelManagerPrivate::startWriter(const QString& name)
{
    // No signals are connected here: the end of the channel is noticed through the reader.
    m_writer = new NamedPipe(NamedPipe::Writer);
    m_writer->startWriter(name);
}

// Pipes of an earlier channel; their signals may still be on the way.
void ParvuChannelManagerPrivate::releasePipes()
{
    // Pointers to the members let the loop clear them as well, so a second call does nothing. The
    // objects go by deleteLater because this can run while a signal of the reader is being
    // handled, as in slotExitReadPipe.
    for (NamedPipe** pipe : {&m_writer, &m_reader}) {
        if (*pipe) {
            (*pipe)->closePipe();
            (*pipe)->deleteLater();
            QObject::disconnect(*pipe, nullptr, q, nullptr);
            *pipe = nullptr;
        }
    }
}

// Unlike slotExitReadPipe this reports no closed channel to the start-up context or the observer;
// only waiting requests hear of it.
void ParvuChannelManagerPrivate::closeAtQuit()
{
    if (!m_reader && !m_writer)
        return;
    LOG_INFO("parvu channel closed at quit");
    m_supported = false;
    releasePipes();
    failPendingRequests(kChannelClosed);
}

void ParvuChannelManagerPrivate::slotReadyRead(const QString& text)
{
    // Also drops text that arrives after the channel was closed.
    if (!m_supported || text.isEmpty()) {
        LOG_WARN("read data is empty " << text.size());
        return;
    }
    if (m_observer)
        LOG_DEBUG("recevie drem message " << ParvuProcessMessage::textForLog(text));
    else
        LOG_DEBUG("not initialized completed, recevie drem message " << ParvuProcessMessage::textForLog(text));
    ParvuProcessMessage message;
    if (!message.parse(text)) {
        LOG_WARN("parse message failed " << ParvuProcessMessage::textForLog(text));
        return;
    }
    dispatch(message, text);
}

void ParvuChannelManagerPrivate::dispatch(ParvuProcessMessage& message, const QString& text)
{
    const std::string& name = message.name;
    // These three commands first pass the observer's filter; if it returns true the command is
    // consumed. An observer without a filter lets them through to their handlers.
    if (name == "OpenTALLOWindow" || name == "JsOpenTALLOWorkbench" || name == "OpenTALLOGroup") {
        if (m_observer && m_observer->commandFilterCallback) {
            if (m_observer->commandFilterCallback(text.toStdString()))
                return;
        } else if (!m_observer && m_startUpContext) {
            // Queued for later, yet there is no return: the handler below still gets the message.
            m_startUpContext->queuedCommands.push_back(text.toStdString());
        }
    }
    using Handler = void (ParvuChannelManagerPrivate::*)(ParvuProcessMessage&);
    // Built once, on the first message. Both result names share one handler, which tells them
    // apart by the waiting request.
    static const std::map<std::string, Handler> handlers = {
        {"ChangeSetting", &ParvuChannelManagerPrivate::changeSetting},
        {"Login", &ParvuChannelManagerPrivate::login},
        {"ChangeStatus", &ParvuChannelManagerPrivate::swtichStatus},
        {"OpenTALLOWindow", &ParvuChannelManagerPrivate::openTALLOWindow},
        {"JsOpenTALLOWorkbench", &ParvuChannelManagerPrivate::jsOpenTALLOWorkbench},
        {"OpenTALLOGroup", &ParvuChannelManagerPrivate::openTALLOGroup},
        {"ChangeSkin", &ParvuChannelManagerPrivate::changeSkin},
        {"ShowUnreadMessageList", &ParvuChannelManagerPrivate::showTrayMessageList},
        {"Request", &ParvuChannelManagerPrivate::requestMessage},
        {"ParvuHasNewVersion", &ParvuChannelManagerPrivate::parvuHasNewVersion},
        {"CheckAppInstalledResult", &ParvuChannelManagerPrivate::handleResponse},
        {"GetMeAuthCodeResult", &ParvuChannelManagerPrivate::handleResponse},
    };
    // Kept out of the table because its method is called without the message.
    if (name == "OpenBaseInfoSettingWindow") {
        openBaseSetting();
        return;
    }
    const auto handler = handlers.find(name);
    // Names without a line in the table are only logged, so a new command needs its entry there.
    if (handler == handlers.end()) {
        LOG_WARN("Unprocessed " << LogMask::text(name));
        return;
    }
    (this->*(handler->second))(message);
}

void ParvuChannelManagerPrivate::slotExitReadPipe()
{
    // The channel is over: nothing reports it as supported or writes to it any more.
    m_supported = false;
    releasePipes();
    // Requests fail before the end is reported, so none is still waiting when the callback below
    // runs.
    failPendingRequests(kChannelClosed);
    // The start-up callback comes first, with -1 and empty strings; the observer is told only when
    // there is none.
    if (m_startUpContext && m_startUpContext->startUpCallback)
        m_startUpContext->startUpCallback(-1, std::string(), std::string());
    else if (m_observer && m_observer->pipeClosedCallback)
        m_observer->pipeClosedCallback();
    else
        LOG_ERROR("unprocessed pipe close");
}

// Without an open channel the packet is dropped silently; a sender that must know uses
// sendRequest.
void ParvuChannelManagerPrivate::writePacket(const std::string& payload)
{
    if (channelOpen())
        m_writer->sendData(QString::fromUtf8(payload.c_str()));
}

// Removes the dashes, so "ab-12-cd" would become "cb-ab12cd". The id is the key of the pending
// map, where a repeated one would replace a request that still waits.
std::string ParvuChannelManagerPrivate::makeCallbackId()
{
    std::string uuid = TextUtils::UUID_String();
    uuid.erase(std::remove(uuid.begin(), uuid.end(), '-'), uuid.end());
    return "cb-" + uuid;
}

int ParvuChannelManagerPrivate::requestTimeoutMs() const
{
    const int configured = VORQCore::shareInstance()->getCoreConfig().parvuRequestTimeoutMs;
    // A configured 0 or negative value means the default. The setting is read for each request, so
    // a change applies from the next one on.
    return configured > 0 ? configured : kDefaultRequestTimeoutMs;
}

void ParvuChannelManagerPrivate::sendRequest(const std::string& payload, const std::string& callbackId,
                                             const std::string& responseName, RequestCallback callback)
{
    // Counts the bytes of the payload; exactly the limit still passes. A larger one fails at once
    // and leaves nothing in the map.
    if (payload.size() > static_cast<std::size_t>(NamedPipe::kMaxWritePayload)) {
        LOG_ERROR("parvu request too large " << responseName << ", size=" << payload.size());
        if (callback)
            callback(false, Json::Value(), "parvu request too large");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Entered before anything is sent, so that even an immediate response finds its request.
        m_pendingRequests[callbackId] = PendingRequest {responseName, std::move(callback)};
    }
    // Never cancelled: after an answer the timer still fires, and timeOut finds no entry and
    // returns.
    QTimer::singleShot(requestTimeoutMs(), q, [this, callbackId, responseName] { timeOut(callbackId, responseName); });
    if (channelOpen()) {
        m_writer->sendData(QString::fromUtf8(payload.c_str()));
        return;
    }
    // The callback is moved out under the lock and called after it. It may send another request,
    // which locks the same mutex, and a std::mutex must not be locked twice by one thread.
    RequestCallback failed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = m_pendingRequests.find(callbackId);
        if (entry != m_pendingRequests.end()) {
            failed = std::move(entry->second.callback);
            m_pendingRequests.erase(entry);
        }
    }
    if (failed)
        failed(false, Json::Value(), kChannelClosed);
}

void ParvuChannelManagerPrivate::timeOut(const std::string& callbackId, const std::string& responseName)
{
    RequestCallback callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = m_pendingRequests.find(callbackId);
        // Already answered or failed in the meantime: nothing to report.
        if (entry == m_pendingRequests.end() || entry->second.name != responseName)
            return;
        callback = std::move(entry->second.callback);
        m_pendingRequests.erase(entry);
    }
    LOG_WARN("parvu request timeout, " << responseName << ", " << callbackId);
    if (callback)
        callback(false, Json::Value(), "parvu request timeout");
}

void ParvuChannelManagerPrivate::handleResponse(ParvuProcessMessage& message)
{
    const Json::Value& arguments = message.arguments;
    if (!arguments.isArray() || arguments.empty()) {
        LOG_WARN("invalid parvu response " << LogMask::text(message.name));
        return;
    }
    // The first argument carries the callback id. Anything but a string becomes an empty id, which
    // matches no request.
    const std::string id = arguments[0u].isString() ? arguments[0u].asString() : std::string();
    RequestCallback callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = id.empty() ? m_pendingRequests.end() : m_pendingRequests.find(id);
        // The name must fit too: a CheckAppInstalledResult with the id of a request waiting for
        // GetMeAuthCodeResult is refused, and that request goes on waiting. A response after the
        // timeout ends here as well.
        if (entry == m_pendingRequests.end() || entry->second.name != message.name) {
            LOG_WARN("unmatched parvu response " << LogMask::text(message.name) << ", " << LogMask::text(id));
            return;
        }
        callback = std::move(entry->second.callback);
        m_pendingRequests.erase(entry);
    }
    // The caller gets the whole array, with the callback id still in first place.
    if (callback)
        callback(true, arguments, std::string());
}

void ParvuChannelManagerPrivate::failPendingRequests(const std::string& reason)
{
    std::map<std::string, PendingRequest> taken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Takes all entries in one step. A request that a callback sends during the loop goes into
        // the emptied map and cannot disturb the iteration.
        taken.swap(m_pendingRequests);
    }
    for (auto& entry : taken) {
        LOG_WARN("fail parvu request " << entry.second.name << ", " << entry.first << ", " << reason);
        if (entry.second.callback)
            entry.second.callback(false, Json::Value(), reason);
    }
}
