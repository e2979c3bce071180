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

    static devserver::DevServer& standIn();
    static agent::Agent& workbenchAgent();
};
