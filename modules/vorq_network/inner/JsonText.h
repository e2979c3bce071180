#pragma once

#include <json/value.h>

#include <string>

namespace vorqnet {

// Compact UTF-8 JSON without a final line feed, as JsonCpp's stream writer without
// indentation writes it (members in key order, the same escapes and numbers).
std::string compactJson(const Json::Value& value);
// The same, appended to a text being written.
void appendCompactJson(std::string& out, const Json::Value& value);
// Strict parse of a whole text; false for anything else.
bool parseJson(const std::string& text, Json::Value& out);
bool parseJson(const char* data, std::size_t size, Json::Value& out);

} // namespace vorqnet
