/*
 * Checks that DataProtection seals text under a key file private to the user and opens it again,
 * and that anything not sealed with that key yields no secret. The key file lies in the
 * configuration folder, which XDG_CONFIG_HOME moves, so the last test can work on a fresh key by
 * pointing that variable at a temporary folder. The process also caches the key it last used, and
 * that test has to push the cached key out before a change to the file is noticed. Environment and
 * cache are shared by the whole process, so the variable is put back at the end.
 */
#include "CoreTestSupport.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/linux/DataProtection.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Worked out anew on each call, so the answer follows XDG_CONFIG_HOME as it stands at that moment.
// The last test keeps the result in a variable because it switches the folder away while still
// needing the old path.
std::string keyFile()
{
    return FileUtils::appConfigPath().toStdString() + "/data-protection.key";
}

} // namespace

TEST(DataProtectionTest, RoundTripUnderAPrivateKeyFile)
{
    // The two escapes are the UTF-8 bytes of one non-ASCII letter, and there is a space as well,
    // so the round trip covers more than plain ASCII.
    const std::string secret = "pa55 w\xC3\xB6rd";
    const std::string sealed = DataProtection::protect(secret);
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("pa55"), std::string::npos);
    // With AbortOnBase64DecodingErrors an illegal character makes the decoding fail. The default
    // mode would skip such characters and accept nearly anything.
    EXPECT_TRUE(bool(QByteArray::fromBase64Encoding(QByteArray::fromStdString(sealed),
                                                    QByteArray::AbortOnBase64DecodingErrors)))
        << "the stored form is Base64 text";
    EXPECT_EQ(DataProtection::unprotect(sealed), secret);
    // Sealing the same text twice gives different results, so two sealed values can't be compared
    // to learn whether the secrets are equal; they have to be opened first.
    EXPECT_NE(DataProtection::protect(secret), sealed) << "a fresh nonce each time";
    EXPECT_EQ(DataProtection::protect(""), "");
    EXPECT_EQ(DataProtection::unprotect(""), "");

    // These two checks need a protect call before them, since the key file is made on first use.
    // Mode 0600 lets the owner alone read and write it.
    EXPECT_EQ(coretest::fileMode(keyFile()), 0600u);
    EXPECT_EQ(FileUtils::fileSize(keyFile()), 32u);
}

// Whatever does not decrypt under this user's key is no secret.
TEST(DataProtectionTest, ForeignValuesAreAbsent)
{
    const std::string sealed = DataProtection::protect("secret text");
    std::string tampered = sealed;
    // The middle character becomes A, or B where it was A already, so the text differs from the
    // sealed one whatever it held.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    // Five ways to be foreign: readable text, text with characters outside Base64, a sealed value
    // with one character changed, one cut to 16 characters (12 bytes once decoded), and 60 bytes
    // in valid Base64 that were never sealed.
    for (const std::string& value :
         {std::string("secret text"), std::string("not base64 !"), tampered, sealed.substr(0, 16),
          QByteArray(60, 'x').toBase64().toStdString()}) {
        EXPECT_EQ(DataProtection::unprotect(value), "") << value;
    }
}

TEST(DataProtectionTest, OneKeyPerUserMadeOnFirstUse)
{
    coretest::TempFolder config;
    // An unset variable reads as an empty value and is later put back as an empty one, which the
    // XDG rules treat like unset.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));

    // Threads racing for the first key agree on one.
    std::vector<std::string> sealed(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Each thread writes its
    // own element of a vector that isn't resized, so the results need no lock.
    for (size_t i = 0; i < sealed.size(); ++i)
        threads.emplace_back([&sealed, i] { sealed[i] = DataProtection::protect("same"); });
    for (std::thread& t : threads)
        t.join();
    // Had a thread sealed its text with a key that lost the race, its value would not open under
    // the key that was kept.
    for (const std::string& value : sealed)
        EXPECT_EQ(DataProtection::unprotect(value), "same");

    // A broken key file is replaced; what it protected is gone.
    const std::string path = keyFile();
    // Five bytes in place of the 32 that a key file holds.
    coretest::writeFile(path, "short");
    // Going back to the earlier folder and sealing something there loads that folder's key into
    // the cache. On the return to the temporary folder the key must be read from disk again, which
    // is when the short file is met. Without the detour the cached key would still open sealed[0].
    qputenv("XDG_CONFIG_HOME", previous);
    DataProtection::protect("switch the cached key away");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    EXPECT_EQ(DataProtection::unprotect(sealed[0]), "");
    // No protect call has run in this folder since the file was broken, so the unprotect above was
    // enough to write a new key of full size, again with mode 0600.
    EXPECT_EQ(FileUtils::fileSize(path), 32u);
    EXPECT_EQ(coretest::fileMode(path), 0600u);
    const std::string fresh = DataProtection::protect("again");
    EXPECT_EQ(DataProtection::unprotect(fresh), "again");
    // The checks in this test are EXPECT, which carry on after a failure, so a failed one doesn't
    // skip this line and leave later tests in a folder that is removed when config goes out of
    // scope.
    qputenv("XDG_CONFIG_HOME", previous);
}
