#pragma once
// Expected refusals of game operations as values: an HTTP status and a short message.

#include <optional>
#include <string>
#include <utility>

namespace quadlo::server::game {

struct Refusal {
    int status = 0;
    std::string message;
};

inline Refusal Refuse(int status, std::string message)
{
    return {status, std::move(message)};
}

template <class T>
class Result {
public:
    Result(T value) : _value(std::move(value)) {}
    Result(Refusal refusal) : _refusal(std::move(refusal)) {}

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return *_value; }
    const T& Value() const { return *_value; }
    T* operator->() { return &*_value; }
    const T* operator->() const { return &*_value; }
    const Refusal& Error() const { return _refusal; }

private:
    std::optional<T> _value;
    Refusal _refusal;
};

struct Done {};
using Status = Result<Done>;

} // namespace quadlo::server::game
