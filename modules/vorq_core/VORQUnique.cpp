/*
 * Maps an account name to a lock path and takes, tests or releases the lock there; a mutex
 * serialises use of the one lock object.
 */
#include "VORQUnique.h"

#include "inner/AccountLock.h"

#include <QString>

#include <mutex>

class VORQUniquePrivate
{
public:
    static std::string lockPath(const QString& account)
    {
        const QString prefix = QStringLiteral("VORQ_");
        // Lower-casing makes "Shop1" and "SHOP1" both give "vorq_shop1", hence one lock.
        return AccountLock::path(QStringLiteral("vorq-login"), prefix, (prefix + account).toLower());
    }

    mutable std::mutex mutex;
    AccountLock lock;
};

VORQUnique* VORQUnique::Instance()
{
    static VORQUnique* instance = new VORQUnique();
    return instance;
}

VORQUnique::VORQUnique() : d(new VORQUniquePrivate) {}

// Defaulted here because unique_ptr needs the complete VORQUniquePrivate to delete it.
VORQUnique::~VORQUnique() = default;

bool VORQUnique::IsUserAlreadyLogin(const QString& account)
{
    if (account.isEmpty())
        return false;
    // Needs no mutex, since d->lock is not touched.
    return AccountLock::isHeld(VORQUniquePrivate::lockPath(account));
}

bool VORQUnique::CheckUserSingleton(const QString& account)
{
    if (account.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->lock.take(VORQUniquePrivate::lockPath(account));
}

void VORQUnique::CleanUserShareMemory()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->lock.release();
}

bool VORQUnique::IsAttached() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->lock.held();
}
