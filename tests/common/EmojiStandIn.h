#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace devserver {
class DevServer;
}

namespace testsupport {

// The stand-in's emoji gateway scripted by a test (see its POST /emoji/script and
// /emoji/seed). False, with the stand-in's answer, when it refuses.
bool scriptEmoji(devserver::DevServer& server, const Json::Value& script);
// The next call of the method (or function id) is carried out, then answered with the code.
bool scriptEmojiFault(devserver::DevServer& server, const std::string& call, int code,
                      const std::string& message = "scripted");
// The groups a seed made, each group's id with its emojis' ids.
using SeededEmojis = std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>>;

// That many groups of that many emojis for the agent's pin: the ids made, each group's
// with its emojis'; empty when refused. More members of the seed in more.
SeededEmojis
seedEmojis(devserver::DevServer& server, const std::string& pin, int groups, int emojis, bool hostile = false,
           const Json::Value& more = Json::Value());
// Gateway calls of the emoji method (or function id) the stand-in received.
int emojiCalls(const devserver::DevServer& server, const std::string& method);

} // namespace testsupport
