#pragma once
// Expected refusals of game operations as values: a reason and a short message.

#include <optional>
#include <string>
#include <utility>

namespace quadlo::server::game {

// Why an operation was refused; the endpoints choose the answer that says so.
enum class Refused {
    Invalid, // malformed or impossible input
    Unauthenticated, // no live session, or a wrong secret
    ShortOfGold,
    Forbidden, // another account's, or not offered by this server
    NotFound,
    Conflict, // not now: not the player's turn, already done, not due yet
    OutdatedClient,
    TooMany, // beyond a rate limit
};

struct Refusal {
    Refused reason = Refused::Invalid;
    std::string message;
};

inline Refusal Refuse(Refused reason, std::string message)
{
    return {reason, std::move(message)};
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
