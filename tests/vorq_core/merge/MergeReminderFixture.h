#pragma once

#include "../CoreTestSupport.h"
#include "common/Inbox.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/chat/MergeReminderLogic.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace mergetest {

using testsupport::Inbox;

// One refreshed list as the window got it.
struct Refresh
{
    int accounts = 0;
    int customers = 0;
    int own = 0;
    u64 refreshId = 0;
    std::vector<QMergeReminder> reminders;
};

struct Wake
{
    int own = 0;
    MRAccountInfo selected;
    u64 refreshId = 0;
};

// What one logic told its observer, kept past the test's waits.
struct Heard
{
    Inbox<bool> settings;
    Inbox<Refresh> refreshes;
    Inbox<Wake> wakes;
};

// The observer of a logic, writing into a Heard it shares.
QMergeReminderObserver* recorder(const std::shared_ptr<Heard>& heard);

// A block key, table folder and lock folder of the test's own.
MergeReminderPlaces placesFor(const coretest::TempFolder& folder);

// The block as another process sees it (under its lock); empty when it is not there.
struct BlockView
{
    bool attached = false;
    MRAccountInfo selected;
    std::list<MRAccountInfo> accounts;
};
BlockView viewBlock(const std::string& key);
// Writes raw bytes into the block at offset, under its lock (the block made when missing).
bool pokeBlock(const std::string& key, int offset, const std::string& bytes);

// A session of the logic's reminder tests.
QSessionInfo session(int type, const std::string& id, int owner = 0, int unread = 1);

// Another account process (vorq_core_merge_peer) on the same places.
class Peer
{
public:
    Peer(const MergeReminderPlaces& places, const std::string& appID, const std::string& pin);
    ~Peer();
    void tell(const std::string& line);
    // The next line said that starts with prefix (lines before it are passed over);
    // "<silent>" when none comes in time.
    std::string waitFor(const std::string& prefix, int timeoutMs = 20000);
    // Merged mode on; true once the peer is listed with key 1.
    bool join();
    void kill9();
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

class MergeReminderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A logic of the test's places for the account, with its recorder, merged mode on.
    std::shared_ptr<MergeReminderLogic> account(const std::string& pin, std::shared_ptr<Heard>& heard,
                                                bool join = true);
    // Waits until the account is listed in the block with the key.
    bool listed(const std::string& pin, int key = 1);

    coretest::TempFolder folder;
    MergeReminderPlaces places;
    std::vector<std::shared_ptr<MergeReminderLogic>> logics;
};

} // namespace mergetest
