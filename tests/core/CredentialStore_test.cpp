/*
 * Checks the encrypted credential file from both sides: through the values a CredentialStore
 * returns, and through the raw bytes, permissions and file names it leaves in a temporary folder.
 * Where persistence matters, one store writes in an inner scope and a later one opens the same
 * folder, so what it finds has come from disk. The third constructor argument is the machine id,
 * and passing another string there stands for another device. Failure cases damage the files
 * between the two stores, and the older format is built by hand with libsodium.
 */
#include "core/CredentialStore.h"

#include "core/Log.h"
#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quadlo::core {
namespace {

using testing::CountFilesStartingWith;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Held as std::string so that suffixes such as ".corrupt-" and ".tmp" can be appended to get the
// names of neighbouring files.
const std::string Credentials(CredentialStore::FileName);
const std::string DeviceKey(CredentialStore::DeviceKeyFileName);

TEST(CredentialStore, ValuesAreEncryptedAndReadBackOnTheSameDevice)
{
    TempFolder folder;
    {
        CredentialStore store(folder.Path(), {}, "machine-a");
        store.Set("sec", "secret-value-0123456789");
        store.Set("tok", "token-value");
    }
    // Searching for the first part of each value is enough: had "secret-value-0123456789" been
    // written plainly, "secret-value" would be found in it.
    std::string bytes = ReadBytes(folder / Credentials);
    EXPECT_EQ(bytes.find("secret-value"), std::string::npos);
    EXPECT_EQ(bytes.find("token-value"), std::string::npos);
    // Masking with perms::all leaves the nine read, write and execute bits, so the comparison
    // demands exactly 0600.
    EXPECT_EQ(std::filesystem::status(folder / Credentials).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    CredentialStore reopened(folder.Path(), {}, "machine-a");
    EXPECT_EQ(reopened.Find("sec"), "secret-value-0123456789");
    EXPECT_EQ(reopened.Find("tok"), "token-value");
    EXPECT_EQ(reopened.Find("other"), std::nullopt);
}

TEST(CredentialStore, AFileThatCannotBeOpenedIsKeptAsideWithTheReasonAndStartsEmpty)
{
    // The first store of each case uses "machine-a"; damage runs after it is gone, and machineId
    // is what the second store is opened with.
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures; they can still use
        // Credentials and DeviceKey because those live at namespace scope.
        void (*damage)(const std::filesystem::path& folder);
        const char* machineId;
        const char* reason; // in the log line
    };
    // Each row expects its own reason text, so the store has to tell the causes apart. The
    // replaced key is again 32 bytes long, which makes its content wrong but not its size.
    const Case cases[] = {
        {"a new system installation", [](const std::filesystem::path&) {}, "machine-b", "machine id changed"},
        {"the device key lost",
         [](const std::filesystem::path& folder) { std::filesystem::remove(folder / DeviceKey); }, "machine-a",
         "device key"},
        {"the device key replaced",
         [](const std::filesystem::path& folder) { WriteBytes(folder / DeviceKey, std::string(32, 'k')); }, "machine-a",
         "not the one it was written with"},
        {"one byte flipped",
         [](const std::filesystem::path& folder) {
             std::string bytes = ReadBytes(folder / Credentials);
             // XOR with 1 changes the byte whatever it was, while the length and the leading bytes
             // stay as written.
             bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
             WriteBytes(folder / Credentials, bytes);
         },
         "machine-a", "damaged"},
        {"cut short",
         [](const std::filesystem::path& folder) {
             // Thirty bytes still include the four-byte format mark, so the file is recognised but
             // ends too early.
             WriteBytes(folder / Credentials, ReadBytes(folder / Credentials).substr(0, 30));
         },
         "machine-a", "cut short"},
        {"not ours", [](const std::filesystem::path& folder) { WriteBytes(folder / Credentials, "{\"sec\":\"x\"}"); },
         "machine-a", "not a credential file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        {
            CredentialStore store(folder.Path(), {}, "machine-a");
            store.Set("sec", "secret-value");
        }
        c.damage(folder.Path());
        // The mutex and the list are declared before the capture whose callback refers to them, so
        // they are destroyed after it.
        std::mutex mutex;
        std::vector<std::string> errors;
        log::Capture capture([&](log::Level level, const std::string& line) {
            std::scoped_lock lock(mutex);
            if (level == log::Level::Error)
                errors.push_back(line);
            // Checked on lines of every level, so the explanation of a failure cannot carry the
            // secret either.
            EXPECT_EQ(line.find("secret-value"), std::string::npos);
        });

        CredentialStore store(folder.Path(), {}, c.machineId);
        EXPECT_EQ(store.Find("sec"), std::nullopt);
        // One failure gives one error line, even though the store was both opened and asked for a
        // value. ASSERT is needed because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_EQ(CountFilesStartingWith(folder.Path(), Credentials + ".corrupt-"), 1);

        // A file set aside must not block later writes: the new value is saved, and a third store
        // with the same machine id reads it.
        store.Set("sec", "new-secret");
        EXPECT_EQ(CredentialStore(folder.Path(), {}, c.machineId).Find("sec"), "new-secret");
    }
}

TEST(CredentialStore, TheDeviceKeyIsTheOwnersAloneAndARenamedHostStillOpensTheFile)
{
    TempFolder folder;
    // A system without machine id, where nothing but the device key binds the file.
    const std::vector<std::filesystem::path> noMachineId = {folder / "no-machine-id"};
    {
        // The listed file does not exist, so MachineId returns an empty string.
        CredentialStore store(folder.Path(), {}, CredentialStore::MachineId(noMachineId));
        store.Set("sec", "secret-value");
    }
    EXPECT_EQ(ReadBytes(folder / DeviceKey).size(), 32u);
    EXPECT_EQ(std::filesystem::status(folder / DeviceKey).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The same device under another host name, in a child with its own host name.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char renamed[] = "renamed-host";
        // A new UTS namespace confines the new name to the child, but creating one needs
        // privileges. Exit code 77 reports that this was refused, apart from 0 and 1, which tell
        // whether the secret was read. The length leaves out the terminating zero: 13 - 1 = 12.
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(renamed, sizeof renamed - 1) != 0)
            ::_exit(77);
        // The child leaves through _exit, which runs no destructors or exit handlers, so its copy
        // of the TempFolder is not destroyed while the parent still uses the folder.
        CredentialStore store(folder.Path(), {}, CredentialStore::MachineId(noMachineId));
        ::_exit(store.Find("sec") == "secret-value" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this system does not let a test rename its host";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the renamed host lost the secret";
    EXPECT_EQ(CountFilesStartingWith(folder.Path(), Credentials + ".corrupt-"), 0);
}

// A file as the first format wrote it: keyed by the machine id, or the host name without one.
void WriteOlderFormat(const std::filesystem::path& file, const std::string& identity, const std::string& json)
{
    // The layout is mark, salt, nonce, ciphertext. For the 38 characters of JSON used below that
    // makes 4 + 32 + 24 + (38 + 16) = 114 bytes.
    std::string salt(32, '\0'), nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(salt.data(), salt.size());
    randombytes_buf(nonce.data(), nonce.size());
    // The zero byte separates the label from the identity. It is added as a char because inside
    // the literal it would end the string.
    std::string input = std::string("quadlo device credentials v1") + '\0' + identity;
    unsigned char key[crypto_secretbox_KEYBYTES];
    // The salt goes in as the key of the BLAKE2b hash, so the same identity gives a different
    // secretbox key for each file.
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
    std::string cipher(json.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(cipher.data()),
                          reinterpret_cast<const unsigned char*>(json.data()), json.size(),
                          reinterpret_cast<const unsigned char*>(nonce.data()), key);
    WriteBytes(file, "QCR1" + salt + nonce + cipher);
}

TEST(CredentialStore, AFileOfTheOlderFormatIsReadAndRewrittenUnderTheDeviceKey)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    ASSERT_GE(sodium_init(), 0);
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    struct Case {
        const char* name;
        std::string identity; // what the older format was keyed with
        std::string machineId;
    };
    // In the second row the store gets an empty machine id and has to find the host name by itself
    // to rebuild the key.
    const Case cases[] = {
        {"with a machine id", "machine-a", "machine-a"},
        {"without, by the host name", host, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteOlderFormat(folder / Credentials, c.identity, R"({"sec":"old-secret","tok":"old-token"})");
        {
            CredentialStore store(folder.Path(), {}, c.machineId);
            EXPECT_EQ(store.Find("sec"), "old-secret");
            EXPECT_EQ(store.Find("tok"), "old-token");
        }
        // No value was set, so opening and reading alone have turned the "QCR1" file into a "QCR2"
        // one.
        EXPECT_EQ(ReadBytes(folder / Credentials).substr(0, 4), "QCR2");
        EXPECT_TRUE(std::filesystem::exists(folder / DeviceKey));
        EXPECT_EQ(CredentialStore(folder.Path(), {}, c.machineId).Find("sec"), "old-secret");
        EXPECT_EQ(CountFilesStartingWith(folder.Path(), Credentials + ".corrupt-"), 0);
    }
}

TEST(CredentialStore, SetAllKeepsNoneOfItsValuesWhenTheFileCannotBeWritten)
{
    TempFolder folder;
    CredentialStore store(folder.Path(), {}, "machine-a");
    store.Set("sec", "old-secret");
    // The temporary file's place is taken, so every write fails from here on.
    std::filesystem::create_directories(folder / (Credentials + ".tmp") / "taken");

    // SetAll is all or nothing: after the failed write the replaced value is back in memory and
    // the added one is gone.
    EXPECT_THROW(store.SetAll({{"sec", "new-secret"}, {"tok", "new-token"}}), std::system_error);
    EXPECT_EQ(store.Find("sec"), "old-secret");
    EXPECT_EQ(store.Find("tok"), std::nullopt);

    // Set reports the same failure but keeps its value in memory, unlike SetAll.
    EXPECT_THROW(store.Set("tok", "run-token"), std::system_error);
    EXPECT_EQ(store.Find("tok"), "run-token") << "a single value stays for this run";
}

TEST(CredentialStore, MachineIdIsTheFirstNonEmptyFile)
{
    TempFolder folder;
    // A lone line break counts as empty, so the search goes on to the next path; the break after
    // the id is removed too.
    WriteBytes(folder / "empty", "\n");
    WriteBytes(folder / "second", "3d1219c7\n");
    EXPECT_EQ(CredentialStore::MachineId({folder / "missing", folder / "empty", folder / "second"}), "3d1219c7");
    EXPECT_EQ(CredentialStore::MachineId({folder / "missing"}), "");
}

} // namespace
} // namespace quadlo::core
