#pragma once

#include "vorq_base/JSONUtils.h"

#include <json/value.h>

#include <string>

namespace businesstest {

// The JSON value of a text; null when it does not parse.
inline Json::Value parse(const std::string& text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

} // namespace businesstest
