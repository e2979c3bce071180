#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <functional>
#include <string>

// Downloaded web packages put in place whole or not at all: the archive is checked
// against its published digest, unpacked into a staging folder beside the package and
// swapped in by renames, the previous package kept as the backup until the new one is
// there. The web-package updaters of the workbench and of the resource-update program
// share it.
class VORQ_BASE_EXPORT PackageFolder
{
public:
    struct Digest
    {
        std::string sha256; // lower-case hexadecimal; preferred when given
        std::string md5;    // read when there is no sha256
        u64 size = 0;       // 0: not checked
    };
    // Whether the folder holds a usable package; a package without one is accepted.
    using Check = std::function<bool(const std::string& folder)>;

    // The archive matches the digest; false for a digest with neither hash.
    static bool verify(const std::string& archive, const Digest& digest);
    // The archive unpacked into a new folder "~staging-<uuid>" of parent (zip::ZipReader's
    // rules); empty, with nothing left behind, when it is unreadable, refused or fails
    // the check.
    static std::string unpack(const std::string& archive, const std::string& parent, const Check& check = Check());
    // staging becomes target: target is renamed to backup first and the backup removed
    // once staging is in place; on failure the previous target is back and staging is
    // removed. A backup already there is an interrupted earlier swap: it is settled by
    // restore first.
    static bool swap(const std::string& staging, const std::string& target, const std::string& backup,
                     const Check& check = Check());
    // After an interrupted swap: a target that is missing or fails the check is replaced
    // by the backup; a complete target makes the backup redundant. False when a
    // leftover could not be cleared.
    static bool restore(const std::string& target, const std::string& backup, const Check& check = Check());
    // Removes the staging folders of parent that an unpack left when its process ended.
    static void removeLeftovers(const std::string& parent);
};
