/*
 * Loads a shared library and forwards calls to C functions found in it by name. Both constructors
 * run Open and then Resolve, and each step throws on failure, so a constructed object has a handle
 * and four usable function pointers. The calling methods rely on this and do not check the
 * pointers.
 */
#include "platform/RulesLibrary.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include <dlfcn.h>

namespace quadlo::platform {
namespace fs = std::filesystem;

namespace {

// Linux keeps a link to the running binary here. If it cannot be read, the empty result makes the
// caller's path the bare file name.
fs::path ProgramFolder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

template <typename Function>
void Lookup(void* handle, const char* name, Function& function, std::vector<std::string>& missing)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        missing.emplace_back(name);
}

} // namespace

RulesLibrary::RulesLibrary()
{
    fs::path beside = ProgramFolder() / FileName;
    std::error_code error;
    // dlopen searches the system's library path only for a name without a slash; with a slash it
    // loads exactly that file.
    Open(fs::exists(beside, error) ? beside.string() : std::string(FileName));
    Resolve();
}

RulesLibrary::RulesLibrary(const fs::path& file)
{
    Open(file.string());
    Resolve();
}

RulesLibrary::~RulesLibrary()
{
    if (_handle)
        ::dlclose(_handle);
}

void RulesLibrary::Open(const std::string& file)
{
    _source = file;
    // RTLD_NOW makes unresolved functions fail here, as an exception, and not at a later call.
    _handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        const char* why = ::dlerror();
        throw RulesLibraryError("rules library " + file + " cannot be loaded: " + (why ? why : "unknown error"));
    }
}

void RulesLibrary::Resolve()
{
    // Gathers the missing names first, so a single error can list them together, as in "lacks the
    // entry points is_over, get_time".
    std::vector<std::string> missing;
    Lookup(_handle, "put_height", _putHeight, missing);
    Lookup(_handle, "get_ai_move", _getAiMove, missing);
    Lookup(_handle, "is_over", _isOver, missing);
    Lookup(_handle, "get_time", _getTime, missing);
    if (missing.empty())
        return;
    // A destructor does not run when its constructor throws, so the handle has to be closed here.
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    ::dlclose(_handle);
    _handle = nullptr;
    throw RulesLibraryError("rules library " + _source + " lacks the entry point" + (missing.size() > 1 ? "s " : " ") +
                            names);
}

int RulesLibrary::PutHeight(int column, const std::string& data) const
{
    return _putHeight(column, data.c_str());
}

int RulesLibrary::GetAiMove(int playerAtTurn, int playerOther, const std::string& data) const
{
    return _getAiMove(playerAtTurn, playerOther, data.c_str());
}

std::string RulesLibrary::IsOver(const std::string& data) const
{
    // The returned buffer belongs to the caller and comes from malloc, hence the copy followed by
    // free. Null is reported as being out of memory.
    char* text = _isOver(data.c_str());
    if (!text)
        throw std::bad_alloc();
    std::string copy(text);
    std::free(text);
    return copy;
}

std::int64_t RulesLibrary::GetTime() const
{
    return _getTime();
}

} // namespace quadlo::platform
