#pragma once

#include <map>
#include <string>
#include <vector>

namespace emoji {
struct EmojiGroup;
struct EmojiModel;
} // namespace emoji

// How the emoji processors push the emoji panel's state to the emoji service. Called
// on the "emoji" thread; the arguments are valid during the call only, so an
// implementation copies what it keeps and moves work for the interface to the main
// thread itself.
class IEmojiDelegate
{
public:
    virtual ~IEmojiDelegate() = default;

    // The built-in emoji set was (re)loaded: the folder of the installed small-emoji
    // package's images (empty while the default codes serve) and each code's meaning.
    virtual void emojiFileReady(const std::string& folder, const std::map<std::string, std::string>& meanings) = 0;
    // The panel: every group in order, the shown one, its emojis and the stored
    // custom-emoji preview setting.
    virtual void smallEmojisChanged(const std::vector<emoji::EmojiGroup>& groups, const emoji::EmojiGroup& current,
                                    const std::vector<emoji::EmojiModel>& emojis, int preview) = 0;
    // One custom group changed: found already stored while being created, or renamed.
    virtual void emojiGroupChanged(const emoji::EmojiGroup& group) = 0;
    // The emojis of the shown custom group changed.
    virtual void groupEmojisChanged(const emoji::EmojiGroup& group, const std::vector<emoji::EmojiModel>& emojis) = 0;
    // One emoji of the shown custom group changed, e.g. its image became local.
    virtual void emojiChanged(const emoji::EmojiModel& emoji) = 0;
};
