// The waiter parsers on large answers beside a bare JsonCpp parse of the same texts:
// the over-shop transfer groups of 500 shops of 20 groups each, and the three quick-
// reply lists of 5,000 phrases. Run by hand:
//   vorq_waiter_bench --benchmark_min_time=1
#include "vorq_base/JSONUtils.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/WaiterSerializer.h"

#include <benchmark/benchmark.h>

#include <json/value.h>

#include <string>
#include <vector>

namespace {

using waiter::WaiterSerializer;

const int kShops = 500;
// 500 shops of 20 groups make 10,000 groups in one reply.
const int kGroupsPerShop = 20;
const int kPhrases = 5000;
// 5,000 phrases over 50 groups give the 100 per group that both list builders compute. The
// division must leave no remainder, or fewer than kPhrases would be written.
const int kPhraseGroups = 50;

std::string transferReply()
{
    Json::Value reply(Json::objectValue);
    reply["code"] = 1;
    reply["msg"] = "ok";
    // operator[] adds the member as null and the first append turns it into an array. The
    // reference stays good because no further member of reply is removed or replaced.
    Json::Value& malls = reply["mall"];
    for (int s = 0; s < kShops; ++s) {
        Json::Value mall(Json::objectValue);
        mall["appId"] = "vi.ridiru";
        mall["venderId"] = std::to_string(100000 + s);
        mall["venderName"] = "旗舰店" + std::to_string(s);
        for (int g = 0; g < kGroupsPerShop; ++g) {
            Json::Value group(Json::objectValue);
            group["appId"] = "vi.ridiru";
            // Each shop has a block of 1,000 ids, so they do not collide while a shop has at most
            // 1,000 groups: group 7 of shop 3 gets 3007.
            group["id"] = Json::UInt64(s * 1000 + g);
            group["name"] = "售后服务组" + std::to_string(g);
            group["status"] = 1;
            mall["groupInfo"].append(group);
        }
        malls.append(mall);
    }
    return JSONUtils::stringFromJSON(reply);
}

std::string personalList()
{
    Json::Value data(Json::objectValue);
    std::string groupOrder;
    // The order text runs backwards, "50,49,...,1", while the groups are written as 1 to 50. The
    // stated order thus differs from the array order, and a converter that follows it has real
    // reordering to do.
    for (int g = 0; g < kPhraseGroups; ++g)
        groupOrder += (g ? "," : "") + std::to_string(kPhraseGroups - g);
    data["groupOrderInfo"] = groupOrder;
    const int perGroup = kPhrases / kPhraseGroups;
    for (int g = 0; g < kPhraseGroups; ++g) {
        Json::Value group(Json::objectValue);
        group["groupId"] = Json::UInt64(g + 1);
        group["groupName"] = "分组" + std::to_string(g);
        std::string phraseOrder;
        for (int p = 0; p < perGroup; ++p) {
            // Numbered through all groups from 1: g = 2, p = 5 gives 2 * 100 + 5 + 1 = 206, and
            // the last phrase gets 5,000.
            const int id = g * perGroup + p + 1;
            phraseOrder += (p ? "," : "") + std::to_string(id);
            Json::Value phrase(Json::objectValue);
            phrase["phaseid"] = Json::UInt64(id);
            phrase["content"] = "亲，您好，这是第" + std::to_string(id) + "条快捷短语【图片】";
            phrase["remark"] = "q" + std::to_string(id);
            // Every third phrase of a group carries an image address, p = 0, 3, ... 99, which is
            // 34 of 100; the rest have an empty text.
            phrase["imagesURL"] = p % 3 == 0 ? "https://img.example/p.png" : "";
            group["sps"].append(phrase);
        }
        // Written once the phrase loop has gathered all 100 ids of the group.
        group["phaseOrderInfo"] = phraseOrder;
        data["groups"].append(group);
    }
    return JSONUtils::stringFromJSON(data);
}

// Builds both the team and the quick-card list. They differ only in the member name that holds the
// phrases, so the two texts have the same rows and nearly the same size.
std::string teamOrCardList(bool cards)
{
    Json::Value body(Json::arrayValue);
    const int perGroup = kPhrases / kPhraseGroups;
    for (int g = 0; g < kPhraseGroups; ++g) {
        Json::Value group(Json::objectValue);
        group["groupId"] = Json::UInt64(g + 1);
        group["groupName"] = "团队分组" + std::to_string(g);
        group["num"] = g;
        for (int p = 0; p < perGroup; ++p) {
            Json::Value phrase(Json::objectValue);
            // The id runs on across groups while num starts again at 0 in each: g = 1, p = 0 has
            // id 101 and num 0.
            phrase["id"] = Json::UInt64(g * perGroup + p + 1);
            phrase["num"] = p;
            phrase["cardName"] = "卡片";
            phrase["content"] = "团队回复内容【图片】" + std::to_string(p);
            phrase["quickCode"] = "t" + std::to_string(p);
            phrase["imagesURL"] = "https://img.example/t.png";
            group[cards ? "cardList" : "replyList"].append(phrase);
        }
        body.append(group);
    }
    return JSONUtils::stringFromJSON(body);
}

const std::string& text(int which)
{
    // All four texts are built at the first call, which the benchmarks make before their timed
    // loop. The positions are shared with kNames and with the switch in BM_ParseAndConvert, so the
    // three must be changed together.
    static const std::string texts[] = {transferReply(), personalList(), teamOrCardList(false),
                                        teamOrCardList(true)};
    return texts[which];
}

const char* const kNames[] = {"transfer groups 500x20", "personal 5000", "team 5000", "quick cards 5000"};

// Baseline: JsonCpp parsing the same text.
void BM_BareParse(benchmark::State& state)
{
    const std::string& json = text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new value in each iteration, so building the tree and freeing it are both timed.
        Json::Value value;
        benchmark::DoNotOptimize(JSONUtils::parseJSON(json, value));
    }
    state.SetLabel(kNames[state.range(0)]);
    // size() counts bytes, so the Chinese text weighs in at its encoded length and the rate
    // compares with the other benchmark's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

// The same parse followed by the conversion into the waiter records.
void BM_ParseAndConvert(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string& json = text(which);
    // Kept outside the loop so that the label can show the row count of the last iteration.
    std::size_t rows = 0;
    for (auto _ : state) {
        Json::Value value;
        JSONUtils::parseJSON(json, value);
        // The result vectors are made anew each time; their growth and release belong to the cost
        // of a conversion.
        std::vector<waiter::QRGroup> groups;
        std::vector<waiter::QRPhrase> phrases;
        std::vector<waiter::TransferGroup> transfer;
        std::string message;
        switch (which) {
        case 0:
            WaiterSerializer::transferGroups(value, message, transfer);
            rows = transfer.size();
            break;
        case 1:
            WaiterSerializer::personalQRList(value, groups, phrases);
            rows = phrases.size();
            break;
        case 2:
            WaiterSerializer::teamQRList(value, groups, phrases);
            rows = phrases.size();
            break;
        // Takes index 3, the quick cards, as the registered range ends there.
        default:
            WaiterSerializer::quickCardList(value, groups, phrases);
            rows = phrases.size();
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    // The row count in the label shows at a glance whether the converter found the rows; a fast
    // time with 0 rows would mean nothing.
    state.SetLabel(std::string(kNames[which]) + ", " + std::to_string(rows) + " rows");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

} // namespace

// DenseRange includes both ends, giving one run for each of the texts 0 to 3.
BENCHMARK(BM_BareParse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndConvert)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
