#include "FramePush.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/network/inner/BridgeRequests.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"

#include <json/reader.h>

#include <QDebug>
#include <QDesktopServices>

#include <exception>
#include <memory>

namespace vorq::frames {

namespace {

// The view registered under target when the page it shows may hear a push; logged otherwise.
ICefWebWidget* listeningView(const char* tag, const std::string& target)
{
    VORQBrowser* browser = VORQBrowser::Instance();
    ICefWebWidget* widget = browser->GetCefViewFromMap(QString::fromStdString(target));
    if (!widget) {
        // The program quits: what comes for a page now finds its view gone.
        if (browser->isQuitting())
            LOG_INFO(tag << " dropped while quitting: " << LogMask::text(target));
        else
            LOG_ERROR("ChatCefView is null, " << LogMask::text(target));
        return nullptr;
    }
    // Whatever the view shows now hears it: an error page or another host's page never.
    const QUrl shown = widget->GetUrl();
    if (!PageTrust::MaySpeak(PageSpeaker{QString::fromStdString(target), shown, 0, QString()}, PageTrust::PackagedOrHomePage)) {
        LOG_WARN(tag << " dropped: " << LogMask::text(target) << " shows " << shown.scheme().toStdString() << "://"
                     << shown.host().toStdString());
        return nullptr;
    }
    return widget;
}

bool logsPushes()
{
    return Logger::isReady() && Logger::m_logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL);
}

void logPush(const char* tag, const Json::Value& envelope, std::initializer_list<const char*> maskedKeys)
{
    const std::string logged = JSONUtils::stringFromJSON(LogMask::json(envelope, maskedKeys));
    LOG_INFO(tag << ": ------ > " << logged);
    if (Logger::m_logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        qDebug().noquote() << "**************" << tag << ": ------> " << QString::fromStdString(logged);
}

} // namespace

bool pushToFrame(const char* tag, const std::string& target, const Json::Value& envelope,
                 std::initializer_list<const char*> maskedKeys)
{
    ICefWebWidget* widget = listeningView(tag, target);
    if (!widget)
        return false;
    if (logsPushes())
        logPush(tag, envelope, maskedKeys);
    widget->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForUtf8("onMasterMessage", JSONUtils::stringFromJSON(envelope)));
    return true;
}

bool pushMessagesToFrame(const char* tag, const std::string& target, Json::Value envelope,
                         const chat::PageMessages& messages)
{
    ICefWebWidget* widget = listeningView(tag, target);
    if (!widget)
        return false;
    Json::Value& body = envelope["body"];
    if (!body.isObject() || body.isMember("messages")) {
        LOG_ERROR(tag << " dropped: its envelope's body is no object without messages of its own");
        return false;
    }
    // The envelope holds only the push's own members, so its one "messages":null is
    // the place of the array.
    body["messages"] = Json::Value();
    const std::string shell = JSONUtils::stringFromJSON(envelope);
    const std::string member = "\"messages\":";
    const std::string null = "null";
    const std::size_t place = shell.find(member + null);
    if (place == std::string::npos)
        return false;
    const std::size_t valueAt = place + member.size();
    std::string text;
    text.reserve(shell.size() + messages.json.size());
    text.append(shell, 0, valueAt).append(messages.json).append(shell, valueAt + null.size(), std::string::npos);
    if (logsPushes()) {
        Json::Value logged;
        if (JSONUtils::parseJSON(text, logged))
            logPush(tag, logged, {});
    }
    widget->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForUtf8("onMasterMessage", text));
    return true;
}

DesktopActions& desktopActions()
{
    static DesktopActions actions{FileUtils::openFile, FileUtils::openFileDirectory,
                                  [](const QUrl& url) { QDesktopServices::openUrl(url); }};
    return actions;
}

bool isWorkbenchPath(const QString& path)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    return core && bridge::isWorkbenchFile(path, core->getCoreConfig());
}

bool isOpenableFile(const QString& path)
{
    return isWorkbenchPath(path) && !bridge::isExecutableFile(path);
}

bool parseRequest(const std::string& text, Json::Value& root, const char* errorPrefix)
{
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject();
    } catch (const std::exception& error) {
        LOG_ERROR(errorPrefix << error.what());
        return false;
    }
}

void trace(const char* operation)
{
    if (Logger::isReady() && Logger::m_logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        qDebug().noquote() << "**************" << operation << ": ------> ";
}

} // namespace vorq::frames
