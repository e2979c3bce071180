#include "TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QSharedMemory>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

int slowed(int ms)
{
#if defined(__SANITIZE_ADDRESS__)
    return 4 * ms;
#else
    return ms;
#endif
}

void pumpFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

std::string readFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

int countOf(const std::string& text, const std::string& needle)
{
    if (needle.empty())
        return 0;
    int n = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size()))
        ++n;
    return n;
}

std::string fromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string sha256Hex(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string processName(const std::string& prefix)
{
    static const std::string mark = std::to_string(QCoreApplication::applicationPid()) + "-"
        + QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
    return prefix + mark;
}

void sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

void leaveCrashSignalsToTheSystem(QProcessEnvironment& environment)
{
    const QString kept = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (kept.isEmpty() ? QString() : kept + QLatin1Char(':')) +
                           QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"));
}

RefusedPort::RefusedPort()
    : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // Without SO_REUSEADDR no other socket can bind the port while this one holds it.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        m_port = ntohs(address.sin_port);
}

int RefusedPort::listenAndGiveAway()
{
    if (m_fd < 0 || ::listen(m_fd, SOMAXCONN) != 0)
        return -1;
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

RefusedPort::~RefusedPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

MachineZone::MachineZone(const char* zone)
    : m_had(qEnvironmentVariableIsSet("TZ"))
    , m_before(qgetenv("TZ").toStdString())
{
    qputenv("TZ", zone);
    tzset();
}

MachineZone::~MachineZone()
{
    if (m_had)
        qputenv("TZ", QByteArray::fromStdString(m_before));
    else
        qunsetenv("TZ");
    tzset();
}

bool createFreshSegment(QSharedMemory& segment, int size, const QString& prefix)
{
    std::vector<QString> held;
    bool made = false;
    for (int tries = 0; tries < 16 && !made; ++tries) {
        segment.setKey(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile keyFile(segment.nativeKey());
        if (!keyFile.open(QIODevice::WriteOnly))
            continue;
        keyFile.close();
        made = segment.create(size);
        if (!made)
            held.push_back(keyFile.fileName());
    }
    for (const QString& file : held)
        QFile::remove(file);
    return made;
}

} // namespace testsupport
