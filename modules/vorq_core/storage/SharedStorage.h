#pragma once

#include "CoreStore.h"
#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

// One account remembered on this computer (table "LoginAccount"). pwd is plain in
// memory; the store keeps it protected for the OS user.
struct LoginAccount
{
    std::string lowerPin;
    std::string inputPin;
    std::string avatarName;
    std::string pwd;
    int presence = 1;
    int remember = 0;
    int autoLogin = 0;
    u64 timestamp = 0;         // server-corrected milliseconds of the last save
};

// The machine-wide store "All Users/workbench.db": the remembered accounts and the
// machine-wide keys. Every account process of the computer opens it; it takes no lock
// of its own. Operations answer false, 0, "" or null on a closed store and for an
// empty key or account name.
class VORQ_CORE_EXPORT SharedStorage : public CoreStore
{
public:
    // The file in folder, under a key text made from the owner text.
    bool openDatabaseWithPath(const std::string& folder, const std::string& owner);
    bool openDatabase(const std::string& folder, const std::string& keyText);
    bool createTables() override;

    // Newest first.
    bool queryLoginAccounts(std::vector<LoginAccount>& accounts);
    std::shared_ptr<LoginAccount> queryLoginAccount(const std::string& lowerPin);
    bool insertLoginAccount(const LoginAccount& account);
    // Every column of the row of account.lowerPin.
    bool updateLoginAccount(const LoginAccount& account);
    // Every column but the avatar name: a new login keeps the account's avatar copy.
    bool updateLoginColumns(const LoginAccount& account);
    bool updateAvatarName(const LoginAccount& account);
    bool deleteLoginAccount(const std::string& lowerPin);
};
