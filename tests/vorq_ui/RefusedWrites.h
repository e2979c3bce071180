#pragma once

// Stores made to refuse their writes from a connection of the test's own: a trigger that
// aborts, which holds as root too, where taking the file's write permission would not.
#include "common/SqlRows.h"
#include "common/UiWorkbench.h"

#include <QDirIterator>
#include <QString>

#include <string>
#include <utility>

namespace uitest {

// The one store file of that name under the folder, by default the workbench's data
// folder; empty when none.
inline std::string storeFile(const QString& name, const QString& folder = QString())
{
    QDirIterator files(folder.isEmpty() ? testsupport::startUiWorkbench().root.path() : folder, {name}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next().toStdString() : std::string();
}

// While alive, the store refuses every insert and update of the table.
class RefusedWrites
{
public:
    RefusedWrites(std::string path, const std::string& table)
        : m_path(std::move(path))
    {
        testsupport::sqlExecOnFile(m_path, "CREATE TRIGGER refuse_insert BEFORE INSERT ON \"" + table +
                                               "\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        testsupport::sqlExecOnFile(m_path, "CREATE TRIGGER refuse_update BEFORE UPDATE ON \"" + table +
                                               "\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    ~RefusedWrites()
    {
        testsupport::sqlExecOnFile(m_path, "DROP TRIGGER IF EXISTS refuse_insert;");
        testsupport::sqlExecOnFile(m_path, "DROP TRIGGER IF EXISTS refuse_update;");
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

private:
    std::string m_path;
};

} // namespace uitest
