#pragma once

#include "common/Languages.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace testsupport {

// The case a window test runs in: the density and the interface language.
struct GoldenCase
{
    int dpi;
    bool chinese;
};

inline void PrintTo(const GoldenCase& golden, std::ostream* out)
{
    *out << golden.dpi << (golden.chinese ? " DPI in Chinese" : " DPI in English");
}

// Every window test that makes a golden or checks a layout runs in each: 96 and 144 DPI,
// each in English and in Chinese.
inline auto goldenCases()
{
    return ::testing::Values(GoldenCase{96, false}, GoldenCase{96, true}, GoldenCase{144, false},
                             GoldenCase{144, true});
}

// "96_en", "144_zh".
inline std::string goldenCaseName(const ::testing::TestParamInfo<GoldenCase>& info)
{
    return std::to_string(info.param.dpi) + (info.param.chinese ? "_zh" : "_en");
}

// What the stand-in sends that windows show as it comes: its agents' accounts (Agent01,
// Agent02, ...), its shop's name, its figures' explanations and its to-do types, in the
// words of the servers it stands for.
inline QStringList standInTexts()
{
    return {QStringLiteral("Agent0"), QStringLiteral("示例旗舰店"), QStringLiteral("今日咨询量"),
            QStringLiteral("咨询未下单"), QStringLiteral("下单未付款"), QStringLiteral("催发货"),
            QStringLiteral("查物流")};
}

// The golden case of a fixture's parameter: the parameter itself, or the first of a tuple
// whose others are the suite's own (a skin, a layout).
inline const GoldenCase& goldenCaseOf(const GoldenCase& param)
{
    return param;
}
template <typename... Others>
const GoldenCase& goldenCaseOf(const std::tuple<GoldenCase, Others...>& param)
{
    return std::get<0>(param);
}

// The parameter of the window tests' fixtures: the whole case, its set-up included, runs in
// its language, English again after. The goldens it matches are those of that language
// (matchesGolden).
template <typename Param>
class InEachLanguageOf : public ::testing::WithParamInterface<Param>
{
public:
    InEachLanguageOf()
        : m_chinese(golden().chinese ? std::make_unique<InChinese>() : nullptr),
          m_english(golden().chinese ? nullptr : std::make_unique<InEnglish>()), m_standIn(standInTexts())
    {
    }
    const GoldenCase& golden() const { return goldenCaseOf(::testing::WithParamInterface<Param>::GetParam()); }
    bool chinese() const { return golden().chinese; }

private:
    std::unique_ptr<InChinese> m_chinese;
    std::unique_ptr<InEnglish> m_english;
    GivenTexts m_standIn;
};

using InEachLanguage = InEachLanguageOf<GoldenCase>;

} // namespace testsupport
