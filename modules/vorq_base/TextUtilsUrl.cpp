#include "FileUtils.h"
#include "TextUtils.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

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

// Reads a received text from left to right, letters compared without case: the
// recognisers below run in one pass without backtracking or recursion, whatever the
// length (a pattern matcher recursed per character and overflowed the stack on a long
// link-shaped text).
class LinkReader
{
public:
    explicit LinkReader(const std::string& text) : m_text(text) {}

    // Each step advances past what it read, and only when it answers true.
    bool literal(const std::string& word)
    {
        if (m_text.size() - m_pos < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (lower(m_text[m_pos + i]) != lower(word[i]))
                return false;
        }
        m_pos += word.size();
        return true;
    }
    bool digits()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }
    // "http://" or "https://".
    bool scheme()
    {
        const std::size_t start = m_pos;
        if (literal("http") && (literal("s") || true) && literal("://"))
            return true;
        m_pos = start;
        return false;
    }
    // What may follow a recognised link, up to the end: letters, digits and
    // . , ? ' \ / + & ; % $ # = ~ _ @ -
    bool linkTailToEnd() const
    {
        static const std::string allowed = ".,?'\\/+&;%$#=~_@-";
        for (std::size_t i = m_pos; i < m_text.size(); ++i) {
            const char c = m_text[i];
            const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alnum && allowed.find(c) == std::string::npos)
                return false;
        }
        return true;
    }
    bool atEnd() const { return m_pos == m_text.size(); }
    std::size_t position() const { return m_pos; }
    void rewind(std::size_t position) { m_pos = position; }

private:
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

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

bool TextUtils::sameOrigin(const QUrl& a, const QUrl& b)
{
    if (!a.isValid() || !b.isValid() || a.host().isEmpty() || a.scheme() != b.scheme() || a.host() != b.host())
        return false;
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : a.scheme() == QLatin1String("http") ? 80 : -1;
    return a.port(defaultPort) == b.port(defaultPort);
}

bool TextUtils::bKivProductID(const std::string& url, std::string& productId, std::string& mallTag,
                              std::string& businessUnitId)
{
    std::string link = trimmed(url);
    LinkReader reader(link);
    if (!(reader.scheme() && reader.literal(host(&Hosts::businessMall)) && reader.literal("/goods/goods-detail/") &&
          reader.digits() && reader.literal("?") && reader.linkTailToEnd()))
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
    LinkReader reader(link);
    if (!reader.scheme())
        return std::string();
    // Either host, each tried through to the end of the text.
    const std::size_t afterScheme = reader.position();
    const auto restMatches = [&reader] {
        return reader.literal("/") && reader.digits() && reader.literal(".html") && reader.linkTailToEnd();
    };
    const bool matched = (reader.literal(host(&Hosts::productPage)) && restMatches()) ||
                         (reader.rewind(afterScheme), reader.literal(host(&Hosts::mobileProductPage)) &&
                                                          reader.literal("/product") && restMatches());
    return matched ? FileUtils::fileBaseName(link) : std::string();
}

std::string TextUtils::getStoreID(const std::string& text)
{
    const std::string code = trimmed(text);
    LinkReader reader(code);
    if (!(reader.literal("store_") && reader.digits() && reader.literal("_")))
        return std::string();
    const std::size_t store = reader.position();
    if (!reader.digits() || !reader.atEnd())
        return std::string();
    return code.substr(store);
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
