#include "IpcTestSupport.h"
#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_ipc/pipe/NamedPipe.h"
#include "vorq_ipc/pipe/ParvuProcessMessage.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThread>

#include <log4cplus/appender.h>
#include <log4cplus/spi/loggingevent.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using ipctest::HostPipes;

namespace {

// What a reading pipe delivered, kept apart from the test's stack.
struct Delivered
{
    std::vector<QString> texts;
    int exits = 0;
};

std::shared_ptr<Delivered> watch(NamedPipe& pipe)
{
    auto delivered = std::make_shared<Delivered>();
    QObject::connect(&pipe, &NamedPipe::sigReadyRead, &pipe, [delivered](QString text) {
        delivered->texts.push_back(text);
    });
    QObject::connect(&pipe, &NamedPipe::sigExitPipe, &pipe, [delivered] { ++delivered->exits; });
    return delivered;
}

// Takes from the log the thread a line holding the text was written on.
class ThreadOfLine : public log4cplus::Appender
{
public:
    explicit ThreadOfLine(std::string text) : m_text(std::move(text)) {}
    ~ThreadOfLine() override { destructorImpl(); }
    void close() override {}
    QThread* thread() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        if (event.getMessage().find(m_text) == std::string::npos)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_thread = QThread::currentThread();
    }

private:
    const std::string m_text;
    mutable std::mutex m_mutex;
    QThread* m_thread = nullptr;
};

QByteArray prefix(quint32 n)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((n >> shift) & 0xff));
    return bytes;
}

} // namespace

TEST(PipeReader, DeliversEachFrameOnceAndInOrder)
{
    const QByteArray largest(NamedPipe::kMaxReadPayload, 'a');
    struct Case
    {
        const char* name;
        std::vector<QByteArray> chunks; // written one by one, the reader running between them
        std::vector<QString> texts;
    };
    const Case cases[] = {
        {"five bytes", {QByteArray("\x05\0\0\0hello", 9)}, {"hello"}},
        {"length and payload split", {QByteArray("\x05\0", 2), QByteArray("\0\0he", 4), "llo"}, {"hello"}},
        {"two frames in one read", {QByteArray("\x02\0\0\0ab\x02\0\0\0cd", 12)}, {"ab", "cd"}},
        {"a NUL ends the text", {QByteArray("\x05\0\0\0ab\0cd", 9)}, {"ab"}},
        {"an empty payload", {QByteArray("\0\0\0\0\x01\0\0\0x", 9)}, {"", "x"}},
        {"the length counts bytes", {prefix(5) + QString::fromUtf8("é中").toUtf8()}, {QString::fromUtf8("é中")}},
        {"the largest frame", {prefix(quint32(largest.size())) + largest}, {QString::fromLatin1(largest)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostPipes host;
        NamedPipe reader(NamedPipe::Reader);
        auto delivered = watch(reader);
        reader.startReader(host.readName());
        ASSERT_TRUE(host.waitConnected(false));
        for (const QByteArray& chunk : c.chunks) {
            host.send(chunk);
            testsupport::pumpFor(20);
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered->texts.size() >= c.texts.size(); }));
        testsupport::pumpFor(20);
        EXPECT_EQ(delivered->texts, c.texts);
        EXPECT_EQ(delivered->exits, 0);
    }
}

TEST(PipeReader, LengthsOverTheCapOrNegativeEndTheChannel)
{
    for (quint32 length : {quint32(NamedPipe::kMaxReadPayload + 1), 0xffffffffu, 0x80000000u, 0x7fffffffu}) {
        SCOPED_TRACE(length);
        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        HostPipes host;
        NamedPipe reader(NamedPipe::Reader);
        auto delivered = watch(reader);
        reader.startReader(host.readName());
        ASSERT_TRUE(host.waitConnected(false));
        host.send(prefix(length) + QByteArray(3000, 'x'));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered->exits == 1; }));
        EXPECT_TRUE(delivered->texts.empty());
        EXPECT_NE(log.text().find("read data error"), std::string::npos);
    }
}

TEST(PipeReader, EndsOnceWhenTheHostCloses)
{
    HostPipes host;
    NamedPipe reader(NamedPipe::Reader);
    auto delivered = watch(reader);
    reader.startReader(host.readName());
    ASSERT_TRUE(host.waitConnected(false));
    host.sendFrame("last");
    host.closeReadPipe();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered->exits == 1; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(delivered->texts, std::vector<QString> {"last"});
    EXPECT_EQ(delivered->exits, 1);
    reader.closePipe();
    reader.closePipe();
}

TEST(PipeReader, ClosingWaitsForAThreadHeldBusyHoweverLong)
{
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    log4cplus::SharedAppenderPtr spy(new ThreadOfLine("read data error"));
    Logger::m_logger.addAppender(spy);
    HostPipes host;
    NamedPipe reader(NamedPipe::Reader);
    auto delivered = watch(reader);
    reader.startReader(host.readName());
    ASSERT_TRUE(host.waitConnected(false));
    host.closeReadPipe();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered->exits == 1; }));
    QPointer<QThread> pipeThread = static_cast<ThreadOfLine*>(spy.get())->thread();
    Logger::m_logger.removeAppender(spy);
    ASSERT_TRUE(pipeThread);
    ASSERT_NE(pipeThread.data(), QThread::currentThread());

    // The pipe's thread is kept from its event loop for six seconds, longer than a close
    // ever waited before giving up, by work queued ahead of the close's shutdown.
    auto held = std::make_shared<std::atomic<bool>>(true);
    QMetaObject::invokeMethod(
        QAbstractEventDispatcher::instance(pipeThread),
        [held] {
            while (held->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        Qt::QueuedConnection);
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::seconds(6));
        held->store(false);
    });
    reader.closePipe();
    const bool heldAtReturn = held->load();
    release.join();
    EXPECT_FALSE(heldAtReturn);
    EXPECT_TRUE(pipeThread.isNull());
}

TEST(PipeReader, AMissingPipeEndsWithTheSystemError)
{
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    NamedPipe reader(NamedPipe::Reader);
    auto delivered = watch(reader);
    reader.startReader(QDir::tempPath() + QStringLiteral("/vorq-no-such-pipe"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered->exits == 1; }));
    EXPECT_NE(log.text().find("Could not open pipe. GLE=2"), std::string::npos);
}

// Only root can run a host as another user here.
TEST(PipeReader, AHostOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a host as another user";
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ExeOther | QFileDevice::ReadOther | QFileDevice::WriteOther);
    const QByteArray path = (dir.path() + QStringLiteral("/host")).toUtf8();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t host = ::fork();
    if (host == 0) {
        // A bare listener of user "nobody": no Qt in the forked child.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        const char byte = 1;
        (void)::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    {
        NamedPipe reader(NamedPipe::Reader);
        auto delivered = watch(reader);
        reader.startReader(QString::fromUtf8(path));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return delivered->exits == 1; }));
    }
    ::kill(host, SIGKILL);
    ::waitpid(host, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_NE(log.text().find("pipe refused, its host runs as another user"), std::string::npos);
}

TEST(PipeWriter, SendsFramesUpToTheCapAndLogsWhatItRefuses)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    HostPipes host;
    NamedPipe writer(NamedPipe::Writer);
    writer.startWriter(host.writeName());
    writer.sendData(QString(NamedPipe::kMaxWritePayload + 1, QLatin1Char('r'))); // refused
    writer.sendData(QString());                                                    // refused
    writer.sendData(QString(NamedPipe::kMaxWritePayload, QLatin1Char('w')));
    writer.sendData(QString::fromUtf8("é"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return host.frames().size() >= 2; }));
    testsupport::pumpFor(50);
    const std::vector<std::string> frames = host.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], std::string(std::size_t(NamedPipe::kMaxWritePayload), 'w'));
    EXPECT_EQ(frames[1], "\xc3\xa9");
    EXPECT_EQ(host.rawBytes(), std::size_t(2047 + 4 + 2));
    EXPECT_EQ(testsupport::countOf(log.text(), "write data refused"), 2);
}

TEST(PipeWriter, NothingIsWrittenBeforeStartOrAfterClose)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    HostPipes host;
    NamedPipe writer(NamedPipe::Writer);
    writer.sendData(QStringLiteral("early"));
    writer.startWriter(host.writeName());
    writer.sendData(QStringLiteral("sent"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return host.frames().size() == 1; }));
    writer.closePipe();
    writer.sendData(QStringLiteral("late"));
    testsupport::pumpFor(50);
    EXPECT_EQ(host.frames(), std::vector<std::string> {"sent"});
    EXPECT_EQ(testsupport::countOf(log.text(), "write data refused, pipe not open"), 2);
}

TEST(ParvuProcessMessage, WritesOnlyTheMembersItHasAsAscii)
{
    struct Case
    {
        const char* name;
        std::function<std::string()> make;
        std::string json;
    };
    const Case cases[] = {
        {"a fresh message", [] { return ParvuProcessMessage().toString(); },
         R"({"arguments":[],"sequence":0,"source":"tallo"})"},
        {"no name or source",
         [] {
             ParvuProcessMessage m;
             m.source.clear();
             return m.toString();
         },
         R"({"arguments":[],"sequence":0})"},
        {"a request has its type",
         [] { return ParvuProcessMessage().makeCheckAppInstalled("cb-1", "app"); },
         R"({"arguments":["cb-1","app"],"name":"CheckAppInstalled","sequence":0,"source":"tallo","type":0})"},
        {"a notification has none",
         [] { return ParvuProcessMessage().makeTrayIconAction(true, "", 1); },
         R"({"arguments":[true,"",1],"name":"TrayIconAction","sequence":0,"source":"tallo"})"},
        {"texts outside ASCII are escaped",
         [] { return ParvuProcessMessage().makeOpenUrl("\xc3\xa9", false); },
         R"({"arguments":["\u00e9",false],"name":"OpenUrl","sequence":0,"source":"tallo"})"},
        {"an unsigned code",
         [] { return ParvuProcessMessage().makeStartupCompleted(4000000000u, QStringLiteral("/d")); },
         R"({"arguments":[4000000000,"/d"],"name":"StartupCompleted","sequence":0,"source":"tallo"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make(), c.json);
    }
}

TEST(ParvuProcessMessage, ReadsWhatItCanAndNeverTheType)
{
    struct Case
    {
        const char* text;
        bool parses;
        std::string name;
        long long sequence;
        Json::ValueType arguments;
    };
    const Case cases[] = {
        {R"({"name":"Login","sequence":7,"type":0,"arguments":[1]})", true, "Login", 7, Json::arrayValue},
        {R"({"sequence":"5"})", true, "", 0, Json::nullValue},
        {R"({"sequence":1.5})", true, "", 0, Json::nullValue},
        {R"({"name":5})", true, "5", 0, Json::nullValue},
        {R"({"name":{"a":1},"arguments":{"a":1}})", true, "", 0, Json::objectValue},
        {"null", true, "", 0, Json::nullValue},
        {"[1,2]", false, "", 0, Json::nullValue},
        {"{not json", false, "", 0, Json::nullValue},
        {"", false, "", 0, Json::nullValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParvuProcessMessage message;
        ASSERT_EQ(message.parse(QString::fromUtf8(c.text)), c.parses);
        if (!c.parses)
            continue;
        EXPECT_EQ(message.name, c.name);
        EXPECT_EQ(message.sequence, c.sequence);
        EXPECT_EQ(message.type, -1);
        EXPECT_EQ(message.arguments.type(), c.arguments);
    }
}
