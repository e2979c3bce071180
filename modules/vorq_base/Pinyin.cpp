#include "TextUtils.h"

#include "inner/PinyinTable.h"

#include <algorithm>

namespace {

const char* syllableOf(int code)
{
    using namespace pinyin;
    const int row = code / 100, cell = code % 100;
    if (cell < 1 || cell > 94)
        return "?";
    if (code >= kLevel1[0].firstCode && row <= 55) {
        const Level1Range* end = kLevel1 + kLevel1Count;
        const Level1Range* next = std::upper_bound(
            kLevel1, end, code, [](int c, const Level1Range& r) { return c < r.firstCode; });
        return kSyllables[(next - 1)->syllable];
    }
    if (row >= 56 && row <= 87) {
        const unsigned short index = kLevel2[(row - 56) * 94 + cell - 1];
        return index == kNoSyllable ? "?" : kSyllables[index];
    }
    return "?";
}

} // namespace

std::string TextUtils::pinyinWithString(const std::string& text)
{
    if (text.empty())
        return std::string();
    // Plain ASCII spells as itself, without the conversions below.
    if (!hasMultiBytes(text))
        return tolower(std::string(text.c_str()));
    const std::string gbk = utf8ToGBK(text);
    std::string spelling;
    spelling.reserve(gbk.size() * 3);
    for (size_t i = 0; i < gbk.size();) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            spelling.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        if (i + 1 >= gbk.size())
            break; // a lead byte without its trail
        const unsigned char trail = static_cast<unsigned char>(gbk[i + 1]);
        if (lead >= 0xA1 && trail >= 0xA1)
            spelling += syllableOf(lead * 100 + trail - 16160);
        i += 2;
    }
    // Syllables and the ASCII passed on are ASCII already.
    return tolower(spelling);
}
