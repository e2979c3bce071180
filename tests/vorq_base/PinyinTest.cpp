#include "vorq_base/TextUtils.h"

#include <gtest/gtest.h>

TEST(Pinyin, Examples)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"", ""},
        {"\xe4\xb8\xad\xe5\x9b\xbd", "zhongguo"},       // 中国
        {"\xe5\xbc\xa0\xe4\xb8\x89", "zhangsan"},       // 张三
        {"Zhang\xe4\xb8\x89", "zhangsan"},              // Zhang三
        {"ABC-123", "abc-123"},
        {"a\xef\xbc\x8c" "b", "a?b"},                   // a，b
        {"\xe9\x98\xbf", "a"},                          // 阿: one reading only
        {"\xe4\xba\x8c", "er"},                         // 二
        {"\xe9\x80\xbc", "bi"},                         // 逼
        {"\xe4\xb8\xa8", "?"},                          // 丨: a radical without entry
        {"\xe8\x8c\x88", "ci"},                         // 茈
        {"\xe5\xb0\xac", "ga"},                         // 尬
        {"\xe9\x97\xbe", "lu"},                         // 闾
        {"\xe9\x92\x95", "nu"},                         // 钕
        {"\xe9\xa9\xb4", "lu"},                         // 驴
        {"\xe5\xa5\xb3", "nu"},                         // 女
        {"\xe7\x95\xa5", "lue"},                        // 略
        {"\xe4\xb8\x82" "a", "a"},                      // 丂a: outside GB2312
        {"\xe5\x80\x91", ""},                           // 們
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::pinyinWithString(c.in), c.out) << c.in;
}

TEST(Pinyin, FilingReadingsAndRangeEdges)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"\xe9\x95\xbf", "chang"},  // 长
        {"\xe8\xa1\x8c", "xing"},   // 行
        {"\xe9\x87\x8d", "zhong"},  // 重
        {"\xe4\xb9\x90", "le"},     // 乐
        {"\xe5\x95\x8a", "a"},      // 啊 1601, the first
        {"\xe5\x9f\x83", "ai"},     // 埃 1603
        {"\xe8\x8a\xad", "ba"},     // 芭 1637
        {"\xe5\xba\xa7", "zuo"},    // 座 5589, the last of level 1
        {"\xe4\xba\x8d", "chu"},    // 亍 5601, the first of level 2
        {"\xe5\x85\x80", "wu"},     // 兀 5603
        {"\xe5\xbb\xbf", "nian"},   // 廿 5605
        {"\xe4\xba\x98", "gen"},    // 亘 5608
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::pinyinWithString(c.in), c.out) << c.in;
}
