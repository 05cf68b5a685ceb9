#pragma once
// JSON mapping shared by every wire record. A record lists its keys once, in wire order,
// in a `Fields(visitor, record)` function found by argument-dependent lookup; encoding,
// decoding and nlohmann interop are all derived from that one list.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quadlo::wire {

// Keeps keys in insertion order, so encoded records read in wire order.
using Json = nlohmann::ordered_json;

// The result of reading outside input: the record, or a message saying what was wrong.
template <class T>
struct Decoded {
    T value{};
    std::string error{}; // empty on success

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

namespace detail {

class Reader;

template <class T>
concept Record = std::is_class_v<T> && requires(Reader& reader, T& record)
{
    Fields(reader, record);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline std::string JoinPath(const std::string& path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

inline const char* TypeName(const Json& j)
{
    return j.type_name();
}

[[noreturn]] inline void Fail(const std::string& path, const std::string& what)
{
    throw DecodeError((path.empty() ? std::string("body") : path) + ": " + what);
}

// A float widened to the double that prints like the float (0.1f is written 0.1, not 0.100000001).
inline double ShortestDouble(float value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = value;
    if (ec == std::errc{})
        std::from_chars(buffer, end, result);
    return result;
}

class Writer {
public:
    explicit Writer(Json& object) : _object(object) {}

    template <class T>
    void operator()(const char* key, const T& value)
    {
        _object[key] = Write(value);
    }

    template <class T>
    static Json Write(const T& value)
    {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
            return Json(value);
        } else if constexpr (std::is_same_v<T, float>) {
            return Json(ShortestDouble(value));
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Json(value);
        } else if constexpr (IsVector<T>::value) {
            Json array = Json::array();
            for (const auto& element : value)
                array.push_back(Write(element));
            return array;
        } else {
            static_assert(Record<T>, "not a wire type");
            Json object = Json::object();
            Writer writer(object);
            // Fields takes a mutable record so that one list serves both directions; writing only reads it.
            Fields(writer, const_cast<T&>(value));
            return object;
        }
    }

private:
    Json& _object;
};

class Reader {
public:
    Reader(const Json& object, std::string path) : _object(object), _path(std::move(path)) {}

    // A missing or null key leaves the field at its zero value; keys nobody asks for are ignored.
    template <class T>
    void operator()(const char* key, T& field)
    {
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null())
            return;
        Read(*it, field, JoinPath(_path, key));
    }

    template <class T>
    static void Read(const Json& j, T& out, const std::string& path)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string())
                Fail(path, std::string("expected a string, got ") + TypeName(j));
            out = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean())
                Fail(path, std::string("expected true or false, got ") + TypeName(j));
            out = j.get<bool>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number())
                Fail(path, std::string("expected a number, got ") + TypeName(j));
            // Casting a double beyond the target's range is undefined; a text like 1e400 reads as infinity.
            double value = j.get<double>();
            if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
                Fail(path, "number out of range");
            out = static_cast<T>(value);
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer())
                Fail(path, std::string("expected an integer, got ") + TypeName(j));
            if (j.is_number_unsigned()) {
                auto value = j.get<std::uint64_t>();
                if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    Fail(path, "integer out of range");
                out = static_cast<T>(value);
            } else {
                auto value = j.get<std::int64_t>();
                if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    value > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    Fail(path, "integer out of range");
                out = static_cast<T>(value);
            }
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array())
                Fail(path, std::string("expected an array, got ") + TypeName(j));
            out.clear();
            out.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                typename T::value_type element{};
                if (!j[i].is_null())
                    Read(j[i], element, path + "[" + std::to_string(i) + "]");
                out.push_back(std::move(element));
            }
        } else {
            static_assert(Record<T>, "not a wire type");
            if (!j.is_object())
                Fail(path, std::string("expected an object, got ") + TypeName(j));
            out = T{};
            Reader reader(j, path);
            Fields(reader, out);
        }
    }

private:
    const Json& _object;
    std::string _path{};
};

} // namespace detail

template <detail::Record T>
Json ToJson(const T& record)
{
    return detail::Writer::Write(record);
}

// Compact JSON text with the record's keys in wire order. Never throws: bytes of a string that
// are not UTF-8 (a server's text, a typed one) are sent as U+FFFD.
template <detail::Record T>
std::string Encode(const T& record)
{
    return ToJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <detail::Record T>
Decoded<T> FromJson(const Json& json)
{
    Decoded<T> result;
    try {
        detail::Reader::Read(json, result.value, "");
    } catch (const detail::DecodeError& e) {
        result.value = T{};
        result.error = e.what();
    }
    return result;
}

// Never throws: text that is not JSON, or JSON of the wrong shape, gives an error message.
template <detail::Record T>
Decoded<T> Decode(std::string_view text)
{
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) { // a syntax error, or a number too large for a double
        Decoded<T> result;
        result.error = std::string("invalid JSON: ") + e.what();
        return result;
    }
    return FromJson<T>(json);
}

// nlohmann interop, so records can be embedded in larger documents (from_json throws on bad input).
template <class BasicJson, detail::Record T>
requires nlohmann::detail::is_basic_json<BasicJson>::value void to_json(BasicJson& json, const T& record)
{
    if constexpr (std::is_same_v<BasicJson, Json>)
        json = ToJson(record);
    else
        json = BasicJson::parse(Encode(record));
}

template <class BasicJson, detail::Record T>
requires nlohmann::detail::is_basic_json<BasicJson>::value void from_json(const BasicJson& json, T& record)
{
    Decoded<T> decoded;
    if constexpr (std::is_same_v<BasicJson, Json>)
        decoded = FromJson<T>(json);
    else
        decoded = FromJson<T>(Json::parse(json.dump(-1, ' ', false, BasicJson::error_handler_t::replace)));
    if (!decoded)
        throw std::invalid_argument(decoded.error);
    record = std::move(decoded.value);
}

} // namespace quadlo::wire
