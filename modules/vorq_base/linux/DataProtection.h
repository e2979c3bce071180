#pragma once

#include "vorq_base_export.h"

#include <string>

// Secrets kept on disk (remembered passwords, the proxy password) are bound to the OS
// user: AES-256-GCM under a random key in a 0600 file of the user's config folder,
// made on first use. The stored form is Base64 text. Thread-safe.
class VORQ_BASE_EXPORT DataProtection
{
public:
    // "" for an empty text, and when the key cannot be had (never the plain text).
    static std::string protect(const std::string& plain);
    // "" for a value that does not decrypt under this user's key: such a value is no
    // secret, whatever it holds.
    static std::string unprotect(const std::string& stored);
};
