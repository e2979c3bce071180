#include "ServiceTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_business/user/inner/UserStorage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace usertest {

void storeContacts(const std::string& folder, const StoredContacts& contacts)
{
    user::UserStorage storage;
    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
    if (!contacts.users.empty()) {
        EXPECT_TRUE(storage.saveUserModels(contacts.users));
    }
    if (!contacts.statuses.empty()) {
        EXPECT_TRUE(storage.saveUserStatuses(contacts.statuses));
    }
    if (!contacts.orgs.empty()) {
        EXPECT_TRUE(storage.replaceOrgs(contacts.orgs));
    }
    if (!contacts.labels.empty()) {
        EXPECT_TRUE(storage.saveContactsTeams(contacts.labels));
    }
    storage.close();
}

bool drain(user::UserModule& module)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    module.runOnQueue([done] { MainQueue::asyncDispatch([done] { *done = true; }); });
    return testsupport::pumpUntil([done] { return done->load(); });
}

} // namespace usertest
