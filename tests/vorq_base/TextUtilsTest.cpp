#include "vorq_base/TextUtils.h"

#include "common/TestSupport.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <regex>

TEST(TextUtils, UuidForm)
{
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    const std::string a = TextUtils::UUID_String();
    const std::string b = TextUtils::UUID_String();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
    const std::wstring w = TextUtils::UUID_WString();
    EXPECT_TRUE(std::regex_match(QString::fromStdWString(w).toStdString(), form));
}

TEST(TextUtils, HashIsSignedByteFnv)
{
    struct Case { std::string in; std::string out; } cases[] = {
        {"", "2166136261"},
        {"a", "3826002220"},
        {"abc", "440920331"},
        {std::string(1, '\x80'), "83079839"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::hashString(c.in), c.out) << c.in;
    EXPECT_EQ(TextUtils::hashCode("abc"), 440920331ull);
    EXPECT_EQ(TextUtils::hashCode("\xe4\xb8\xad") >> 32, 0ull);
}

TEST(TextUtils, VersionsCompareComponentByComponent)
{
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"10.5.1.0", "10.5.2", -1}, // joined digits would say 10510 > 1052
        {"10.5.1.0", "10.6.0.0", -1},
        {"10.5.2", "10.5.1.9", 1},
        {"1.0", "1.0.0.0", 0},
        {"1.10", "1.9", 1},
        {"2", "10", -1},
        {"1.x.3", "1.0.3", 0}, // not a number reads as 0
        {"", "0", 0},
        {"", "0.0.1", -1},
        {"9.0.0", "10.0.0", -1}, // byte order would say 9 > 1
        {"1.2", "1.2.0", 0},
        {"1.2.", "1.2", 0},
        {"99999999999999999999", "0", 0}, // too long for a number reads as 0
    };
    for (const auto& c : cases) {
        const int order = TextUtils::compareVersions(c.a, c.b);
        EXPECT_EQ(c.order, order < 0 ? -1 : order > 0 ? 1 : 0) << c.a << " vs " << c.b;
        const int reverse = TextUtils::compareVersions(c.b, c.a);
        EXPECT_EQ(-c.order, reverse < 0 ? -1 : reverse > 0 ? 1 : 0) << c.b << " vs " << c.a;
    }
}

TEST(TextUtils, DottedVersions)
{
    for (const char* good : {"10.5.1.0", "1", "0.0", "123456789.1"})
        EXPECT_TRUE(TextUtils::isDottedVersion(good)) << good;
    for (const char* bad : {"", ".", "...", "1.", ".1", "1..2", "10.5.1.0a", "1.x", " 1.0", "1234567890.1", "-1"})
        EXPECT_FALSE(TextUtils::isDottedVersion(bad)) << bad;
}

TEST(TextUtils, Tests)
{
    EXPECT_TRUE(TextUtils::isWaiterAppID("vi.ridiru"));
    EXPECT_TRUE(TextUtils::isWaiterAppID("im.waiter"));
    EXPECT_FALSE(TextUtils::isWaiterAppID(".waiter"));
    EXPECT_FALSE(TextUtils::isWaiterAppID(".ridiru"));
    EXPECT_FALSE(TextUtils::isWaiterAppID("vi.RIDIRU"));
    EXPECT_FALSE(TextUtils::isWaiterAppID("im.customer"));
    EXPECT_FALSE(TextUtils::isCusomerAppID(".customer"));
    EXPECT_TRUE(TextUtils::isCusomerAppID("x.customer"));
    EXPECT_TRUE(TextUtils::isNumber(""));
    EXPECT_FALSE(TextUtils::isNumber("1.5"));
    EXPECT_FALSE(TextUtils::isEquals("abc", "ABC"));
    EXPECT_TRUE(TextUtils::isEquals(std::string("ab\0x", 4), std::string("ab\0y", 4)));
    EXPECT_TRUE(TextUtils::isEqual(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_TRUE(TextUtils::hasPrefix("abc", ""));
    EXPECT_FALSE(TextUtils::hasPrefix("ab", "abc"));
    EXPECT_TRUE(TextUtils::hasMultiBytes("a\xe4\xb8\xad"));
    EXPECT_FALSE(TextUtils::hasMultiBytes(""));
}

TEST(TextUtils, TrimCaseMerge)
{
    std::string s = "  a b  ";
    TextUtils::trim(s);
    EXPECT_EQ(s, "a b");
    s = "\ta ";
    TextUtils::trim(s);
    EXPECT_EQ(s, "\ta");
    s = "   ";
    TextUtils::trim(s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(TextUtils::tolower("AbC\xc3\x84"), "abc\xc3\x84");
    EXPECT_EQ(TextUtils::toupper_copy("abZ"), "ABZ");
    EXPECT_EQ(TextUtils::mergeString("AbC", "", ":"), "");
    EXPECT_EQ(TextUtils::mergeString("AbC", "DeF", "-X-"), "abc-X-def");
    // A key is one for every case of a pin's letters beyond ASCII; what has no case, and
    // bytes that are not UTF-8, stay.
    EXPECT_EQ(TextUtils::mergeString("\xC3\x84rger", "Im.Customer", ":"), "\xC3\xA4rger:im.customer");
    EXPECT_EQ(TextUtils::mergeString("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "app", ":"),
              "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD:app");
    EXPECT_EQ(TextUtils::mergeString("\xE5\xBA\x97\xE9\x93\xBA:\xE5\xBC\xA0\xE4\xB8\x89", "App", ":"),
              "\xE5\xBA\x97\xE9\x93\xBA:\xE5\xBC\xA0\xE4\xB8\x89:app");
    EXPECT_EQ(TextUtils::mergeString("A\xC3", "\xFF\xC3\x28" "B", ":"), "a\xC3:\xFF\xC3\x28" "b");
}

TEST(TextUtils, Split)
{
    using V = std::vector<std::string>;
    struct Case { std::string text, sep; V out; } cases[] = {
        {"a,b,", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,,", ",", {"a", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {}},
        {",", ",", {""}},
        // Plain text: what a pattern would read otherwise splits where it stands.
        {"a.b", ".", {"a", "b"}},
        {"a|b", "|", {"a", "b"}},
        {"a(b", "(", {"a", "b"}},
        {"a\\|b", "\\|", {"a", "b"}},
        {"a::b:c::", "::", {"a", "b:c"}},
        {"a:::b", "::", {"a", ":b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::split(c.text, c.sep), c.out) << c.text << " by " << c.sep;
}

TEST(TextUtils, ReplaceAll)
{
    std::string s = "aba";
    TextUtils::replaceAll(s, "a", "aa");
    EXPECT_EQ(s, "aabaa");
    s = "abc";
    TextUtils::replaceAll(s, "", "x");
    EXPECT_EQ(s, "abc");
    TextUtils::replaceAll(s, "z", "x");
    EXPECT_EQ(s, "abc");
}

TEST(TextUtils, ChineseStringSplit)
{
    const std::string zh = "\xe4\xb8\xad\xe6\x96\x87"; // two characters, 6 bytes
    EXPECT_EQ(TextUtils::chineseStringSplit(zh, 0, 4), "\xe4\xb8\xad");
    EXPECT_EQ(TextUtils::chineseStringSplit(zh, 0, 2), "");
    EXPECT_EQ(TextUtils::chineseStringSplit(zh, 0, 6), zh);
    EXPECT_EQ(TextUtils::chineseStringSplit(zh, 6, 1), "");
    EXPECT_EQ(TextUtils::chineseStringSplit("abc", 1, 10), "bc");
    EXPECT_EQ(TextUtils::chineseStringSplit("abc", -1, 2), "");
    EXPECT_EQ(TextUtils::chineseStringSplit("abc", 0, 0), "");
}

TEST(TextUtils, ShortenTooltip)
{
    struct Case { const char* in; int len; const char* out; } cases[] = {
        {"abcdef", 3, "abc\ndef"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"ab[cdefgh", 6, "ab\n[cdefg\nh"},
        {"abc", 3, "abc"},
        {"ab\ncdef", 3, "ab\ncde\nf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::shortenTooltip(QString::fromUtf8(c.in), c.len).toStdString(), c.out) << c.in;
}

TEST(TextUtils, Numbers)
{
    EXPECT_EQ(TextUtils::toInt32("00012345", 7), 12345);
    for (const char* bad : {"123456789", "-5", " 5", "", "5a"})
        EXPECT_EQ(TextUtils::toInt32(bad, 7), 7) << bad;
    EXPECT_EQ(TextUtils::toInt32("99999999", 0), 99999999);
    EXPECT_EQ(TextUtils::toString(static_cast<i64>(-9223372036854775807LL - 1)), "-9223372036854775808");
    EXPECT_EQ(TextUtils::toString(static_cast<u64>(18446744073709551615ULL)), "18446744073709551615");
}

TEST(TextUtils, FileSizes)
{
    struct Case { u64 in; const char* out; } cases[] = {
        {0, ""}, {1, "1Byte"}, {1024, "1024Byte"}, {1025, "1.0KB"}, {1536, "1.5KB"},
        {1048576, "1024.0KB"}, {1073741824, "1024.0MB"}, {1073741825, "1.0GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::formartFileSize(c.in).toStdString(), c.out) << c.in;
}

TEST(TextUtils, TimestampInMerchantZone)
{
    qputenv("TZ", "America/New_York");
    EXPECT_EQ(TextUtils::timestampToString(0, QStringLiteral("yyyy/M/d h:mm")).toStdString(), "1970/1/1 8:00");
    EXPECT_EQ(TextUtils::timestampToString(1709618829000ull, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
              "2024-03-05 14:07:09");
}

// Far from the merchant, in and out of the machine's summer time: a picked "10:00" is ten
// o'clock on the merchant's clock, and any moment comes back in the merchant's zone.
TEST(TextUtils, APickedTimeIsReadOnTheMerchantsClockWhateverTheMachinesZone)
{
    const testsupport::MachineZone zone("America/Los_Angeles");
    struct Case
    {
        QDate date;
        QTime time;
        const char* utc;
    } cases[] = {
        {QDate(2026, 1, 15), QTime(10, 0), "2026-01-15 02:00"},
        {QDate(2026, 3, 10), QTime(10, 0), "2026-03-10 02:00"}, // summer time on the machine
        {QDate(2026, 3, 11), QTime(7, 59), "2026-03-10 23:59"},
        {QDate(2026, 12, 28), QTime(0, 7), "2026-12-27 16:07"},
    };
    for (const Case& c : cases) {
        const QDateTime picked = TextUtils::merchantDateTime(c.date, c.time);
        EXPECT_EQ(picked.toUTC().toString("yyyy-MM-dd HH:mm"), c.utc) << c.utc;
        const QDateTime shown = TextUtils::toMerchantZone(picked.toLocalTime());
        EXPECT_EQ(shown.date(), c.date) << c.utc;
        EXPECT_EQ(shown.time(), c.time) << c.utc;
        EXPECT_EQ(TextUtils::merchantDateTime(u64(picked.toMSecsSinceEpoch())), picked) << c.utc;
    }
    EXPECT_FALSE(TextUtils::toMerchantZone(QDateTime()).isValid());
    EXPECT_EQ(TextUtils::merchantZone().id(), TextUtils::merchantZoneId());
}

TEST(TextUtils, RandIpLeavesCRandomAlone)
{
    const std::regex form("([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})");
    for (int i = 0; i < 200; ++i) {
        const std::string ip = TextUtils::randIP();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(ip, m, form)) << ip;
        EXPECT_GE(std::stoi(m[1]), 1);
        EXPECT_LE(std::stoi(m[1]), 255);
        for (int k = 2; k <= 4; ++k)
            EXPECT_LE(std::stoi(m[k]), 254);
    }
    std::srand(42);
    const int expected = std::rand();
    std::srand(42);
    TextUtils::randIP();
    EXPECT_EQ(std::rand(), expected);
}

TEST(TextUtils, CodePages)
{
    const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87"; // 中文
    const std::string gbk = TextUtils::utf8ToGBK(utf8);
    EXPECT_EQ(gbk, "\xd6\xd0\xce\xc4");
    EXPECT_EQ(TextUtils::gbkToUTF8(gbk), utf8);
    EXPECT_EQ(TextUtils::utf8ToUnicode(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(TextUtils::unicodeToGBK(L"a"), "a");
}
