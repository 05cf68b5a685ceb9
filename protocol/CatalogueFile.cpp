/*
 * Loads a JSON catalogue and hands out its entries for typed reading, reporting the problems it
 * finds as a CatalogueError with the file and the place in it. The constructor parses the file and
 * requires an object at the top; Entries then checks one list and wraps its elements. Types and
 * ranges of fields are checked only when a getter asks for them, so a key nobody reads goes
 * unnoticed. Both classes rely on Fail throwing: the code after a failed check would otherwise use
 * a bad value.
 */
#include "protocol/CatalogueFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

#include "protocol/CatalogueError.h"

namespace quadlo::wire {

namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; an author needs
// only the position and the reason.
std::string WithoutExceptionTag(const std::string& message)
{
    if (!message.empty() && message.front() == '[') {
        auto end = message.find("] ");
        if (end != std::string::npos) {
            return message.substr(end + 2);
        }
    }
    return message;
}

// Words for error messages. The library's type_name() says "number" for integers and fractions
// alike, which would not explain why 1.5 was refused.
std::string TypeName(const nlohmann::json& value)
{
    if (value.is_number_float()) {
        return "a fraction";
    }
    if (value.is_number_integer()) {
        return "an integer";
    }
    return value.type_name();
}

} // namespace

CatalogueEntry::CatalogueEntry(const std::filesystem::path& file, std::string where, const nlohmann::json& value)
    : _file(file), _where(std::move(where)), _value(value)
{}

void CatalogueEntry::Fail(const std::string& problem) const
{
    throw CatalogueError(_file, _where + ": " + problem);
}

void CatalogueEntry::Fail(const char* key, const std::string& problem) const
{
    throw CatalogueError(_file, _where + "." + key + ": " + problem);
}

const nlohmann::json& CatalogueEntry::Field(const char* key) const
{
    // Fail leaves by exception, so the end iterator is never dereferenced.
    auto it = _value.find(key);
    if (it == _value.end()) {
        Fail(key, "missing");
    }
    return *it;
}

int CatalogueEntry::Int(const char* key) const
{
    const auto& value = Field(key);
    if (!value.is_number_integer()) {
        Fail(key, "expected an integer, found " + TypeName(value));
    }
    // The parser stores non-negative integers as unsigned. They are compared as such, because
    // 18446744073709551615 read as int64 would turn into -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Fail(key, "number out of range");
        }
        return static_cast<int>(value.get<std::uint64_t>());
    }
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        Fail(key, "number out of range");
    }
    return static_cast<int>(number);
}

int CatalogueEntry::Int(const char* key, int fallback) const
{
    // The fallback covers only an absent key; a null or a value of the wrong type still fails.
    return _value.contains(key) ? Int(key) : fallback;
}

bool CatalogueEntry::Bool(const char* key) const
{
    const auto& value = Field(key);
    if (!value.is_boolean()) {
        Fail(key, "expected true or false, found " + TypeName(value));
    }
    return value.get<bool>();
}

std::string CatalogueEntry::String(const char* key) const
{
    const auto& value = Field(key);
    if (!value.is_string()) {
        Fail(key, "expected a string, found " + TypeName(value));
    }
    auto text = value.get<std::string>();
    if (text.empty()) {
        Fail(key, "must not be empty");
    }
    return text;
}

CatalogueEntry CatalogueEntry::Object(const char* key) const
{
    const auto& value = Field(key);
    if (!value.is_object()) {
        Fail(key, "expected an object, found " + TypeName(value));
    }
    // The path grows with each level: "cost" within "cubes[3]" reports as "cubes[3].cost".
    return CatalogueEntry(_file, _where + "." + key, value);
}

CatalogueFile::CatalogueFile(std::filesystem::path file) : _file(std::move(file))
{
    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        Fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    try {
        // Syntax errors become a CatalogueError too, so callers have one type to catch.
        _root = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& error) {
        Fail("not valid JSON: " + WithoutExceptionTag(error.what()));
    }
    if (!_root.is_object()) {
        Fail("expected a JSON object at the top, found " + TypeName(_root));
    }
}

std::vector<CatalogueEntry> CatalogueFile::Entries(const char* listKey) const
{
    auto it = _root.find(listKey);
    if (it == _root.end()) {
        Fail(std::string(listKey) + ": missing");
    }
    if (!it->is_array()) {
        Fail(std::string(listKey) + ": expected a list, found " + TypeName(*it));
    }
    if (it->empty()) {
        // An empty list is refused, so callers can count on at least one entry.
        Fail(std::string(listKey) + ": must hold at least one entry");
    }
    std::vector<CatalogueEntry> entries;
    entries.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        // The index counts from 0, so the fourth element of "cubes" is "cubes[3]".
        auto where = std::string(listKey) + "[" + std::to_string(i) + "]";
        const auto& value = (*it)[i];
        if (!value.is_object()) {
            Fail(where + ": expected an object, found " + TypeName(value));
        }
        entries.emplace_back(_file, std::move(where), value);
    }
    return entries;
}

void CatalogueFile::Fail(const std::string& problem) const
{
    throw CatalogueError(_file, problem);
}

} // namespace quadlo::wire
