// The to-do rows of waiter.db: the customers' tasks, the type tree and the
// new-feature notices.
#include "WaiterStorage.h"

#include "vorq_database/inner/TableRows.h"

#include <algorithm>

namespace waiter {

namespace {

// Task rows are found by these four columns together, listed here for updates and spelled as a
// condition in kTaskAt for lookups and deletes. The two must name the same columns.
const std::vector<std::string> kTaskKey = {"cPin", "cApp", "venderId", "createdStatus"};
const char kTaskAt[] = "cPin=? and cApp=? and venderId=? and createdStatus=?";

// The four-iterator std::equal compares lengths too, so a list never matches a longer one that
// begins with it. Order counts: the same types in another order make replaceTodoTypes write again.
bool sameTodoTypes(const std::vector<TodoTypeModel>& a, const std::vector<TodoTypeModel>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TodoTypeModel& x, const TodoTypeModel& y) {
        return x.parentIdx == y.parentIdx && x.typeIdx == y.typeIdx && x.name == y.name && x.typeCode == y.typeCode
            && x.processTemplate == y.processTemplate;
    });
}

} // namespace

std::shared_ptr<TodoTaskModel> WaiterStorage::todoTask(const std::string& venderId, const std::string& cApp,
                                                       const std::string& cPin, int createdStatus)
{
    // Values are bound in kTaskAt's order, cPin first, not in the order of the parameters;
    // swapping two strings would compile and match the wrong columns.
    return cPin.empty() ? nullptr : db::queryRow<TodoTaskModel>(*this, {}, kTaskAt, cPin, cApp, venderId, createdStatus);
}

int WaiterStorage::todoTaskCount(const std::string& todoItemStatus)
{
    if (todoItemStatus.empty())
        return 0;
    return db::countRows<TodoTaskModel>(*this, "todoID>? and todoItemStatus=? and createdStatus=?", 0,
                                        todoItemStatus, 0);
}

bool WaiterStorage::insertTodoTask(const TodoTaskModel& task)
{
    return !task.cPin.empty() && db::insertRow(*this, task);
}

bool WaiterStorage::insertTodoTasks(const std::vector<TodoTaskModel>& tasks)
{
    return !tasks.empty() && db::insertRows(*this, tasks, true);
}

bool WaiterStorage::updateTodoCreatedStatus(const TodoTaskModel& task)
{
    return !task.cPin.empty() && db::updateRow(*this, task, {}, kTaskKey);
}

bool WaiterStorage::updateTodoCountdown(const TodoTaskModel& task)
{
    return !task.cPin.empty() && db::updateRow(*this, task, {"countdown"}, kTaskKey);
}

bool WaiterStorage::updateTodoRefreshTime(const TodoTaskModel& task)
{
    return !task.cPin.empty() && db::updateRow(*this, task, {"refreshTime"}, kTaskKey);
}

bool WaiterStorage::updateTodoTasks(const std::vector<TodoTaskModel>& tasks)
{
    return !tasks.empty()
        && db::updateRows(*this, tasks, {"todoID", "todoItemStatus", "overdueStatus", "refreshTime"}, kTaskKey, true);
}

bool WaiterStorage::serverTodoTasks(std::vector<TodoTaskModel>& out)
{
    return db::queryRows(*this, out, {}, "todoID>? and createdStatus=?", "", "", "", 0, 0);
}

bool WaiterStorage::deleteTodoTask(const std::string& venderId, const std::string& cApp, const std::string& cPin,
                                   int createdStatus)
{
    return !venderId.empty() && !cPin.empty()
        && db::deleteRows<TodoTaskModel>(*this, kTaskAt, cPin, cApp, venderId, createdStatus);
}

bool WaiterStorage::deleteTodoTasks(u64 beforeTime)
{
    // Strictly older rows go: with beforeTime 1000 a refreshTime of 999 is deleted and 1000 stays.
    // Zero returns false without touching the table.
    return beforeTime != 0 && db::deleteRows<TodoTaskModel>(*this, "refreshTime<?", beforeTime);
}

bool WaiterStorage::todoTypes(int parentIdx, std::vector<TodoTypeModel>& out)
{
    return db::queryRows(*this, out, {}, "parentIdx=?", "", "order by typeIdx asc", "", parentIdx);
}

bool WaiterStorage::insertTodoTypes(const std::vector<TodoTypeModel>& types)
{
    forgetTodoTypes();
    return !types.empty() && db::insertRows(*this, types, true);
}

bool WaiterStorage::deleteAllTodoTypes()
{
    forgetTodoTypes();
    return db::deleteAllRows<TodoTypeModel>(*this);
}

// Answers from m_todoTypes and reads the table only while its read flag is unset. Two levels are
// read: the rows with parentIdx 0, then those under each root's typeIdx.
void WaiterStorage::todoTypeTree(std::vector<TodoTypeModel>& roots,
                                 std::map<int, std::vector<TodoTypeModel>>& children)
{
    if (!isOpen())
        forgetTodoTypes();
    if (!m_todoTypes.read) {
        TodoTypeTree tree;
        bool read = todoTypes(0, tree.roots);
        for (const TodoTypeModel& root : tree.roots) {
            // Roots sharing a typeIdx share one child list, queried once. The query stands left of
            // && so that it still runs after an earlier one failed.
            if (!tree.children.count(root.typeIdx))
                read = todoTypes(root.typeIdx, tree.children[root.typeIdx]) && read;
        }
        // A read that failed (a closed file answers nothing) is tried again next time.
        tree.read = read && isOpen();
        // The whole struct is replaced below, so what replaceTodoTypes remembers of its last write
        // is carried over; without it the next identical list would be written again.
        tree.written = m_todoTypes.written;
        tree.writtenTypes = std::move(m_todoTypes.writtenTypes);
        m_todoTypes = std::move(tree);
    }
    roots = m_todoTypes.roots;
    children = m_todoTypes.children;
}

bool WaiterStorage::replaceTodoTypes(const std::vector<TodoTypeModel>& types)
{
    if (isOpen() && m_todoTypes.written && sameTodoTypes(m_todoTypes.writtenTypes, types))
        return true;
    deleteAllTodoTypes();
    // The delete and the insert both reset m_todoTypes, so the write is recorded only after them.
    // An empty list leaves the table cleared, written false and the result false.
    const bool stored = insertTodoTypes(types);
    // What the file holds is read back at the next look.
    m_todoTypes.written = stored;
    if (stored)
        m_todoTypes.writtenTypes = types;
    return stored;
}

void WaiterStorage::forgetTodoTypes()
{
    m_todoTypes = TodoTypeTree();
}

std::shared_ptr<NewFeaturesModel> WaiterStorage::newFeature(u64 nfID)
{
    return nfID == 0 ? nullptr : db::queryRow<NewFeaturesModel>(*this, {}, "nfID=?", nfID);
}

bool WaiterStorage::validNewFeatures(u64 now, std::vector<NewFeaturesModel>& out)
{
    return now != 0
        && db::queryRows(*this, out, {}, "expireTimestamp>? and state=?", "", "order by timestamp desc", "", now, 0);
}

int WaiterStorage::newFeaturesCount(u64 now)
{
    // Counts states below 2, while validNewFeatures lists state 0 alone: an unexpired row of state
    // 1 is counted but not listed.
    return now == 0 ? 0 : db::countRows<NewFeaturesModel>(*this, "expireTimestamp>? and state < ?", now, 2);
}

bool WaiterStorage::updateNewFeatureDlState(const NewFeaturesModel& feature)
{
    return db::updateRow(*this, feature, {"dlState"}, {"nfID"});
}

bool WaiterStorage::updateNewFeaturesState(int state)
{
    NewFeaturesModel raised;
    raised.state = state;
    // The condition only lets a state rise: with state 1 a row at 0 becomes 1 and a row at 2 keeps
    // its value.
    return db::updateRow(*this, raised, {"state"}, "state<?", state);
}

bool WaiterStorage::removeAllNewFeatures()
{
    NewFeaturesModel removed;
    removed.removed = 1;
    return db::updateRow(*this, removed, {"removed"}, std::string());
}

} // namespace waiter
