/*
 * Gives the callbacks of IWaiterDelegate empty bodies, so that a subclass compiles with only the
 * overrides it needs. The class has no members, so calls may arrive in any order and on any thread
 * without effect here; a subclass that records reports must bring its own storage and locking.
 * With override on each method, a signature changed in the interface stops the build here, where a
 * plain function would be left overriding nothing.
 */
#pragma once

#include "vorq_waiter/IWaiterDelegate.h"

// A delegate that takes every report and does nothing with it: a test or benchmark
// overrides the reports it waits for.
class QuietDelegate : public IWaiterDelegate
{
public:
    // A report that nobody overrode passes without a trace, so a test that must prove a report did
    // not come has to override it and count the calls.
    void encourageReceived() override {}
    // The parameters have no names because the empty bodies don't read them; naming them here
    // would bring unused-parameter warnings.
    void venderAvatarChanged(const std::string&, const std::string&) override {}
    void refreshWaiterInfo(bool, const waiter::WaiterInfo&) override {}
    void overShopInviteChanged(int, const std::string&) override {}
    void designerVenderIDChanged(const std::string&) override {}
    void robotAssistanceStatusChanged(int) override {}
    void offlineSyncChanged(int) override {}
    void closeInviteEvaluateChanged(int) override {}
    void customerChanged(const waiter::CustomerModel&) override {}
    void customersChanged(const std::vector<waiter::CustomerModel>&) override {}
    void customerListChanged(int, const std::vector<waiter::CustomerModel>&) override {}
    void consultEntranceChanged(const std::string&, const std::string&) override {}
    void venderNameChanged(const std::string&, const std::string&, const std::string&) override {}
    void receptionDataChanged(int, const std::vector<waiter::WaiterDataItem>&, bool) override {}
    void productInfoChanged(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::vector<std::string>&) override
    {
    }
    void consultSessionValueChanged(const std::string&) override {}
    void consultParamChanged(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void todoTaskChanged(const waiter::TodoTaskModel&) override {}
    void customerTodoStateChanged(const std::string&, const std::string&, const std::string&, int) override {}
    void customerTagsChanged(const std::string&, const std::string&,
                             const std::vector<waiter::CustomerBizTagItem>&) override
    {
    }
    void quickReplyChanged(int, const std::vector<waiter::QRGroup>&,
                           const std::map<u64, std::vector<waiter::QRPhrase>>&, bool) override
    {
    }
    void waiterExamReceived(const std::string&) override {}
    void reportError(const std::string&, const std::string&) override {}
    void todoSessionsChanged(const std::vector<waiter::TodoSessionModel>&) override {}
};
