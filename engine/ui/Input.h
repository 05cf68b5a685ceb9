#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quadlo::engine::ui {

enum class PointerAction {
    Down = 0,
    Move = 1,
    Up = 2,
    Cancel = 3, // the system took the pointer away (a call, a lost focus): no click follows
};

// One report of a mouse or a finger. Positions are screen pixels from the bottom-left corner
// with y growing upwards; each platform converts its window system's convention to this.
struct PointerInput {
    int pointerId = 0;
    PointerAction action = PointerAction::Move;
    glm::vec2 position{0.0f};
};

// The keys the game reads; text typing arrives as TextInput instead.
enum class Key {
    Unknown = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
    Enter = 5,
    Escape = 6,
    Backspace = 7,
    Delete = 8,
    Tab = 9,
    Space = 10,
    Home = 11,
    End = 12,
};
inline constexpr int KeyCount = 13;

struct KeyInput {
    Key key = Key::Unknown;
    bool down = true; // false: released
    bool repeat = false; // an auto-repeat of a held key
};

// Text the user typed: up to MaxBytes of UTF-8 per event (the window system's own chunk size);
// longer text arrives as several events, split between code points.
struct TextInput {
    static constexpr std::size_t MaxBytes = 31;
    std::array<char, MaxBytes + 1> bytes{};
    std::uint8_t length = 0;

    std::string_view Text() const { return {bytes.data(), length}; }
    // The events that carry `text`, each ending on a code point boundary.
    static std::vector<TextInput> Split(std::string_view text);
};

} // namespace quadlo::engine::ui
