#pragma once

#include <functional>
#include <string>
#include <vector>

namespace emoji {

struct EmojiGroup;
struct EmojiModel;
struct RecentEmoji;

// Answers of the emoji module, called on the "emoji" thread unless said otherwise.
// Codes: 1 success; the gateway's own codes pass through, -1 standing for a failed
// request or an unreadable reply; the processor's own failures are listed with
// EmojiProcessor.
using ResultCallback = std::function<void(int code, const std::string& message)>;
using GroupResultCallback = std::function<void(int code, const std::string& message, const EmojiGroup& group)>;
using CodeCallback = std::function<void(int code)>;
// The image's MD5 and its uploaded address; both empty on failure.
using UploadCallback = std::function<void(int code, const std::string& md5, const std::string& url)>;
// Every group of the panel, the shown one and its emojis.
using PanelCallback = std::function<void(const std::vector<EmojiGroup>& groups, const EmojiGroup& current,
                                         const std::vector<EmojiModel>& emojis)>;
// Kept and answered again whenever the quick emojis change.
using QuickEmojisCallback = std::function<void(std::vector<EmojiModel>& emojis, bool shown)>;
using RecentEmojisCallback = std::function<void(std::vector<RecentEmoji>& emojis)>;
using EmojisCallback = std::function<void(std::vector<EmojiModel>& emojis)>;
using ImportCallback =
    std::function<void(int code, const std::vector<EmojiGroup>& groups, const std::vector<EmojiModel>& emojis)>;

} // namespace emoji
