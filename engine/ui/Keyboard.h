#pragma once

#include "engine/ui/Input.h"

#include <array>
#include <string>
#include <string_view>

namespace quadlo::engine::ui {

// The keys as the game reads them in a frame: held, went down or up in this frame, and the
// text typed in this frame. A key pressed and released within one frame went down and up
// but is not held. Auto-repeats change nothing here. Main thread only.
class Keyboard {
public:
    bool IsHeld(Key key) const { return _held[Index(key)]; }
    bool WentDown(Key key) const { return _down[Index(key)]; }
    bool WentUp(Key key) const { return _up[Index(key)]; }
    std::string_view TypedText() const { return _typed; }
    // Went down in this frame while a text field had the keyboard focus: the field took it
    // (the Enter that ends an edit), so the game's own key controls leave it alone.
    bool TakenByText(Key key) const { return _taken[Index(key)]; }

    // Starts a frame: the previous frame's edges and text end.
    void BeginFrame();
    // `toText`: a focused text field receives the key.
    void Apply(const KeyInput& input, bool toText = false);
    void Apply(const TextInput& input) { _typed += input.Text(); }
    // Lets go of every held key (the window lost the focus and will not see them released).
    void ReleaseAll();

private:
    static std::size_t Index(Key key);

    std::array<bool, KeyCount> _held{};
    std::array<bool, KeyCount> _down{};
    std::array<bool, KeyCount> _up{};
    std::array<bool, KeyCount> _taken{};
    std::string _typed;
};

} // namespace quadlo::engine::ui
