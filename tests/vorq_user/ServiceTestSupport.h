#pragma once

#include "vorq_business/user/UserModel.h"

#include <string>
#include <vector>

namespace user {
class UserModule;
}

namespace usertest {

struct StoredContacts
{
    std::vector<UserModel> users;
    std::vector<UserStatus> statuses;
    std::vector<OrgModel> orgs;
    std::vector<ContactsTeam> labels;
};

// Writes the records into the contacts.db of the user folder, as the store keeps them,
// and closes it again.
void storeContacts(const std::string& folder, const StoredContacts& contacts);
// Runs the event loop until what was queued on the module's "contacts" queue before
// the call has run, and what that posted to the main thread has run too.
bool drain(user::UserModule& module);

} // namespace usertest
