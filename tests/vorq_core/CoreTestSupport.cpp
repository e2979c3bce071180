#include "CoreTestSupport.h"

#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreConfig.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// Every test program of the core keeps its per-user files (the data-protection key,
// the login locks) in folders of its own, and answers on the main thread.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config.path()));
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_runtime.path()));
        ::chmod(m_runtime.path().c_str(), 0700);
        MainQueue::startQueue();
    }

private:
    coretest::TempFolder m_config;
    coretest::TempFolder m_runtime;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

} // namespace

namespace coretest {

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

unsigned fileMode(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

void useLoopbackEndpoints(CoreConfig& config)
{
    const std::string closed = "http://127.0.0.1:9";
    for (std::string* url : {&config.locateUrl,
                             &config.fileServiceUrl, &config.analyticsUrl, &config.analyticsPolicyUrl,
                             &config.upgradeUrl, &config.publicAddressUrl, &config.pluginHostUrl,
                             &config.assistantUrl, &config.summaryUrl, &config.pluginLogUrl, &config.passportUrl,
                             &config.apiGatewayUrl, &config.consultEntryUrl, &config.soaUrl,
                             &config.eidUrl, &config.eidTestUrl, &config.callServiceUrl,
                             &config.customerDataUrl})
        *url = closed + "/";
    config.tcpServer = "127.0.0.1";
    config.tcpPort = 9;
    config.sslEnable = false;
}

} // namespace coretest
