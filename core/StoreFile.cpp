/*
 * Reads and replaces a whole file through POSIX calls, so that a reader opening it finds the old
 * content or the new, not a mixture. Write fills a temporary neighbour, flushes it to disk,
 * renames it over the target and then flushes the folder, calling the hook after each stage. The
 * other methods move a file out of the way or delete a leftover temporary.
 */
#include "core/StoreFile.h"

#include "core/Log.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quadlo::core {
namespace fs = std::filesystem;

namespace {

// Reads errno itself, so it must be called before anything else can overwrite the failed call's
// value.
[[noreturn]] void Fail(const std::string& what, const fs::path& path)
{
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Closes the descriptor on every path out, including a hook that throws.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

void WriteAll(int fd, const char* data, size_t size, const fs::path& path)
{
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write", path);
        }
        // A write may accept fewer bytes than asked: if 3 of 10 are taken, the next round offers
        // the remaining 7.
        data += done;
        size -= static_cast<size_t>(done);
    }
}

std::string UtcStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

StoreFile::StoreFile(fs::path path, WriteHook hook) : _path(std::move(path)), _hook(std::move(hook))
{}

fs::path StoreFile::TempPath() const
{
    fs::path temp = _path;
    temp += ".tmp";
    return temp;
}

void StoreFile::Step(WriteStep step) const
{
    if (_hook)
        _hook(_path, step);
}

std::optional<std::string> StoreFile::Read() const
{
    Descriptor fd(::open(_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // Only a missing file gives nullopt; an existing empty file gives an empty string.
        if (errno == ENOENT)
            return std::nullopt;
        Fail("cannot open", _path);
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot read", _path);
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void StoreFile::Write(std::string_view bytes) const
{
    fs::path folder = _path.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        // True only if a folder was created, so an existing folder keeps its permissions. Failure
        // to set them is ignored.
        if (fs::create_directories(folder, error))
            fs::permissions(folder, fs::perms::owner_all, error);
        else if (error)
            throw std::system_error(error, "cannot create folder " + folder.string());
    }

    fs::path temp = TempPath();
    {
        Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (fd.Get() < 0)
            Fail("cannot create", temp);
        Step(WriteStep::TempCreated);
        // Rounds down, so 5 bytes go out as 2 and then 3, and the hook can step in with the file
        // partly written.
        size_t half = bytes.size() / 2;
        WriteAll(fd.Get(), bytes.data(), half, temp);
        Step(WriteStep::HalfWritten);
        WriteAll(fd.Get(), bytes.data() + half, bytes.size() - half, temp);
        Step(WriteStep::Written);
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // incomplete content.
        if (::fsync(fd.Get()) != 0)
            Fail("cannot sync", temp);
        // Release gives up ownership first, so the destructor does not close the same number
        // again; closing by hand lets an error be reported.
        if (::close(fd.Release()) != 0)
            Fail("cannot close", temp);
        Step(WriteStep::Synced);
    }
    if (::rename(temp.c_str(), _path.c_str()) != 0)
        Fail("cannot replace", _path);
    Step(WriteStep::Renamed);

    // The rename itself is durable only once the folder's entry is on disk.
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here throws although the new content is already in place under the final name.
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        Fail("cannot sync folder of", _path);
    Step(WriteStep::FolderSynced);
}

fs::path StoreFile::SetAside() const
{
    std::string base = _path.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    // Stamps have one-second resolution, so names already taken get -1, then -2 and so on.
    for (int n = 1; fs::exists(target); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code error;
    fs::rename(_path, target, error);
    if (error) {
        log::Error("cannot keep " + _path.string() + " aside: " + error.message());
        // An empty path tells the caller that the file was not moved.
        return {};
    }
    return target;
}

void StoreFile::RemoveStaleTemp() const
{
    std::error_code error;
    fs::remove(TempPath(), error);
}

} // namespace quadlo::core
