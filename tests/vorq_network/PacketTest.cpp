/*
 * Checks the frame codec, the packet's reading and writing, and the HTTP signing and answer
 * helpers. Writing is checked by building a packet, turning it into wire text, a value and a
 * frame, and requiring the three to agree. Reading is checked the other way round: a JsonCpp
 * reader with fixed settings takes each text first, and the packet has to accept or refuse the
 * same texts and end up with the same members. Most sample rows therefore carry no answer of their
 * own, so a new row needs only its text. The HTTP tests at the end use fixed answers instead.
 */
#include "vorq_network/FrameCodec.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

namespace {

// A refused text is reported but doesn't stop the test, as gtest's fatal asserts need a function
// returning void; the caller goes on with whatever was read.
Json::Value parsed(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
    return v;
}

// The text as JsonCpp's reader reads a frame (comments allowed, no extra text, stack
// limit 200); false for a text it refuses or one that is no object.
bool referenceRead(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Without this the reader would stop after the first value and accept what follows it, such as
    // the x in {"type":"t"}x.
    builder["failIfExtra"] = true;
    builder["stackLimit"] = 200;
    std::unique_ptr<Json::CharReader> reference(builder.newCharReader());
    std::string errors;
    try {
        // The value may be partly filled even when the result is false, so callers look at it only
        // after true. A text such as [1] parses well but is refused here, because a packet has to
        // be an object.
        return reference->parse(text.data(), text.data() + text.size(), &value, &errors) && value.isObject();
    } catch (const std::exception&) {
        return false; // past the stack limit
    }
}

} // namespace

TEST(FrameCodec, FramesSplitAnywhereComeOutWhole)
{
    const std::string a = FrameCodec::encode("{\"type\":\"a\"}");
    const std::string b = FrameCodec::encode(std::string(70000, 'x'));
    ASSERT_EQ(a.size(), 4u + 12u);
    // The payload is 12 bytes long, hence 0c first. The size is given to the string because the
    // literal holds nul bytes.
    EXPECT_EQ(a.substr(0, 4), std::string("\x0c\x00\x00\x00", 4)); // little-endian length
    const std::string stream = a + b + a;
    FrameCodec decoder;
    std::vector<std::string> frames;
    std::string payload;
    // The stream is 16 + 70004 + 16 = 70036 bytes, so it goes in as 71 pieces. The first holds all
    // of a and the start of b; the last has 36 bytes, the final 20 of b and a whole a.
    for (std::size_t i = 0; i < stream.size(); i += 1000) {
        decoder.feed(stream.data() + i, std::min<std::size_t>(1000, stream.size() - i));
        // Drained until no whole frame is left, since one piece can finish more than one: the last
        // piece here ends two.
        while (decoder.next(payload) == FrameCodec::Result::Frame)
            frames.push_back(payload);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].size(), 70000u);
    EXPECT_EQ(frames[2], "{\"type\":\"a\"}");
    // Nothing may stay behind once the last frame is out, or the next length would be read from
    // the wrong place.
    EXPECT_EQ(decoder.buffered(), 0u);

    // Read in place, as a socket fills it: more room asked for than comes, several frames
    // in one read, frames split over reads.
    for (const std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(17), std::size_t(4096), stream.size()}) {
        FrameCodec inPlace;
        std::vector<std::string> read;
        // Chunks of 1 and 3 split even the four length bytes; a chunk of the whole stream brings
        // all three frames in one go.
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            const std::size_t n = std::min(chunk, stream.size() - i);
            char* into = inPlace.prepare(n + 100);
            std::copy(stream.data() + i, stream.data() + i + n, into);
            // Only the n bytes really written count. The 100 spare bytes asked for in prepare()
            // must not turn up as data, which the empty buffer checked below confirms.
            inPlace.commit(n);
            while (inPlace.next(payload) == FrameCodec::Result::Frame)
                read.push_back(payload);
        }
        EXPECT_EQ(read, (std::vector<std::string>{frames[0], frames[1], frames[2]})) << chunk;
        EXPECT_EQ(inPlace.buffered(), 0u) << chunk;
    }
}

TEST(FrameCodec, RejectsLengthsOverSixteenMebibytesFromTheHeaderAlone)
{
    FrameCodec decoder;
    const std::uint32_t n = FrameCodec::kMaxPayload + 1;
    // Built by shifts, lowest byte first, so the header is the same whatever the byte order of the
    // machine.
    const char header[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                            static_cast<char>((n >> 16) & 0xff), static_cast<char>((n >> 24) & 0xff)};
    decoder.feed(header, 4);
    std::string payload;
    // Four bytes are enough for the refusal: the decoder must not wait for a payload it is never
    // going to accept.
    EXPECT_EQ(decoder.next(payload), FrameCodec::Result::TooLarge);
    // An empty string can stand for refusal, since a real frame has at least its four length
    // bytes.
    EXPECT_TRUE(FrameCodec::encode(std::string(FrameCodec::kMaxPayload + 1, 'x')).empty());
}

TEST(TCPPacket, NewBodyIsNullInMemoryAndAnObjectOnTheWire)
{
    TCPPacket packet;
    packet.type = "pull";
    packet.id = "1";
    EXPECT_TRUE(packet.body.isNull());
    // A null body goes out as {}, so the wire always shows an object here although memory still
    // tells "never set" apart from "empty".
    const Json::Value wire = parsed(packet.packet2JSON());
    EXPECT_TRUE(wire["body"].isObject());
    EXPECT_EQ(wire["body"].size(), 0u);

    packet.body.append("a"); // callers may fill it as an array
    // Appending turned the null body into an array, which has no named members; the put is refused
    // and the array stays as it was.
    EXPECT_FALSE(packet.putBodyValue("k", 1));
    EXPECT_TRUE(parsed(packet.packet2JSON())["body"].isArray());
}

TEST(TCPPacket, RoundTripKeepsEveryHeaderMember)
{
    TCPPacket packet;
    packet.type = "chat_message";
    packet.id = "id-1";
    packet.ver = "4.4";
    packet.aid = "aid";
    packet.from.app = "vi.ridiru";
    packet.from.pin = "waiter";
    packet.from.clientType = "pc";
    packet.from.tag = "customerGroupMsg";
    packet.to.app = "im.customer";
    packet.to.pin = "customer";
    packet.to.ext["pin"] = "ext";
    packet.gid = "g1";
    // The largest unsigned 64-bit number; reading it as a signed number or through a double would
    // change it.
    packet.mid = 18446744073709551615ull;
    packet.timestamp = 1700000000123ull;
    packet.revokeFlag = 1;
    packet.offline = 0x800;
    packet.extra = "x";
    packet.putBodyValue("text", "hello");
    // This is 2 to the 53rd plus 1, the first whole number a double can't hold: it would come back
    // as 9007199254740992.
    packet.putBodyValue("big", static_cast<u64>(9007199254740993ull));
    packet.putBodyValue("neg", static_cast<i64>(-5));
    packet.putBodyValue("flag", true);

    const Json::Value wire = parsed(packet.packet2JSON());
    for (const char* key : {"type", "id", "ver", "aid", "from", "to", "gid", "mid", "timestamp", "revokeFlag",
                            "offline", "extra", "body"})
        EXPECT_TRUE(wire.isMember(key)) << key;
    EXPECT_EQ(wire["from"]["tag"].asString(), "customerGroupMsg");

    TCPPacket back;
    ASSERT_TRUE(back.json2Packet(packet.packet2JSON()));
    // Comparing the two texts checks all written members at once; the lines below then check
    // values and types that matter on their own.
    EXPECT_EQ(back.packet2JSON(), packet.packet2JSON());
    EXPECT_EQ(back.mid, 18446744073709551615ull);
    EXPECT_EQ(back.body["big"].asUInt64(), 9007199254740993ull);
    EXPECT_TRUE(back.body["flag"].isBool());
    EXPECT_EQ(back.to.ext["pin"].asString(), "ext");
    EXPECT_FALSE(back.isFailure());
}

// The wire text is JsonCpp's compact UTF-8 writing of the packet's value, character for
// character: escapes, numbers, member order (the body among the header members), nesting.
TEST(TCPPacket, WireTextIsTheCompactWritingOfThePacketValue)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // The packet builds its wire text and its Json::Value by two calls, and the library writes the
    // value out. A member added to one of packet2JSON() and packet2Value() but not the other shows
    // up as a difference here.
    auto expected = [&](const TCPPacket& packet) { return Json::writeString(builder, packet.packet2Value()); };

    TCPPacket packet;
    packet.type = "msg_read_ack";
    packet.id = "q\"uote\\d";
    EXPECT_EQ(expected(packet), packet.packet2JSON()); // no body: an empty object

    packet.aid = "a"; // the only header member before "body"
    packet.gid = "g";
    packet.mid = 18446744073709551615ull;
    packet.revokeFlag = -3;
    packet.body = Json::Value(Json::objectValue);
    // The nul is added as a string of length one, because a literal would end at it and drop the
    // rest of the text.
    packet.body["text"] = std::string("tab\tline\nfeed\r\b\f ctl\x01\x1f nul") + std::string(1, '\0') + "\x7f end";
    packet.body["utf8"] = "客服 \xF0\x9F\x98\x80 /slash";
    packet.body["key \"quoted\"\n"] = 1;
    // The digits of 0.1 and the form of the whole number 3.0 have to match what the library picks
    // for reals.
    packet.body["real"] = 0.1;
    packet.body["whole"] = 3.0;
    // Written as the negated maximum minus 1, since 9223372036854775808 by itself doesn't fit a
    // long long.
    packet.body["min"] = static_cast<Json::Int64>(-9223372036854775807ll - 1);
    packet.body["flags"].append(true);
    packet.body["flags"].append(false);
    packet.body["flags"].append(Json::Value());
    packet.body["empty"]["list"] = Json::Value(Json::arrayValue);
    packet.body["empty"]["object"] = Json::Value(Json::objectValue);
    // append() returns the new element, so its member can be set at once: the list becomes
    // [{"":"empty key"}].
    packet.body["nested"].append(Json::Value(Json::objectValue))[""] = "empty key";
    EXPECT_EQ(expected(packet), packet.packet2JSON());

    // With aid gone nothing stands before "body", so the body is now the first member and must
    // come without a leading comma.
    packet.aid.clear();
    packet.body = Json::Value(Json::arrayValue);
    for (int i = 0; i < 10; ++i)
        packet.body.append(Json::Value(Json::objectValue))["id"] = "m-" + std::to_string(i);
    packet.setFailure(FailureBody{7, "refused", "t", "3", "4", "5"});
    EXPECT_EQ(expected(packet), packet.packet2JSON());
    // A body the sender wrote itself goes out in place of the body value.
    packet.bodyText = R"([{"id":"m\"0","mid":1},{"id":"m-1"}])";
    // packet.body still holds the ten objects m-0 to m-9, so this passes only if packet2Value()
    // takes bodyText in place of the body too.
    EXPECT_EQ(expected(packet), packet.packet2JSON());
    EXPECT_NE(packet.packet2JSON().find(packet.bodyText), std::string::npos);
    packet.bodyText.clear();

    // Every header member set, escapes in each, and a failure with only its code and text.
    TCPPacket full;
    full.type = "chat_message\n";
    full.id = "id\"1";
    full.ver = "4.4";
    full.aid = "a\\id";
    full.from.app = "vi.ridiru";
    full.from.clientType = "pc";
    full.from.pin = "wai\tter";
    full.from.tag = "customerGroupMsg";
    // Set out of order on purpose of the check: the wire text has to give "a" before "b", as the
    // library sorts them.
    full.from.ext["b"] = 2;
    full.from.ext["a"] = "\x01";
    full.to.app = "im.customer";
    full.to.pin = "客户";
    full.gid = "g";
    full.mid = 1;
    full.timestamp = 1700000000123ull;
    full.revokeFlag = 2147483647;
    full.offline = -1;
    full.extra = "{\"x\":1}";
    full.putBodyValue("text", "hello");
    full.setFailure(FailureBody{-1000, "", "", "", "", ""});
    EXPECT_EQ(expected(full), full.packet2JSON());
    // Sources with one member each: the commas between members stay right.
    for (const char* only : {"app", "clientType", "pin", "tag", "ext"}) {
        TCPPacket one;
        one.type = "t";
        one.id = "i";
        const std::string key = only;
        one.to.app = key == "app" ? "x" : "";
        one.to.clientType = key == "clientType" ? "x" : "";
        one.to.pin = key == "pin" ? "x" : "";
        one.to.tag = key == "tag" ? "x" : "";
        // An empty array isn't null, so this is no plain "unset" ext; the wire text and the value
        // have to treat it alike.
        if (key == "ext")
            one.to.ext = Json::Value(Json::arrayValue);
        EXPECT_EQ(expected(one), one.packet2JSON()) << only;
    }
}

// A packet's frame is its wire text behind the length, written in one buffer.
TEST(TCPPacket, FrameIsTheLengthThenTheWireText)
{
    TCPPacket packet;
    packet.type = "msg_receive_ack";
    packet.id = "1";
    packet.body = Json::Value(Json::arrayValue);
    for (int i = 0; i < 10; ++i)
        packet.body.append(Json::Value(Json::objectValue))["mid"] = i;
    // encode() on the finished text is the slower road to the same bytes, so it serves as the
    // answer for the frame built in one buffer.
    EXPECT_EQ(packet.packet2Frame(), FrameCodec::encode(packet.packet2JSON()));

    packet.body = std::string(3000, 'x'); // past the room written at once
    EXPECT_EQ(packet.packet2Frame(), FrameCodec::encode(packet.packet2JSON()));
    packet.bodyText = "[\"" + std::string(5000, 'y') + "\"]";
    EXPECT_EQ(packet.packet2Frame(), FrameCodec::encode(packet.packet2JSON()));
    packet.bodyText.clear();

    // The text alone would just fit, but its quotes and the header members around it push the
    // payload over the limit, and the frame comes back empty.
    packet.body = std::string(FrameCodec::kMaxPayload, 'x');
    EXPECT_TRUE(packet.packet2Frame().empty());

    // open() leaves room for the four length bytes, the payload is added behind them, and seal()
    // then fills in the length: "abc" gives 03 00 00 00 in front.
    std::string frame = FrameCodec::open(0);
    frame += "abc";
    ASSERT_TRUE(FrameCodec::seal(frame, 3));
    EXPECT_EQ(frame, std::string("\x03\x00\x00\x00", 4) + "abc");
    frame += "d";
    // With a fourth payload byte and the same argument of 3 the call is refused, and the length
    // already written stays at 3 with the text untouched.
    EXPECT_FALSE(FrameCodec::seal(frame, 3));
    EXPECT_EQ(frame, std::string("\x03\x00\x00\x00", 4) + "abcd");
}

TEST(TCPPacket, ReadsFailuresAndRejectsNonObjects)
{
    TCPPacket packet;
    // The mid comes as the text "42" and the failure as a nested object, two forms the reader has
    // to turn into members.
    ASSERT_TRUE(packet.json2Packet(std::string(
        "{\"type\":\"auth_result\",\"id\":\"9\",\"mid\":\"42\",\"failure\":{\"code\":110,\"msg\":\"kicked\",\"type\":\"auth\"}}")));
    EXPECT_TRUE(packet.isFailure());
    EXPECT_EQ(packet.failureBody().code, 110);
    EXPECT_EQ(packet.failureBody().type, "auth");
    EXPECT_FALSE(packet.failureBody().isClientFailure());
    EXPECT_EQ(packet.serverFailuerMsg(), "kicked");
    EXPECT_EQ(packet.mid, 42u); // numeric text accepted

    TCPPacket untouched;
    untouched.type = "keep";
    // A refused text must leave the packet as it was, whether it is valid JSON of the wrong kind,
    // as here, or cut short, as in the next line.
    EXPECT_FALSE(untouched.json2Packet(std::string("[1,2]")));
    EXPECT_FALSE(untouched.json2Packet(std::string("{\"type\":")));
    EXPECT_EQ(untouched.type, "keep");

    auto timeout = TCPPacket::makeFailure("x", "1", FailureBody::kTimeout, "request timeout");
    EXPECT_TRUE(timeout->failureBody().isClientFailure());
    // The text given was "request timeout", yet it isn't returned, because the kTimeout code marks
    // the failure as the client's own.
    EXPECT_EQ(timeout->serverFailuerMsg(), ""); // client texts are not the server's
}

// A frame's text is read as JsonCpp's reader (comments allowed, no extra text, stack
// limit 200) reads it: the same values of the same types, the same texts refused.
TEST(TCPPacket, ReadsEveryTextAsTheReferenceReaderDoes)
{
    // A depth of 3 gives [[[1]]].
    auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    // Rows are picked around the points where readers tend to differ: lone and paired surrogates,
    // raw control bytes, integers one past the 64-bit ranges, leading zeros, trailing commas,
    // repeated names, comments, and nesting below (150) and above (250) the limit of 200.
    const std::string bodies[] = {
        R"({"a":1,"b":[1,2,{"c":null}],"d":true,"e":false,"f":"", "g" : [ ] ,"h":{ }})",
        R"("q\"\\\/\b\f\n\r\t end")",
        R"("\u00e9\u4E2D\ud83d\ude00 \u0000x\u007f")",
        R"("\udc00 lone low")",
        R"("\ud800 lone high")",
        R"("\ud800\u0041 high then no low")",
        R"("\u12G4")",
        R"("\x")",
        std::string("\"raw \x01\x1f\xff bytes\""),
        std::string("\"nul ") + std::string(1, '\0') + "inside\"",
        R"([0,-0,7,-7,123456789012345678,-123456789012345678,1234567890123456789])",
        R"([9223372036854775807,9223372036854775808,-9223372036854775808,18446744073709551615])",
        R"([18446744073709551616,1.5,-0.25,1e3,2E-2,1.0])",
        R"([007])", R"([-])", R"([-a])", R"([1a])", R"([.5])", R"([+1])",
        " \t\r\n{ \"a\" :\n[ 1 ,\t2 ] }\r\n",
        R"(/*lead*/{"a":/*in*/1}//tail)",
        R"([1,])", R"({"a":1,})", R"([,1])",
        R"({"a":1,"a":{"b":2},"b":[1],"b":"x"})",
        R"({"type":1,"type":"x","content":{"sid":[1],"pin":2},"mid":2,"mi":3,"midd":4,"Mid":5,"venderIdx":6})",
        R"({"":1,"k\"ey":2,"\u00e9":3,"k\u0000":4})",
        R"({"a" 1})", R"({"a":})", R"({a:1})", R"({'a':1})", R"([1 2])", R"({"a":1 "b":2})",
        "tru", "nul", "falsey", "NaN", "\"unterminated", "[1", "{\"a\":1", "{\"a\"",
        nested(99), nested(150), nested(250),
        "\xEF\xBB\xBF{}",
    };
    for (const std::string& body : bodies) {
        // Each body is read twice, inside a frame and as the whole text. Alone, a body such as
        // [007] or "x" is refused at least for not being an object, and an accepted object without
        // a "body" member has to leave the packet's body null.
        for (const std::string& text : {"{\"type\":\"t\",\"id\":\"i\",\"body\":" + body + "}", body}) {
            Json::Value expected;
            const bool referenceTook = referenceRead(text, expected);
            TCPPacket packet;
            const bool read = packet.json2Packet(text);
            ASSERT_EQ(read, referenceTook) << text;
            if (!read)
                continue;
            // Json::Value's comparison also looks at the type, so 1 read as a real or as the text
            // "1" would not pass for the integer 1.
            EXPECT_EQ(packet.body, expected["body"]) << text;
            // asString() gives "" for a missing type but throws for an array or object, so rows
            // for this table must not hold such a type at the top level.
            EXPECT_EQ(packet.type, expected["type"].asString()) << text;
        }
    }

    // Header texts with escapes and numbers in each form the members accept.
    TCPPacket packet;
    ASSERT_TRUE(packet.json2Packet(std::string(
        R"({"type":"chat\u005fmessage","id":"a\"b","aid":"\u5ba2","mid":"12","timestamp":1700000000123,)"
        R"("revokeFlag":true,"offline":"-3","from":{"pin":"p\\q","ext":{"x":[1]}},"gid":"")"
        R"(,"extra":7,"body":null})")));
    EXPECT_EQ(packet.type, "chat_message");
    EXPECT_EQ(packet.id, "a\"b");
    EXPECT_EQ(packet.aid, "\xE5\xAE\xA2");
    EXPECT_EQ(packet.mid, 12u);
    EXPECT_EQ(packet.timestamp, 1700000000123ull);
    EXPECT_EQ(packet.revokeFlag, 1);
    EXPECT_EQ(packet.offline, -3);
    EXPECT_EQ(packet.from.pin, "p\\q");
    EXPECT_EQ(packet.from.ext["x"][0].asInt(), 1);
    EXPECT_EQ(packet.extra, "7");
    EXPECT_TRUE(packet.body.isNull());
}

// A frame's header is read from its text without a value in between: every packet comes
// out as the reference reader's value read into a packet, the same texts refused.
TEST(TCPPacket, ReadsEveryHeaderAsItsReferenceValueReads)
{
    const std::string push = R"({"body":{"chatinfo":{"sid":"sid-c1","venderId":"v1"},"content":"question 7",)"
                             R"("type":"text"},"from":{"app":"im.customer","clientType":"android","pin":"c1"},)"
                             R"("id":"m-7","mid":1007,"timestamp":1700000000123,"to":{"app":"vi.ridiru",)"
                             R"("pin":"agent01"},"type":"chat_message"})";
    // Each row is read by the packet straight from the text and, by way of the reference reader,
    // from a value. Number rows sit on the edges: 2147483647 is the largest 32-bit signed integer
    // and 2147483648 is one past it.
    const std::string headers[] = {
        push,
        "{}",
        R"({"type":"t"})",
        // escapes in every kind of header text
        R"({"type":"chat\u005fmessage","id":"a\"b\\c\/d\n","aid":"\u5ba2\ud83d\ude00","gid":"\u0000g"})",
        R"({"from":{"app":"a\tb","pin":"p\\q","clientType":"\u00e9","tag":"t\"","ext":{"x":[1,"\n"]}}})",
        // wrong types where texts are kept: numbers become their digits, the rest nothing
        R"({"type":5,"id":-3,"ver":true,"aid":null,"gid":[1],"extra":{"x":1}})",
        R"({"id":123456789012345678,"extra":1234567890123456789,"type":18446744073709551615})",
        R"({"id":1.5,"type":1e3})",
        R"({"from":{"app":1,"pin":null,"clientType":false,"tag":["t"],"ext":"e"},"to":{"pin":-7}})",
        // sources that are no objects, or empty ones
        R"({"from":"x","to":[1,2]})", R"({"from":null,"to":{}})", R"({"from":7,"to":true})",
        // numbers as numbers, as decimal texts, and out of their range
        R"({"mid":"12","timestamp":"1700000000123","revokeFlag":"1","offline":"-3"})",
        R"({"mid":-1,"timestamp":0,"revokeFlag":true,"offline":false})",
        R"({"mid":18446744073709551615,"timestamp":9223372036854775808})",
        R"({"mid":18446744073709551616,"timestamp":1.5,"revokeFlag":2147483648,"offline":-2147483649})",
        R"({"mid":"18446744073709551616","timestamp":"012","revokeFlag":"1234567890","offline":"123456789"})",
        R"({"mid":"x","timestamp":"","revokeFlag":"1e3","offline":" 1"})",
        R"({"mid":{"a":1},"timestamp":[1],"revokeFlag":null,"offline":"--1"})",
        R"({"revokeFlag":2147483647,"offline":-2147483648})",
        // failures
        R"({"type":"r","id":"9","failure":{"code":110,"msg":"kicked","type":"auth","text3":"3"}})",
        R"({"failure":{"code":"7","msg":3,"text4":[1],"text5":"\u00e9"}})",
        R"({"failure":"x"})", R"({"failure":{}})", R"({"failure":null})",
        // members twice: the last one counts
        R"({"type":"a","id":"1","type":"b"})",
        R"({"from":{"pin":"a"},"from":"x"})",
        R"({"from":{"pin":"a","pin":"b","app":"c"}})",
        R"({"body":{"a":1},"body":2})",
        R"({"failure":{"code":1},"failure":"x"})",
        R"({"mid":1,"mid":"2"})",
        R"({"x":1,"x":[2],"type":"t"})",
        // members nobody keeps, whatever they hold
        R"({"zz":{"a":[1,{"b":"c"}],"d":null},"type":"t","yy":-0,"xx":"\ud83d\ude00","from":{"q":[{}]}})",
        // spaces, comments and the texts refused
        " \t\r\n{ \"type\" :\n\"t\" , \"from\" : { \"pin\" : \"p\" } }\r\n",
        R"(/*c*/{"type":/*c*/"t"}//c)",
        R"({"type":"t",})", R"({"type" "t"})", R"({"type":"t" "id":"i"})", R"({"from":{"pin":"a",}})",
        R"({"from":{"pin"}})", R"({"from":{"pin":"a"})", R"({"type":"t"}x)", R"({"type":"t"}{})", R"({"type":"t)",
        R"({"type":"\ud800"})", R"({"type":"\x"})", R"({type:"t"})", R"({"mid":01})", R"({"mid":-})",
        "{\"type\":\"t\",\"from\":{\"ext\":" + std::string(150, '[') + std::string(150, ']') + "}}",
        "{\"type\":\"t\",\"from\":{\"ext\":" + std::string(250, '[') + std::string(250, ']') + "}}",
        "\xEF\xBB\xBF{\"type\":\"t\"}",
        std::string("{\"type\":\"t\\u0000\",\"id\":\"") + '\0' + "\"}",
        "[1]", "\"x\"", "1", "null", "", " ",
    };
    for (const std::string& text : headers) {
        Json::Value value;
        const bool referenceTook = referenceRead(text, value);
        TCPPacket packet;
        // A mark with two uses: after a refusal it has to be still there, and after a text without
        // a type, such as {}, it has to be gone, since the packet compared with below never had
        // it.
        packet.type = "before";
        const bool read = packet.json2Packet(text);
        ASSERT_EQ(read, referenceTook) << text;
        if (!read) {
            EXPECT_EQ(packet.type, "before") << text;
            continue;
        }
        TCPPacket expected;
        // This is the overload that takes a Json::Value, so the two packets are filled by
        // different calls and the same bug is less likely in both.
        ASSERT_TRUE(expected.json2Packet(value));
        EXPECT_EQ(packet.packet2JSON(), expected.packet2JSON()) << text;
        // Compared apart from the wire text, which can't tell a null body from an empty object:
        // both are written as {}.
        EXPECT_EQ(packet.body, expected.body) << text;
        EXPECT_EQ(packet.from.ext, expected.from.ext) << text;
        EXPECT_EQ(packet.to.ext, expected.to.ext) << text;
        EXPECT_EQ(packet.isFailure(), expected.isFailure()) << text;
    }

    // The push as the network thread reads it, member by member.
    TCPPacket packet;
    // The overload taking a pointer and a length, which the rows above don't call.
    ASSERT_TRUE(packet.json2Packet(push.data(), push.size()));
    EXPECT_EQ(packet.type, "chat_message");
    EXPECT_EQ(packet.id, "m-7");
    EXPECT_EQ(packet.mid, 1007u);
    EXPECT_EQ(packet.timestamp, 1700000000123ull);
    EXPECT_EQ(packet.from.app, "im.customer");
    EXPECT_EQ(packet.from.clientType, "android");
    EXPECT_EQ(packet.from.pin, "c1");
    // The sender in this push has no "ext", and an absent one stays null rather than becoming an
    // empty object.
    EXPECT_TRUE(packet.from.ext.isNull());
    EXPECT_EQ(packet.to.pin, "agent01");
    EXPECT_EQ(packet.body["chatinfo"]["sid"].asString(), "sid-c1");
    EXPECT_EQ(packet.body["content"].asString(), "question 7");
}

TEST(TCPPacketSource, JsonHoldsOnlyTheMembersThatAreSet)
{
    TCPPacketSource s;
    EXPECT_TRUE(s.empty());
    s.app = "a";
    s.pin = "p";
    const Json::Value json = s.source2JSON();
    // Two members for the two that were set; the other members of the source are left out instead
    // of being written as empty texts.
    EXPECT_EQ(json.size(), 2u);
    TCPPacketSource back;
    EXPECT_TRUE(back.json2Source(json));
    EXPECT_EQ(back.app, "a");
    EXPECT_EQ(back.pin, "p");
    // A value that is no object can't be a source and is reported by the return value.
    EXPECT_FALSE(back.json2Source(Json::Value("text")));
}

TEST(HttpGateway, SignsUrlEncodedPairsInKeyOrderWithHmacOfTheValues)
{
    // Listed with b first, but std::map keeps its keys sorted, so a comes first in the signed text
    // whatever the order here.
    const std::map<std::string, std::string> params = {{"b", "x y"}, {"a", "1&2"}, {"c", "\xe4\xb8\xad"}};
    // The & inside a value becomes %26 and so can't be taken for a separator, and a space becomes
    // %20, not a plus sign. The signature is a fixed answer of 64 hex digits, the length of a
    // SHA-256 result, so a change in what is hashed or in its order shows at once.
    EXPECT_EQ(HttpGateway::sha256Sign(params, "secret-key"),
              "a=1%262&b=x%20y&c=%E4%B8%AD&signature=6be65f969681a7e2f93dd1eaa606119e45a458abbb898876d64388b7cadfdb2b");
}

TEST(HttpResponse, GatewayAnswerIsAcceptedOnlyWithCodeAndSubCodeZero)
{
    // The first two members go into the response, transport as its code and text as its body; the
    // other three are what parsing has to give.
    struct Case
    {
        int transport;
        const char* text;
        bool ok;
        const char* code;
        const char* subCode;
    };
    // A numeric 0 counts as "0", a missing subCode does not stop acceptance, and the spelling
    // "subcode" is read as well. The last row has a good answer but a transport code of 2: it is
    // refused, yet its two codes are still filled in.
    const Case cases[] = {
        {0, "{\"code\":\"0\",\"subCode\":\"0\",\"body\":{}}", true, "0", "0"},
        {0, "{\"code\":0,\"body\":{}}", true, "0", ""},
        {0, "{\"code\":\"0\",\"subcode\":\"0\"}", true, "0", "0"},
        {0, "{\"code\":\"0\",\"subCode\":\"20\",\"msg\":\"none\"}", false, "0", "20"},
        {0, "{\"code\":\"401\",\"msg\":\"signature mismatch\"}", false, "401", ""},
        {0, "not json", false, "", ""},
        {2, "{\"code\":\"0\",\"subCode\":\"0\"}", false, "0", "0"},
    };
    for (const Case& c : cases) {
        HttpResponse r;
        r.code = c.transport;
        r.text = c.text;
        Json::Value out;
        EXPECT_EQ(r.parseZavedResponse(out), c.ok) << c.text;
        EXPECT_EQ(r.zavedCode, c.code) << c.text;
        EXPECT_EQ(r.zavedSubCode, c.subCode) << c.text;
        // Leaves out the "not json" row, which has no object to hand over; refused answers such as
        // the one with code 401 still have to fill the value.
        if (r.text[0] == '{') {
            EXPECT_TRUE(out.isObject()) << "the answer is filled either way";
        }
    }
}
