#include "OSUtils.h"

#include "FileUtils.h"
#include "JSONUtils.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryFile>

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct State
{
    std::mutex mutex;
    QString parvuVersion;
    std::function<void()> parvuVersionObserver;
    QString reporterPath;
    std::function<double(const QString&)> diskSpaceProbe;
};

State& state()
{
    static State s;
    return s;
}

QString fromUtf8UpToNul(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), static_cast<int>(std::strlen(text.c_str())));
}

// The parameters file of the reporter: 0600 (QTemporaryFile makes it so), an
// unpredictable name. "" when it could not be written completely.
QString writeParametersFile(const QByteArray& content)
{
    QTemporaryFile file(FileUtils::appTempPath() + QStringLiteral("/vorq_reporter_XXXXXX.params"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const bool written = file.write(content) == content.size() && file.flush();
    file.close();
    if (!written) {
        file.remove();
        return QString();
    }
    return file.fileName();
}

} // namespace

std::string OSUtils::GetOsName()
{
    return "Linux";
}

std::string OSUtils::GetOsAgentName()
{
    return "Linux";
}

std::string OSUtils::GetOsVersion()
{
    return QSysInfo::kernelVersion().toStdString();
}

std::string OSUtils::osVersion()
{
    return "Linux " + GetOsVersion();
}

bool OSUtils::IsWow64()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch != QLatin1String("x86") && arch != QLatin1String("i386");
}

std::string OSUtils::appVersion()
{
    return QCoreApplication::applicationVersion().toStdString();
}

QString OSUtils::parvuVersion()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().parvuVersion;
}

void OSUtils::parvuVersion(QString version)
{
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().parvuVersion == version)
            return;
        state().parvuVersion = version;
        observer = state().parvuVersionObserver;
    }
    if (observer)
        observer();
}

void OSUtils::setParvuVersionObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().parvuVersionObserver = std::move(observer);
}

std::string OSUtils::localIP()
{
    QString found;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        bool isIPv4 = false;
        const quint32 value = address.toIPv4Address(&isIPv4);
        if (isIPv4 && value != 0 && address != QHostAddress(QHostAddress::LocalHost))
            found = address.toString();
    }
    return found.isEmpty() ? std::string("127.0.0.1") : found.toStdString();
}

double OSUtils::diskSpaceAvailable(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().diskSpaceProbe)
            return state().diskSpaceProbe(path);
    }
    const QStorageInfo storage(path);
    if (path.isEmpty() || !storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return -1;
    return static_cast<double>(storage.bytesAvailable()) / 1024 / 1024 / 1024;
}

void OSUtils::setDiskSpaceProbe(std::function<double(const QString& path)> probe)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().diskSpaceProbe = std::move(probe);
}

QString OSUtils::driveName(const QString& path)
{
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon > 0 ? path.left(colon) : QString();
}

bool OSUtils::flushDnsResolverCache()
{
    return false;
}

void OSUtils::changeWindowMessageFilter(unsigned int, unsigned long)
{
}

void OSUtils::secureDllSearchPath()
{
}

void OSUtils::sleep(u64 milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::uint32_t>(milliseconds)));
}

int OSUtils::killCurrentProcess()
{
    std::_Exit(0);
}

void OSUtils::runReporter(const std::string& kind, Json::Value& parameters, const std::string& path)
{
    const QByteArray encoded = QByteArray::fromStdString(JSONUtils::stringFromJSON(parameters)).toBase64();
    const QString parametersFile = writeParametersFile(encoded);
    if (parametersFile.isEmpty()) {
        LOG_WARN("reporter not started: its parameters file could not be written");
        return;
    }
    const QStringList arguments{fromUtf8UpToNul(kind), parametersFile, fromUtf8UpToNul(path)};
    if (!QProcess::startDetached(reporterPath(), arguments)) {
        QFile::remove(parametersFile);
        LOG_WARN("reporter could not be started: " << reporterPath().toStdString());
    }
}

void OSUtils::runResUpdate(const std::string&, const std::string&, const std::string&, const std::string&)
{
}

QString OSUtils::reporterPath()
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().reporterPath.isEmpty())
            return state().reporterPath;
    }
    return FileUtils::subApplicationPath(QStringLiteral("vorq_reporter"));
}

void OSUtils::setReporterPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().reporterPath = path;
}
