#pragma once

#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

namespace testsupport {

// The JSON value of a text the test wrote; a text that does not parse fails the test.
inline Json::Value parsed(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

} // namespace testsupport
