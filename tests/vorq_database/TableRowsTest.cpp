/*
 * Checks the row operations of the db namespace against a real SQLite file by writing rows,
 * reading them back and comparing. Each fixture test begins with a freshly opened connection on
 * which Item is declared and its table created, and codes sent to that connection's error callback
 * collect in errors. Tests needing another model, a second connection or a unique index set it up
 * themselves, and a model has to be declared on a connection before its table is created or its
 * rows are touched. Failures are checked twice: by the returned answer and by what the table holds
 * afterwards.
 */
#include "DatabaseTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/Logger.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/Transaction.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

using namespace dbtest;

namespace outer {
namespace inner {
// Sits two namespaces deep so that its table name shows both qualifiers being dropped. It is
// declared as a table without columns and never created in the file.
struct Nested
{
    int a = 0;
};
} // namespace inner
} // namespace outer

namespace {

// Columns named like SQL keywords, and one column bound to no member.
struct Keyword
{
    std::string key;
    int type = 0;
    u64 order = 0;
    // No column is declared for this member, so 11 must survive a read: the row reader may write
    // just the members bound to a column.
    int untouched = 11;
};

// A column of each kind a list's rows may repeat or change from one row to the next.
struct Reading
{
    int kind = 0;
    double value = 0;
    std::string label;
    u64 stamp = 0;
};

Reading reading(int kind, double value, const std::string& label, u64 stamp)
{
    Reading row;
    row.kind = kind;
    row.value = value;
    row.label = label;
    row.stamp = stamp;
    return row;
}

// The database is a member of this class while the temporary folder and the error list live in a
// base, so the connection is destroyed first. The error callback therefore never outlives the list
// it pushes to, and the file is closed before its folder is removed.
class TableRowsTest : public ::testing::Test, public DatabaseFixture
{
protected:
    // A fatal failure here makes the test body be skipped, so the tests may use db without
    // checking that it is open.
    void SetUp() override { ASSERT_TRUE(openItems(db, "rows.db")); }

    // Reads the whole table in a fixed order so that callers can index the result. A failed query
    // is recorded but does not stop the caller, which is why the tests assert the size before they
    // index.
    std::vector<Item> all(const std::string& order = "order by kind asc")
    {
        std::vector<Item> rows;
        EXPECT_TRUE(db::queryRows(db, rows, {}, "", "", order, ""));
        return rows;
    }

    Database db;
};

} // namespace

TEST_F(TableRowsTest, InsertQueryCountAndDelete)
{
    // An empty list counts as success, having nothing to write. An empty where list, further down,
    // is refused instead.
    EXPECT_TRUE(db::insertRows(db, std::vector<Item>{}, true));
    ASSERT_TRUE(db::insertRow(db, item(1, 10, "one", "n1")));
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(2, 20, "two"), item(3, 30, "three")}, true));

    const std::vector<Item> rows = all();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[0].stamp, 10u);
    EXPECT_EQ(rows[0].name, "one");
    EXPECT_EQ(rows[0].note, "n1");
    EXPECT_EQ(rows[0].extra, -1);

    // The list starts with a row of its own to show that a query does not clear it. Values bind in
    // the order of their placeholders across the condition and the limit: kind>1 leaves 3 and 2 in
    // descending order, and limit 1 keeps "three", which lands at index 1.
    std::vector<Item> page{item(9, 9, "kept")};
    ASSERT_TRUE(db::queryRows(db, page, {}, "kind>?", "", "order by kind desc", "limit ?", 1, 1));
    ASSERT_EQ(page.size(), 2u) << "appends to the list";
    EXPECT_EQ(page[1].name, "three");

    // Finding nothing is no error for a list query, which answers true and adds no row. The single
    // row query has no such distinction: its empty result stands for both no match and failure.
    std::vector<Item> none;
    EXPECT_TRUE(db::queryRows(db, none, {}, "name=?", "", "", "", "absent"));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(db::queryRow<Item>(db, {}, "name=?", "absent"));
    // Kinds 2 and 3 both match and no order is given, so the test checks merely that a row came
    // back, not which one.
    auto first = db::queryRow<Item>(db, {}, "kind>=?", 2);
    ASSERT_TRUE(first);
    // All three rows match kind>=1; stamps 30, 20, 10 in descending order put "three" first.
    auto latest = db::queryOrderedRow<Item>(db, {}, "kind>=?", "order by stamp desc", 1);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->name, "three");

    EXPECT_EQ(db::countRows<Item>(db, ""), 3);
    // kind>1 leaves "two" and "three", and the second value removes "two".
    EXPECT_EQ(db::countRows<Item>(db, "kind>? and name<>?", 1, "two"), 1);
    EXPECT_EQ(db::countRows<Item>(db, "kind=?", 42), 0);

    EXPECT_TRUE(db::deleteRows<Item>(db, "kind=?", 1));
    EXPECT_FALSE(db::deleteRows(db, std::vector<Item>{item(2, 20, "two")}, {}, true)) << "empty where list";
    // The stamp of 0 differs from the stored 20, yet the row goes: just the listed columns are
    // compared. Of the two rows left after the first delete, "three" remains.
    EXPECT_TRUE(db::deleteRows(db, std::vector<Item>{item(2, 0, "two")}, {"kind", "name"}, true));
    EXPECT_EQ(db::countRows<Item>(db, ""), 1);
    EXPECT_TRUE(db::deleteAllRows<Item>(db));
    EXPECT_EQ(db::countRows<Item>(db, ""), 0);
    // The refused delete above is covered too: it answers false without sending a code to the
    // error callback.
    EXPECT_TRUE(errors.empty());
}

TEST_F(TableRowsTest, ClosedConnectionAndUndeclaredModelAnswerFailure)
{
    // Never opened, so each operation must answer failure by itself.
    Database closed;
    std::vector<Item> rows;
    EXPECT_FALSE(db::queryRows(closed, rows, {}, "", "", "", ""));
    EXPECT_FALSE(db::insertRow(closed, item(1, 1, "x")));
    // A count has no separate failure value: 0 can mean an empty table or a query that could not
    // run.
    EXPECT_EQ(db::countRows<Item>(closed, ""), 0);
    EXPECT_FALSE(db::executeUpdateSQL(closed, "DELETE FROM Item;"));
    EXPECT_FALSE(db::querySQL(closed, "SELECT 1;"));

    // The connection is open here, but Keyword was not declared on it, so there is no description
    // to build a statement from.
    EXPECT_FALSE(db::createTable<Keyword>(db));
    EXPECT_FALSE(db::insertRow(db, Keyword()));
    EXPECT_FALSE(db::queryRow<Keyword>(db, {}, ""));
}

TEST_F(TableRowsTest, FailingRowInsideATransactionKeepsNone)
{
    // The unique index is what makes a later row of a list fail after earlier ones were already
    // written.
    ASSERT_TRUE(db::executeUpdateSQL(db, "CREATE UNIQUE INDEX IF NOT EXISTS IDX_Item_name ON Item (name);"));
    const std::vector<Item> rows{item(1, 1, "a"), item(2, 2, "a"), item(3, 3, "c")};
    EXPECT_FALSE(db::insertRows(db, rows, true));
    EXPECT_EQ(db::countRows<Item>(db, ""), 0);
    // The count of 1 also shows that writing stops at the failure: "a" of kind 1 stays, the second
    // "a" fails, and "c" is not tried although it would fit.
    EXPECT_FALSE(db::insertRows(db, rows, false));
    EXPECT_EQ(db::countRows<Item>(db, ""), 1) << "without a transaction the rows before the failure stay";

    ASSERT_TRUE(db::insertRow(db, item(5, 5, "e")));
    // The second update collides with the first: neither stays.
    const std::vector<Item> renames{item(5, 0, "f"), item(1, 0, "f"), item(5, 0, "g")};
    EXPECT_FALSE(db::updateRows(db, renames, {"name"}, {"kind"}, true));
    // Had the first update stayed, kind 5 would be named "f" here; had writing gone on past the
    // collision, it would be "g".
    std::vector<Item> stored = all();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "a");
    EXPECT_EQ(stored[1].name, "e");

    // The same kinds with distinct names pass, so the earlier refusal came from the collision.
    // Both lists select by kind alone, which is why the delete can leave the names empty.
    EXPECT_TRUE(db::updateRows(db, std::vector<Item>{item(5, 0, "f"), item(1, 0, "b")}, {"name"}, {"kind"}, true));
    EXPECT_TRUE(db::deleteRows(db, std::vector<Item>{item(1, 0, ""), item(5, 0, "")}, {"kind"}, true));
    EXPECT_EQ(db::countRows<Item>(db, ""), 0);
}

TEST_F(TableRowsTest, FailingRowOfAListInsideAnOpenTransactionKeepsNoneOfTheList)
{
    ASSERT_TRUE(db::executeUpdateSQL(db, "CREATE UNIQUE INDEX IF NOT EXISTS IDX_Item_name ON Item (name);"));
    // Asking insertRows for a transaction while this one is open must still give all or nothing
    // for the list, without ending the outer one.
    Transaction outer(db);
    ASSERT_TRUE(outer.isActive());
    ASSERT_TRUE(db::insertRow(db, item(1, 1, "a")));
    // Its third row collides with the row before the list: the two before it go again.
    EXPECT_FALSE(db::insertRows(db, std::vector<Item>{item(2, 2, "b"), item(3, 3, "c"), item(4, 4, "a")}, true));
    // Another list has to work after the failed one, and the commit below has to succeed: both
    // need the outer transaction to have outlived the failure.
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(5, 5, "e"), item(6, 6, "f")}, true));
    ASSERT_TRUE(outer.commit());
    std::vector<std::string> names;
    for (const Item& stored : all())
        names.push_back(stored.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "e", "f"}))
        << "the transaction's other rows stay, the failed list's rows do not";
}

TEST_F(TableRowsTest, UpdatesBindSetColumnsThenWhereColumnsInDeclarationOrder)
{
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(1, 10, "a", "x"), item(2, 20, "b", "y")}, true));

    // Names in another order than the table's bind in the table's order.
    EXPECT_TRUE(db::updateRow(db, item(7, 0, "a", "changed"), {"note", "kind"}, {"name"}));
    // An empty set list writes every column, then the where columns.
    EXPECT_TRUE(db::updateRow(db, item(2, 99, "b", "whole"), {}, {"name", "kind"}));
    // Sorted by kind, "b" comes first with 2, because "a" moved from 1 to 7. The update of "b"
    // bound six values: four set columns, then kind and name for the condition, in table order
    // although the call lists name first.
    std::vector<Item> rows = all();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, 2);
    EXPECT_EQ(rows[0].stamp, 99u);
    EXPECT_EQ(rows[0].note, "whole");
    EXPECT_EQ(rows[1].kind, 7);
    EXPECT_EQ(rows[1].stamp, 10u) << "columns not set keep their values";
    EXPECT_EQ(rows[1].note, "changed");

    // Set columns from the row, then the condition's values.
    EXPECT_TRUE(db::updateRow(db, item(0, 0, "", "cond"), {"note"}, "kind=? and stamp>?", 7, u64(5)));
    // Kind 7 with stamp 10 meets kind=7 and stamp>5. The kind 0 and the empty name of the passed
    // row are not written, since note is the one set column.
    EXPECT_EQ(db::queryRow<Item>(db, {}, "kind=?", 7)->note, "cond");

    // The statement's own binder says the same.
    Table_T<Item>* table = db.tableFactory().tableByType<Item>();
    ASSERT_TRUE(table);
    auto statement = db.createStatement();
    // This text has three placeholders, stamp and note to set and kind to match. The binder must
    // get the same name lists as the text, or values and placeholders no longer pair up.
    ASSERT_TRUE(statement->prepare(table->updateSQL({"note", "stamp"}, std::vector<std::string>{"kind"})));
    ASSERT_TRUE(db::bindColumns(*statement, item(7, 77, "ignored", "bound"), table, {"note", "stamp"}, {"kind"}));
    ASSERT_TRUE(statement->executeUpdate());
    auto updated = db::queryRow<Item>(db, {}, "kind=?", 7);
    EXPECT_EQ(updated->stamp, 77u);
    EXPECT_EQ(updated->note, "bound");
    // The passed name "ignored" is in neither list, so the stored "a" stays.
    EXPECT_EQ(updated->name, "a");
    // One set column and one key column make two values for a statement that still has three
    // placeholders.
    EXPECT_FALSE(db::bindColumns(*statement, Item(), table, {"note"}, {"kind"})) << "count differs";

    // Key names that match no column update nothing.
    EXPECT_FALSE(db::updateRow(db, item(1, 1, "z"), {"name"}, {"nosuch"}));
    EXPECT_FALSE(db::deleteRows(db, std::vector<Item>{item(7, 0, "")}, {"nosuch"}, true));
    EXPECT_EQ(db::countRows<Item>(db, "name=?", "z"), 0);
    EXPECT_EQ(db::countRows<Item>(db, ""), 2);
}

// A key list with one name spelt unlike its column ("Name" for "name") would be
// narrowed to the rest and touch every row of that kind: it is refused instead.
TEST_F(TableRowsTest, AKeyListWithAnUnknownColumnIsRefusedAndTouchesNoRow)
{
    // Two rows share kind 1, so a key cut down to kind alone would show up as a second changed or
    // deleted row.
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(1, 1, "a"), item(1, 2, "b"), item(2, 3, "c")}, true));
    const std::vector<std::string> key{"kind", "Name"};
    EXPECT_FALSE(db::updateRow(db, item(1, 9, "a", "changed"), {"note"}, key));
    EXPECT_FALSE(db::updateRows(db, std::vector<Item>{item(1, 9, "a", "changed")}, {"note"}, key, true));
    EXPECT_FALSE(db::deleteRows(db, std::vector<Item>{item(1, 0, "a")}, key, true));
    Table_T<Item>* table = db.tableFactory().tableByType<Item>();
    ASSERT_TRUE(table);
    auto statement = db.createStatement();
    // Written by hand with a placeholder for each listed name, because updateSQL answers this key
    // with a condition that matches nothing. SQLite ignores case in column names, so the refusal
    // has to come from the comparison with the declared names.
    ASSERT_TRUE(statement->prepare("UPDATE Item SET note=? WHERE kind=? AND name=?;"));
    EXPECT_FALSE(db::bindColumns(*statement, item(1, 9, "a", "changed"), table, {"note"}, key));
    // The texts themselves select nothing.
    EXPECT_NE(table->updateSQL({"note"}, key).find("WHERE 0;"), std::string::npos);
    EXPECT_NE(table->deleteSQL(key).find("WHERE 0;"), std::string::npos);

    // Three rows with empty notes prove both halves: nothing was deleted and nothing was updated.
    const std::vector<Item> rows = all();
    ASSERT_EQ(rows.size(), 3u);
    for (const Item& row : rows)
        EXPECT_EQ(row.note, "") << row.name;
}

// The texts the row operations run, word for word: stored files and the statement
// cache (one entry per text) rely on them staying the same.
TEST_F(TableRowsTest, StatementTextsOfTheTable)
{
    Table_T<Item>* table = db.tableFactory().tableByType<Item>();
    ASSERT_TRUE(table);
    using Names = std::vector<std::string>;
    // The cases fix some easily confused rules. An unknown name in a set list is dropped, but in a
    // key list it turns the condition into WHERE 0. A condition given as an empty string means the
    // whole table, for updates and deletes alike. An empty key list means the whole table for an
    // update, yet WHERE 0 for a delete. Names passed as lists are written in declaration order,
    // while a select keeps the order it was given.
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {table->insertSQL(), "INSERT INTO \"Item\" (\"kind\",\"stamp\",\"name\",\"note\") VALUES (?,?,?,?);"},
        {table->selectSQL({}, "", "", "", ""), "SELECT \"kind\",\"stamp\",\"name\",\"note\" FROM \"Item\";"},
        {table->selectSQL({"name", "count(*)"}, "kind=?", "group by name", "order by name", "limit 2"),
         "SELECT \"name\",count(*) FROM \"Item\" WHERE kind=? group by name order by name limit 2;"},
        {table->selectSQL({}, "", "", "", "limit 1"), "SELECT \"kind\",\"stamp\",\"name\",\"note\" FROM \"Item\" limit 1;"},
        {table->selectCountSQL(""), "SELECT count(*) FROM \"Item\";"},
        {table->selectCountSQL("kind=?"), "SELECT count(*) FROM \"Item\" WHERE kind=?;"},
        {table->updateSQL(Names{}, Names{}), "UPDATE \"Item\" SET \"kind\"=?,\"stamp\"=?,\"name\"=?,\"note\"=?;"},
        {table->updateSQL(Names{"note", "kind", "nosuch"}, Names{"name", "stamp"}),
         "UPDATE \"Item\" SET \"kind\"=?,\"note\"=? WHERE \"stamp\"=? AND \"name\"=?;"},
        {table->updateSQL(Names{"note"}, Names{"kind", "Name"}), "UPDATE \"Item\" SET \"note\"=? WHERE 0;"},
        {table->updateSQL(Names{"note"}, std::string("kind>?")), "UPDATE \"Item\" SET \"note\"=? WHERE kind>?;"},
        {table->updateSQL(Names{"note"}, std::string()), "UPDATE \"Item\" SET \"note\"=?;"},
        {table->deleteSQL(std::string()), "DELETE FROM \"Item\";"},
        {table->deleteSQL(std::string("rowid=?")), "DELETE FROM \"Item\" WHERE rowid=?;"},
        {table->deleteSQL(Names{"name", "kind"}), "DELETE FROM \"Item\" WHERE \"kind\"=? AND \"name\"=?;"},
        {table->deleteSQL(Names{"kind", "nosuch"}), "DELETE FROM \"Item\" WHERE 0;"},
        {table->deleteSQL(Names{}), "DELETE FROM \"Item\" WHERE 0;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// Many texts bound as one value come back from json_each exactly as they were, those
// with quotes, backslashes, control characters, other scripts and bytes that are no
// UTF-8 included.
TEST_F(TableRowsTest, ListedTextsMatchEveryTextAsWritten)
{
    // Texts holding a NUL are built with an explicit length, since a plain literal would end at
    // the first one. The text of a backslash followed by u0041 must come back as those six
    // characters, not as the letter A. Later lines pick entries by index, so new ones belong at
    // the end.
    const std::vector<std::string> texts{"plain", "with \"quotes\"", "back\\slash\\", "tab\tline\nend\r",
                                         "\x01\x1f\x7f", "消息-ü", "", "a,b]", "\b\f\x1b", "\xc3(\xff\xfe",
                                         "\\u0041", "\xf0\x9f\x98\x80", std::string("nul\0inside", 10),
                                         std::string("\0", 1), std::string("\0\0two\0", 6), std::string("end\0", 4)};
    // One value is bound however many texts the list has, so the statement text does not grow with
    // the list.
    auto rs = db::querySQL(db, std::string("SELECT value FROM ") + db::kListedTexts + ";", db::listedTexts(texts));
    ASSERT_TRUE(rs);
    std::vector<std::string> read;
    while (rs->moveToNext())
        read.push_back(rs->optString(0));
    // The loop ends the same way on the last row and on a failure, so the error state has to be
    // asked for separately.
    EXPECT_FALSE(rs->hasError());
    EXPECT_EQ(read, texts);
    EXPECT_EQ(db::listedTexts({}), "[]");

    // The kind is the index in texts, so ordering by kind returns the matches in list order.
    std::vector<Item> rows;
    for (size_t i = 0; i < texts.size(); ++i)
        rows.push_back(item(int(i), i, texts[i]));
    ASSERT_TRUE(db::insertRows(db, rows, true));
    std::vector<Item> found;
    // Six texts are asked for and five have a row; "missing" simply adds nothing.
    ASSERT_TRUE(db::queryRows(db, found, {}, std::string("name in ") + db::kListedTexts, "", "order by kind", "",
                              db::listedTexts({texts[1], texts[2], texts[4], texts[5], texts[13], "missing"})));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].name, texts[1]);
    EXPECT_EQ(found[1].name, texts[2]);
    EXPECT_EQ(found[2].name, texts[4]);
    EXPECT_EQ(found[3].name, texts[5]);
    EXPECT_EQ(found[4].name, texts[13]);

    // A text holding a NUL finds its own row, never the row of its part before the NUL.
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(90, 90, "victim"), item(91, 91, std::string("victim\0x", 8))},
                               true));
    for (const std::vector<std::string>& listed :
         {std::vector<std::string>{std::string("victim\0x", 8), texts[0]},
          std::vector<std::string>{std::string("victim\0", 7), std::string("victim\0x", 8), texts[0]}}) {
        // Queries append, so the rows of the pass before have to go first.
        found.clear();
        ASSERT_TRUE(db::queryRows(db, found, {}, std::string("name in ") + db::kListedTexts, "", "order by kind", "",
                                  db::listedTexts(listed)));
        // The second list also holds the seven bytes of "victim" with a closing NUL, which no row
        // has. Cutting it at the NUL would find the row of kind 90 and make three.
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].name, texts[0]);
        EXPECT_EQ(found[1].name, std::string("victim\0x", 8));
    }
}

TEST_F(TableRowsTest, PlaceholderCountMismatchRunsNothingAndReports)
{
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(1, 1, "a"), item(2, 2, "b")}, true));
    // Leaves the list holding just the codes of the calls below, so it can be compared as a whole.
    errors.clear();
    EXPECT_EQ(db::countRows<Item>(db, "kind=? and name=?", 1), 0);
    EXPECT_FALSE(db::queryRow<Item>(db, {}, "kind=? and name=?", 1));
    // Too few values is refused as well as too many in the next call. SQLite itself would treat an
    // unbound placeholder as NULL and run the statement.
    EXPECT_FALSE(db::deleteRows<Item>(db, "kind=?"));
    EXPECT_FALSE(db::deleteRows<Item>(db, "kind=?", 1, 2));
    EXPECT_FALSE(db::executeUpdateSQL(db, "DELETE FROM Item WHERE kind=?;"));
    EXPECT_FALSE(db::updateRow(db, item(5, 5, "c"), {"kind"}, "name=? or name=?", "a"));
    EXPECT_FALSE(db::querySQL(db, "SELECT * FROM Item WHERE kind=?;", 1, 2));
    // Seven calls, one code each: a mismatch is reported once, even by operations whose answer
    // looks harmless, such as a count of 0.
    EXPECT_EQ(errors, std::vector<int>(7, SQLITE_RANGE));
    EXPECT_EQ(db::countRows<Item>(db, ""), 2);
    // The refused update would have set kind 5 on row "a".
    EXPECT_EQ(db::countRows<Item>(db, "kind=?", 5), 0);
}

TEST_F(TableRowsTest, UndeclaredResultColumnsAreSkippedAndMissingOnesKeepDefaults)
{
    ASSERT_TRUE(db::insertRow(db, item(2, 20, "two", "note")));
    // Result columns are matched by name with the declared ones. Here name fits; kind10 carries 20
    // but is not kind, and extra names a member that was never declared as a column, so both stay
    // at -1.
    auto rs = db::querySQL(db, "SELECT 'zz' AS other, name, kind*10 AS kind10, 5 AS extra FROM Item WHERE kind=?;", 2);
    ASSERT_TRUE(rs && rs->moveToNext());
    Item row;
    ASSERT_TRUE(db::readRow(rs, row, db.tableFactory().tableByType<Item>()));
    EXPECT_EQ(row.name, "two");
    EXPECT_EQ(row.kind, -1);
    EXPECT_EQ(row.extra, -1);
    EXPECT_EQ(row.note, "");

    std::vector<Item> rows;
    // An expression may stand in the column list and reaches the statement as written; its value
    // has no column to go to and is skipped.
    ASSERT_TRUE(db::queryRows(db, rows, {"name", "count(*) AS total"}, "", "group by name", "", ""));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "two");
    EXPECT_EQ(rows[0].kind, -1) << "a column left out keeps the model's default";
    EXPECT_EQ(rows[0].stamp, 0u);
}

TEST_F(TableRowsTest, UnsignedSixtyFourBitRoundTrip)
{
    // The values lie on both sides of the signed limit: 2^63-1 is the largest that fits a signed
    // 64-bit integer, 2^63 and 2^64-1 do not.
    const std::vector<u64> stamps{0, 1, (u64(1) << 63) - 1, u64(1) << 63, ~u64(0)};
    for (u64 stamp : stamps)
        ASSERT_TRUE(db::insertRow(db, item(int(stamp & 7), stamp, std::to_string(stamp))));
    for (u64 stamp : stamps) {
        // Kinds repeat here (0, 1, 7, 0, 7), so the stamp is the key. The bound value must take
        // the same conversion as the stored one, or the upper two would not be found.
        auto row = db::queryRow<Item>(db, {}, "stamp=?", stamp);
        ASSERT_TRUE(row) << stamp;
        EXPECT_EQ(row->stamp, stamp);
        EXPECT_EQ(row->name, std::to_string(stamp));
    }
    auto rs = db::querySQL(db, "SELECT stamp FROM Item WHERE name=?;", std::to_string(~u64(0)));
    ASSERT_TRUE(rs && rs->moveToNext());
    EXPECT_EQ(rs->optUInt64(0), ~u64(0));
    // Equality survives this storage, but order does not: in SQL, a stamp of 2^63 or more compares
    // as a negative number.
    EXPECT_EQ(rs->optInt64(0), -1) << "stored through its signed bits";
}

TEST_F(TableRowsTest, OlderFileGainsAnAddedColumn)
{
    const std::string file = path("older.db");
    {
        // The inner scope destroys this connection before the next one opens the same file.
        Database older;
        ASSERT_EQ(older.open(file, "", 1, false), DatabaseOpened);
        ASSERT_TRUE(older.build(1, [&older] {
            older.tableFactory().addTable<Item>().addColumn("kind", &Item::kind).addColumn("name", &Item::name);
            return db::createTable<Item>(older);
        }));
        // Just kind and name are declared on this connection, so the stamp 5 and the note "lost"
        // are not stored anywhere.
        ASSERT_TRUE(db::insertRow(older, item(1, 5, "old", "lost")));
    }
    Database newer;
    ASSERT_EQ(newer.open(file, "", 2, false), DatabaseOpened);
    // Starts false and is set inside the callback, so a build that succeeded without running the
    // callback would be noticed.
    bool added = false;
    ASSERT_TRUE(newer.build(2, [&] {
        declareItem(newer);
        // Creating a table that exists already succeeds and keeps its rows, and adding note a
        // second time succeeds too, so the same steps can run over a file that has some of the
        // columns.
        added = db::createTable<Item>(newer) && db::addField<Item>(newer, "stamp") &&
                db::addField<Item>(newer, "note") && db::addField<Item>(newer, "note");
        return added;
    }));
    EXPECT_TRUE(added);
    EXPECT_FALSE(db::addField<Item>(newer, "undeclared"));
    auto old = db::queryRow<Item>(newer, {}, "name=?", "old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->kind, 1);
    // A row older than the column reads as 0, and as an empty text for note.
    EXPECT_EQ(old->stamp, 0u);
    EXPECT_EQ(old->note, "");
    ASSERT_TRUE(db::insertRow(newer, item(2, 6, "new", "kept")));
    EXPECT_EQ(db::queryRow<Item>(newer, {}, "name=?", "new")->note, "kept");
}

TEST_F(TableRowsTest, DeclarationsAreOncePerConnection)
{
    QTemporaryDir logDir;
    // Has to come before the calls whose warnings are counted below. The fixture declared Item
    // earlier, so that declaration is not in this log.
    Logger::initLogger(logDir.path().toStdString(), "log.log", log4cplus::WARN_LOG_LEVEL);

    // The registered description stays; a second one is seen by no operation.
    db.tableFactory().addTable<Item>().addColumn("kind", &Item::kind);
    // Still the four columns of the fixture's declaration, not the single one declared just above.
    EXPECT_EQ(db.tableFactory().tableByType<Item>()->columns().size(), 4u);
    ASSERT_TRUE(db::insertRow(db, item(1, 2, "three", "four")));

    // A repeated column name keeps the first member and one column.
    Database other;
    ASSERT_EQ(other.open(path("other.db"), "", 1, false), DatabaseOpened);
    Table_T<Item>& table = other.tableFactory().addTable<Item>().addColumn("name", &Item::name).addColumn("name", &Item::note);
    EXPECT_EQ(table.columns().size(), 1u);
    ASSERT_TRUE(db::createTable<Item>(other));
    ASSERT_TRUE(db::insertRow(other, item(1, 2, "first", "second")));
    auto row = db::queryRow<Item>(other, {}, "");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "first");
    // Had the second member replaced the first, "second" would have been stored and read back into
    // note.
    EXPECT_EQ(row->note, "");
    EXPECT_EQ(db::countRows<Item>(db, ""), 1) << "the two connections hold their own descriptions";

    // The lookup also writes the "Not Found Table" line counted below.
    EXPECT_FALSE(other.tableFactory().tableByType<Keyword>());

    const std::string log = testsupport::readFile(logDir.path().toStdString() + "/log.log");
    // A count of exactly one shows that declaring Item on the other connection was not taken for a
    // duplicate. The searched texts must match the logged ones letter for letter, "propery"
    // included.
    EXPECT_EQ(testsupport::countOf(log, "Duplicate Table Model Item"), 1);
    EXPECT_EQ(testsupport::countOf(log, "sql table Item, add duplicate propery name"), 1);
    EXPECT_EQ(testsupport::countOf(log, "Not Found Table Keyword"), 1);
}

TEST_F(TableRowsTest, TableNamesDropTheNamespace)
{
    EXPECT_EQ(db.tableFactory().addTable<outer::inner::Nested>().name(), "Nested");
    EXPECT_EQ(db.tableFactory().addTable<Keyword>().name(), "Keyword");
    // Lookup goes by type, so the shortened name does not get in its way.
    EXPECT_TRUE(db.tableFactory().tableByType<outer::inner::Nested>());
}

TEST_F(TableRowsTest, QuotedIdentifiersAndMemberlessColumns)
{
    db.tableFactory()
        .addTable<Keyword>()
        .addColumn("key", &Keyword::key)
        .addColumn("type", &Keyword::type)
        .addColumn("order", &Keyword::order)
        .addColumn<int>("ghost", nullptr);
    ASSERT_TRUE(db::createTable<Keyword>(db));
    Keyword row;
    row.key = "k";
    row.type = 3;
    row.order = 4;
    ASSERT_TRUE(db::insertRow(db, row));
    ASSERT_TRUE(db::updateRow(db, row, {"order"}, {"key", "type"}));
    // A condition goes into the statement as written, so the caller quotes such names; the
    // generated parts quote theirs themselves.
    auto read = db::queryRow<Keyword>(db, {}, "\"key\"=?", "k");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, 3);
    EXPECT_EQ(read->order, 4u);
    EXPECT_EQ(read->untouched, 11);
    // No member receives this column, so it has to be read from the result set directly.
    auto ghost = db::querySQL(db, "SELECT ghost FROM Keyword;");
    ASSERT_TRUE(ghost && ghost->moveToNext());
    EXPECT_EQ(ghost->optInt32(0), 0) << "a memberless column binds its zero";
    EXPECT_TRUE(db::deleteRows(db, std::vector<Keyword>{row}, {"key"}, false));
    EXPECT_EQ(db::countRows<Keyword>(db, ""), 0);
}

// Rows of a list bind only what differs from the row before; each row must still be
// stored with its own values, whichever way the list is written.
TEST_F(TableRowsTest, EveryRowOfAListKeepsItsOwnValuesWhereItRepeatsTheRowBefore)
{
    db.tableFactory()
        .addTable<Reading>()
        .addColumn("kind", &Reading::kind)
        .addColumn("value", &Reading::value)
        .addColumn("label", &Reading::label)
        .addColumn("stamp", &Reading::stamp);
    ASSERT_TRUE(db::createTable<Reading>(db));
    // One column changes at a time, a row repeats the one before, texts go to empty
    // and back.
    const std::vector<Reading> rows{reading(1, 0.5, "", 0),  reading(1, 0.5, "a", 0), reading(2, 0.5, "a", 7),
                                    reading(2, 0.5, "a", 7), reading(2, 2.5, "", 7),  reading(0, 2.5, "b", 0),
                                    reading(0, 2.5, "b", 1)};
    const struct
    {
        const char* way;
        std::function<bool()> write;
    } ways[] = {
        {"in a transaction of its own", [&] { return db::insertRows(db, rows, true); }},
        {"without a transaction", [&] { return db::insertRows(db, rows, false); }},
        {"inside an open transaction",
         [&] {
             // The commit is reached just when the list was written; otherwise the transaction
             // leaves scope uncommitted.
             Transaction outer(db);
             return db::insertRows(db, rows, true) && outer.commit();
         }},
        {"as updates by key",
         [&] {
             // A seed row per list row, found by its index in the stamp column.
             std::vector<Reading> seeds;
             // The seeds hold values that none of the rows has, so a row the update missed cannot
             // pass for a written one.
             for (u64 stamp = 0; stamp < rows.size(); ++stamp)
                 seeds.push_back(reading(-1, -1, "seed", stamp));
             std::vector<Reading> keyed = rows;
             // The original stamps repeat (0, 0, 7, 7, 7, 0, 1) and could not pick out one row.
             // With the index as key, rows 2 and 3 differ in the key alone: it must be bound anew
             // although the set columns stay the same.
             for (size_t i = 0; i < keyed.size(); ++i)
                 keyed[i].stamp = i;
             return db::insertRows(db, seeds, true) &&
                 db::updateRows(db, keyed, {"kind", "value", "label"}, {"stamp"}, true);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Each way starts from an empty table, so its rows cannot be mistaken for those of the way
        // before.
        ASSERT_TRUE(db::deleteAllRows<Reading>(db));
        ASSERT_TRUE(way.write());
        std::vector<Reading> stored;
        // Rows repeat and no column is unique, so insertion order is what pairs stored rows with
        // the list.
        ASSERT_TRUE(db::queryRows(db, stored, {}, "", "", "order by rowid", ""));
        ASSERT_EQ(stored.size(), rows.size());
        // Must stay the same text as the name in the table above, as it decides which stamp is
        // expected.
        const bool updated = std::string(way.way) == "as updates by key";
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(stored[i].kind, rows[i].kind) << "row " << i;
            // Exact comparison works because 0.5 and 2.5 have exact binary forms.
            EXPECT_EQ(stored[i].value, rows[i].value) << "row " << i;
            // Row 4 goes from "a" to an empty text. If an empty text were skipped as nothing to
            // bind, "a" would be stored again.
            EXPECT_EQ(stored[i].label, rows[i].label) << "row " << i;
            EXPECT_EQ(stored[i].stamp, updated ? u64(i) : rows[i].stamp) << "row " << i;
        }
    }
}
