#include "LogMask.h"

#include "JSONUtils.h"

#include <QUrl>

#include <algorithm>

namespace {

bool isLogMaskedKey(const std::string& key, std::initializer_list<const char*> extraKeys)
{
    static const char* const credentials[] = {"aid", "pwd", "password", "token", "_token_", "proxypass"};
    for (const char* name : credentials)
        if (key == name)
            return true;
    for (const char* name : extraKeys)
        if (key == name)
            return true;
    return false;
}

bool looksLikeWebAddress(const std::string& text)
{
    return text.compare(0, 7, "http://") == 0 || text.compare(0, 8, "https://") == 0
           || text.compare(0, 7, "file://") == 0;
}

bool looksLikeJsonText(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (text[first] == '{' || text[first] == '[');
}

} // namespace

QString LogMask::url(const QUrl& address)
{
    return address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString LogMask::url(const QString& address)
{
    return url(QUrl(address, QUrl::TolerantMode));
}

std::string LogMask::url(const std::string& address)
{
    return url(QString::fromStdString(address)).toStdString();
}

Json::Value LogMask::json(const Json::Value& value, std::initializer_list<const char*> extraKeys)
{
    if (value.isArray()) {
        Json::Value masked(Json::arrayValue);
        for (const Json::Value& element : value)
            masked.append(json(element, extraKeys));
        return masked;
    }
    if (value.isString()) {
        const std::string text = value.asString();
        if (looksLikeWebAddress(text))
            return url(text);
        Json::Value inner;
        if (looksLikeJsonText(text) && JSONUtils::parseJSON(text, inner) && (inner.isObject() || inner.isArray()))
            return JSONUtils::stringFromJSON(json(inner, extraKeys));
        return value;
    }
    if (!value.isObject())
        return value;
    Json::Value masked(Json::objectValue);
    for (const std::string& key : value.getMemberNames())
        masked[key] = isLogMaskedKey(key, extraKeys) ? Json::Value(Mask) : json(value[key], extraKeys);
    return masked;
}

std::string LogMask::jsonText(const std::string& text, std::initializer_list<const char*> extraKeys)
{
    Json::Value parsed;
    if (!JSONUtils::parseJSON(text, parsed) || (!parsed.isObject() && !parsed.isArray()))
        return "(" + std::to_string(text.size()) + " bytes)";
    return JSONUtils::stringFromJSON(json(parsed, extraKeys));
}

std::string LogMask::text(const std::string& text, std::size_t limit)
{
    std::size_t cut = std::min(limit, text.size());
    // Back to the start of a UTF-8 character.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shown = text.substr(0, cut);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (cut < text.size())
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}
