#include "vorq_res_update/UpdateLogic.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_network/HttpClient.h"

#include <QCoreApplication>

// vorq_res_update <"bkchat"|"reception"|"redpacket"> <resVersion> <resAppVersion> <flag>:
// the status is 0 in every case.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Logger::initLogger(std::string(), std::string(), 60000);
    LOG_INFO("main" << " enter");
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5) {
        LOG_ERROR("arguments count error");
        return 0;
    }
    const std::string type = arguments.at(1).toStdString();
    const std::string resVersion = arguments.at(2).toStdString();
    const std::string resAppVersion = arguments.at(3).toStdString();
    if (resVersion.empty()) {
        LOG_ERROR("resVersion is empty");
        return 0;
    }
    if (resAppVersion.empty()) {
        LOG_ERROR("resAppVersion is empty");
        return 0;
    }
    MainQueue::startQueue();
    HttpClient::curlGlobalInit();
    auto logic = std::make_shared<UpdateLogic>();
    if (logic->setUpdateInfo(type, resVersion, resAppVersion, arguments.at(4) == QLatin1String("true"))
        && !logic->installUpdate()) {
        logic->requestFileInfo();
        QCoreApplication::exec();
    }
    LOG_INFO("main" << " leave");
    // The queue and the cloud service's threads are not waited for.
    return OSUtils::killCurrentProcess();
}
