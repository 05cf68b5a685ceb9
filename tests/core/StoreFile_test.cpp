/*
 * Tests a file that is replaced as a whole, so that a reader finds either the previous content or
 * the new one. A hook called at each step of a write lets a test throw at that point, which stands
 * for the process dying there. A second StoreFile on the same path then plays the restarted
 * program. The remaining tests cover access rights, a leftover temporary file and setting files
 * aside.
 */
#include "core/StoreFile.h"

#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadlo::core {
namespace {

using testing::ReadBytes;
using testing::SimulatedCrash;
using testing::TempFolder;

TEST(StoreFile, WriteCreatesAPrivateFolderAndFile)
{
    TempFolder root;
    StoreFile file(root / "deep/data/values.json");
    // A missing file reads as no value, which differs from an empty string.
    EXPECT_EQ(file.Read(), std::nullopt);

    file.Write("first");
    file.Write("second, longer");
    EXPECT_EQ(file.Read(), "second, longer");
    namespace fs = std::filesystem;
    // Masking with `perms::all` drops the set-id and sticky bits, so only the read, write and
    // execute rights are compared.
    EXPECT_EQ(fs::status(root / "deep/data").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file.Path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(StoreFile, ACrashAtAnyStepLeavesEitherTheOldOrTheNewBytes)
{
    // Listed in the order in which a write reaches them. The comparison with Renamed further down
    // also needs the enum values to grow in this order.
    const WriteStep steps[] = {WriteStep::TempCreated, WriteStep::HalfWritten, WriteStep::Written,
                               WriteStep::Synced,      WriteStep::Renamed,     WriteStep::FolderSynced};
    for (WriteStep crashAt : steps) {
        TempFolder root;
        StoreFile(root / "values.json").Write("old bytes");
        std::vector<WriteStep> seen;
        StoreFile crashing(root / "values.json", [&](const std::filesystem::path& path, WriteStep step) {
            EXPECT_EQ(path, root / "values.json");
            seen.push_back(step);
            if (step == crashAt)
                throw SimulatedCrash{};
        });
        EXPECT_THROW(crashing.Write("new bytes, all of them"), SimulatedCrash);
        // The crash step being the last one seen proves that the write stopped there and reported
        // nothing more.
        EXPECT_EQ(seen.back(), crashAt);

        StoreFile after(root / "values.json");
        after.RemoveStaleTemp();
        // The rename is the turning point: a crash at Synced still gives the old bytes, one at
        // Renamed already the new ones.
        EXPECT_EQ(after.Read(), crashAt >= WriteStep::Renamed ? "new bytes, all of them" : "old bytes")
            << static_cast<int>(crashAt);
        EXPECT_FALSE(std::filesystem::exists(root / "values.json.tmp"));
    }
}

TEST(StoreFile, AShorterWriteAfterAFailedOneLeavesNoStaleTail)
{
    // The failed write leaves a long temporary file behind; the next write reuses its name.
    TempFolder root;
    // Captured by reference, so the same StoreFile can fail first and succeed later.
    bool fail = true;
    StoreFile file(root / "values.json", [&](const std::filesystem::path&, WriteStep step) {
        if (fail && step == WriteStep::Written)
            throw SimulatedCrash{};
    });
    EXPECT_THROW(file.Write(R"({"nick":"a rather long nickname that was never saved"})"), SimulatedCrash);
    ASSERT_TRUE(std::filesystem::exists(root / "values.json.tmp"));

    fail = false;
    file.Write(R"({"nick":"short"})");

    EXPECT_EQ(file.Read(), R"({"nick":"short"})");
}

TEST(StoreFile, SetAsideKeepsEachBackup)
{
    TempFolder root;
    StoreFile file(root / "values.json");
    file.Write("one");
    auto first = file.SetAside();
    file.Write("two");
    auto second = file.SetAside();

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The names must differ even though both files are set aside in quick succession, or the
    // second backup would overwrite the first.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.filename().string().starts_with("values.json.corrupt-"));
    EXPECT_EQ(ReadBytes(first), "one");
    EXPECT_EQ(ReadBytes(second), "two");
    EXPECT_EQ(file.Read(), std::nullopt);
}

} // namespace
} // namespace quadlo::core
