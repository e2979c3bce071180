#include "Unprivileged.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t kNobody = 65534;

void chownTree(const std::string& path)
{
    if (::lchown(path.c_str(), kNobody, kNobody) != 0)
        return;
    QDir dir(QString::fromStdString(path));
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const std::string child = path + "/" + name.toStdString();
        struct stat info;
        if (::lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            chownTree(child);
        else if (::lchown(child.c_str(), kNobody, kNobody) != 0)
            ADD_FAILURE() << child << " could not be given to nobody";
    }
}

// The copies a death test starts are told which case and statement to run.
bool inDeathTestChild()
{
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// Set before any thread runs (the test main), so that it is only replaced in place here.
const char* const kFolderVariable = "VORQ_TEST_UNPRIVILEGED_FOLDER";

} // namespace

namespace testsupport {

ChildTempFolders::ChildTempFolders()
{
    if (inDeathTestChild())
        return;
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/c-XXXXXX"));
    if (!m_dir->isValid()) {
        ADD_FAILURE() << "no folder for a child's temporary folders: " << m_dir->errorString().toStdString();
        m_dir.reset();
        return;
    }
    // The child may give itself to the unprivileged user, who makes folders here too.
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 01777);
    m_previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir->path()));
}

ChildTempFolders::~ChildTempFolders()
{
    if (m_dir)
        qputenv("TMPDIR", m_previous);
}

bool becomeUnprivileged(const std::string& folder)
{
    if (::geteuid() != 0)
        return true;
    chownTree(folder);
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

int runUnprivileged(const std::string& folder, const std::function<int(const std::string& folder)>& fn)
{
    if (::geteuid() != 0)
        return fn(folder);
    // A fork of this threaded process could not even allocate safely: the child is a
    // fresh copy, told this process's folder beside its own environment.
    if (!inDeathTestChild())
        qputenv(kFolderVariable, QByteArray::fromStdString(folder));
    const ChildTempFolders childFolders;
    int result = -1;
    const auto keepResult = [&result](int status) {
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    };
    const auto inChild = [&fn] {
        const std::string given = qgetenv(kFolderVariable).toStdString();
        return becomeUnprivileged(given) ? fn(given) : 100;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(::_exit(inChild()), keepResult, "");
    return result;
}

} // namespace testsupport
