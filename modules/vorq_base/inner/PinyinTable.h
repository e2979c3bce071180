#pragma once

// The GB2312 syllable table (generated into PinyinTable.cpp by
// scripts/gen-pinyin-table.py). Codes are row * 100 + cell.
namespace pinyin {

struct Level1Range
{
    unsigned short firstCode;
    unsigned short syllable; // index into kSyllables
};

const unsigned short kNoSyllable = 0xFFFF;
const int kLevel2First = 5601;
const int kLevel2Slots = 32 * 94; // rows 56 to 87

extern const char* const kSyllables[];
extern const int kSyllableCount;
// Level 1 (codes 1601 to 5589), one range per syllable in the standard's order.
extern const Level1Range kLevel1[];
extern const int kLevel1Count;
// Level 2 by slot (row - 56) * 94 + cell - 1.
extern const unsigned short kLevel2[kLevel2Slots];

} // namespace pinyin
