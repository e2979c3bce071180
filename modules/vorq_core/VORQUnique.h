#pragma once

#include "vorq_core_export.h"

#include <memory>

class QString;
class VORQUniquePrivate;

// Keeps one account from being logged in twice on this computer: the process that
// logged an account in holds a lock named after the account (in any letter case).
// The lock ends with its holder, so a crashed process never locks the account out.
// Called from the main thread.
class VORQ_CORE_EXPORT VORQUnique
{
public:
    // The process's one object, never destroyed.
    static VORQUnique* Instance();

    VORQUnique();
    ~VORQUnique();
    VORQUnique(const VORQUnique&) = delete;
    VORQUnique& operator=(const VORQUnique&) = delete;

    // Whether a process (this one included) holds the account; false for "".
    bool IsUserAlreadyLogin(const QString& account);
    // Takes the account for this process, releasing one taken before; false when
    // another holds it, and for "".
    bool CheckUserSingleton(const QString& account);
    void CleanUserShareMemory();
    bool IsAttached() const;

private:
    std::unique_ptr<VORQUniquePrivate> d;
};
