/*
 * Fills a ChatInfo from a JSON object by walking the object's own members and looking each key up
 * in a shared table that leads from a key name to a member pointer. Keys outside the table are
 * skipped. Two values are read after the walk because they need more than a plain copy:
 * inspectskuid depends on pid, and qtInfo sits in a nested object.
 */
#include "vorq_core/chat/ChatInfo.h"

#include "vorq_base/JSONUtils.h"

#include <string_view>
#include <unordered_map>

namespace chat {
namespace {

// Where a key of the object goes; one of the three is set.
struct Field
{
    // These are pointers to members, not to data, so one table serves any ChatInfo; parse binds
    // them to its own object with this->*.
    std::string ChatInfo::*text = nullptr;
    int ChatInfo::*number = nullptr;
    bool ChatInfo::*flag = nullptr;
};

using Fields = std::unordered_map<std::string_view, Field>;

// The keys read as they are. A packet's object holds a few of the forty: walking its own
// members costs a fraction of looking every key up.
const Fields& fields()
{
    // Built on the first call and only read afterwards; C++ makes the initialisation of a local
    // static thread-safe. The string_view keys point at string literals, which last as long as the
    // program.
    static const Fields table = [] {
        Fields t;
        const std::pair<const char*, std::string ChatInfo::*> texts[] = {
            {"venderId", &ChatInfo::venderId},
            {"oGroupId", &ChatInfo::oGroupId},
            {"imUid", &ChatInfo::imUid},
            {"sid", &ChatInfo::sid},
            {"oSid", &ChatInfo::oSid},
            {"entry", &ChatInfo::entry},
            {"oPid", &ChatInfo::oPid},
            {"pid", &ChatInfo::pid},
            {"oOrderId", &ChatInfo::oOrderId},
            {"orderId", &ChatInfo::orderId},
            {"searchKeyword", &ChatInfo::searchKeyword},
            {"class3", &ChatInfo::class3},
            {"source", &ChatInfo::source},
            {"clientType", &ChatInfo::clientType},
            {"chatRecordUrl", &ChatInfo::chatRecordUrl},
            {"smartSummary", &ChatInfo::smartSummary},
            {"id", &ChatInfo::id},
            {"orrinPin", &ChatInfo::orrinPin},
            {"robot_code", &ChatInfo::robot_code},
            {"msgSourceAiCode", &ChatInfo::msgSourceAiCode},
            {"isCallWaiter", &ChatInfo::isCallWaiter},
            {"BKIVmpin", &ChatInfo::BKIVmpin},
            {"BKIVvid", &ChatInfo::BKIVvid},
            {"BKIVcustomer", &ChatInfo::BKIVcustomer},
            {"BKIVstoreId", &ChatInfo::BKIVstoreId},
        };
        const std::pair<const char*, int ChatInfo::*> numbers[] = {
            {"label", &ChatInfo::label},
            {"sessionCode", &ChatInfo::sessionCode},
            {"riskCode", &ChatInfo::riskCode},
            {"answerFrom", &ChatInfo::answerFrom},
            {"msgSourceFlag", &ChatInfo::msgSourceFlag},
            {"msgSourceFlagStyle", &ChatInfo::msgSourceFlagStyle},
            {"pureBotMonitorFlag", &ChatInfo::pureBotMonitorFlag},
            {"repeatConsult", &ChatInfo::repeatConsult},
        };
        const std::pair<const char*, bool ChatInfo::*> flags[] = {
            {"firstMsg", &ChatInfo::firstMsg},
            {"shuntFromZorvan", &ChatInfo::shuntFromZorvan},
        };
        // operator[] creates an empty Field and one pointer in it is then set. A key must stand in
        // just one of the three arrays: if it stood in two, parse would prefer text, then number,
        // and the other member would stay unfilled.
        for (const auto& [key, member] : texts)
            t[key].text = member;
        for (const auto& [key, member] : numbers)
            t[key].number = member;
        for (const auto& [key, member] : flags)
            t[key].flag = member;
        return t;
    }();
    return table;
}

} // namespace

// A missing key leaves the member as it was.
bool ChatInfo::parse(const Json::Value& object)
{
    // Nothing has been written yet, so on false the members keep their values.
    if (!object.isObject())
        return false;
    const Fields& table = fields();
    // The walk must end before the sku check below, which compares with the pid read here. With
    // pid "12", a ypskuid of "12" lets inspectskuid be taken over, while "13" leaves it as it was.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        // The key comes as a begin and end pointer, so a key that is not in the table is passed
        // over without building a string.
        const char* begin = it.memberName(&end);
        const auto found = table.find(std::string_view(begin, std::size_t(end - begin)));
        if (found == table.end())
            continue;
        const Field& field = found->second;
        const std::string key(begin, end);
        if (field.text)
            this->*field.text = JSONUtils::optString(key, object, this->*field.text);
        else if (field.number)
            this->*field.number = JSONUtils::optInt(key, object, this->*field.number);
        else
            this->*field.flag = JSONUtils::optBool(key, object);
    }
    // The inspected sku only counts for the product the customer asked about.
    if (!pid.empty() && JSONUtils::optString("ypskuid", object) == pid)
        inspectskuid = JSONUtils::optString("inspectskuid", object, inspectskuid);
    // extParam is optional: if it is no object, qtInfo keeps its value and parse still succeeds.
    const Json::Value& ext = JSONUtils::optObject("extParam", object);
    if (ext.isObject())
        qtInfo = JSONUtils::optString("qtInfo", ext, qtInfo);
    return true;
}

} // namespace chat
