#pragma once

#include <json/value.h>

#include <cctype>

#include <string>

// Reading the members of the requests the stand-in is sent, for every handler.
namespace devserver {

// The member of an object, null for anything else.
inline const Json::Value& memberOf(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return Json::Value::nullSingleton();
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : Json::Value::nullSingleton();
}

// A string member, empty for anything else.
inline std::string textOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = memberOf(object, key);
    return value.isString() ? value.asString() : std::string();
}

// A string or whole-number member as text (ids come either way), empty for anything else.
inline std::string textOrNumberOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = memberOf(object, key);
    return value.isString() || value.isIntegral() ? value.asString() : std::string();
}

// A whole-number member, the fallback for anything else.
inline int intOf(const Json::Value& object, const char* key, int fallback = 0)
{
    const Json::Value& value = memberOf(object, key);
    return value.isInt() ? value.asInt() : fallback;
}

// The text in lower case (ASCII letters only, as the servers compare names).
inline std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The key of an account: its pin and application, lower case.
inline std::string accountKeyOf(const std::string& app, const std::string& pin)
{
    return lower(pin + ":" + app);
}

} // namespace devserver
