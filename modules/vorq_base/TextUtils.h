#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <map>
#include <string>
#include <vector>

class QByteArray;
class QDate;
class QDateTime;
class QString;
class QTime;
class QTimeZone;
class QUrl;

// Static text operations. std::string holds UTF-8 unless a name says GBK; case
// changes and trimming touch single ASCII bytes only.
class VORQ_BASE_EXPORT TextUtils
{
public:
    // Identifiers and hashes
    static std::string UUID_String();
    static std::wstring UUID_WString();
    // 32-bit FNV-1a over the bytes taken as signed 8-bit values (the names of files
    // and database keys already on disk depend on these exact digits).
    static u64 hashCode(const std::string& text);
    static std::string hashString(const std::string& text);

    // Comparisons and tests
    static bool isEqual(const QString& a, const QString& b);
    static bool isEquals(const std::string& a, const std::string& b);
    static bool hasPrefix(const std::string& text, const std::string& prefix);
    // A web address written with its scheme: http or https, in any case, and a host.
    // The one check of the scheme that every link and page goes through.
    static bool isHttpUrl(const std::string& url);
    // Whether a page may load from the address: https anywhere, plain http only on this machine.
    static bool isPageUrl(const QString& url);
    static bool hasMultiBytes(const std::string& text);
    static bool isNumber(const std::string& text);
    static bool isWaiterAppID(const std::string& appId);
    static bool isCusomerAppID(const std::string& appId);
    // Dotted versions compared component by component as numbers, a missing or
    // non-numeric component reading as 0 ("1.2" equals "1.2.0", "9.0" is below
    // "10.0"): negative, 0 or positive.
    static int compareVersions(const std::string& a, const std::string& b);
    // Only digits in components of at most nine, separated by single dots ("10.5.1.0").
    static bool isDottedVersion(const std::string& text);

    // Trimming, case, splitting, joining and replacing
    static void ltrim(std::string& text);
    static void rtrim(std::string& text);
    static void trim(std::string& text);
    static std::string tolower(std::string text);
    static void toupper(std::string& text);
    static std::string toupper_copy(std::string text);
    // The fields between occurrences of the separator, taken as plain text; a field
    // after the last separator is kept only when it is not empty.
    static std::vector<std::string> split(const std::string& text, const std::string& separator);
    // A key: both in lower case, every letter that has a case (not ASCII alone), joined by
    // the separator; empty when either is empty.
    static std::string mergeString(const std::string& first, const std::string& second,
                                   const std::string& separator);
    static void replaceAll(std::string& text, const std::string& search, const std::string& replacement);
    static std::string chineseStringSplit(const std::string& text, int start, int count);
    static QString shortenTooltip(const QString& text, int lineLength);

    // Numbers, sizes and times
    static int toInt32(const std::string& text, int defaultValue);
    static std::string toString(i64 value);
    static std::string toString(u64 value);
    static QString formartFileSize(u64 bytes);
    // The merchant's zone, whatever the machine's: every window shows times in it, and a
    // date or time the agent picks is read in it. Without the zone database, its fixed
    // offset (UTC+8, no summer time since 1991).
    static QTimeZone merchantZone();
    // Its IANA name, for the pages, which format with their own zone database.
    static QByteArray merchantZoneId();
    static QString timestampToString(u64 milliseconds, const QString& format);
    // The moment as the merchant's clock shows it.
    static QDateTime merchantDateTime(u64 milliseconds);
    // The moment whose merchant's clock reads `date` `time` (a picked deadline).
    static QDateTime merchantDateTime(const QDate& date, const QTime& time);
    // Any moment, carried in the merchant's zone; an invalid one stays invalid.
    static QDateTime toMerchantZone(const QDateTime& moment);
    static std::string randIP();

    // Code pages
    static std::string gbkToUTF8(const std::string& gbk);
    static std::string utf8ToGBK(const std::string& utf8);
    static std::string unicodeToGBK(std::wstring text);
    static std::wstring utf8ToUnicode(const std::string& utf8);

    // ---- Pinyin and URLs (Pinyin.cpp, TextUtilsUrl.cpp) ----

    // The spelling of a UTF-8 text: each GB2312 character as its toneless pinyin
    // syllable, "?" for one without a syllable (punctuation, symbols), nothing for
    // other GBK characters; ASCII kept; all lower case, no separators.
    static std::string pinyinWithString(const std::string& text);

    // Letters, digits and "-_.~" kept, blank as "+", every other byte as %XX.
    static std::string urlEncode(const std::string& text);
    static std::string urlDecode(const std::string& text);
    // key=urlEncode(value) joined by "&", in key order; keys are not encoded.
    static std::string formatUrlParams(const std::map<std::string, std::string>& params);
    // Appends the parameters after "?", or after "&" when the URL has a query.
    static void appendUrlParams(std::string& url, const std::map<std::string, std::string>& params);
    // A leading "http://" becomes "https://"; anything else comes back unchanged.
    static std::string httpsPrefixWithURL(const std::string& url);
    static bool isUrlString(const std::string& text);
    // Valid, with a host, and the same scheme, host and port (a scheme's default port
    // written out or not).
    static bool sameOrigin(const QUrl& a, const QUrl& b);
    // Recognisers of links typed into a chat: the whole trimmed text must match,
    // case ignored. The outputs are touched only on a match.
    static bool bKivProductID(const std::string& url, std::string& productId, std::string& mallTag,
                              std::string& businessUnitId);
    static std::string zorvanProductID(const std::string& url);
    // The number after the second "_" of "store_<n>_<n>"; "" otherwise.
    static std::string getStoreID(const std::string& text);

    // Settings: the host names of the recognisers, matched literally.
    static void setBusinessMallHost(const std::string& host);      // default "mall.zorvan.com"
    static void setProductPageHost(const std::string& host);       // default "item.zorvan.com"
    static void setMobileProductPageHost(const std::string& host); // default "item.m.zorvan.com"

private:
    static unsigned char toHex(unsigned char value);
    static unsigned char fromHex(unsigned char character);
};
