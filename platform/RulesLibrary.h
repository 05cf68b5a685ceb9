#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace quadlo::platform {

// The rules library or one of its entry points cannot be found. A broken installation, not
// something to recover from: callers let it propagate.
class RulesLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// libquadlologic loaded at run time with dlopen and its four C entry points resolved.
// Thread-safe (the library's entry points are); the library stays loaded while this lives.
class RulesLibrary {
public:
    static constexpr const char* FileName = "libquadlologic.so";

    // Looks beside the running program first (where the client ships it), then loads it by
    // name through the system's library search path.
    RulesLibrary();
    // Loads this file, or a bare name through the search path.
    explicit RulesLibrary(const std::filesystem::path& file);
    ~RulesLibrary();

    RulesLibrary(const RulesLibrary&) = delete;
    RulesLibrary& operator=(const RulesLibrary&) = delete;

    // `data` is a FieldState JSON text.
    int PutHeight(int column, const std::string& data) const;
    int GetAiMove(int playerAtTurn, int playerOther, const std::string& data) const;
    // The GameOverInfo JSON text, copied out of the library's buffer (which is freed).
    std::string IsOver(const std::string& data) const;
    // Nanoseconds since the Unix epoch.
    std::int64_t GetTime() const;

    // What was loaded: a path or the bare name.
    const std::string& Source() const { return _source; }

private:
    void Open(const std::string& file);
    void Resolve();

    std::string _source;
    void* _handle = nullptr;
    int (*_putHeight)(int, const char*) = nullptr;
    int (*_getAiMove)(int, int, const char*) = nullptr;
    char* (*_isOver)(const char*) = nullptr;
    std::int64_t (*_getTime)() = nullptr;
};

} // namespace quadlo::platform
