#pragma once

#include "vorq_database_export.h"

#include "vorq_base/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

// Many texts bound as one value: a condition "pin in " + kListedTexts with the bound
// value listedTexts(pins) matches every listed pin, however many there are (no limit
// of bound values per statement applies, and the statement text stays the same); each
// text is matched whole, NULs included. As a table ("from " + kListedTexts + " as t"),
// it lists the texts in order as its column value.
extern VORQ_DATABASE_EXPORT const char kListedTexts[];
VORQ_DATABASE_EXPORT std::string listedTexts(const std::vector<std::string>& texts);
VORQ_DATABASE_EXPORT std::string listedTextViews(const std::vector<std::string_view>& texts); // the same, of views
// Numbers bound the same way: "rowid in " + kListedTexts with listedNumbers(rowids).
VORQ_DATABASE_EXPORT std::string listedNumbers(const std::vector<i64>& numbers);

} // namespace db
