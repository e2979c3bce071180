#include "IpcTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_network/FrameCodec.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include <mutex>

namespace ipctest {

struct HostPipes::Inbox
{
    FrameCodec decoder {1u << 20};
    std::size_t raw = 0;
    std::vector<std::string> frames;
    bool writerConnected = false;
};

HostPipes::HostPipes(const QString& writeFile)
    : m_readPath(m_dir.path() + QStringLiteral("/host-out"))
    , m_writePath(m_dir.path() + QLatin1Char('/') + writeFile)
    , m_readServer(new QLocalServer)
    , m_writeServer(new QLocalServer)
    , m_inbox(std::make_shared<Inbox>())
{
    m_readServer->listen(m_readPath);
    m_writeServer->listen(m_writePath);
    auto inbox = m_inbox;
    QLocalServer* writeServer = m_writeServer.get();
    QObject::connect(writeServer, &QLocalServer::newConnection, writeServer, [writeServer, inbox] {
        while (QLocalSocket* peer = writeServer->nextPendingConnection()) {
            inbox->writerConnected = true;
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, inbox] {
                const QByteArray bytes = peer->readAll();
                inbox->raw += std::size_t(bytes.size());
                inbox->decoder.feed(bytes.constData(), std::size_t(bytes.size()));
                std::string payload;
                while (inbox->decoder.next(payload) == FrameCodec::Result::Frame)
                    inbox->frames.push_back(payload);
            });
        }
    });
}

HostPipes::~HostPipes() = default;

bool HostPipes::waitConnected(bool writerToo, int timeoutMs)
{
    return testsupport::pumpUntil(
        [&] {
            if (!m_readPeer && m_readServer->hasPendingConnections())
                m_readPeer = m_readServer->nextPendingConnection();
            return m_readPeer && (!writerToo || m_inbox->writerConnected);
        },
        timeoutMs);
}

void HostPipes::send(const QByteArray& bytes)
{
    if (!m_readPeer)
        return;
    m_readPeer->write(bytes);
    m_readPeer->waitForBytesWritten(2000);
}

void HostPipes::sendFrame(const std::string& payload)
{
    const std::string frame = FrameCodec::encode(payload);
    send(QByteArray(frame.data(), int(frame.size())));
}

void HostPipes::sendMessage(const std::string& name, const Json::Value& arguments)
{
    Json::Value message(Json::objectValue);
    message["name"] = name;
    message["arguments"] = arguments;
    sendFrame(JSONUtils::stringFromJSON(message));
}

void HostPipes::closeReadPipe()
{
    if (m_readPeer)
        m_readPeer->disconnectFromServer();
}

std::size_t HostPipes::rawBytes() const
{
    return m_inbox->raw;
}

std::vector<std::string> HostPipes::frames() const
{
    return m_inbox->frames;
}

std::vector<Json::Value> HostPipes::messages(const std::string& name) const
{
    std::vector<Json::Value> found;
    for (const std::string& frame : m_inbox->frames) {
        Json::Value message;
        if (JSONUtils::parseJSON(frame, message) && (name.empty() || message["name"].asString() == name))
            found.push_back(message);
    }
    return found;
}

bool HostPipes::waitMessages(const std::string& name, std::size_t count, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return messages(name).size() >= count; }, timeoutMs);
}

struct FakeAccount::Inbox
{
    std::vector<Posted> posted;
};

FakeAccount::FakeAccount(const std::string& accountPin, const std::string& accountTitle)
    : pin(accountPin)
    , title(accountTitle)
    , m_path(m_dir.path() + QStringLiteral("/account"))
    , m_server(new QLocalServer)
    , m_inbox(std::make_shared<Inbox>())
{
    m_server->listen(m_path);
    auto inbox = m_inbox;
    QLocalServer* server = m_server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, inbox] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            auto decoder = std::make_shared<FrameCodec>(128);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, inbox, decoder] {
                const QByteArray bytes = peer->readAll();
                decoder->feed(bytes.constData(), std::size_t(bytes.size()));
                std::string payload;
                Json::Value message;
                while (decoder->next(payload) == FrameCodec::Result::Frame) {
                    if (JSONUtils::parseJSON(payload, message))
                        inbox->posted.push_back({long(message["code"].asInt64()), long(message["value"].asInt64())});
                }
            });
        }
    });
}

FakeAccount::~FakeAccount() = default;

MAAccountInfo FakeAccount::entry(int idx) const
{
    MAAccountInfo account;
    account.setAccount("vi.ridiru", pin, m_path.toStdString(), title, 0, 0);
    account.idx = idx;
    account.pid = QCoreApplication::applicationPid();
    return account;
}

std::vector<Posted> FakeAccount::posted() const
{
    return m_inbox->posted;
}

std::size_t FakeAccount::count(long code) const
{
    std::size_t n = 0;
    for (const Posted& p : m_inbox->posted)
        n += p.code == code ? 1 : 0;
    return n;
}

bool FakeAccount::waitPosted(std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return m_inbox->posted.size() >= n; }, timeoutMs);
}

namespace {

QStringList childArguments(const std::string& pin, const std::string& title, const std::vector<std::string>& extra)
{
    QStringList arguments {QCoreApplication::applicationName(), QString::fromStdString(pin), QString::fromStdString(title)};
    for (const std::string& argument : extra)
        arguments << QString::fromStdString(argument);
    return arguments;
}

} // namespace

ChildAccount::ChildAccount(const std::string& accountPin, const std::string& title,
                           const std::vector<std::string>& extra)
    : pin(accountPin)
    , m_process(helperPath(QStringLiteral("vorq_ipc_account")), childArguments(accountPin, title, extra))
{
}

ChildAccount::~ChildAccount()
{
    if (m_process.running()) {
        command("quit");
        if (!m_process.waitFinished(3000))
            kill();
    }
}

bool ChildAccount::waitLine(const std::string& prefix, std::size_t n, int timeoutMs) const
{
    return m_process.waitLine(prefix, n, timeoutMs);
}

std::size_t ChildAccount::lines(const std::string& prefix) const
{
    return m_process.lines(prefix);
}

std::string ChildAccount::last(const std::string& prefix) const
{
    return m_process.last(prefix);
}

void ChildAccount::command(const std::string& line)
{
    m_process.command(line);
}

long long ChildAccount::pid() const
{
    return m_process.pid();
}

void ChildAccount::kill()
{
    m_process.kill();
}

QString helperPath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

std::unique_ptr<MABlock> attachBlock()
{
    std::unique_ptr<MABlock> block(new MABlock);
    block->attach(MABlock::blockKey());
    block->allocateBuffer();
    return block;
}

std::list<MAAccountInfo> storedAccounts(MABlock& block)
{
    std::list<MAAccountInfo> list;
    SharedMemGuard guard(block.memory());
    block.readAllAccount(list);
    return list;
}

MASelectedAccount storedSelection(MABlock& block)
{
    MASelectedAccount selected;
    SharedMemGuard guard(block.memory());
    block.readSelectedAccount(selected);
    return selected;
}

void storeAccounts(MABlock& block, const std::list<MAAccountInfo>& accounts)
{
    SharedMemGuard guard(block.memory());
    block.writeAllAccount(accounts);
}

void storeSelection(MABlock& block, const MASelectedAccount& selected)
{
    SharedMemGuard guard(block.memory());
    block.writeSelectedAccount(selected);
}

long long goneProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    process.waitForStarted(5000);
    const long long pid = process.processId();
    process.waitForFinished(5000);
    return pid;
}

bool channelEnded()
{
    return testsupport::pumpUntil([] { return !ParvuChannelManager::sharedInstance()->isSupported(); },
                                  testsupport::slowed(30000));
}

} // namespace ipctest
