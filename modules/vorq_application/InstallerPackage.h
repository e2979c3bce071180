#pragma once

#include <QString>

#include <functional>

namespace vorq {

// A downloaded installer, checked before it runs: the detached signature "<package>.sig"
// beside it must verify against the publisher's public key kept in the application folder
// (the key that signed the installed build).
class InstallerPackage
{
public:
    enum Code { Ok = 0, Missing, NoSignature, NoPublisherKey, BadSignature, NotStarted };
    struct Result
    {
        Code code = Ok;
        QString text;
        bool ok() const { return code == Ok; }
    };

    static Result check(const QString& path);
    // Checks the package, makes it executable by the owner only and starts it detached
    // without arguments; a signature that fails the check is removed.
    static Result start(const QString& path);
    // start on a worker thread, for the check reads and hashes the whole package; done is
    // called on the main thread with the result.
    static void startOnWorker(const QString& path, std::function<void(const Result&)> done);
};

} // namespace vorq
