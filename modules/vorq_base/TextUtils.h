#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <string>
#include <vector>

class QString;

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
    static bool hasMultiBytes(const std::string& text);
    static bool isNumber(const std::string& text);
    static bool isWaiterAppID(const std::string& appId);
    static bool isCusomerAppID(const std::string& appId);

    // Trimming, case, splitting, joining and replacing
    static void ltrim(std::string& text);
    static void rtrim(std::string& text);
    static void trim(std::string& text);
    static std::string tolower(std::string text);
    static void toupper(std::string& text);
    static std::string toupper_copy(std::string text);
    // The separator is an ECMAScript regular expression.
    static std::vector<std::string> split(const std::string& text, const std::string& separator);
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
    static QString timestampToString(u64 milliseconds, const QString& format);
    static std::string randIP();

    // Code pages
    static std::string gbkToUTF8(const std::string& gbk);
    static std::string utf8ToGBK(const std::string& utf8);
    static std::string unicodeToGBK(std::wstring text);
    static std::wstring utf8ToUnicode(const std::string& utf8);
};
