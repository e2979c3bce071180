#include "ZorvanCorvelData.h"

#include "inner/ZorvanCorvelDataPrivate.h"
#include "vorq_base/JSONUtils.h"

#include <json/value.h>

namespace {

// The stored text up to its first NUL.
std::string upToNul(const std::string& text)
{
    return std::string(text.c_str());
}

std::string withSegment(const std::string& id, const std::string& segment)
{
    return segment.empty() ? id : id + "|" + segment;
}

} // namespace

ZorvanCorvelData::ZorvanCorvelData(const std::string& typeName)
    : d(std::make_shared<ZorvanCorvelDataPrivate>(typeName))
{
}

ZorvanCorvelData::ZorvanCorvelData(const ZorvanCorvelData& other) = default;
ZorvanCorvelData& ZorvanCorvelData::operator=(const ZorvanCorvelData& other) = default;
ZorvanCorvelData::~ZorvanCorvelData() = default;

const std::string ZorvanCorvelData::GetApv() const { return upToNul(d->apv); }
void ZorvanCorvelData::SetApv(const std::string& value) { d->apv = value; }
const std::string ZorvanCorvelData::GetPin() const { return upToNul(d->pin); }
void ZorvanCorvelData::SetPin(const std::string& value) { d->pin = value; }
const std::string ZorvanCorvelData::GetCtp() const { return upToNul(d->ctp); }
void ZorvanCorvelData::SetCtp(const std::string& value) { d->ctp = value; }

void ZorvanCorvelData::addCustomData(const std::string& key, const std::string& value)
{
    d->customData[key] = value;
}

void ZorvanCorvelData::clearCustomData()
{
    d->customData.clear();
}

std::string ZorvanCorvelData::toJsonString(u64 time, const std::string& vts, const std::string& seq,
                                           const std::string& segment)
{
    ZorvanCorvelDataPrivate& p = *d;
    p.eventTime = std::to_string(time);
    p.vts = vts;
    p.seq = seq;

    Json::Value event(Json::objectValue);
    for (const auto& entry : p.customData) {
        if (!entry.first.empty())
            event[entry.first] = entry.second;
    }
    event["ctm"] = p.eventTime;
    event["apv"] = p.apv;
    event["typ"] = p.typeName;
    event["pin"] = p.pin;
    event["ctp"] = p.ctp;
    event["seq"] = p.seq;
    event["vts"] = p.vts;
    if (p.typeName == "pv") {
        event["par"] = p.par;
    } else if (p.typeName == "ep") {
        event["eid"] = withSegment(p.eid, segment);
        event["ela"] = p.ela;
    } else if (p.typeName == "cl") {
        event["cls"] = withSegment(p.cls, segment);
        event["clp"] = p.clp;
    } else {
        return std::string();
    }
    return JSONUtils::stringFromJSON(event);
}

ZorvanPvData::ZorvanPvData() : ZorvanCorvelData("pv") {}
ZorvanPvData::ZorvanPvData(const ZorvanPvData& other) = default;
ZorvanPvData& ZorvanPvData::operator=(const ZorvanPvData& other) = default;
ZorvanPvData::~ZorvanPvData() = default;
const std::string ZorvanPvData::GetPar() const { return upToNul(d->par); }
void ZorvanPvData::SetPar(const std::string& value) { d->par = value; }

ZorvanEpData::ZorvanEpData() : ZorvanCorvelData("ep") {}
ZorvanEpData::ZorvanEpData(const ZorvanEpData& other) = default;
ZorvanEpData& ZorvanEpData::operator=(const ZorvanEpData& other) = default;
ZorvanEpData::~ZorvanEpData() = default;
const std::string ZorvanEpData::GetEid() const { return upToNul(d->eid); }
void ZorvanEpData::SetEid(const std::string& value) { d->eid = value; }
const std::string ZorvanEpData::GetEla() const { return upToNul(d->ela); }
void ZorvanEpData::SetEla(const std::string& value) { d->ela = value; }

ZorvanCvData::ZorvanCvData() : ZorvanCorvelData("cl") {}
ZorvanCvData::ZorvanCvData(const ZorvanCvData& other) = default;
ZorvanCvData& ZorvanCvData::operator=(const ZorvanCvData& other) = default;
ZorvanCvData::~ZorvanCvData() = default;
const std::string ZorvanCvData::GetCls() const { return upToNul(d->cls); }
void ZorvanCvData::SetCls(const std::string& value) { d->cls = value; }
const std::string ZorvanCvData::GetClp() const { return upToNul(d->clp); }
void ZorvanCvData::SetClp(const std::string& value) { d->clp = value; }
