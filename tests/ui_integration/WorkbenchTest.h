#pragma once

#include "UiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace uitest {

// The workbench started once for the program, logged in, and a new window of it for
// each test.
class WorkbenchTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the home domain's bridge page into the main web page; its engine page.
    QWebEnginePage* loadBridgePage();

    std::unique_ptr<uiharness::Window> window;
};

} // namespace uitest
