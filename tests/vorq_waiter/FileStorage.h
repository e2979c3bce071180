#pragma once

#include "vorq_waiter/inner/WaiterStorage.h"

#include <functional>
#include <string>

namespace waitertest {

// waiter.db in a folder of the caller's, opened by the core store's routine; the
// operations of the account's file are not wanted here.
class FileStorage : public waiter::WaiterStorage
{
public:
    bool openIn(const std::string& folder) { return openFile(folder, "waiter.db", "waiter", 9, false, 9); }

    bool openDatabaseWithPath(const std::string&, const std::string&, std::function<void(int)>) override
    {
        return false;
    }
    bool closeDatabase() override { return close(); }
    void checkIntegrity(std::function<void(bool)>) override { }
    bool deleteUnmarkedCustomers() override { return false; }
    bool deleteProducts(u64) override { return false; }
    bool deleteSessions(u64) override { return false; }
};

} // namespace waitertest
