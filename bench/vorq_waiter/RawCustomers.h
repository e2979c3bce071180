#pragma once

// Customer rows on bare sqlite3, for the baselines beside the waiter store.
#include "../vorq_user/RawSqlite.h"
#include "vorq_waiter/WaiterModels.h"

// The starred list as the store reads it: starred customers, latest star first.
inline const char kStarredCustomersQuery[] =
    "SELECT appPin, appID, pin, blacklist, starredFlag, starredTime, orderStatus, timestamp FROM CustomerModel "
    "WHERE starredFlag > ? ORDER BY starredTime DESC, pin ASC";

// A row of that query.
inline waiter::CustomerModel customerRow(sqlite3_stmt* statement)
{
    waiter::CustomerModel row;
    row.appPin = textAt(statement, 0);
    row.appID = textAt(statement, 1);
    row.pin = textAt(statement, 2);
    row.blacklist = u64(sqlite3_column_int64(statement, 3));
    row.starredFlag = sqlite3_column_int(statement, 4);
    row.starredTime = u64(sqlite3_column_int64(statement, 5));
    row.orderStatus = sqlite3_column_int(statement, 6);
    row.timestamp = u64(sqlite3_column_int64(statement, 7));
    return row;
}
