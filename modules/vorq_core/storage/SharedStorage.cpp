/*
 * Keeps the remembered login accounts in a shared file and converts their passwords at its border.
 * Writes that include the password go through sealed, and both queries pass their rows through
 * unseal, so callers work with plain text while the table holds the protected form. A new method
 * that reads or writes pwd has to do the same. Opening follows the route of the other stores,
 * through CoreStore and back into createTables.
 */
#include "SharedStorage.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/linux/DataProtection.h"
#include "vorq_database/inner/TableRows.h"

namespace {

// DataStorage uses the same file name; only the folder keeps the two stores apart.
const char kSharedFileName[] = "workbench.db";
const int kSharedSchemaVersion = 2;

// The stored form of a row: the password protected for this OS user. A password that
// cannot be protected is not stored at all.
LoginAccount sealed(const LoginAccount& account)
{
    // Works on a copy, so the caller's account keeps its plain password.
    LoginAccount row = account;
    row.pwd = DataProtection::protect(account.pwd);
    // An empty result for a non-empty password means the protection failed. An account without a
    // password passes quietly.
    if (row.pwd.empty() && !account.pwd.empty())
        LOG_WARN("remembered password not stored: it cannot be protected");
    return row;
}

// A stored password that does not unprotect reads as none.
void unseal(LoginAccount& row)
{
    row.pwd = DataProtection::unprotect(row.pwd);
}

} // namespace

bool SharedStorage::openDatabaseWithPath(const std::string& folder, const std::string& owner)
{
    return openInFolder(folder, kSharedFileName, TextUtils::hashString(owner), 2, true, kSharedSchemaVersion);
}

bool SharedStorage::openDatabase(const std::string& folder, const std::string& keyText)
{
    return openFile(folder, kSharedFileName, keyText, 2, true, kSharedSchemaVersion);
}

bool SharedStorage::createTables()
{
    if (!m_tablesDeclared) {
        tableFactory()
            .addTable<LoginAccount>()
            .addColumn("inputPin", &LoginAccount::inputPin)
            .addColumn("lowerPin", &LoginAccount::lowerPin)
            .addColumn("avatarName", &LoginAccount::avatarName)
            .addColumn("pwd", &LoginAccount::pwd)
            .addColumn("presence", &LoginAccount::presence)
            .addColumn("remember", &LoginAccount::remember)
            .addColumn("autoLogin", &LoginAccount::autoLogin)
            .addColumn("timestamp", &LoginAccount::timestamp);
        m_tablesDeclared = true;
    }
    if (!isOpen() || !db::createTable<LoginAccount>(*this))
        return false;
    // The index serves the lookups by lowerPin; its answer is not checked, as the table works
    // without it.
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_LA_lowerPin ON LoginAccount (lowerPin);");
    return true;
}

bool SharedStorage::queryLoginAccounts(std::vector<LoginAccount>& accounts)
{
    if (!isOpen())
        return false;
    // Entries the caller already had must not be unsealed: a plain password would not unprotect
    // and would be lost. With 2 entries before and 3 rows appended, only indexes 2 to 4 are
    // converted.
    const size_t first = accounts.size();
    if (!db::queryRows(*this, accounts, {}, "", "", " order by timestamp desc", ""))
        return false;
    for (size_t i = first; i < accounts.size(); ++i)
        unseal(accounts[i]);
    return true;
}

std::shared_ptr<LoginAccount> SharedStorage::queryLoginAccount(const std::string& lowerPin)
{
    if (!isOpen() || lowerPin.empty())
        return nullptr;
    // The name is compared as given; this class does not change its case.
    auto row = db::queryRow<LoginAccount>(*this, {}, "lowerPin=?", lowerPin);
    if (row)
        unseal(*row);
    return row;
}

bool SharedStorage::insertLoginAccount(const LoginAccount& account)
{
    if (!isOpen() || account.lowerPin.empty())
        return false;
    return db::insertRow(*this, sealed(account));
}

bool SharedStorage::updateLoginAccount(const LoginAccount& account)
{
    if (!isOpen() || account.lowerPin.empty())
        return false;
    // The empty list stands for all columns, so an empty avatarName replaces the stored one. A
    // password that cannot be protected likewise leaves the stored pwd empty.
    return db::updateRow(*this, sealed(account), {}, {"lowerPin"});
}

bool SharedStorage::updateLoginColumns(const LoginAccount& account)
{
    if (!isOpen() || account.lowerPin.empty())
        return false;
    return db::updateRow(*this, sealed(account),
                         {"inputPin", "pwd", "presence", "remember", "autoLogin", "timestamp"},
                         {"lowerPin"});
}

bool SharedStorage::updateAvatarName(const LoginAccount& account)
{
    if (!isOpen() || account.lowerPin.empty())
        return false;
    // The account goes in unsealed because avatarName is the only column written. Adding pwd to
    // this list would put the plain password into the file.
    return db::updateRow(*this, account, {"avatarName"}, {"lowerPin"});
}

bool SharedStorage::deleteLoginAccount(const std::string& lowerPin)
{
    if (!isOpen() || lowerPin.empty())
        return false;
    // Removes the whole row, the remembered password and avatar name included.
    return db::deleteRows<LoginAccount>(*this, "lowerPin == ?", lowerPin);
}
