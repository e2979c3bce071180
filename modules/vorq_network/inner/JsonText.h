#pragma once

#include <json/value.h>

#include <string>

namespace vorqnet {

// Compact UTF-8 JSON without a final line feed.
std::string compactJson(const Json::Value& value);
// Strict parse of a whole text; false for anything else.
bool parseJson(const std::string& text, Json::Value& out);
bool parseJson(const char* data, std::size_t size, Json::Value& out);

} // namespace vorqnet
