/*
 * Gives the merged reminder tests their accounts, either as logics inside the test process or as
 * separate peer processes, and lets them look into the shared block from outside. Logics report
 * through a recorder into a Heard, while a peer is driven by lines on its standard input and
 * answers on its standard output. What ties accounts together is the MergeReminderPlaces they are
 * given: the same block key and table folder mean the same merged window. Much of the work runs
 * later on the main queue, so results are waited for with a pumped event loop.
 */
#include "MergeReminderFixture.h"

#include "vorq_base/MainQueue.h"
#include "vorq_base/SharedBlock.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/chat/MergeReminderBlock.h"

#include <QCoreApplication>
#include <QSharedMemory>

#include <atomic>
#include <cstring>

namespace mergetest {

// The callbacks share ownership of heard, so it outlives the test's own pointer for as long as the
// observer exists.
QMergeReminderObserver* recorder(const std::shared_ptr<Heard>& heard)
{
    auto* observer = new QMergeReminderObserver();
    observer->settingChanged = [heard](bool merged) { heard->settings.add(merged); };
    observer->remindersChanged = [heard](int accounts, int customers, int own, const QVector<QMergeReminder*>& rows,
                                         u64 refreshId) {
        Refresh refresh{accounts, customers, own, refreshId, {}};
        // The rows arrive as raw pointers that the observer must free, so each is copied by value
        // before it is deleted.
        for (QMergeReminder* row : rows) {
            refresh.reminders.push_back(*row);
            delete row;
        }
        heard->refreshes.add(refresh);
    };
    observer->selectedAccountNotify = [heard](int own, const MRAccountInfo& selected, u64 refreshId) {
        heard->wakes.add(Wake{own, selected, refreshId});
    };
    return observer;
}

// The counter gives each call a new block key, even for the same folder. Two calls with one folder
// therefore start with separate blocks but share the table, and rows left there are still seen.
MergeReminderPlaces placesFor(const coretest::TempFolder& folder)
{
    static std::atomic<int> counter{0};
    MergeReminderPlaces places;
    places.blockKey = testsupport::processName("vorq_mr_test_") + "_" + std::to_string(++counter);
    places.tableFolder = folder.path();
    places.lockFolder = QStringLiteral("vorq-merge-test");
    return places;
}

BlockView viewBlock(const std::string& key)
{
    BlockView view;
    QSharedMemory memory(QString::fromStdString(key));
    // A missing block and a failed lock both give the empty view, with attached false. Parsing
    // happens under the lock, so a half-written text is not read.
    if (!memory.attach(QSharedMemory::ReadOnly) || !memory.lock())
        return view;
    view.attached = true;
    const char* data = static_cast<const char*>(memory.constData());
    MergeReminderBlock::parseAccount(data, MergeReminderBlock::kSelectedSize, view.selected);
    MergeReminderBlock::parseAccountList(data + MergeReminderBlock::kListOffset, MergeReminderBlock::kListSize,
                                         view.accounts);
    memory.unlock();
    return view;
}

// The caller must keep offset plus size within kBlockSize. Bytes behind the written ones stay as
// they were, so a text ends cleanly only where zeros follow, as in a new block.
bool pokeBlock(const std::string& key, int offset, const std::string& bytes)
{
    // Through the program's own block: a segment a killed run left under a key that meets
    // this one (the system's key keeps few bits of its key file) is made again, not written.
    static std::vector<std::unique_ptr<SharedBlock>> kept; // keeps a made block alive
    auto block = std::make_unique<SharedBlock>();
    if (!block->attach(QString::fromStdString(key), MergeReminderBlock::kBlockSize))
        return false;
    QSharedMemory* memory = block->memory();
    if (!memory->lock())
        return false;
    std::memcpy(static_cast<char*>(memory->data()) + offset, bytes.data(), bytes.size());
    memory->unlock();
    kept.push_back(std::move(block));
    return true;
}

// lastTimestamp is not set here; tests that depend on the order of rows set it themselves.
QSessionInfo session(int type, const std::string& id, int owner, int unread)
{
    QSessionInfo info;
    info.sessionType = type;
    info.sessionID = QString::fromStdString(id);
    info.ownerType = owner;
    info.appID = QStringLiteral("im.customer");
    info.pin = QStringLiteral("buyer-") + QString::fromStdString(id);
    info.unreadCount = unread;
    info.lastMsg = QStringLiteral("hello");
    return info;
}

Peer::Peer(const MergeReminderPlaces& places, const std::string& appID, const std::string& pin)
{
    // The peer program is expected beside the test binary, and it reads its arguments by position,
    // so their order must match its main.
    m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_core_merge_peer"));
    m_process.setArguments({QString::fromStdString(places.blockKey), QString::fromStdString(places.tableFolder),
                            places.lockFolder, QString::fromStdString(appID), QString::fromStdString(pin)});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
}

// Closing its input makes the peer quit its event loop and end normally. It is killed only after
// ten seconds without an exit.
Peer::~Peer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void Peer::tell(const std::string& line)
{
    // The peer reads whole lines, so without the newline the command would sit unread.
    m_process.write(QByteArray::fromStdString(line + "\n"));
    m_process.waitForBytesWritten(5000);
}

std::string Peer::waitFor(const std::string& prefix, int timeoutMs)
{
    std::string line;
    const bool found = testsupport::pumpUntil(
        [&] {
            // Lines already buffered are used up before waiting for more. A line passed over is
            // gone, so waits must follow the order in which the peer speaks.
            while (m_process.canReadLine()) {
                line = QString::fromUtf8(m_process.readLine()).trimmed().toStdString();
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return true;
            }
            m_process.waitForReadyRead(20);
            return false;
        },
        timeoutMs);
    // After a timeout line may still hold the last line that did not match, so found decides.
    return found ? line : std::string("<silent>");
}

bool Peer::join()
{
    tell("merge 2 2");
    if (waitFor("setting") != "setting 1")
        return false;
    tell("listed"); // after the join, which merged mode posted first
    return waitFor("listed") == "listed 1";
}

// The peer gets no chance to leave, unlike with the destructor, so it does not take its own entry
// out of the block.
void Peer::kill9()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

void MergeReminderTest::SetUp()
{
    MainQueue::startQueue();
    places = placesFor(folder);
}

// account() keeps a reference in logics, so a logic lives until here even when the test's pointer
// is gone. Each one leaves before any is released.
void MergeReminderTest::TearDown()
{
    for (auto& logic : logics)
        logic->detachCurrentAccount(true);
    logics.clear();
}

// The observer is added before merged mode goes on, so the first setting is recorded. With join
// false the test calls addCurrentAccount itself. Tests that alter places do so before this call.
std::shared_ptr<MergeReminderLogic> MergeReminderTest::account(const std::string& pin, std::shared_ptr<Heard>& heard,
                                                               bool join)
{
    heard = std::make_shared<Heard>();
    auto logic = std::make_shared<MergeReminderLogic>(places);
    logic->didChangeUser("vi.ridiru", pin);
    logic->addObserver(recorder(heard));
    logic->setSupported(true);
    logic->changeSetting(2, 2);
    if (join)
        logic->addCurrentAccount("MRWindow", "MR " + pin);
    logics.push_back(logic);
    return logic;
}

// Pin and key must both match: after bob joins a second time his key is 2, and waiting for key 1
// would fail after 15 seconds. A block that is not there counts as not listed yet.
bool MergeReminderTest::listed(const std::string& pin, int key)
{
    return testsupport::pumpUntil(
        [&] {
            for (const MRAccountInfo& a : viewBlock(places.blockKey).accounts) {
                if (a.pin == pin && a.key == key)
                    return true;
            }
            return false;
        },
        15000);
}

} // namespace mergetest
