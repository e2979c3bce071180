#include "vorq_network/TCPPacket.h"

#include "vorq_network/FrameCodec.h"
#include "vorq_network/JsonObjectWriter.h"
#include "vorq_network/inner/DirectParser.h"
#include "vorq_network/inner/JsonText.h"

#include <string_view>

namespace {

// Room for most packets written at once (a text message), besides a body written by the sender.
const std::size_t kFrameCapacity = 2048;

std::string textOf(const Json::Value& v)
{
    if (v.isString())
        return v.asString();
    if (v.isIntegral() && !v.isBool())
        return v.isUInt64() ? std::to_string(v.asUInt64()) : std::to_string(v.asInt64());
    return std::string();
}

u64 u64OfText(const std::string& s)
{
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    try {
        return std::stoull(s);
    } catch (...) {
        return 0;
    }
}

// A number or a decimal text; 0 for anything else.
u64 u64Of(const Json::Value& v)
{
    if (v.isUInt64())
        return v.asUInt64();
    if (v.isString())
        return u64OfText(v.asString());
    return 0;
}

int intOfText(const std::string& s)
{
    if (s.empty() || s.size() >= 10 || s.find_first_not_of("-0123456789") != std::string::npos)
        return 0;
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

int intOf(const Json::Value& v)
{
    if (v.isInt())
        return v.asInt();
    if (v.isBool())
        return v.asBool() ? 1 : 0;
    if (v.isString())
        return intOfText(v.asString());
    return 0;
}

std::string_view keyOf(const Json::Value::const_iterator& it)
{
    const char* end = nullptr;
    const char* begin = it.memberName(&end);
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

void readFailure(TCPPacket& p, const Json::Value& v)
{
    if (!v.isObject())
        return;
    FailureBody f;
    f.code = intOf(v["code"]);
    f.msg = textOf(v["msg"]);
    f.type = textOf(v["type"]);
    f.text3 = textOf(v["text3"]);
    f.text4 = textOf(v["text4"]);
    f.text5 = textOf(v["text5"]);
    p.setFailure(f);
}

// One pass over the members: packets arrive by the thousand.
void readPacket(TCPPacket& p, const Json::Value& json, Json::Value* movableBody)
{
    p = TCPPacket();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string_view key = keyOf(it);
        const Json::Value& v = *it;
        if (key == "type")
            p.type = textOf(v);
        else if (key == "id")
            p.id = textOf(v);
        else if (key == "ver")
            p.ver = textOf(v);
        else if (key == "aid")
            p.aid = textOf(v);
        else if (key == "from")
            p.from.json2Source(v);
        else if (key == "to")
            p.to.json2Source(v);
        else if (key == "gid")
            p.gid = textOf(v);
        else if (key == "mid")
            p.mid = u64Of(v);
        else if (key == "timestamp")
            p.timestamp = u64Of(v);
        else if (key == "revokeFlag")
            p.revokeFlag = intOf(v);
        else if (key == "offline")
            p.offline = intOf(v);
        else if (key == "extra")
            p.extra = textOf(v);
        else if (key == "body" && !movableBody)
            p.body = v;
        else if (key == "failure")
            readFailure(p, v);
    }
    if (movableBody)
        p.body.swap(*movableBody);
}

// Straight from a frame's text into the packet, its header without a JSON value in
// between: the members a packet keeps as the value's reading above keeps them. False
// (and the text is then read through a value) for anything but the common shape: a
// member twice, a value the direct parse does not take.
class PacketText
{
public:
    PacketText(const char* data, std::size_t size) : m_in(data, size) {}

    bool read(TCPPacket& p)
    {
        if (!m_in.openObject(1))
            return false;
        unsigned seen = 0;
        bool first = true;
        std::string_view key;
        for (;;) {
            const vorqnet::DirectParser::Member next = m_in.member(first, key);
            if (next == vorqnet::DirectParser::Member::End)
                return m_in.finish();
            if (next == vorqnet::DirectParser::Member::Refused)
                return false;
            const Header member = headerOf(key);
            const unsigned bit = member == Header::Other ? 0 : 1u << unsigned(member);
            if (bit & seen)
                return false;
            seen |= bit;
            bool read = false;
            switch (member) {
            case Header::Type: read = text(p.type, 1); break;
            case Header::Id: read = text(p.id, 1); break;
            case Header::Ver: read = text(p.ver, 1); break;
            case Header::Aid: read = text(p.aid, 1); break;
            case Header::From: read = source(p.from); break;
            case Header::To: read = source(p.to); break;
            case Header::Gid: read = text(p.gid, 1); break;
            case Header::Mid: read = number(p.mid, u64OfText, u64Of); break;
            case Header::Timestamp: read = number(p.timestamp, u64OfText, u64Of); break;
            case Header::RevokeFlag: read = number(p.revokeFlag, intOfText, intOf); break;
            case Header::Offline: read = number(p.offline, intOfText, intOf); break;
            case Header::Extra: read = text(p.extra, 1); break;
            case Header::Body: read = m_in.value(p.body, 1); break;
            case Header::Failure: read = failure(p); break;
            case Header::Other: read = m_in.value(m_other, 1); break;
            }
            if (!read)
                return false;
        }
    }

private:
    enum class Header
    {
        Type, Id, Ver, Aid, From, To, Gid, Mid, Timestamp, RevokeFlag, Offline, Extra, Body, Failure,
        Other
    };

    // One comparison a member, picked by the name's length.
    static Header headerOf(std::string_view key)
    {
        switch (key.size()) {
        case 2:
            return key == "id" ? Header::Id : key == "to" ? Header::To : Header::Other;
        case 3:
            return key == "ver" ? Header::Ver
                : key == "aid"  ? Header::Aid
                : key == "gid"  ? Header::Gid
                : key == "mid"  ? Header::Mid
                                : Header::Other;
        case 4:
            return key == "type" ? Header::Type
                : key == "from"  ? Header::From
                : key == "body"  ? Header::Body
                                 : Header::Other;
        case 5:
            return key == "extra" ? Header::Extra : Header::Other;
        case 7:
            return key == "offline" ? Header::Offline : key == "failure" ? Header::Failure : Header::Other;
        case 9:
            return key == "timestamp" ? Header::Timestamp : Header::Other;
        case 10:
            return key == "revokeFlag" ? Header::RevokeFlag : Header::Other;
        default:
            return Header::Other; // a member the packet does not keep, read and dropped
        }
    }

    // A text member as textOf reads its value.
    bool text(std::string& out, int depth)
    {
        bool isText = false;
        if (!m_in.text(out, isText))
            return false;
        if (isText)
            return true;
        if (!m_in.value(m_other, depth))
            return false;
        out = textOf(m_other);
        return true;
    }

    template <class N>
    bool number(N& out, N (*ofText)(const std::string&), N (*ofValue)(const Json::Value&))
    {
        bool isText = false;
        if (!m_in.text(m_text, isText))
            return false;
        if (isText) {
            out = ofText(m_text);
            return true;
        }
        if (!m_in.value(m_other, 1))
            return false;
        out = ofValue(m_other);
        return true;
    }

    bool source(TCPPacketSource& out)
    {
        if (!m_in.atObject()) {
            // Not an object: the source stays empty, as json2Source leaves it.
            return m_in.value(m_other, 1);
        }
        if (!m_in.openObject(2))
            return false;
        unsigned seen = 0;
        bool first = true;
        std::string_view key;
        for (;;) {
            const vorqnet::DirectParser::Member next = m_in.member(first, key);
            if (next == vorqnet::DirectParser::Member::End)
                return true;
            if (next == vorqnet::DirectParser::Member::Refused)
                return false;
            std::string* member = nullptr;
            unsigned bit = 0;
            if (key == "app") {
                member = &out.app;
                bit = 1;
            } else if (key == "pin") {
                member = &out.pin;
                bit = 2;
            } else if (key == "clientType") {
                member = &out.clientType;
                bit = 4;
            } else if (key == "tag") {
                member = &out.tag;
                bit = 8;
            } else if (key == "ext") {
                bit = 16;
            }
            if (bit & seen)
                return false;
            seen |= bit;
            const bool read = member ? text(*member, 2) : m_in.value(bit ? out.ext : m_other, 2);
            if (!read)
                return false;
        }
    }

    bool failure(TCPPacket& p)
    {
        if (!m_in.value(m_other, 1))
            return false;
        readFailure(p, m_other);
        return true;
    }

    vorqnet::DirectParser m_in;
    std::string m_text;
    Json::Value m_other; // a member's value read whole and dropped once used
};

} // namespace

bool TCPPacketSource::empty() const
{
    return app.empty() && clientType.empty() && pin.empty() && tag.empty() && ext.isNull();
}

Json::Value TCPPacketSource::source2JSON() const
{
    Json::Value json(Json::objectValue);
    if (!app.empty())
        json["app"] = app;
    if (!pin.empty())
        json["pin"] = pin;
    if (!clientType.empty())
        json["clientType"] = clientType;
    if (!tag.empty())
        json["tag"] = tag;
    if (!ext.isNull())
        json["ext"] = ext;
    return json;
}

bool TCPPacketSource::json2Source(const Json::Value& json)
{
    if (!json.isObject())
        return false;
    *this = TCPPacketSource();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string_view key = keyOf(it);
        if (key == "app")
            app = textOf(*it);
        else if (key == "pin")
            pin = textOf(*it);
        else if (key == "clientType")
            clientType = textOf(*it);
        else if (key == "tag")
            tag = textOf(*it);
        else if (key == "ext")
            ext = *it;
    }
    return true;
}

bool TCPPacket::putBodyValue(const std::string& key, const Json::Value& value)
{
    if (body.isNull())
        body = Json::Value(Json::objectValue);
    if (!body.isObject())
        return false;
    body[key] = value;
    return true;
}

bool TCPPacket::putBodyValue(const std::string& key, const std::string& value)
{
    return putBodyValue(key, Json::Value(value));
}

bool TCPPacket::putBodyValue(const std::string& key, const char* value)
{
    return putBodyValue(key, Json::Value(value ? value : ""));
}

bool TCPPacket::putBodyValue(const std::string& key, int value)
{
    return putBodyValue(key, Json::Value(value));
}

bool TCPPacket::putBodyValue(const std::string& key, unsigned int value)
{
    return putBodyValue(key, Json::Value(value));
}

bool TCPPacket::putBodyValue(const std::string& key, i64 value)
{
    return putBodyValue(key, Json::Value(static_cast<Json::Int64>(value)));
}

bool TCPPacket::putBodyValue(const std::string& key, u64 value)
{
    return putBodyValue(key, Json::Value(static_cast<Json::UInt64>(value)));
}

bool TCPPacket::putBodyValue(const std::string& key, bool value)
{
    return putBodyValue(key, Json::Value(value));
}

bool TCPPacket::putBodyValue(const std::string& key, double value)
{
    return putBodyValue(key, Json::Value(value));
}

void TCPPacket::makeBody(const std::map<std::string, std::string>& values)
{
    body = Json::Value(Json::objectValue);
    for (const auto& kv : values)
        body[kv.first] = kv.second;
}

namespace {

// Every member of the packet's JSON but its body.
Json::Value headerValue(const TCPPacket& packet)
{
    Json::Value json(Json::objectValue);
    json["type"] = packet.type;
    json["id"] = packet.id;
    if (!packet.ver.empty())
        json["ver"] = packet.ver;
    if (!packet.aid.empty())
        json["aid"] = packet.aid;
    if (!packet.from.empty())
        json["from"] = packet.from.source2JSON();
    if (!packet.to.empty())
        json["to"] = packet.to.source2JSON();
    if (!packet.gid.empty())
        json["gid"] = packet.gid;
    if (packet.mid != 0)
        json["mid"] = static_cast<Json::UInt64>(packet.mid);
    if (packet.timestamp != 0)
        json["timestamp"] = static_cast<Json::UInt64>(packet.timestamp);
    if (packet.revokeFlag != 0)
        json["revokeFlag"] = packet.revokeFlag;
    if (packet.offline != 0)
        json["offline"] = packet.offline;
    if (!packet.extra.empty())
        json["extra"] = packet.extra;
    if (packet.isFailure()) {
        const FailureBody failure = packet.failureBody();
        Json::Value f(Json::objectValue);
        f["code"] = failure.code;
        f["msg"] = failure.msg;
        if (!failure.type.empty())
            f["type"] = failure.type;
        if (!failure.text3.empty())
            f["text3"] = failure.text3;
        if (!failure.text4.empty())
            f["text4"] = failure.text4;
        if (!failure.text5.empty())
            f["text5"] = failure.text5;
        json["failure"] = f;
    }
    return json;
}

} // namespace

Json::Value TCPPacket::packet2Value() const
{
    Json::Value json = headerValue(*this);
    Json::Value& written = json["body"];
    if (bodyText.empty() || !vorqnet::parseJson(bodyText, written))
        written = body.isNull() ? Json::Value(Json::objectValue) : body;
    return json;
}

std::string TCPPacket::packet2JSON() const
{
    std::string out;
    appendJSON(out);
    return out;
}

std::string TCPPacket::packet2Frame() const
{
    std::string frame = FrameCodec::open(kFrameCapacity + bodyText.size());
    appendJSON(frame);
    if (!FrameCodec::seal(frame))
        return std::string();
    return frame;
}

namespace {

template <std::size_t N>
void appendSource(JsonObjectWriter& json, const char (&name)[N], const TCPPacketSource& source)
{
    json.open(name);
    json.textIfAny("app", source.app);
    json.textIfAny("clientType", source.clientType);
    if (!source.ext.isNull())
        vorqnet::appendCompactJson(json.key("ext"), source.ext);
    json.textIfAny("pin", source.pin);
    json.textIfAny("tag", source.tag);
    json.close();
}

} // namespace

void TCPPacket::appendJSON(std::string& out) const
{
    // Written straight from the members: packets go out by the thousand, and a JSON
    // value of the header first would cost a heap block per member.
    JsonObjectWriter json(out, JsonObjectWriter::Form::Utf8);
    json.textIfAny("aid", aid);
    if (!bodyText.empty())
        json.key("body") += bodyText;
    else if (body.isNull())
        json.literal("body", "{}");
    else
        vorqnet::appendCompactJson(json.key("body"), body);
    json.textIfAny("extra", extra);
    if (m_failure) {
        json.open("failure");
        json.number("code", m_failureBody.code);
        json.text("msg", m_failureBody.msg);
        json.textIfAny("text3", m_failureBody.text3);
        json.textIfAny("text4", m_failureBody.text4);
        json.textIfAny("text5", m_failureBody.text5);
        json.textIfAny("type", m_failureBody.type);
        json.close();
    }
    if (!from.empty())
        appendSource(json, "from", from);
    json.textIfAny("gid", gid);
    json.text("id", id);
    if (mid != 0)
        json.number("mid", mid);
    if (offline != 0)
        json.number("offline", offline);
    if (revokeFlag != 0)
        json.number("revokeFlag", revokeFlag);
    if (timestamp != 0)
        json.number("timestamp", timestamp);
    if (!to.empty())
        appendSource(json, "to", to);
    json.text("type", type);
    json.textIfAny("ver", ver);
}

bool TCPPacket::json2Packet(const Json::Value& json)
{
    if (!json.isObject())
        return false;
    readPacket(*this, json, nullptr);
    return true;
}

bool TCPPacket::json2Packet(Json::Value&& json)
{
    if (!json.isObject())
        return false;
    Json::Value body;
    if (json.isMember("body"))
        body.swap(json["body"]);
    readPacket(*this, json, &body);
    return true;
}

bool TCPPacket::json2Packet(const std::string& text)
{
    return json2Packet(text.data(), text.size());
}

bool TCPPacket::json2Packet(const char* data, std::size_t size)
{
    TCPPacket read;
    if (!read.json2NewPacket(data, size))
        return false;
    *this = std::move(read);
    return true;
}

bool TCPPacket::json2NewPacket(const char* data, std::size_t size)
{
    if (PacketText(data, size).read(*this))
        return true;
    // Read again through a value, which replaces what the direct read left.
    Json::Value json;
    return vorqnet::parseJson(data, size, json) && json2Packet(std::move(json));
}

void TCPPacket::setFailure(const FailureBody& failure)
{
    m_failure = true;
    m_failureBody = failure;
}

std::string TCPPacket::serverFailuerMsg() const
{
    if (!m_failure || m_failureBody.isClientFailure())
        return std::string();
    return m_failureBody.msg;
}

std::shared_ptr<TCPPacket> TCPPacket::makeFailure(const std::string& type, const std::string& id,
                                                  int code, const std::string& msg)
{
    auto packet = std::make_shared<TCPPacket>();
    packet->type = type;
    packet->id = id;
    FailureBody failure;
    failure.code = code;
    failure.msg = msg;
    packet->setFailure(failure);
    return packet;
}
