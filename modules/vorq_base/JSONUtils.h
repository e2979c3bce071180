#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

// The JSON entry points of the system. Readers answer their default instead of
// failing, writers answer false and leave the target alone; nothing here throws.
class VORQ_BASE_EXPORT JSONUtils
{
public:
    static bool parseJSON(const std::string& text, Json::Value& out);
    static bool parseJSON(const char* data, int length, Json::Value& out);
    // Compact text of an object or array (no blanks, no final line feed); "" otherwise.
    // Byte for byte the library's FastWriter text: members in name order, its escapes.
    static std::string stringFromJSON(const Json::Value& value);
    // The same text appended to out; false, out left alone, for neither.
    static bool appendJSON(std::string& out, const Json::Value& value);
    // The wire's form of any value: the same text but bytes past ASCII written as they are.
    static void appendUTF8JSON(std::string& out, const Json::Value& value);
    static void appendUTF8JSONString(std::string& out, const char* begin, const char* end);
    // A string in appendJSON's form: bytes past ASCII as \u escapes.
    static void appendJSONString(std::string& out, const char* begin, const char* end);
    static std::string jsonEncode(const std::map<std::string, std::string>& values);

    static bool isJSONObject(const Json::Value& value);
    static bool isJSONArray(const Json::Value& value);
    static bool hasKey(const std::string& key, const Json::Value& value);

    // Readers by key
    static std::string optString(const std::string& key, const Json::Value& json,
                                 const std::string& defaultValue = std::string());
    static std::string optLowerString(const std::string& key, const Json::Value& json);
    static int optInt(const std::string& key, const Json::Value& json, int defaultValue = 0);
    static bool optBool(const std::string& key, const Json::Value& json);
    static double optDouble(const std::string& key, const Json::Value& json);
    static float optFloat(const std::string& key, const Json::Value& json);
    static i64 optInt64(const std::string& key, const Json::Value& json);
    static u64 optUInt64(const std::string& key, const Json::Value& json);
    static unsigned int optUInt(const std::string& key, const Json::Value& json);
    static const Json::Value& optObject(const std::string& key, const Json::Value& json);
    static bool optStringArray(const std::string& key, const Json::Value& json, std::vector<std::string>& out);

    // Readers by index
    static std::string optString(unsigned int index, const Json::Value& array);
    static int optInt(unsigned int index, const Json::Value& array);
    static bool optBool(unsigned int index, const Json::Value& array);

    // Writers
    // The member of that name of an object (a null target becomes one), added as null
    // when missing; null when the target is neither. Common names are held once for the
    // process, not copied per member.
    static Json::Value* member(const char* name, std::size_t length, Json::Value& target);
    static bool put(const std::string& key, const std::string& value, Json::Value& target);
    static bool put(const std::string& key, const char* value, Json::Value& target);
    static bool put(const std::string& key, int value, Json::Value& target);
    static bool put(const std::string& key, unsigned int value, Json::Value& target);
    static bool put(const std::string& key, i64 value, Json::Value& target);
    static bool put(const std::string& key, u64 value, Json::Value& target);
    static bool put(const std::string& key, const Json::Value& value, Json::Value& target);
    static bool put(const std::string& key, Json::Value&& value, Json::Value& target);
    static bool put(const std::string& key, const std::vector<std::string>& value, Json::Value& target);
    static bool put(const std::string& key, const std::vector<u64>& value, Json::Value& target);
    // The same with a key that is never copied: a literal's, for members written per
    // message. A Json::StaticString value is not copied either.
    static bool put(const Json::StaticString& key, const std::string& value, Json::Value& target);
    static bool put(const Json::StaticString& key, const Json::StaticString& value, Json::Value& target);
    static bool put(const Json::StaticString& key, int value, Json::Value& target);
    static bool put(const Json::StaticString& key, u64 value, Json::Value& target);
    static bool put(const Json::StaticString& key, const Json::Value& value, Json::Value& target);
    static bool put(const Json::StaticString& key, Json::Value&& value, Json::Value& target);
    static bool append(const std::vector<std::string>& values, Json::Value& target);
    static bool append(const std::vector<u64>& values, Json::Value& target);
};
