/*
 * Turns pipe messages into JSON text and back: an object with a name, a source, a sequence, a type
 * and positional arguments. Each make function calls begin, appends its arguments in a fixed order
 * and returns the text from toString. In the other direction parse fills the fields from a
 * received text, and textForLog combines parse and toString to give a copy with chosen values
 * masked.
 */
#include "ParvuProcessMessage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"

namespace {

// A missing, null, object or array member gives an empty string, so a malformed name or source
// does not fail the parse. The root must be an object, which parse has checked by then.
std::string scalarText(const Json::Value& root, const char* key)
{
    const Json::Value& member = root[key];
    if (member.isNull() || member.isObject() || member.isArray())
        return std::string();
    return member.isString() ? member.asString() : JSONUtils::optString(key, root);
}

Json::Value utf8(const QString& text)
{
    return Json::Value(text.toStdString());
}

} // namespace

// Empty names and sources are left out, sequence is always written, and type only from 0 up, so
// CheckAppInstalled, begun with 0, carries "type":0. Null arguments are written as [].
std::string ParvuProcessMessage::toString() const
{
    Json::Value root(Json::objectValue);
    if (!name.empty())
        root["name"] = name;
    if (!source.empty())
        root["source"] = source;
    root["sequence"] = Json::Int64(sequence);
    if (type >= 0)
        root["type"] = type;
    root["arguments"] = arguments.isNull() ? Json::Value(Json::arrayValue) : arguments;
    return JSONUtils::stringFromJSON(root);
}

// On false the object stays as it was: that is text that is not JSON, or a top-level array such as
// [1]. A JSON null counts as an empty message and clears name, source, sequence and arguments.
bool ParvuProcessMessage::parse(const QString& text)
{
    Json::Value root;
    if (!JSONUtils::parseJSON(text.toStdString(), root))
        return false;
    if (!root.isObject() && !root.isNull())
        return false;
    if (root.isNull()) {
        name.clear();
        source.clear();
        sequence = 0;
        arguments = Json::Value();
        return true;
    }
    const Json::Value& seq = root["sequence"];
    // Anything but a whole number in the signed 64-bit range gives 0: the string "5" and 5.5 both
    // do, while 5.0 reads as 5.
    sequence = seq.isIntegral() && seq.isInt64() ? seq.asInt64() : 0;
    name = scalarText(root, "name");
    source = scalarText(root, "source");
    arguments = root.isMember("arguments") ? root["arguments"] : Json::Value();
    return true;
}

// Leaves source and sequence alone, so values set on the object beforehand go out with the
// message; the fresh array keeps the arguments of an earlier message out.
void ParvuProcessMessage::begin(const char* messageName, int messageType)
{
    name = messageName;
    type = messageType;
    arguments = Json::Value(Json::arrayValue);
}

std::string ParvuProcessMessage::makeActivePlatform()
{
    begin("ActivePlatform");
    return toString();
}

std::string ParvuProcessMessage::makeBaseInfoChanged(const std::string& text)
{
    begin("BaseInfoChanged");
    arguments.append(text);
    return toString();
}

std::string ParvuProcessMessage::makeChangeLoginInitStatus(int presence)
{
    begin("ChangeLoginInitStatus");
    arguments.append(presence);
    return toString();
}

std::string ParvuProcessMessage::makeChangeSkin(const std::string& skinName)
{
    begin("ChangeSkin");
    arguments.append(skinName);
    return toString();
}

std::string ParvuProcessMessage::makeChangeStatusCallback(int presence)
{
    begin("ChangeStatusCallback");
    arguments.append(presence);
    return toString();
}

std::string ParvuProcessMessage::makeCheckAppInstalled(const std::string& callbackId, const std::string& params)
{
    begin("CheckAppInstalled", 0);
    arguments.append(callbackId);
    // Travels as a string, so JSON text in it is quoted inside the outer JSON and needs a parse of
    // its own.
    arguments.append(params);
    return toString();
}

std::string ParvuProcessMessage::makeGetMeAuthCode(const std::string& callbackId)
{
    begin("GetMeAuthCode", 0);
    arguments.append(callbackId);
    return toString();
}

std::string ParvuProcessMessage::makeLoginNewAccount()
{
    begin("LoginNewAccount");
    return toString();
}

std::string ParvuProcessMessage::makeOpenPlugin(const std::string& text, bool flag)
{
    begin("OpenPlugin");
    arguments.append(text);
    arguments.append(flag);
    return toString();
}

std::string ParvuProcessMessage::makeOpenSetting(const std::string& text)
{
    begin("OpenSetting");
    arguments.append(text);
    return toString();
}

std::string ParvuProcessMessage::makeOpenUrl(const std::string& url, bool flag)
{
    begin("OpenUrl");
    arguments.append(url);
    arguments.append(flag);
    return toString();
}

std::string ParvuProcessMessage::makeShowMessageBox(const std::string& text, int kind)
{
    begin("ShowMessageBox");
    arguments.append(text);
    arguments.append(kind);
    return toString();
}

std::string ParvuProcessMessage::makeStartupCompleted(unsigned int code, const QString& text)
{
    begin("StartupCompleted");
    // Kept unsigned: 0x80000000 is written as 2147483648, not as a negative number.
    arguments.append(Json::UInt(code));
    arguments.append(utf8(text));
    return toString();
}

std::string ParvuProcessMessage::makeTrayIconAction(bool flag, const std::string& text, int kind)
{
    begin("TrayIconAction");
    arguments.append(flag);
    arguments.append(text);
    arguments.append(kind);
    return toString();
}

std::string ParvuProcessMessage::makeUnreadMessageChanged(int count)
{
    begin("UnreadMessageChanged");
    arguments.append(count);
    return toString();
}

std::string ParvuProcessMessage::makeUpgradeNewVersion()
{
    begin("UpgradeNewVersion");
    return toString();
}

std::string ParvuProcessMessage::makeUploadCefException(int kind, const QString& a, const QString& b,
                                                        const QString& c, const QString& d, const QString& e)
{
    begin("UploadCefException");
    arguments.append(kind);
    // The texts take places 1 to 5, after kind at 0; empty ones are appended too, so later places
    // do not shift.
    for (const QString* text : {&a, &b, &c, &d, &e})
        arguments.append(utf8(*text));
    return toString();
}

std::string ParvuProcessMessage::makeUploadInterfaceException(int kind, const QString& a, const QString& b,
                                                              const QString& c)
{
    begin("UploadInterfaceException");
    arguments.append(kind);
    for (const QString* text : {&a, &b, &c})
        arguments.append(utf8(*text));
    return toString();
}

// Text that does not parse is described by its UTF-8 byte count alone, so none of its content
// reaches the log. Otherwise the parsed copy is masked and written out anew, so key order and
// spacing may differ from the original.
std::string ParvuProcessMessage::textForLog(const QString& text)
{
    ParvuProcessMessage message;
    if (!message.parse(text))
        return "(" + std::to_string(text.toUtf8().size()) + " bytes)";
    // Credentials that stand at a place rather than under a name.
    Json::Value& arguments = message.arguments;
    // The size test matters: indexing a mutable Json array past its end adds elements, and a short
    // message would be logged with arguments it never had.
    if (arguments.isArray() && message.name == "Login" && arguments.size() > 5)
        arguments[5] = LogMask::Mask;
    if (arguments.isArray() && message.name == "GetMeAuthCodeResult" && arguments.size() > 1)
        arguments[1] = LogMask::Mask;
    // A chat jump's verification data: the extra text of an open-window command, and
    // "verifyDta" inside a web command's JSON text.
    if (arguments.isArray() && message.name == "OpenTALLOWindow" && arguments.size() > 3
        && !JSONUtils::optString(3u, arguments).empty())
        arguments[3] = LogMask::Mask;
    // Argument 0 is a string holding JSON of its own, so the member inside is reached by parsing
    // it, then put back as text. A command that does not parse or has no params.verifyDta is left
    // as it is by this step.
    if (arguments.isArray() && message.name == "JsOpenTALLOWorkbench" && arguments.size() > 0) {
        Json::Value command;
        if (JSONUtils::parseJSON(JSONUtils::optString(0u, arguments), command) && command.isObject()
            && command["params"].isObject() && command["params"].isMember("verifyDta")) {
            command["params"]["verifyDta"] = LogMask::Mask;
            arguments[0] = JSONUtils::stringFromJSON(command);
        }
    }
    message.arguments = LogMask::json(arguments);
    return message.toString();
}
