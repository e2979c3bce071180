#include "ZorvanCoreData.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/TimeCorrector.h"

ZorvanCoreData::ZorvanCoreData(const std::string& tokenSecret)
    : osv(OSUtils::osVersion())
    , m_tokenSecret(tokenSecret)
{
}

std::string ZorvanCoreData::buildBody(const std::vector<DataModel>& rows) const
{
    return buildBody(rows, TimeCorrector::systemTime());
}

std::string ZorvanCoreData::buildBody(const std::vector<DataModel>& rows, u64 reportTime) const
{
    if (rows.empty())
        return std::string();
    const std::string reportTs = std::to_string(reportTime);

    Json::Value data;
    for (const DataModel& row : rows) {
        Json::Value event;
        // A failed parse may leave a partial value behind: such a row gives nothing.
        if (JSONUtils::parseJSON(row.jsonObj, event) && !event.empty())
            data.append(std::move(event));
    }

    Json::Value body(Json::objectValue);
    body["report_ts"] = reportTs;
    body["osv"] = osv;
    body["osp"] = osp;
    body["std"] = std;
    body["clt"] = clt;
    body["scr"] = "NULL";
    body["uid"] = uid;
    body["proj_id"] = proj_id;
    body["jvr"] = jvr;
    body["ver"] = ver;
    body["token"] = token(reportTs);
    body["data"] = std::move(data);
    if (!debugId.empty())
        body["debugId"] = debugId;
    return JSONUtils::stringFromJSON(body);
}

std::string ZorvanCoreData::token(const std::string& reportTime) const
{
    return CipherUtils::md5AndBase16(reportTime + m_tokenSecret);
}
