#include "core/CredentialStore.h"

#include "core/Log.h"
#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace quadlo::core {
namespace {

using testing::CountFilesStartingWith;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string Credentials(CredentialStore::FileName);

TEST(CredentialStore, ValuesAreEncryptedAndReadBackOnTheSameDevice)
{
    TempFolder folder;
    {
        CredentialStore store(folder.Path(), {}, "device-a");
        store.Set("sec", "secret-value-0123456789");
        store.Set("tok", "token-value");
    }
    std::string bytes = ReadBytes(folder / Credentials);
    EXPECT_EQ(bytes.find("secret-value"), std::string::npos);
    EXPECT_EQ(bytes.find("token-value"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(folder / Credentials).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    CredentialStore reopened(folder.Path(), {}, "device-a");
    EXPECT_EQ(reopened.Find("sec"), "secret-value-0123456789");
    EXPECT_EQ(reopened.Find("tok"), "token-value");
    EXPECT_EQ(reopened.Find("other"), std::nullopt);
}

TEST(CredentialStore, AFileThatCannotBeOpenedIsKeptAsideAndStartsEmpty)
{
    struct Case {
        const char* name;
        void (*damage)(const std::filesystem::path& file);
        const char* identity;
    };
    const Case cases[] = {
        {"copied to another device", [](const std::filesystem::path&) {}, "device-b"},
        {"one byte flipped",
         [](const std::filesystem::path& file) {
             std::string bytes = ReadBytes(file);
             bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
             WriteBytes(file, bytes);
         },
         "device-a"},
        {"cut short", [](const std::filesystem::path& file) { WriteBytes(file, ReadBytes(file).substr(0, 30)); },
         "device-a"},
        {"not ours", [](const std::filesystem::path& file) { WriteBytes(file, "{\"sec\":\"x\"}"); }, "device-a"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        {
            CredentialStore store(folder.Path(), {}, "device-a");
            store.Set("sec", "secret-value");
        }
        c.damage(folder / Credentials);
        std::atomic<bool> logged = false;
        log::Capture capture([&](log::Level level, const std::string& line) {
            logged = logged || level == log::Level::Error;
            EXPECT_EQ(line.find("secret-value"), std::string::npos);
        });

        CredentialStore store(folder.Path(), {}, c.identity);
        EXPECT_EQ(store.Find("sec"), std::nullopt) << c.name;
        EXPECT_TRUE(logged) << c.name;
        EXPECT_EQ(CountFilesStartingWith(folder.Path(), Credentials + ".corrupt-"), 1) << c.name;

        store.Set("sec", "new-secret");
        EXPECT_EQ(CredentialStore(folder.Path(), {}, c.identity).Find("sec"), "new-secret") << c.name;
    }
}

TEST(CredentialStore, DeviceIdentityIsStable)
{
    EXPECT_EQ(CredentialStore::DeviceIdentity(), CredentialStore::DeviceIdentity());
    EXPECT_FALSE(CredentialStore::DeviceIdentity().empty());
}

} // namespace
} // namespace quadlo::core
