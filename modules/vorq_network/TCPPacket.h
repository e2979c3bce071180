#pragma once

#include "vorq_network/FailureBody.h"
#include "vorq_network_export.h"
#include "vorq_base/Types.h"

#include <json/value.h>

#include <map>
#include <memory>
#include <string>

// One side of a packet: "from" or "to" on the wire.
class VORQ_NETWORK_EXPORT TCPPacketSource
{
public:
    std::string app;
    std::string clientType;
    std::string pin;
    std::string tag;
    Json::Value ext;

    bool empty() const;
    // An object with the members that are set ("app", "pin", "clientType", "tag", "ext").
    Json::Value source2JSON() const;
    // Fills every member from such an object; false (and nothing changed) for a non-object.
    bool json2Source(const Json::Value& json);
};

// One request, reply or push of the instant-messaging connection.
class VORQ_NETWORK_EXPORT TCPPacket
{
public:
    std::string type;
    std::string id;
    std::string ver;
    std::string aid;
    TCPPacketSource from;
    TCPPacketSource to;
    std::string gid;
    u64 mid = 0;
    u64 timestamp = 0; // server time in ms
    int revokeFlag = 0;
    int offline = 0;
    std::string extra;
    // Null when new, so callers may also fill it as an array; sent as {} when null.
    Json::Value body;
    // The body as compact JSON, when the sender wrote it itself: sent in place of body.
    std::string bodyText;

    // Body members; a null body becomes an object. An array body is left alone (false).
    bool putBodyValue(const std::string& key, const std::string& value);
    bool putBodyValue(const std::string& key, const char* value);
    bool putBodyValue(const std::string& key, int value);
    bool putBodyValue(const std::string& key, unsigned int value);
    bool putBodyValue(const std::string& key, i64 value);
    bool putBodyValue(const std::string& key, u64 value);
    bool putBodyValue(const std::string& key, bool value);
    bool putBodyValue(const std::string& key, double value);
    bool putBodyValue(const std::string& key, const Json::Value& value);
    // The body becomes an object of these text pairs.
    void makeBody(const std::map<std::string, std::string>& values);

    // The wire and storage form: compact JSON with the keys "type", "id", "ver", "aid",
    // "from", "to", "gid", "mid", "timestamp", "revokeFlag", "offline", "extra", "body"
    // and, for a failure, "failure".
    std::string packet2JSON() const;
    // The same, appended to the text.
    void appendJSON(std::string& out) const;
    // The JSON as one frame of the connection; empty when over the frame cap.
    std::string packet2Frame() const;
    Json::Value packet2Value() const;
    // False (packet unchanged) unless the value is an object / the text parses to one.
    bool json2Packet(const Json::Value& json);
    // The same, taking the body over instead of copying it.
    bool json2Packet(Json::Value&& json);
    bool json2Packet(const std::string& text);
    bool json2Packet(const char* data, std::size_t size);
    // The same into a packet just made, without a copy made first: on false the packet
    // holds whatever part of the text was read.
    bool json2NewPacket(const char* data, std::size_t size);

    bool isFailure() const { return m_failure; }
    FailureBody failureBody() const { return m_failureBody; }
    void setFailure(const FailureBody& failure);
    // The server's failure text; empty for client-side failures and for non-failures.
    std::string serverFailuerMsg() const;

    // A packet made by the client to report a failure of a request.
    static std::shared_ptr<TCPPacket> makeFailure(const std::string& type, const std::string& id,
                                                  int code, const std::string& msg);

private:
    bool m_failure = false;
    FailureBody m_failureBody;
};
