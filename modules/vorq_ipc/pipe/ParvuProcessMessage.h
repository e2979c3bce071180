#pragma once

#include "vorq_base/Types.h"

#include <json/value.h>

#include <QString>

#include <string>

// One message of the host-workbench channel: a name, positional arguments and, for a
// request, type 0 with its callback id as argument 0. Travels as compact ASCII JSON.
class ParvuProcessMessage
{
public:
    std::string name;
    std::string source = "tallo";
    i64 sequence = 0;
    int type = -1; // no type
    Json::Value arguments;

    // Members with empty texts and a negative type left out; null arguments as [].
    std::string toString() const;
    // False for an empty or invalid text and a root that is neither an object nor null;
    // the type is never read.
    bool parse(const QString& text);

    // A message's text for the log, either way on the pipe: the login token and the
    // authorisation code masked by their place, then what LogMask::json masks (the proxy
    // password, addresses' queries); only the length of a text that does not parse.
    static std::string textForLog(const QString& text);

    std::string makeActivePlatform();
    std::string makeBaseInfoChanged(const std::string& text);
    std::string makeChangeLoginInitStatus(int presence);
    std::string makeChangeSkin(const std::string& skinName);
    std::string makeChangeStatusCallback(int presence);
    std::string makeCheckAppInstalled(const std::string& callbackId, const std::string& params);
    std::string makeGetMeAuthCode(const std::string& callbackId);
    std::string makeLoginNewAccount();
    std::string makeOpenPlugin(const std::string& text, bool flag);
    std::string makeOpenSetting(const std::string& text);
    std::string makeOpenUrl(const std::string& url, bool flag);
    std::string makeShowMessageBox(const std::string& text, int kind);
    std::string makeStartupCompleted(unsigned int code, const QString& text);
    std::string makeTrayIconAction(bool flag, const std::string& text, int kind);
    std::string makeUnreadMessageChanged(int count);
    std::string makeUpgradeNewVersion();
    std::string makeUploadCefException(int kind, const QString& a, const QString& b, const QString& c,
                                       const QString& d, const QString& e);
    std::string makeUploadInterfaceException(int kind, const QString& a, const QString& b, const QString& c);

private:
    // Sets the name and type, and starts a new argument list.
    void begin(const char* messageName, int messageType = -1);
};
