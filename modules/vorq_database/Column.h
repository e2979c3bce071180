#pragma once

#include "vorq_base/Types.h"
#include "vorq_database_export.h"

#include <string>

// Kinds of column; binding and reading switch on these codes.
enum class ColumnType : int {
    Bool = 1,
    Int32 = 2,
    UInt32 = 3,
    Int64 = 4,
    UInt64 = 5,
    Float = 6,
    Double = 7,
    Text = 8,
};

// One column of a table: its name and its kind.
struct VORQ_DATABASE_EXPORT Column
{
    std::string name;
    ColumnType type = ColumnType::Text;

    // The kind a member of the value's type is declared with.
    static constexpr ColumnType declColumnType(bool) { return ColumnType::Bool; }
    static constexpr ColumnType declColumnType(int) { return ColumnType::Int32; }
    static constexpr ColumnType declColumnType(unsigned int) { return ColumnType::UInt32; }
    static constexpr ColumnType declColumnType(i64) { return ColumnType::Int64; }
    static constexpr ColumnType declColumnType(u64) { return ColumnType::UInt64; }
    static constexpr ColumnType declColumnType(float) { return ColumnType::Float; }
    static constexpr ColumnType declColumnType(double) { return ColumnType::Double; }
    static ColumnType declColumnType(const std::string&) { return ColumnType::Text; }
    static constexpr ColumnType declColumnType(const char*) { return ColumnType::Text; }

    // The SQL type the column is created with: INTEGER, REAL or TEXT.
    static const char* sqlType(ColumnType type);
};
