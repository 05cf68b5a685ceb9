/*
 * Tests the store of settings, account data and records that lives in store.json, together with
 * the credential file beside it. Values are written through one store and read through another on
 * the same folder; the static accessors work on the newest living store, so opening one redirects
 * them. A hook called at each write step throws SimulatedCrash to stand for the process dying
 * there, after which a new store shows what a restart would find. Other tests prepare damaged,
 * outdated or unwritable files and check the defaults, the copies kept aside and the log, which
 * must not contain secrets.
 */
#include "core/LocalStoreController.h"

#include "core/CredentialStore.h"
#include "core/Log.h"
#include "protocol/Game.h"
#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quadlo::core {
namespace {

using testing::CountFilesStartingWith;
using testing::ReadBytes;
using testing::SimulatedCrash;
using testing::TempFolder;
using testing::WriteBytes;
using Store = LocalStoreController;

// Collects log lines while it lives. The capture is declared last, so it starts after the mutex
// and the list exist and goes before them. Its callback holds this; the mutex member also keeps
// the object from being copied or moved away from that address.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::pair<log::Level, std::string>> lines;
    log::Capture capture{[this](log::Level level, const std::string& line) {
        std::scoped_lock lock(mutex);
        lines.emplace_back(level, line);
    }};

    bool HasError()
    {
        std::scoped_lock lock(mutex);
        for (const auto& [level, line] : lines)
            if (level == log::Level::Error)
                return true;
        return false;
    }
    // Searches lines of every level, so it can also prove that a secret was not logged at all.
    bool Mentions(const std::string& text)
    {
        std::scoped_lock lock(mutex);
        for (const auto& [level, line] : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Sample record for Put and Get; the defaulted comparison lets whole cards be compared after a
// round trip.
struct StageCard {
    int index = 0;
    std::string name;
    std::vector<int> seen;
    bool operator==(const StageCard&) const = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both must stay in the
// namespace of StageCard.
void to_json(nlohmann::json& json, const StageCard& card)
{
    json = {{"index", card.index}, {"name", card.name}, {"seen", card.seen}};
}
// at() throws on a missing key, so a record lacking one field is rejected as a whole and not half
// filled.
void from_json(const nlohmann::json& json, StageCard& card)
{
    json.at("index").get_to(card.index);
    json.at("name").get_to(card.name);
    json.at("seen").get_to(card.seen);
}

TEST(LocalStoreController, FreshInstallHasTheDefaults)
{
    TempFolder folder;
    Store store(folder.Path());

    EXPECT_EQ(store.LastVersion(), 0);
    EXPECT_FALSE(store.ProfileFirstShow());
    EXPECT_FALSE(Store::TutorialPlayed());
    EXPECT_EQ(Store::SessionToken(), "");
    EXPECT_EQ(Store::UserSecret(), "");
    EXPECT_EQ(store.LastGameAdBonusReward(), "");
    EXPECT_EQ(Store::UniqueUserId(), "");
    // Sound and vibration start switched on, unlike the other flags.
    EXPECT_TRUE(store.SoundEnabled());
    EXPECT_TRUE(store.VibrationEnabled());
    EXPECT_EQ(Store::ApiToLoad(), ApiType::Prod);
    EXPECT_EQ(store.AppStarts(), 0);
    EXPECT_EQ(store.LastStageIndex(), 0);
    // Has tells a stored value from a default: reading the flag above did not store it.
    EXPECT_FALSE(store.Has(Store::KeyTutorialPlayed));
    EXPECT_FALSE(std::filesystem::exists(folder / "store.json")) << "reading alone writes nothing";
}

TEST(LocalStoreController, EveryValueSurvivesAReopen)
{
    TempFolder folder;
    {
        Store store(folder.Path());
        store.SetLastVersion(412);
        store.SetProfileFirstShow(true);
        Store::SetTutorialPlayed(true);
        Store::SetSessionToken("token-1");
        Store::SetUserSecret("secret-1");
        store.SetLastGameAdBonusReward("game-77");
        Store::SetUniqueUserId("user-5");
        store.SetSoundEnabled(false);
        store.SetVibrationEnabled(false);
        // Prod is also the default, so reading it back proves little; the Has check at the end
        // shows that it was stored. The other values here differ from their defaults.
        Store::SetApiToLoad(ApiType::Prod);
        store.SetAppStarts(3);
        store.SetLastStageIndex(9);
    }
    Store store(folder.Path());
    EXPECT_EQ(store.LastVersion(), 412);
    EXPECT_TRUE(store.ProfileFirstShow());
    EXPECT_TRUE(Store::TutorialPlayed());
    EXPECT_EQ(Store::SessionToken(), "token-1");
    EXPECT_EQ(Store::UserSecret(), "secret-1");
    EXPECT_EQ(store.LastGameAdBonusReward(), "game-77");
    EXPECT_EQ(Store::UniqueUserId(), "user-5");
    EXPECT_FALSE(store.SoundEnabled());
    EXPECT_FALSE(store.VibrationEnabled());
    EXPECT_EQ(Store::ApiToLoad(), ApiType::Prod);
    EXPECT_EQ(store.AppStarts(), 3);
    EXPECT_EQ(store.LastStageIndex(), 9);
    EXPECT_TRUE(store.Has(Store::KeyApiToLoad));
}

TEST(LocalStoreController, BooleansAreStoredAsOneAndZero)
{
    TempFolder folder;
    Store store(folder.Path());
    store.SetSoundEnabled(false);
    store.SetVibrationEnabled(true);
    Store::SetTutorialPlayed(true);

    // Read while the store is still open, so each setter must have written the file before
    // returning.
    auto file = nlohmann::json::parse(ReadBytes(folder / "store.json"));
    EXPECT_EQ(file.at("snd"), 0);
    EXPECT_EQ(file.at("vib"), 1);
    EXPECT_EQ(file.at("tut"), 1);
}

TEST(LocalStoreController, AnyNonZeroIntegerReadsTrue)
{
    struct Case {
        const char* stored;
        bool read;
    };
    const Case cases[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"100000", true}};
    for (const Case& c : cases) {
        TempFolder folder;
        // The same number goes under both keys, one read through a member and one through a static
        // accessor.
        WriteBytes(folder / "store.json", std::string(R"({"snd":)") + c.stored + R"(,"tut":)" + c.stored + "}");
        Store store(folder.Path());
        EXPECT_EQ(store.SoundEnabled(), c.read) << c.stored;
        EXPECT_EQ(Store::TutorialPlayed(), c.read) << c.stored;
    }
}

TEST(LocalStoreController, ValuesOfTheWrongTypeReadAsDefaults)
{
    TempFolder folder;
    // Nothing is converted: the text "3" does not become 3, 2.5 is not cut to 2, and 9999999999,
    // too large for a 32-bit integer, does not wrap. Sound falls back to true, its default.
    WriteBytes(folder / "store.json", R"({"snd":"off","lsi":"3","id":42,"v":9999999999,"starts":2.5})");
    Store store(folder.Path());
    EXPECT_TRUE(store.SoundEnabled());
    EXPECT_EQ(store.LastStageIndex(), 0);
    EXPECT_EQ(Store::UniqueUserId(), "");
    EXPECT_EQ(store.LastVersion(), 0);
    EXPECT_EQ(store.AppStarts(), 0);
}

// A write killed at any step leaves every value that was written before it.
class InterruptedWrite : public ::testing::TestWithParam<WriteStep> {};

TEST_P(InterruptedWrite, KeepsTheValuesWrittenBefore)
{
    const WriteStep crashAt = GetParam();
    // Relies on the enumerators of WriteStep standing in the order the steps happen. From Renamed
    // on, the new file has replaced the old one, so a restart sees the new value.
    const bool newFileInPlace = crashAt >= WriteStep::Renamed;
    TempFolder folder;
    {
        Store store(folder.Path());
        store.SetSoundEnabled(false);
        store.SetLastStageIndex(3);
        Store::SetSessionToken("old-token");
    }
    {
        bool armed = true;
        // The hook is called for both files. Disarming itself before throwing makes it fire once,
        // so each of the two writes below gets one crash.
        Store store(folder.Path(), [&](const std::filesystem::path&, WriteStep step) {
            if (armed && step == crashAt) {
                armed = false;
                throw SimulatedCrash{};
            }
        });
        // The stage index goes to store.json and the token to the credential file, so both are
        // interrupted at the same step. The crash passes through the setter, unlike an ordinary
        // write failure, which the store handles itself.
        EXPECT_THROW(store.SetLastStageIndex(7), SimulatedCrash);
        armed = true;
        EXPECT_THROW(Store::SetSessionToken("new-token"), SimulatedCrash);
    }
    Store store(folder.Path());
    EXPECT_FALSE(store.SoundEnabled());
    // A crash at HalfWritten leaves 3 and "old-token"; one at FolderSynced leaves 7 and
    // "new-token".
    EXPECT_EQ(store.LastStageIndex(), newFileInPlace ? 7 : 3);
    EXPECT_EQ(Store::SessionToken(), newFileInPlace ? "new-token" : "old-token");
    EXPECT_EQ(CountFilesStartingWith(folder.Path(), "store.json.corrupt"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "store.json.tmp")) << "the leftover is cleaned on open";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedWrite,
                         ::testing::Values(WriteStep::TempCreated, WriteStep::HalfWritten, WriteStep::Written,
                                           WriteStep::Synced, WriteStep::Renamed, WriteStep::FolderSynced));

// Runs `action` on a store whose n-th write step stands for the process dying, for n = 0, 1, ...
// until the action completes; after each, `check` looks at what the next start finds.
void CrashAtEveryStep(const std::function<void(const std::filesystem::path&)>& seed,
                      const std::function<void(Store&)>& action, const std::function<void(bool completed)>& check)
{
    // Each round starts from a fresh, newly seeded folder and lets the action get one step
    // further. The loop ends by itself once crashAt is beyond the last step the action takes.
    for (int crashAt = 0;; ++crashAt) {
        SCOPED_TRACE("dies at write step " + std::to_string(crashAt));
        TempFolder folder;
        seed(folder.Path());
        bool completed = false;
        {
            int steps = 0;
            Store store(folder.Path(), [&](const std::filesystem::path&, WriteStep) {
                // Compares before counting, so crashAt 0 stops the very first step. Afterwards
                // steps is past crashAt, and the hook does not fire again.
                if (steps++ == crashAt)
                    throw SimulatedCrash{};
            });
            try {
                action(store);
                // Reached only if no step threw; other exceptions are not caught, so they fail the
                // test.
                completed = true;
            } catch (const SimulatedCrash&) {}
        }
        // Becomes the current store, which lets check use the static accessors without being
        // handed a store.
        Store restarted(folder.Path());
        check(completed);
        // A failed ASSERT inside check returns only from check, so the failure is looked up here
        // to end the loop.
        if (completed || ::testing::Test::HasFailure())
            return;
    }
}

TEST(LocalStoreController, ANewAccountIsNeverLeftAsAnIdWithoutItsSecret)
{
    // The seed writes one setting, so store.json already exists when the account is added.
    CrashAtEveryStep([](const std::filesystem::path& folder) { Store(folder).SetSoundEnabled(false); },
                     [](Store& store) { EXPECT_TRUE(store.KeepAccount("user-1", "secret-1", "token-1")); },
                     [](bool completed) {
                         // Having no id is fine after a crash, even if credentials were already
                         // written. Once an id is there, all three values must be.
                         if (completed || !Store::UniqueUserId().empty()) {
                             EXPECT_EQ(Store::UniqueUserId(), "user-1");
                             EXPECT_EQ(Store::UserSecret(), "secret-1");
                             EXPECT_EQ(Store::SessionToken(), "token-1");
                         }
                     });
}

TEST(LocalStoreController, SettingTheStoredAccountAsideNeverLosesItsSecret)
{
    CrashAtEveryStep(
        [](const std::filesystem::path& folder) { Store(folder).KeepAccount("user-1", "secret-1", "token-1"); },
        [](Store& store) { EXPECT_TRUE(store.SetAsideStoredAccount()); },
        [](bool completed) {
            auto aside = Store::Current()->SetAsideAccounts();
            // The id decides which side of the move a restart sees. While it is present the
            // account must be whole; once it is gone the set-aside list must hold the id with its
            // secret.
            if (!Store::UniqueUserId().empty()) {
                EXPECT_FALSE(completed);
                EXPECT_EQ(Store::UniqueUserId(), "user-1");
                EXPECT_EQ(Store::UserSecret(), "secret-1") << "an id left without its secret";
                return;
            }
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(aside[0].id, "user-1");
            EXPECT_EQ(aside[0].secret, "secret-1");
            EXPECT_EQ(Store::SessionToken(), "");
            // After a crash the old secret may still lie in its former place, since it is in the
            // list as well; only a finished move must have cleared it.
            if (completed) {
                EXPECT_EQ(Store::UserSecret(), "");
            }
        });
}

TEST(LocalStoreController, AnAccountWhoseCredentialsCannotBeWrittenIsNotKeptEvenForThisRun)
{
    TempFolder folder;
    CapturedLog log;
    Store store(folder.Path());
    store.SetSoundEnabled(false);
    // The credential file's temporary place is taken: protected storage cannot be written.
    std::filesystem::create_directories(folder / (std::string(CredentialStore::FileName) + ".tmp") / "taken");

    // The failure comes back as false and leaves nothing in memory, unlike a single token, which
    // stays for the run.
    EXPECT_FALSE(store.KeepAccount("user-1", "secret-1", "token-1"));
    EXPECT_EQ(Store::UniqueUserId(), "");
    EXPECT_EQ(Store::UserSecret(), "");
    EXPECT_EQ(Store::SessionToken(), "");
    EXPECT_TRUE(log.HasError());
    EXPECT_FALSE(log.Mentions("secret-1"));
    // Saves the plain store again, which would write out an id that had stayed in memory.
    store.SetLastStageIndex(2);
    EXPECT_EQ(Store(folder.Path()).UniqueUserId(), "") << "a later write carried the id to disk";
}

TEST(LocalStoreController, AnAccountThatCannotBeSetAsideStaysInPlace)
{
    TempFolder folder;
    // The temporary store is gone at the end of this statement, leaving the account on disk for
    // the next one.
    Store(folder.Path()).KeepAccount("user-1", "secret-1", "token-1");
    Store store(folder.Path());
    std::filesystem::create_directories(folder / (std::string(CredentialStore::FileName) + ".tmp") / "taken");
    CapturedLog log;

    EXPECT_FALSE(store.SetAsideStoredAccount());
    EXPECT_TRUE(log.HasError());
    // Opened while the first store still lives; being newer, it is the one the static accessors
    // read.
    Store restarted(folder.Path());
    EXPECT_EQ(Store::UniqueUserId(), "user-1");
    EXPECT_EQ(Store::UserSecret(), "secret-1");
    // The failed attempt must not leave an entry behind, or the account would exist both in place
    // and set aside.
    EXPECT_TRUE(restarted.SetAsideAccounts().empty());
}

TEST(LocalStoreController, SetAsideAccountsAccumulateAndStayEncrypted)
{
    TempFolder folder;
    {
        Store store(folder.Path());
        store.KeepAccount("user-1", "secret-1", "token-1");
        store.SetAsideStoredAccount();
        store.KeepAccount("user-2", "secret-2", "token-2");
        store.SetAsideStoredAccount();
        EXPECT_EQ(Store::UniqueUserId(), "");
    }
    Store store(folder.Path());
    auto aside = store.SetAsideAccounts();
    // The second account joins the first and does not replace it, and the older one comes first.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0].id, "user-1");
    EXPECT_EQ(aside[0].secret, "secret-1");
    EXPECT_EQ(aside[1].id, "user-2");
    EXPECT_EQ(aside[1].secret, "secret-2");
    EXPECT_FALSE(aside[1].at.empty());
    // Both files are searched, because the list must not be readable in the plain store either.
    for (const std::string secret : {"secret-1", "secret-2"}) {
        EXPECT_EQ(ReadBytes(folder / "store.json").find(secret), std::string::npos);
        EXPECT_EQ(ReadBytes(folder / std::string(CredentialStore::FileName)).find(secret), std::string::npos);
    }
    // The general setter refuses the key of this list, so it cannot be written past the
    // encryption.
    EXPECT_THROW(store.SetString(Store::KeySetAsideAccounts, "[]"), std::invalid_argument);
}

TEST(LocalStoreController, ADamagedFileIsKeptAsideAndTheStoreStartsFromDefaults)
{
    // The array and the quoted text are valid JSON but not objects, and count as damaged too. The
    // last entry gives its length because the leading zero byte would otherwise make it an empty
    // string.
    const std::string contents[] = {"{\"snd\":0,", "[0, 1]", "", "\"text\"", std::string("\0\xff\x01", 3)};
    for (const std::string& bytes : contents) {
        TempFolder folder;
        WriteBytes(folder / "store.json", bytes);
        CapturedLog log;
        Store store(folder.Path());

        EXPECT_TRUE(store.SoundEnabled());
        EXPECT_TRUE(log.HasError());
        // Exactly one backup must exist before the loop below, which would otherwise compare
        // nothing and pass.
        ASSERT_EQ(CountFilesStartingWith(folder.Path(), "store.json.corrupt-"), 1);
        // The backup's name is known only up to its prefix, so the folder is searched for it.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("store.json.corrupt-")) {
                EXPECT_EQ(ReadBytes(entry.path()), bytes) << "the backup keeps the original bytes";
            }
        }

        store.SetSoundEnabled(false);
        Store reopened(folder.Path());
        EXPECT_FALSE(reopened.SoundEnabled()) << "a fresh file replaces the damaged one";
    }
}

TEST(LocalStoreController, AnUnreadableFileIsKeptAsideToo)
{
    TempFolder folder;
    // A directory under the file's name cannot be read as a file by any user, while permission
    // bits would not stop root.
    std::filesystem::create_directory(folder / "store.json");
    CapturedLog log;
    Store store(folder.Path());
    EXPECT_TRUE(log.HasError());
    // The directory itself is moved aside, which frees the name for the file written next.
    EXPECT_EQ(CountFilesStartingWith(folder.Path(), "store.json.corrupt-"), 1);
    store.SetLastStageIndex(4);
    EXPECT_EQ(Store(folder.Path()).LastStageIndex(), 4);
}

TEST(LocalStoreController, AFolderThatCannotBeWrittenKeepsValuesForThisRun)
{
    TempFolder root;
    WriteBytes(root / "blocker", "a file where the data folder should be");
    CapturedLog log;
    // No folder can be created below a regular file, so every write of this store fails. The
    // setters do not throw and the values stay in memory.
    Store store(root / "blocker" / "quadlo");
    store.SetSoundEnabled(false);
    Store::SetSessionToken("token-kept-in-memory");

    EXPECT_FALSE(store.SoundEnabled());
    EXPECT_EQ(Store::SessionToken(), "token-kept-in-memory");
    EXPECT_TRUE(log.HasError());
    EXPECT_FALSE(log.Mentions("token-kept-in-memory"));
}

TEST(LocalStoreController, CredentialsLeftInThePlainStoreMoveToProtectedStorage)
{
    TempFolder folder;
    // The id and the sound setting are ordinary values and stay where they are; only "sec" and
    // "tok" have to move.
    WriteBytes(folder / "store.json", R"({"id":"user-5","sec":"old-secret-123","tok":"old-token-456","snd":0})");
    {
        Store store(folder.Path());
        EXPECT_EQ(Store::UserSecret(), "old-secret-123");
        EXPECT_EQ(Store::SessionToken(), "old-token-456");
        // Has looks at the plain store, so it turns false although the secret can still be read.
        EXPECT_FALSE(store.Has(Store::KeyUserSecret));
        EXPECT_FALSE(store.Has(Store::KeySessionToken));
        EXPECT_EQ(Store::UniqueUserId(), "user-5");
        EXPECT_FALSE(store.SoundEnabled());
    }
    std::string plain = ReadBytes(folder / "store.json");
    EXPECT_EQ(plain.find("old-secret-123"), std::string::npos);
    EXPECT_EQ(plain.find("old-token-456"), std::string::npos);
    // The key itself has to go, not just its value.
    EXPECT_EQ(plain.find("\"sec\""), std::string::npos);

    // The plain file no longer holds the credentials, so this store can only get them from the
    // protected one.
    Store reopened(folder.Path());
    EXPECT_EQ(Store::UserSecret(), "old-secret-123");
    EXPECT_EQ(Store::SessionToken(), "old-token-456");
}

TEST(LocalStoreController, ProtectedValueWinsOverAPlainLeftover)
{
    TempFolder folder;
    {
        Store store(folder.Path());
        Store::SetSessionToken("current-token");
    }
    // As left by a crash between moving a token and removing it from the plain file.
    WriteBytes(folder / "store.json", R"({"tok":"stale-token"})");
    Store store(folder.Path());
    EXPECT_EQ(Store::SessionToken(), "current-token");
    // Opening the store is enough to remove the leftover; nothing was set.
    EXPECT_EQ(ReadBytes(folder / "store.json").find("stale-token"), std::string::npos);
}

TEST(LocalStoreController, CredentialsNeverReachThePlainFileOrTheLog)
{
    TempFolder folder;
    CapturedLog log;
    {
        Store store(folder.Path());
        store.SetSoundEnabled(false);
        Store::SetUserSecret("s3cr3t-value-xyz");
        Store::SetSessionToken("t0ken-value-abc");
        Store::SetUniqueUserId("user-5");
    }
    // Opened again under the same capture, so the lines logged while credentials are read are
    // searched too.
    Store store(folder.Path());
    for (const std::string& secret : {std::string("s3cr3t-value-xyz"), std::string("t0ken-value-abc")}) {
        EXPECT_EQ(ReadBytes(folder / "store.json").find(secret), std::string::npos);
        EXPECT_EQ(ReadBytes(folder / std::string(CredentialStore::FileName)).find(secret), std::string::npos);
        EXPECT_FALSE(log.Mentions(secret));
    }
    // The general setters write to the plain file, so they reject the credential keys before
    // storing anything there.
    EXPECT_THROW(store.Put(Store::KeyUserSecret, StageCard{}), std::invalid_argument);
    EXPECT_THROW(store.SetString(Store::KeySessionToken, "x"), std::invalid_argument);
}

TEST(LocalStoreController, RecordsRoundTripAsJsonText)
{
    TempFolder folder;
    // The quotes in the name are escaped twice on disk, once in the record's own text and once as
    // part of the string holding it.
    const StageCard card{4, "Ring \"16\"", {1, 2, 3}};
    {
        Store store(folder.Path());
        store.Put("card", card);
        EXPECT_TRUE(store.Has("card"));
    }
    auto file = nlohmann::json::parse(ReadBytes(folder / "store.json"));
    ASSERT_TRUE(file.at("card").is_string()) << "a record is kept as its JSON text";
    // Parsing twice undoes both layers: first the file, then the record inside it.
    EXPECT_EQ(nlohmann::json::parse(file.at("card").get<std::string>()).at("name"), "Ring \"16\"");

    Store store(folder.Path());
    EXPECT_EQ(store.Get<StageCard>("card"), card);
    EXPECT_EQ(store.Get<StageCard>("absent"), std::nullopt);
}

TEST(LocalStoreController, ARecordThatDoesNotParseYieldsNone)
{
    TempFolder folder;
    // "a" is not JSON, "b" is valid but lacks two fields that from_json asks for, and "c" is a
    // number where a record's text belongs.
    WriteBytes(folder / "store.json", R"({"a":"{not json","b":"{\"index\":1}","c":5})");
    CapturedLog log;
    Store store(folder.Path());
    for (const char* key : {"a", "b", "c"})
        EXPECT_EQ(store.Get<StageCard>(key), std::nullopt) << key;
    EXPECT_TRUE(log.Mentions("\"b\""));
}

TEST(LocalStoreController, AMalformedWireRecordReadsAsAbsent)
{
    TempFolder folder;
    // The good record shows that the type can be read: p 1 and c 4 give GameMove{1, 4}. The others
    // hold text for a number and a list for an object.
    WriteBytes(folder / "store.json", R"({"good":"{\"p\":1,\"c\":4}","bad":"{\"p\":\"one\"}","list":"[1]"})");
    CapturedLog log;
    Store store(folder.Path());

    EXPECT_EQ(store.Get<wire::GameMove>("good"), (wire::GameMove{1, 4}));
    for (const char* key : {"bad", "list"}) {
        // Declared outside the macro so that the result can still be compared after it.
        std::optional<wire::GameMove> got;
        EXPECT_NO_THROW(got = store.Get<wire::GameMove>(key)) << key;
        EXPECT_EQ(got, std::nullopt) << key;
        EXPECT_TRUE(log.Mentions(std::string("\"") + key + "\"")) << key;
    }
}

TEST(LocalStoreController, TextThatIsNotUtf8IsKeptWithReplacementCharacters)
{
    TempFolder folder;
    // C3 opens a two-byte sequence that "e" cannot continue, and FF never occurs in UTF-8. The
    // literal is split because "e" is a hex digit and would be read as part of the escape.
    const std::string broken = "Zo\xC3"
                               "e\xFF";
    // EF BF BD is U+FFFD, the replacement character. Each bad byte becomes one, and the "e"
    // between them survives.
    const std::string kept = "Zo\xEF\xBF\xBD"
                             "e\xEF\xBF\xBD";
    {
        CapturedLog log;
        Store store(folder.Path());
        for (int frame = 0; frame < 3; ++frame) { // a screen that stores the name every frame
            EXPECT_NO_THROW(store.SetString("nick", broken));
            EXPECT_NO_THROW(store.Put("last", wire::PlayerInGame{broken, 1000, 2}));
        }
        // The replacement happens when the value is set, not just on the way to disk.
        EXPECT_EQ(store.GetString("nick", ""), kept) << "this run reads what the next start will";
        EXPECT_TRUE(log.Mentions("\"nick\""));
        EXPECT_FALSE(log.HasError()) << "the file was written";
    }
    Store store(folder.Path());
    EXPECT_EQ(store.GetString("nick", ""), kept);
    // Text inside a record is repaired the same way, and its numbers are untouched.
    EXPECT_EQ(store.Get<wire::PlayerInGame>("last"), (wire::PlayerInGame{kept, 1000, 2}));
    EXPECT_EQ(CountFilesStartingWith(folder.Path(), "store.json.corrupt"), 0);
}

TEST(LocalStoreController, TheNewestInstanceIsTheCurrentOne)
{
    TempFolder first;
    TempFolder second;
    // Held by pointer so that it can be destroyed while the newer store lives.
    auto old = std::make_unique<Store>(first.Path());
    Store::SetUniqueUserId("first");
    {
        // A restart creates the new application's store before the old one is gone.
        Store restarted(second.Path());
        EXPECT_EQ(Store::Current(), &restarted);
        // The older store goes last here, so its destructor must not clear a current pointer that
        // now belongs to another store.
        old.reset();
        EXPECT_EQ(Store::Current(), &restarted);
        EXPECT_EQ(Store::UniqueUserId(), "");
    }
    // With both stores gone there is no current one, and the static accessors throw instead of
    // returning defaults.
    EXPECT_EQ(Store::Current(), nullptr);
    EXPECT_THROW(Store::TutorialPlayed(), std::logic_error);
}

TEST(LocalStoreController, DefaultFolderFollowsXdgDataHome)
{
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointers getenv returned. An empty optional
    // remembers that a variable was not set at all, which differs from being set to nothing.
    std::optional<std::string> data = savedData ? std::optional<std::string>(savedData) : std::nullopt;
    std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Store::DefaultFolder(), "/data/xdg/quadlo");
    ::setenv("XDG_DATA_HOME", "relative/xdg", 1);
    // A relative XDG_DATA_HOME is ignored and treated like an unset one, leaving the folder under
    // HOME.
    EXPECT_EQ(Store::DefaultFolder(), "/home/player/.local/share/quadlo");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::DefaultFolder(), "/home/player/.local/share/quadlo");

    // The environment belongs to the whole process, so later tests would otherwise see the made-up
    // folders. The checks above are EXPECTs, which do not return early, so a failed one still gets
    // here.
    data ? ::setenv("XDG_DATA_HOME", data->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
} // namespace quadlo::core
