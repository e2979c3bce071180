#include "vorq_reporter/ReporterLogic.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_network/HttpClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <json/value.h>

#include <unistd.h>

namespace {

// More than any parameter object the workbench writes.
constexpr qint64 kMaxParametersBytes = 64 * 1024;

// The Base64 text of the parameters file; the file is removed once read, whatever it
// holds, so the account id in it does not stay on disk. Only a file of this user is read.
QByteArray takeParameters(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return QByteArray();
    QByteArray content;
    QFile file(path);
    if (info.ownerId() == ::geteuid() && info.size() <= kMaxParametersBytes && file.open(QIODevice::ReadOnly))
        content = file.read(kMaxParametersBytes);
    file.close();
    QFile::remove(path);
    return content;
}

} // namespace

// vorq_reporter <"dump"|"logs"> <parameters file> <dump file | data folder>: the status
// is 0 in every case.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Logger::initLogger(std::string(), std::string(), 60000);
    LOG_INFO("main" << " enter");
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        LOG_DEBUG("arguments count error");
        return 0;
    }
    const std::string decoded = QByteArray::fromBase64(takeParameters(arguments.at(2))).toStdString();
    Json::Value parameters;
    if (!JSONUtils::parseJSON(decoded, parameters) || !parameters.isObject()) {
        LOG_DEBUG("parse json failed");
        return 0;
    }
    ReporterLogic::ReportInfo info;
    info.pin = JSONUtils::optString("pin", parameters);
    info.app = JSONUtils::optString("app", parameters);
    info.aid = JSONUtils::optString("aid", parameters);
    info.reportTime = JSONUtils::optUInt64("reportTime", parameters);
    info.clientVersion = JSONUtils::optString("clientVersion", parameters);
    info.clientType = JSONUtils::optString("clientType", parameters);
    info.reason = JSONUtils::optString("reason", parameters);
    if (info.pin.empty() || info.app.empty() || info.aid.empty())
        return 0;

    MainQueue::startQueue();
    HttpClient::curlGlobalInit();
    auto logic = std::make_shared<ReporterLogic>();
    logic->setReportInfo(info);
    const std::string kind = arguments.at(1).toStdString();
    const std::string path = arguments.at(3).toStdString();
    if (kind == "dump" && FileUtils::isFile(path)) {
        logic->reportDump(path);
        QCoreApplication::exec();
    } else if (kind == "logs" && FileUtils::directoryExists(path)) {
        logic->reportLogs(path);
        QCoreApplication::exec();
    }
    // The queue and the cloud service's threads are not waited for.
    return OSUtils::killCurrentProcess();
}
