#pragma once

#include "vorq_ui_export.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace vorq {

// The "Chat" panel's open conversation: the one-to-one or group session the page or the
// desktop chose, opened on the chat service with the dialog page's sender as its
// listener, and what the page asks carried to that chat: sending, older pages and
// searches, messages by id, revoking and saving a file. Main thread only.
class VORQ_UI_EXPORT DialogChat : public QObject
{
    Q_OBJECT
public:
    // A search answers at most this many messages.
    static constexpr int MaxSearchResults = 100;
    // The path the agent chose to save a file of the suggested name in, "" when none.
    using SavePath = std::function<std::string(const std::string& suggestedName)>;
    // Tells the agent that the server refused to revoke a message: its code and text.
    using RevokeRefused = std::function<void(int code, const std::string& text)>;

    explicit DialogChat(SavePath savePath, RevokeRefused revokeRefused = nullptr, QObject* parent = nullptr);
    ~DialogChat() override;

    const std::string& chatId() const { return m_chatId; }
    // 1 one-to-one, 2 group; 0 before the first conversation.
    int kind() const { return m_kind; }
    const std::string& sessionId() const { return m_sessionId; }

private:
    void open(const std::string& gid, const std::string& pin, const std::string& app);

    void revoke(const std::vector<std::string>& ids, const std::string& revoker);

    SavePath m_savePath;
    RevokeRefused m_revokeRefused;
    std::string m_chatId;
    int m_kind = 0;
    std::string m_sessionId;
    std::shared_ptr<bool> m_alive;
};

} // namespace vorq
