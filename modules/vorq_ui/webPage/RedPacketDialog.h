#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <json/value.h>

#include <QString>

#include <memory>
#include <string>

class ChatService;

namespace vorq {

class ICefWebWidget;

// The local red-packet page, which draws the whole window: the agent sends a red packet
// to the customer of a chat or opens one sent in it. The page's requests go to the chat
// service, its answers and red-packet events back to the page, and the packet's state
// into the chat store and the reception page. One open at a time; deletes itself when
// closed.
class VORQ_UI_EXPORT RedPacketDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // Red-packet states in the stores.
    static constexpr int kFinished = 1;
    static constexpr int kExpired = -1;
    static constexpr int kOpen = 0;

    // Closes the open one, then opens a new one window-modal.
    static RedPacketDialog* showDialog(QWidget* parent, bool sendMode, const QString& messageId,
                                       const QString& customerPin, const QString& customerApp,
                                       const QString& customerLogo, const QString& customerNickName,
                                       const std::string& chatId);
    static void closeDialog();
    static RedPacketDialog* current();

    RedPacketDialog(QWidget* parent, bool sendMode, const QString& messageId, const QString& customerPin,
                    const QString& customerApp, const QString& customerLogo, const QString& customerNickName,
                    const std::string& chatId);
    ~RedPacketDialog() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }
    const std::string& redPacketId() const { return m_redPacketId; }

    // The answer of a server request the page made through the chat service.
    void ParseRedPacketHttpMsg(int code, const std::string& requestId, const std::string& response);
    // A red-packet event of the chat service (grab and query results).
    void ParseRedPacketEventMsg(const std::string& text);
    void showErrorMsg(const QString& text);

    void confirmAction() override;

signals:
    void sigCloseDialog();

public slots:
    // viewName: the calling view's registered name; only this dialog's page is heard.
    void slotRedPacketRequest(const QString& viewName, const QString& param);
    void slotLoadFinished();

private:
    void initUi();
    void push(const std::string& method, const Json::Value& data);
    void storeState(int state);

    bool m_sendMode = false;
    QString m_messageId;
    QString m_customerPin;
    QString m_customerApp;
    QString m_customerLogo;
    QString m_customerNickName;
    std::string m_chatId;
    std::string m_redPacketId;
    std::shared_ptr<char> m_alive;
    std::shared_ptr<ChatService> m_chatService;
    u64 m_observerToken = 0;
    ICefWebWidget* m_webWidget = nullptr;
};

} // namespace vorq
