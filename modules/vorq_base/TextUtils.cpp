#include "TextUtils.h"

#include <QDateTime>
#include <QString>
#include <QTextCodec>
#include <QTimeZone>
#include <QHostAddress>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A key of a pin is the same for every case of its letters, those beyond ASCII too (a card
// may name "Ärger" for the roster's "ärger"). Bytes that are not UTF-8 stay as they are.
void appendLowerKey(std::string& out, const std::string& text)
{
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += lowerAscii(text[i]);
            ++i;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
        bool valid = length != 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += text[i];
            ++i;
            continue;
        }
        const char32_t lower = QChar::toLower(static_cast<uint>(code));
        if (lower < 0x80) {
            out += static_cast<char>(lower);
        } else if (lower < 0x800) {
            out += static_cast<char>(0xC0 | (lower >> 6));
            out += static_cast<char>(0x80 | (lower & 0x3F));
        } else if (lower < 0x10000) {
            out += static_cast<char>(0xE0 | (lower >> 12));
            out += static_cast<char>(0x80 | ((lower >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (lower & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (lower >> 18));
            out += static_cast<char>(0x80 | ((lower >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((lower >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (lower & 0x3F));
        }
        i += length;
    }
}

bool endsWith(const std::string& text, const char* suffix, size_t minLength)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= minLength && text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

QTextCodec* gbkCodec()
{
    // Looked up once: the lookup takes Qt's codec lock, and pinyin spelling asks per name.
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec;
}

// A component of a dotted version: its decimal value, 0 when it is not a number.
u64 versionComponent(const std::string& text, size_t begin, size_t end)
{
    if (begin >= end || end - begin > 18)
        return 0;
    u64 value = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<u64>(c - '0');
    }
    return value;
}

} // namespace

std::string TextUtils::UUID_String()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::wstring TextUtils::UUID_WString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdWString();
}

u64 TextUtils::hashCode(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (char c : text) {
        // Signed widening on purpose: stored names were made this way.
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        hash *= 16777619u;
    }
    return hash;
}

std::string TextUtils::hashString(const std::string& text)
{
    return std::to_string(hashCode(text));
}

bool TextUtils::isEqual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool TextUtils::isEquals(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str()) == 0;
}

bool TextUtils::hasPrefix(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool TextUtils::isHttpUrl(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url).trimmed(), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

bool TextUtils::isPageUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Names under "localhost" are this machine's too: the engine never asks a resolver for them.
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive) || QHostAddress(host).isLoopback();
}

bool TextUtils::hasMultiBytes(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

bool TextUtils::isNumber(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool TextUtils::isWaiterAppID(const std::string& appId)
{
    // Agent accounts carry the workbench's own application suffix ("vi.ridiru");
    // older ids end in ".waiter".
    return endsWith(appId, ".ridiru", 8) || endsWith(appId, ".waiter", 8);
}

bool TextUtils::isCusomerAppID(const std::string& appId)
{
    return endsWith(appId, ".customer", 10);
}

int TextUtils::compareVersions(const std::string& a, const std::string& b)
{
    size_t left = 0;
    size_t right = 0;
    // One component of each a round; a version that ran out reads 0.
    while (left <= a.size() || right <= b.size()) {
        const size_t leftEnd = left <= a.size() ? std::min(a.find('.', left), a.size()) : left;
        const size_t rightEnd = right <= b.size() ? std::min(b.find('.', right), b.size()) : right;
        const u64 l = left <= a.size() ? versionComponent(a, left, leftEnd) : 0;
        const u64 r = right <= b.size() ? versionComponent(b, right, rightEnd) : 0;
        if (l != r)
            return l < r ? -1 : 1;
        left = left <= a.size() ? leftEnd + 1 : left;
        right = right <= b.size() ? rightEnd + 1 : right;
    }
    return 0;
}

bool TextUtils::isDottedVersion(const std::string& text)
{
    std::size_t digits = 0;
    for (const char c : text) {
        if (c == '.') {
            if (digits == 0)
                return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 9)
                return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

void TextUtils::ltrim(std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void TextUtils::rtrim(std::string& text)
{
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void TextUtils::trim(std::string& text)
{
    ltrim(text);
    rtrim(text);
}

std::string TextUtils::tolower(std::string text)
{
    for (char& c : text)
        c = lowerAscii(c);
    return text;
}

void TextUtils::toupper(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string TextUtils::toupper_copy(std::string text)
{
    toupper(text);
    return text;
}

std::vector<std::string> TextUtils::split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> fields;
    if (text.empty() || separator.empty())
        return fields;
    size_t previous = 0;
    for (size_t pos = text.find(separator); pos != std::string::npos; pos = text.find(separator, previous)) {
        fields.push_back(text.substr(previous, pos - previous));
        previous = pos + separator.size();
    }
    if (previous < text.size())
        fields.push_back(text.substr(previous));
    return fields;
}

std::string TextUtils::mergeString(const std::string& first, const std::string& second, const std::string& separator)
{
    if (first.empty() || second.empty())
        return std::string();
    // One allocation: keys are made for every row of a customer list.
    std::string merged;
    merged.reserve(first.size() + separator.size() + second.size());
    appendLowerKey(merged, first);
    merged += separator;
    appendLowerKey(merged, second);
    return merged;
}

void TextUtils::replaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty())
        return;
    for (size_t pos = text.find(search); pos != std::string::npos;
         pos = text.find(search, pos + replacement.size())) {
        text.replace(pos, search.size(), replacement);
    }
}

std::string TextUtils::chineseStringSplit(const std::string& text, int start, int count)
{
    if (text.empty() || start < 0 || count <= 0 || static_cast<size_t>(start) >= text.size())
        return std::string();
    const size_t from = static_cast<size_t>(start);
    const size_t limit = static_cast<size_t>(count);
    if (from + limit >= text.size())
        return text.substr(from);
    size_t total = 0;
    while (from + total < from + limit) {
        const unsigned char lead = static_cast<unsigned char>(text[from + total]);
        size_t width = 1;
        if ((lead & 0xF8) == 0xF0)
            width = 4;
        else if ((lead & 0xF0) == 0xE0)
            width = 3;
        else if ((lead & 0xE0) == 0xC0)
            width = 2;
        if (total + width > limit)
            break;
        total += width;
    }
    return text.substr(from, total);
}

QString TextUtils::shortenTooltip(const QString& text, int lineLength)
{
    if (text.isEmpty() || text.size() <= lineLength)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / qMax(lineLength, 1) + 1);
    int counter = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            out.append(c);
            counter = 0;
            continue;
        }
        if (c == QLatin1Char('[') ? counter + 5 >= lineLength : counter >= lineLength) {
            out.append(QLatin1Char('\n'));
            counter = 0;
        }
        out.append(c);
        ++counter;
    }
    return out;
}

int TextUtils::toInt32(const std::string& text, int defaultValue)
{
    if (text.empty() || text.size() > 8 || !isNumber(text))
        return defaultValue;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

std::string TextUtils::toString(i64 value)
{
    return std::to_string(value);
}

std::string TextUtils::toString(u64 value)
{
    return std::to_string(value);
}

QString TextUtils::formartFileSize(u64 bytes)
{
    if (bytes == 0)
        return QString();
    const double size = static_cast<double>(bytes);
    const double gb = 1073741824.0, mb = 1048576.0, kb = 1024.0;
    if (size > gb)
        return QString::number(size / gb, 'f', 1) + QStringLiteral("GB");
    if (size > mb)
        return QString::number(size / mb, 'f', 1) + QStringLiteral("MB");
    if (size > kb)
        return QString::number(size / kb, 'f', 1) + QStringLiteral("KB");
    return QString::number(bytes) + QStringLiteral("Byte");
}

QByteArray TextUtils::merchantZoneId()
{
    return QByteArrayLiteral("Asia/Shanghai");
}

QTimeZone TextUtils::merchantZone()
{
    static const QTimeZone zone = [] {
        const QTimeZone named(merchantZoneId());
        return named.isValid() ? named : QTimeZone(8 * 3600);
    }();
    return zone;
}

QDateTime TextUtils::merchantDateTime(u64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), merchantZone());
}

QDateTime TextUtils::merchantDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, merchantZone());
}

QDateTime TextUtils::toMerchantZone(const QDateTime& moment)
{
    return moment.isValid() ? moment.toTimeZone(merchantZone()) : moment;
}

QString TextUtils::timestampToString(u64 milliseconds, const QString& format)
{
    return merchantDateTime(milliseconds).toString(format);
}

std::string TextUtils::randIP()
{
    // A generator of our own: the process-wide C generator is left alone.
    thread_local std::mt19937 generator{std::random_device{}()};
    const unsigned first = generator() % 255 + 1;
    const unsigned second = generator() % 255;
    const unsigned third = generator() % 255;
    const unsigned fourth = generator() % 255;
    return std::to_string(first) + "." + std::to_string(second) + "." + std::to_string(third) + "." +
           std::to_string(fourth);
}

std::string TextUtils::gbkToUTF8(const std::string& gbk)
{
    QTextCodec* codec = gbkCodec();
    if (!codec)
        return std::string();
    return codec->toUnicode(gbk.c_str()).toUtf8().toStdString();
}

std::string TextUtils::utf8ToGBK(const std::string& utf8)
{
    QTextCodec* codec = gbkCodec();
    if (!codec)
        return std::string();
    const QByteArray bytes = codec->fromUnicode(QString::fromUtf8(utf8.c_str()));
    return std::string(bytes.constData()); // ends at the first NUL
}

std::string TextUtils::unicodeToGBK(std::wstring text)
{
    QTextCodec* codec = gbkCodec();
    if (!codec)
        return std::string();
    const QByteArray bytes = codec->fromUnicode(QString::fromStdWString(text));
    return std::string(bytes.constData()); // ends at the first NUL
}

std::wstring TextUtils::utf8ToUnicode(const std::string& utf8)
{
    return QString::fromUtf8(utf8.c_str()).toStdWString();
}
