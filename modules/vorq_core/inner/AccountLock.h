#pragma once

#include "vorq_core_export.h"

#include <QString>

#include <string>

// A lock file that says an account is in use by a live process: held with flock, so
// it ends with its holder however the holder ends. Files live in a folder of the OS
// user's own (0700) runtime folder; their names are digests, so no key reaches
// outside the folder.
class VORQ_CORE_EXPORT AccountLock
{
public:
    AccountLock() = default;
    ~AccountLock();
    AccountLock(const AccountLock&) = delete;
    AccountLock& operator=(const AccountLock&) = delete;

    // <runtime folder>/<folder>/<prefix><sha-256 of key>.lock, the folder made private
    // (FileUtils::userRuntimeFolder); "" without it.
    static std::string path(const QString& folder, const QString& prefix, const QString& key);
    // Whether any open file (this process's included) holds the lock; false for a
    // missing file.
    static bool isHeld(const std::string& path);

    // Takes the lock without waiting, releasing one held before; false when another
    // holds it or the file cannot be had.
    bool take(const std::string& path);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1; // never inherited by launched programs
};
