/*
 * Reads the gateway's JSON answer out of the response text and judges success from the transport
 * code and the answer's own codes together.
 */
#include "vorq_network/HttpResponse.h"

#include "vorq_network/inner/JsonText.h"

namespace {

// Lets a code arrive as a number or a string: 0 and "0" both give "0". Null, arrays and objects
// give an empty text. Integers are tested before doubles because JsonCpp's isDouble accepts them
// too.
std::string scalarText(const Json::Value& v)
{
    if (v.isString())
        return v.asString();
    if (v.isBool())
        return v.asBool() ? "true" : "false";
    if (v.isInt64())
        return std::to_string(v.asInt64());
    if (v.isUInt64())
        return std::to_string(v.asUInt64());
    if (v.isDouble())
        return vorqnet::compactJson(v);
    return std::string();
}

} // namespace

bool HttpResponse::parseZavedResponse(Json::Value& out)
{
    // Cleared first, so that a body that is no JSON object leaves no codes from an earlier parse.
    out = Json::Value();
    zavedCode.clear();
    zavedSubCode.clear();
    msg.clear();
    if (!vorqnet::parseJson(text, out) || !out.isObject())
        return false;
    const Json::Value& answer = out; // reads only: no members are added
    zavedCode = scalarText(answer["code"]);
    zavedSubCode = scalarText(answer.isMember("subCode") ? answer["subCode"] : answer["subcode"]);
    msg = scalarText(answer["msg"]);
    return code == Ok && zavedCode == "0" && (zavedSubCode.empty() || zavedSubCode == "0");
}
