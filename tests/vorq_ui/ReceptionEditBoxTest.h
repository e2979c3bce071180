#pragma once

#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"

#include <json/value.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// A case of the reception input box over a consultation the core has open on the stand-in.
class ReceptionEditBoxTest : public WorkbenchTest
{
protected:
    struct OpenChat
    {
        std::string chatId;
        QSessionInfo info;
        std::unique_ptr<agent::ChatPage> page;
    };

    void SetUp() override;
    void TearDown() override;

    // Opens the customer's consultation in the chat service (the chat panel's part); with
    // written, once the customer's first message made it a session of the session store.
    OpenChat& open(const std::string& customer, bool written = false);
    // A box over that chat, shown.
    vorq::ReceptionEditBoxWidget* makeBox(const OpenChat& chat,
                                          vorq::EditBoxViewDelegate delegate = vorq::EditBoxViewDelegate());
    // Types into the text edit as the agent does.
    static void type(vorq::ReceptionEditBoxWidget* box, const QString& text);
    static QString plainText(vorq::ReceptionEditBoxWidget* box);
    // The texts of the toasts on show over the widget.
    // Waits for a toast with the text.
    static bool toastShows(QWidget* parent, const QString& text);
    // The packets the stand-in received since the case's set-up, in order.
    static std::vector<Json::Value> receivedInCase();
    // The contents of the text messages the stand-in received in the case, in order.
    static std::vector<std::string> textsSent();
    // The typing notices the stand-in received for the session in the case.
    static int typingNotices(const QString& sessionId);
    // Stores the setting and waits until the core's copy has it.
    static void storeToolsSetting(const std::string& text);
    static void storeFontInfo(const std::string& text);

    // The shop keeps the evaluation invitation open (a case of a closed one sets it false
    // before SetUp).
    bool m_invitationOpen = true;
    // The engine's home domain the case found: cases of the chat's pages give it the program's own.
    QString m_homeDomain;
    std::unique_ptr<vorq::ReceptionEditBoxWidget> m_box;
    std::vector<std::unique_ptr<OpenChat>> m_chats;

private:
    // The count of packets the stand-in had received as the case set up: the cases before it
    // in the process sent to the same stand-in.
    static std::size_t s_receivedBefore;
};
