#pragma once

#include "vorq_waiter/inner/WaiterStorage.h"

#include <string>

namespace waitertest {

// waiter.db in a folder of the caller's, opened by the core store's routine.
class FileStorage : public waiter::WaiterStorage
{
public:
    bool openIn(const std::string& folder) { return openFile(folder, "waiter.db", "waiter", 9, false, 9); }
};

} // namespace waitertest
