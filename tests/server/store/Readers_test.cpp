#include "server/store/Readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "server/store/Database.h"

namespace quadlo::server::store {
namespace {

class ReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = std::filesystem::temp_directory_path() /
            ("quadlo-readers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        _path = (_folder / "quadlo.db").string();
        _writer = std::make_unique<Database>(_path);
        _writer->Exec("CREATE TABLE t (n INTEGER)");
    }
    void TearDown() override
    {
        _writer.reset();
        std::filesystem::remove_all(_folder);
    }

    std::int64_t Count(Database& db) { return db.QueryInt("SELECT count(*) FROM t").value_or(-1); }

    std::filesystem::path _folder;
    std::string _path;
    std::unique_ptr<Database> _writer;
};

TEST_F(ReadersTest, EachThreadReadsOnAConnectionOfItsOwn)
{
    Readers readers(_path);
    Database& mine = readers.ForThisThread();
    EXPECT_EQ(&readers.ForThisThread(), &mine);
    Database* theirs = nullptr;
    std::thread([&] { theirs = &readers.ForThisThread(); }).join();
    EXPECT_NE(theirs, &mine);
    EXPECT_EQ(readers.Open(), 2u);

    Readers others(_path);
    EXPECT_NE(&others.ForThisThread(), &mine) << "a second set of readers opens its own";
    EXPECT_THROW(mine.Exec("INSERT INTO t VALUES (1)"), Error) << "readers never write";
}

TEST_F(ReadersTest, ASnapshotSeesOneCommitWhileTheWriterGoesOn)
{
    Readers readers(_path);
    Database& reader = readers.ForThisThread();
    _writer->Exec("INSERT INTO t VALUES (1)");
    {
        Snapshot snapshot(reader);
        EXPECT_EQ(Count(reader), 1);
        Transaction transaction(*_writer);
        _writer->Exec("INSERT INTO t VALUES (2)");
        transaction.Commit();
        EXPECT_EQ(Count(reader), 1) << "the writer did not wait for the reader, nor the reader see half of it";
    }
    EXPECT_EQ(Count(reader), 2) << "the next read sees the commit";
}

} // namespace
} // namespace quadlo::server::store
