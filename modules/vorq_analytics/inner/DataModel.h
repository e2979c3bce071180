#pragma once

#include "vorq_base/Types.h"

#include <string>

// One row of the analytics store.
struct DataModel
{
    u64 timestamp = 0;  // milliseconds, server clock
    u64 uploadSeq = 0;  // 0, or the mark of the upload pass that holds the row
    std::string jsonObj;
    // SQLite's own identity of the row (not a declared column): marks are written by
    // it, since events of one millisecond share a timestamp. 0 until read back.
    i64 rowId = 0;
};
