#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace emoji {

// Kinds of emoji (emojiType): built-in small emojis, the built-in image emojis (made
// in memory, never stored in a table of their own), the agent's custom emojis.
enum EmojiKind { SmallEmojiKind = 1, ImageEmojiKind = 2, CustomEmojiKind = 3 };

// One custom emoji; a row of EmojiModel in emojis.db, told apart by groupID and emojiID.
struct EmojiModel
{
    int emojiType = CustomEmojiKind;
    u64 groupID = 0;
    u64 emojiID = 0;
    std::string emojiName;
    std::string emojiCode;  // the association word that the keyword search matches
    std::string md5;        // of the image file
    std::string url;
    std::string localName;  // the local image file
    int orderID = 0;        // position in the group, ascending
};

// One custom emoji group; a row of EmojiGroup, told apart by groupID.
struct EmojiGroup
{
    int emojiType = CustomEmojiKind;
    u64 groupID = 0;
    std::string groupName;
    std::string imageUrl;   // cover image
    std::string desc;
    std::string md5;
    int orderID = 0;
    u64 ver = 0;
};

// One recently used emoji of any kind: a custom one is told apart by md5, the others
// by emojiCode.
struct RecentEmoji
{
    int emojiType = CustomEmojiKind;
    std::string emojiCode;
    std::string md5;
    std::string url;
    std::string localName;
    u64 timestamp = 0;      // last use, ms
};

// One emoji of the installed small-emoji package.
struct SmallEmoji
{
    int emojiType = SmallEmojiKind;
    u64 groupID = 0;
    u64 emojiID = 0;
    std::string emojiCode;
    std::string cnName;
    std::string enName;
    std::string fileName;   // prefix of the image's file name
    std::string ext;
    int flag = 0;           // bit 0 listed in the panel; bits 0 and 1 also a quick emoji
    int orderID = 0;
};

} // namespace emoji
