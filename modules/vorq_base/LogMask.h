#pragma once

#include "vorq_base_export.h"

#include <json/value.h>

#include <QString>

#include <initializer_list>
#include <string>

class QUrl;

// What a log, a debug line or event tracking may keep of credentials and addresses.
// Every part of the workbench that logs a packet, a page's call or an address goes
// through these.
class VORQ_BASE_EXPORT LogMask
{
public:
    static constexpr char Mask[] = "***";

    // Scheme, host, port and path only: the query, the fragment and the user's name and
    // password can carry a login.
    static QString url(const QUrl& address);
    static QString url(const QString& address);
    static std::string url(const std::string& address);

    // A copy with the credentials ("aid", "pwd", "password", "token", "_token_",
    // "proxypass") and the extra keys masked at any depth, every web address cut as url()
    // cuts it, and texts that hold a JSON object or array masked alike.
    static Json::Value json(const Json::Value& value, std::initializer_list<const char*> extraKeys = {});
    // json() of the text's JSON, written compactly; only the length of a text that is
    // not JSON.
    static std::string jsonText(const std::string& text, std::initializer_list<const char*> extraKeys = {});
    // A text a page or a customer chose: its first `limit` bytes (whole UTF-8 characters),
    // line breaks and other control characters as spaces, and the full length when cut;
    // so that a log line stays one bounded line whatever was sent.
    static std::string text(const std::string& text, std::size_t limit = 120);
};
