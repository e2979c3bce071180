#pragma once

#include "common/LineProcess.h"
#include "vorq_ipc/MultiAccount/MARecords.h"

#include <json/value.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <list>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class MABlock;

namespace ipctest {

// Two local servers playing the host workbench: it writes on the pipe the workbench
// reads, and reads the frames the workbench writes on the other.
class HostPipes
{
public:
    // The workbench writes on the pipe of that file name.
    explicit HostPipes(const QString& writeFile = QStringLiteral("host-in"));
    ~HostPipes();

    QString readName() const { return m_readPath; }
    QString writeName() const { return m_writePath; }
    QString item() const { return QStringLiteral("pipe?param=") + m_readPath + QLatin1Char('&') + m_writePath; }
    // The workbench's ends have connected (only the reading one when asked).
    bool waitConnected(bool writerToo = true, int timeoutMs = 5000);

    // Bytes on the workbench's reading pipe, written and flushed before this returns.
    void send(const QByteArray& bytes);
    void sendFrame(const std::string& payload);
    void sendMessage(const std::string& name, const Json::Value& arguments);
    // The host ends the workbench's reading pipe.
    void closeReadPipe();

    std::size_t rawBytes() const;
    std::vector<std::string> frames() const;
    // The messages read so far, all or of one name.
    std::vector<Json::Value> messages(const std::string& name = std::string()) const;
    bool waitMessages(const std::string& name, std::size_t count, int timeoutMs = 5000) const;

private:
    struct Inbox;
    QTemporaryDir m_dir;
    QString m_readPath;
    QString m_writePath;
    std::unique_ptr<QLocalServer> m_readServer;
    std::unique_ptr<QLocalServer> m_writeServer;
    QLocalSocket* m_readPeer = nullptr;
    std::shared_ptr<Inbox> m_inbox;
};

// Once the host has closed its pipes: waits until the process's channel has seen it and
// closed, its close joining both pipe threads, so that none runs on into the process's
// exit. False, after a wait long for the build, when the channel stays open.
bool channelEnded();

// A frame {code, value} as the account processes send them.
struct Posted
{
    long code = 0;
    long value = 0;
};

// A socket standing in for another account process: it only records what it gets.
class FakeAccount
{
public:
    FakeAccount(const std::string& pin, const std::string& title);
    ~FakeAccount();
    // Its entry of the shared list; alive as long as this test process.
    MAAccountInfo entry(int idx = 0) const;
    std::vector<Posted> posted() const;
    std::size_t count(long code) const;
    bool waitPosted(std::size_t n, int timeoutMs = 5000) const;

    std::string pin;
    std::string title;

private:
    struct Inbox;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
    std::shared_ptr<Inbox> m_inbox;
};

// Another account process (vorq_ipc_account): joins the group of the test's
// application name and reports its observer's events as lines.
class ChildAccount
{
public:
    ChildAccount(const std::string& pin, const std::string& title, const std::vector<std::string>& extra = {});
    ~ChildAccount();
    bool waitLine(const std::string& prefix, std::size_t n = 1, int timeoutMs = 15000) const;
    std::size_t lines(const std::string& prefix) const;
    // The latest line with the prefix; empty for none.
    std::string last(const std::string& prefix) const;
    void command(const std::string& line);
    long long pid() const;
    void kill();

    std::string pin;

private:
    testsupport::LineProcess m_process;
};

// The path of a program beside the test.
QString helperPath(const QString& name);
// The shared block of the test's group, seen from the side.
std::unique_ptr<MABlock> attachBlock();
std::list<MAAccountInfo> storedAccounts(MABlock& block);
MASelectedAccount storedSelection(MABlock& block);
void storeAccounts(MABlock& block, const std::list<MAAccountInfo>& accounts);
void storeSelection(MABlock& block, const MASelectedAccount& selected);
// A process id that no process has (one that has just ended).
long long goneProcessId();

} // namespace ipctest
