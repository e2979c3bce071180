#include "vorq_core/inner/CoreNetwork.h"

#include <gtest/gtest.h>

namespace {

bool on(const char* value, const char* id, const char* key = "sw")
{
    return CoreNetwork::isZuvoSwitchOn(QString::fromUtf8(value), QString::fromUtf8(key), QString::fromUtf8(id));
}

} // namespace

TEST(GraySwitch, Buckets)
{
    EXPECT_EQ(CoreNetwork::switchBucket("a"), 70);
    EXPECT_EQ(CoreNetwork::switchBucket("10001"), 39);
    EXPECT_EQ(CoreNetwork::switchBucket(""), 81); // 5381 % 100
    // Long ids drive the accumulator negative and through the 32-bit cut; the bucket
    // stays defined and in range for every input.
    EXPECT_EQ(CoreNetwork::switchBucket(QString(50, QChar('x'))), 75);
    for (int n : {1, 7, 100, 1000, 20000}) {
        const int bucket = CoreNetwork::switchBucket(QString(n, QChar(0xFFFF)));
        EXPECT_GE(bucket, 0);
        EXPECT_LT(bucket, 100);
    }
}

TEST(GraySwitch, Table)
{
    struct Row
    {
        const char* value;
        const char* id;
        bool expected;
    };
    const Row table[] = {
        // the master switch
        {"", "a", false},
        {"not json", "a", false},
        {"[1]", "a", false},
        {R"({"grayScale":100})", "a", false},
        {R"({"sw":"true","grayScale":100})", "a", false},
        {R"({"sw":1,"grayScale":100})", "a", false},
        {R"({"sw":false,"whiteList":["a"],"grayScale":100})", "a", false},
        // black list first, then white list
        {R"({"sw":true,"blackList":["a"],"whiteList":["a"],"grayScale":100})", "a", false},
        {R"({"sw":true,"whiteList":["a"]})", "a", true},
        {R"({"sw":true,"whiteList":["A"]})", "a", false},
        {R"({"sw":true,"blackList":[10001],"grayScale":100})", "10001", false},
        {R"({"sw":true,"whiteList":[10001]})", "10001", true},
        {R"({"sw":true,"whiteList":[-7]})", "-7", true},
        {R"({"sw":true,"whiteList":[true]})", "true", true},
        {R"({"sw":true,"whiteList":[10001.5]})", "10001.5", false},
        {R"({"sw":true,"blackList":[10001.5,{"a":1},null],"grayScale":100})", "10001.5", true},
        {R"({"sw":true,"blackList":"a","grayScale":100})", "a", true},
        {R"({"sw":true,"whiteList":[""]})", "", false},
        // the percentage
        {R"({"sw":true})", "a", false},
        {R"({"sw":true,"grayScale":0})", "a", false},
        {R"({"sw":true,"grayScale":-5})", "a", false},
        {R"({"sw":true,"grayScale":100})", "a", true},
        {R"({"sw":true,"grayScale":250})", "a", true},
        {R"({"sw":true,"grayScale":"abc"})", "a", false},
        {R"({"sw":true,"grayScale":true})", "a", false},
        {R"({"sw":true,"grayScale":[50]})", "a", false},
        {R"({"sw":true,"grayScale":50})", "", true},
        {R"({"sw":true,"grayScale":71})", "a", true},
        {R"({"sw":true,"grayScale":70})", "a", false},
        {R"({"sw":true,"grayScale":"71"})", "a", true},
        {R"({"sw":true,"grayScale":70.5})", "a", true},
        {R"({"sw":true,"grayScale":"50"})", "10001", true},
        {R"({"sw":true,"grayScale":39})", "10001", false},
        {R"({"sw":true,"grayScale":40})", "10001", true},
    };
    for (const auto& row : table)
        EXPECT_EQ(on(row.value, row.id), row.expected) << row.value << " id=" << row.id;
    EXPECT_FALSE(on(R"({"sw":true,"grayScale":100})", "a", ""));
}
