/*
 * Checks the JSON text that analytics event records produce, compared as whole strings so that
 * member order counts as well as content. A record gets its own fields through setters and custom
 * data, while time, visit, sequence and segment are passed to toJsonString() at the moment of
 * writing. The cases cover the kinds "pv", "ep" and "cl", the precedence between fixed and custom
 * members, and the sharing of fields between copies.
 */
#include "vorq_analytics/ZorvanCorvelData.h"

#include <gtest/gtest.h>

namespace {

TEST(EventRecordTest, PageViewMembersStandInKeyOrder)
{
    ZorvanPvData pv;
    pv.SetCtp("home");
    pv.SetPar("a=1");
    EXPECT_EQ(pv.toJsonString(42, "3", "12", ""),
              R"({"apv":"","ctm":"42","ctp":"home","par":"a=1","pin":"","seq":"12","typ":"pv","vts":"3"})");
}

// A segment is appended to the id after a bar: "e1" with "s2" gives "e1|s2", and an empty id still
// gives "|s2". An empty segment adds no bar. Page views have no id, so the segment leaves no trace
// in their text.
TEST(EventRecordTest, KindMembersAndSegmentSuffix)
{
    struct Case
    {
        std::shared_ptr<ZorvanCorvelData> record;
        std::string segment;
        std::string expected;
    };
    auto exposure = [](const std::string& id) {
        auto ep = std::make_shared<ZorvanEpData>();
        ep->SetEid(id);
        ep->SetEla("label");
        return ep;
    };
    auto click = [](const std::string& id) {
        auto cl = std::make_shared<ZorvanCvData>();
        cl->SetCls(id);
        cl->SetClp("p");
        return cl;
    };
    const std::vector<Case> cases = {
        {exposure("e1"), "",
         R"({"apv":"","ctm":"7","ctp":"","eid":"e1","ela":"label","pin":"","seq":"2","typ":"ep","vts":"1"})"},
        {exposure("e1"), "s2",
         R"({"apv":"","ctm":"7","ctp":"","eid":"e1|s2","ela":"label","pin":"","seq":"2","typ":"ep","vts":"1"})"},
        {exposure(""), "s2",
         R"({"apv":"","ctm":"7","ctp":"","eid":"|s2","ela":"label","pin":"","seq":"2","typ":"ep","vts":"1"})"},
        {click("c1"), "",
         R"({"apv":"","clp":"p","cls":"c1","ctm":"7","ctp":"","pin":"","seq":"2","typ":"cl","vts":"1"})"},
        {click("c1"), "s2",
         R"({"apv":"","clp":"p","cls":"c1|s2","ctm":"7","ctp":"","pin":"","seq":"2","typ":"cl","vts":"1"})"},
        {std::make_shared<ZorvanCorvelData>("pv"), "s2",
         R"({"apv":"","ctm":"7","ctp":"","par":"","pin":"","seq":"2","typ":"pv","vts":"1"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record->toJsonString(7, "1", "2", c.segment), c.expected) << c.segment;
}

// Type names match exactly: upper case or a trailing space makes a name unknown, and the whole
// text is then empty, not a partial object.
TEST(EventRecordTest, UnknownTypeNamesGiveNoText)
{
    for (const char* type : {"cv", "PV", "", "ep "}) {
        ZorvanCorvelData record(type);
        EXPECT_EQ(record.toJsonString(1, "1", "1", "1"), "") << type;
    }
}

TEST(EventRecordTest, CustomDataBelowFixedMembers)
{
    ZorvanCvData click;
    click.addCustomData("typ", "forged");
    click.addCustomData("ctm", "forged");
    // "par" is a fixed member of page views but not of clicks, so here it passes as custom data.
    click.addCustomData("par", "kept");
    // An empty name is dropped, while an empty value under a proper name is written. Of two values
    // for one name the later one stays.
    click.addCustomData("", "skipped");
    click.addCustomData("empty", "");
    click.addCustomData("x", "first");
    click.addCustomData("x", "second");
    const std::string text = click.toJsonString(5, "1", "1", "");
    EXPECT_EQ(text, R"({"apv":"","clp":"","cls":"","ctm":"5","ctp":"","empty":"","par":"kept","pin":"","seq":"1",)"
                    R"("typ":"cl","vts":"1","x":"second"})");
    // Clearing takes away the custom members; the fixed ones are still written.
    click.clearCustomData();
    EXPECT_EQ(click.toJsonString(5, "1", "1", ""),
              R"({"apv":"","clp":"","cls":"","ctm":"5","ctp":"","pin":"","seq":"1","typ":"cl","vts":"1"})");
}

TEST(EventRecordTest, CopiesShareFields)
{
    ZorvanPvData original;
    ZorvanPvData copy(original);
    // The setter runs after the copy was made, so the copy can show the new value only if both use
    // the same fields. Assignment below shares them in the same way, and there the change travels
    // back to the original.
    original.SetCtp("later");
    EXPECT_EQ(copy.GetCtp(), "later");
    EXPECT_NE(copy.toJsonString(9, "1", "1", "").find(R"("ctp":"later")"), std::string::npos);
    ZorvanPvData assigned;
    assigned = copy;
    assigned.SetPar("p");
    EXPECT_EQ(original.GetPar(), "p");
}

TEST(EventRecordTest, GettersStopAtNulAndTimesAreDecimal)
{
    ZorvanCvData click;
    // The explicit length 5 keeps the NUL and the "cd" behind it in the argument; a plain literal
    // would already end at "ab".
    click.SetCls(std::string("ab\0cd", 5));
    EXPECT_EQ(click.GetCls(), "ab");
    EXPECT_NE(click.toJsonString(0, "1", "1", "").find(R"("ctm":"0")"), std::string::npos);
    // The largest 64-bit value: a signed conversion on the way would print -1.
    EXPECT_NE(click.toJsonString(18446744073709551615ull, "1", "1", "").find(R"("ctm":"18446744073709551615")"),
              std::string::npos);
}

} // namespace
