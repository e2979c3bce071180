#pragma once

#include <json/value.h>

#include <string>

namespace vorqnet {

// Compact UTF-8 JSON without a final line feed, as JsonCpp's stream writer without
// indentation writes it (members in key order, the same escapes and numbers).
std::string compactJson(const Json::Value& value);
// An object with one more member, written where its key falls, without copying the
// member into the object first.
std::string compactJsonWith(const Json::Value& object, const std::string& key, const Json::Value& member);
// Strict parse of a whole text; false for anything else.
bool parseJson(const std::string& text, Json::Value& out);
bool parseJson(const char* data, std::size_t size, Json::Value& out);

} // namespace vorqnet
