#pragma once

#include "ReceptionEditBoxTest.h"

#include "common/RecordingWebWidget.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A plug-in's request to send a raw text message to the customer of that pin.
std::string pluginRawRequest(const char* pin, const char* content);

// A case of the reception chat panel over the core logged in on the stand-in. The message
// and history pages are views that record what the bridge pushes into them; the panel's
// clock is the case's, so that the quick-switch rule does not hang on the machine's load.
class ReceptionChatPanelTest : public ReceptionEditBoxTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown panel of 360 by 760.
    vorq::ReceptionChatPanelWidget* makePanel();
    // The clock's milliseconds move on by the step.
    void advance(uint64_t ms) { *m_tick += ms; }

    // The pushes of one type into the message page, in order.
    std::vector<Json::Value> pushes(const std::string& type) const;
    // How many "change_session" pushes named the customer's pin.
    int switchesTo(const std::string& pin) const;
    // The chat messages the stand-in received from the agent, in order.
    static std::vector<Json::Value> chatMessagesSent();

    std::shared_ptr<uint64_t> m_tick = std::make_shared<uint64_t>(1000000);
    testsupport::RecordingWebWidget m_receptionPage;
    testsupport::RecordingWebWidget m_historyPage;
    std::unique_ptr<vorq::ReceptionChatPanelWidget> m_panel;

private:
    // The engine's home domain before the case took the shop's for its pages: put back, as
    // a later case's pages on the tests' home domain count on it.
    QString m_homeDomainBefore;
};
