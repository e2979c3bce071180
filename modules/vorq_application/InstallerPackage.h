#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vorq {

// A downloaded installer, checked before it runs: the detached signature "<package>.sig"
// beside it must verify against the publisher's public key kept in the application folder
// (the key that signed the installed build). The installer replaces that folder, so it
// must be one this user may change. A package whose signature fails is Damaged when the
// digest its header carries does not match its tree, else BadSignature (signed by another
// key, or by none).
class InstallerPackage
{
public:
    enum Code { Ok = 0, Missing, NoSignature, NoPublisherKey, BadSignature, NotStarted, FolderLocked, Damaged };
    struct Result
    {
        Code code = Ok;
        QString text;
        bool ok() const { return code == Ok; }
    };

    // Whether a downloaded installer could run here at all: NoPublisherKey, FolderLocked
    // (the application folder or its parent cannot be changed: root counts a folder
    // nobody may write as read-only too), else Ok.
    static Code installable();
    static Result check(const QString& path);
    // Checks the package, makes it executable by the owner only and starts it detached
    // with the log folder it reports into and the language its window speaks ("zh" or
    // "en"); a refused package goes with its signature.
    static Result start(const QString& path, const QString& logFolder, const QString& language);
    // start on a worker thread with the workbench's log folder and language, for the check
    // reads and hashes the whole package; done is called on the main thread with the result.
    static void startOnWorker(const QString& path, std::function<void(const Result&)> done);
    // The workbench's log folder, where the installer writes its log and its outcome
    // ("upgrade.result").
    static QString logFolder();
    // The running workbenches of the application folder but this one, which the
    // installer waits for.
    static int otherWorkbenches();
    // The file names of the folder's programs that run, one a process, this one left out.
    static QStringList programsRunning(const QString& folder);
    // On a worker: what an installer that was ended left beside the application folder
    // (its stage ".upgrade.XXXXXX", marked by the installer's stamp naming the folder),
    // unless an installer of the folder runs (it holds a lock on the folder's parent).
    // Nothing unmarked is removed, whatever its name.
    static void removeLeftStages();
};

} // namespace vorq
