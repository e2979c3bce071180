#include "FileUtils.h"
#include "TextUtils.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>
#include <regex>

namespace {

struct Hosts
{
    std::mutex mutex;
    std::string businessMall = "mall.zorvan.com";
    std::string productPage = "item.zorvan.com";
    std::string mobileProductPage = "item.m.zorvan.com";
};

Hosts& hosts()
{
    static Hosts h;
    return h;
}

std::string host(std::string Hosts::*member)
{
    std::lock_guard<std::mutex> lock(hosts().mutex);
    return hosts().*member;
}

void setHost(std::string Hosts::*member, const std::string& value)
{
    std::lock_guard<std::mutex> lock(hosts().mutex);
    hosts().*member = value;
}

// A host name as pattern text that matches only itself.
std::string escapeForPattern(const std::string& text)
{
    static const std::string special = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// What may follow a recognised link: letters, digits and . , ? ' \ / + & ; % $ # = ~ _ @ -
const char* const kLinkTail = "([a-zA-Z0-9.,?'\\\\/+&;%$#=~_@-]+)?";

bool matchesWhole(const std::string& text, const std::string& pattern)
{
    const std::regex expression(pattern, std::regex::ECMAScript | std::regex::icase);
    return std::regex_match(text, expression);
}

std::string trimmed(std::string text)
{
    TextUtils::ltrim(text);
    TextUtils::rtrim(text);
    return text;
}

} // namespace

unsigned char TextUtils::toHex(unsigned char value)
{
    return static_cast<unsigned char>(value > 9 ? value - 10 + 'A' : value + '0');
}

unsigned char TextUtils::fromHex(unsigned char character)
{
    if (character >= 'A' && character <= 'Z')
        return static_cast<unsigned char>(character - 'A' + 10);
    if (character >= 'a' && character <= 'z')
        return static_cast<unsigned char>(character - 'a' + 10);
    if (character >= '0' && character <= '9')
        return static_cast<unsigned char>(character - '0');
    return 0;
}

std::string TextUtils::urlEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(static_cast<char>(toHex(c >> 4)));
            out.push_back(static_cast<char>(toHex(c & 0x0F)));
        }
    }
    return out;
}

std::string TextUtils::urlDecode(const std::string& text)
{
    auto isHexDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            const unsigned char high = fromHex(static_cast<unsigned char>(text[i + 1]));
            const unsigned char low = fromHex(static_cast<unsigned char>(text[i + 2]));
            out.push_back(static_cast<char>(high << 4 | low));
            i += 2;
        } else {
            out.push_back(c); // also a "%" without two digits behind it
        }
    }
    return out;
}

std::string TextUtils::formatUrlParams(const std::map<std::string, std::string>& params)
{
    std::string out;
    for (const auto& entry : params) {
        if (!out.empty())
            out += "&";
        out += entry.first + "=" + urlEncode(entry.second);
    }
    return out;
}

void TextUtils::appendUrlParams(std::string& url, const std::map<std::string, std::string>& params)
{
    if (url.empty())
        return;
    const std::string query = formatUrlParams(params);
    if (query.empty())
        return;
    if (url.find('?') == std::string::npos)
        url += "?";
    else if (url.back() != '?' && url.back() != '&')
        url += "&";
    url += query;
}

std::string TextUtils::httpsPrefixWithURL(const std::string& url)
{
    if (hasPrefix(url, "http://"))
        return "https://" + url.substr(7);
    return url;
}

bool TextUtils::isUrlString(const std::string& text)
{
    return !text.empty() && QUrl(QString::fromUtf8(text.c_str()), QUrl::TolerantMode).isValid();
}

bool TextUtils::bKivProductID(const std::string& url, std::string& productId, std::string& mallTag,
                              std::string& businessUnitId)
{
    std::string link = trimmed(url);
    const std::string pattern = "http[s]?://" + escapeForPattern(host(&Hosts::businessMall)) +
                                "/goods/goods-detail/([0-9]+)\\?" + kLinkTail;
    if (!matchesWhole(link, pattern))
        return false;
    replaceAll(link, "&amp;", "&");
    const QUrl parsed(QString::fromUtf8(link.c_str()), QUrl::TolerantMode);
    productId = parsed.fileName(QUrl::FullyDecoded).toStdString();
    for (const auto& item : QUrlQuery(parsed).queryItems(QUrl::PrettyDecoded)) {
        if (item.first.compare(QLatin1String("bMallTag"), Qt::CaseInsensitive) == 0)
            mallTag = item.second.toStdString();
        else if (item.first.compare(QLatin1String("buId"), Qt::CaseInsensitive) == 0)
            businessUnitId = item.second.toStdString();
    }
    return !productId.empty() && !mallTag.empty() && !businessUnitId.empty();
}

std::string TextUtils::zorvanProductID(const std::string& url)
{
    const std::string link = trimmed(url);
    const std::string pattern = "http[s]?://(" + escapeForPattern(host(&Hosts::productPage)) + "|" +
                                escapeForPattern(host(&Hosts::mobileProductPage)) + "/product)/([0-9]+)\\.html" +
                                kLinkTail;
    if (!matchesWhole(link, pattern))
        return std::string();
    return FileUtils::fileBaseName(link);
}

std::string TextUtils::getStoreID(const std::string& text)
{
    const std::string code = trimmed(text);
    const std::regex expression("store_([0-9]+)_([0-9]+)", std::regex::ECMAScript | std::regex::icase);
    std::smatch match;
    if (!std::regex_match(code, match, expression))
        return std::string();
    return match[2].str();
}

void TextUtils::setBusinessMallHost(const std::string& value)
{
    setHost(&Hosts::businessMall, value);
}

void TextUtils::setProductPageHost(const std::string& value)
{
    setHost(&Hosts::productPage, value);
}

void TextUtils::setMobileProductPageHost(const std::string& value)
{
    setHost(&Hosts::mobileProductPage, value);
}
