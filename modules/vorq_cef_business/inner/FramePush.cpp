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

bool pushToFrame(const char* tag, const std::string& target, const Json::Value& envelope,
                 std::initializer_list<const char*> maskedKeys)
{
    ICefWebWidget* widget = VORQBrowser::Instance()->GetCefViewFromMap(QString::fromStdString(target));
    if (!widget) {
        LOG_ERROR("ChatCefView is null, " << target);
        return false;
    }
    // Whatever the view shows now hears it: an error page or another host's page never.
    const QUrl shown = widget->GetUrl();
    if (!PageTrust::MaySpeak(PageSpeaker{QString::fromStdString(target), shown, 0, QString()}, PageTrust::PackagedOrHomePage)) {
        LOG_WARN(tag << " dropped: " << target << " shows " << shown.scheme().toStdString() << "://"
                     << shown.host().toStdString());
        return false;
    }
    const bool logInfo = Logger::isReady() && Logger::m_logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL);
    if (logInfo) {
        const std::string logged = JSONUtils::stringFromJSON(LogMask::json(envelope, maskedKeys));
        LOG_INFO(tag << ": ------ > " << logged);
        if (Logger::m_logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
            qDebug().noquote() << "**************" << tag << ": ------> " << QString::fromStdString(logged);
    }
    widget->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForUtf8("onMasterMessage", JSONUtils::stringFromJSON(envelope)));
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
