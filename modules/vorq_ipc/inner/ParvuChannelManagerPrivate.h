/*
 * Declares the state and steps behind ParvuChannelManager, which talks to the host over two pipes,
 * one for reading and one for writing. Incoming text is handled as a ParvuProcessMessage, either a
 * command of the host or the response to a request, while requests waiting for an answer are held
 * in a map until a response, a timeout or a failure completes them.
 */
#pragma once

#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ipc/pipe/ParvuProcessMessage.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NamedPipe;
class QLoginObserver;
class WeakFlag;

class ParvuChannelManagerPrivate
{
public:
    using RequestCallback = std::function<void(bool, const Json::Value&, const std::string&)>;
    // Lives in m_pendingRequests, so it is touched only with m_mutex held.
    struct PendingRequest
    {
        std::string name; // the response that completes it
        RequestCallback callback;
    };

    // Ten seconds.
    static constexpr int kDefaultRequestTimeoutMs = 10000;

    explicit ParvuChannelManagerPrivate(ParvuChannelManager* owner);
    ~ParvuChannelManagerPrivate();

    // Both pipes started and the reader not ended.
    bool channelOpen() const { return m_supported && m_writer; }
    bool parseStartUpParam(const QString& item);
    void startReader(const QString& name);
    void startWriter(const QString& name);
    void releasePipes();
    // The program ends: the pipes close and their threads are joined; no callback but the
    // requests' failures runs.
    void closeAtQuit();
    // Takes the text of one frame, which the reader pipe has already cut at its first NUL.
    void slotReadyRead(const QString& text);
    void slotExitReadPipe();
    void dispatch(ParvuProcessMessage& message, const QString& text);
    // The writer pipe takes 1 to 2043 bytes of UTF-8. It refuses a text outside that range on its
    // own thread and only logs it, so the caller learns nothing of the refusal.
    void writePacket(const std::string& payload);

    void sendRequest(const std::string& payload, const std::string& callbackId, const std::string& responseName,
                     RequestCallback callback);
    void timeOut(const std::string& callbackId, const std::string& responseName);
    void handleResponse(ParvuProcessMessage& message);
    void failPendingRequests(const std::string& reason);
    static std::string makeCallbackId();
    int requestTimeoutMs() const;

    // The host's commands.
    void login(ParvuProcessMessage& message);
    void swtichStatus(ParvuProcessMessage& message);
    void changeSetting(ParvuProcessMessage& message);
    void changeSkin(ParvuProcessMessage& message);
    void changeSkin(const std::string& skinName);
    void openTALLOWindow(ParvuProcessMessage& message);
    void jsOpenTALLOWorkbench(ParvuProcessMessage& message);
    void openTALLOGroup(ParvuProcessMessage& message);
    void showTrayMessageList(ParvuProcessMessage& message);
    void openBaseSetting();
    void requestMessage(ParvuProcessMessage& message);
    void parvuHasNewVersion(ParvuProcessMessage& message);
    void replayStartUpContext();

    static bool parseKeyInfos(const Json::Value& value, std::vector<ParvuKeyInfo>& list);
    static std::string dremSkin2TALLOSkinName(const std::string& hostName);
    static QString skin2DremSkinName(int skinIndex);

    void addLoginObserver();
    void removeObserver();
    void loginFailure(std::string text, i64 code, std::string description);
    void changeStatusCallback(int presence);
    void startupCompleted(unsigned int code, const QString& text);

    ParvuChannelManager* const q;
    // channelOpen needs this as well as m_writer: a writer that exists is not enough by itself.
    bool m_supported = false;
    std::shared_ptr<WeakFlag> m_weakFlag;
    QLoginObserver* m_loginObserver = nullptr; // owned by the login service
    // Closing or deleting a NamedPipe blocks until its thread has ended, so neither may be done
    // from that thread.
    NamedPipe* m_reader = nullptr;
    NamedPipe* m_writer = nullptr;
    std::unique_ptr<ParvuStartUpContext> m_startUpContext;
    std::unique_ptr<ParvuChannelObserver> m_observer;
    std::map<std::string, PendingRequest> m_pendingRequests;
    std::mutex m_mutex; // guards m_pendingRequests only
};

