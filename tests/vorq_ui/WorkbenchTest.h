#pragma once

#include "common/UiWorkbench.h"

#include <gtest/gtest.h>

namespace agent {
class Agent;
}

// A case of the user-interface library over the workbench's core, logged in as Agent01 on
// the stand-in (started once per process, at the first case's set-up).
class WorkbenchTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // The process's workbench, made at the first call (with `beforeLogin`, for a case that
    // asks for something before the agent has logged in); stopped after the last case.
    static testsupport::UiWorkbench& startWorkbench(
        const std::function<std::string(testsupport::UiWorkbench&)>& beforeLogin = {});
    static devserver::DevServer& standIn();
    static agent::Agent& workbenchAgent();
};
