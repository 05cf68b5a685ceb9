/*
 * Turns key presses and releases into held state and per-frame edges. BeginFrame has to run before
 * a frame's Apply calls, since it clears the edges while held keys persist.
 */
#include "engine/ui/Keyboard.h"

namespace quadlo::engine::ui {

std::size_t Keyboard::Index(Key key)
{
    // Out-of-range keys share slot 0, which Apply never writes, so they read as not held.
    const int i = static_cast<int>(key);
    return i >= 0 && i < KeyCount ? static_cast<std::size_t>(i) : 0;
}

void Keyboard::BeginFrame()
{
    _down.fill(false);
    _up.fill(false);
    _taken.fill(false);
    _typed.clear();
}

void Keyboard::Apply(const KeyInput& input, bool toText)
{
    const std::size_t i = Index(input.key);
    if (i == 0 || input.repeat)
        return;
    if (input.down && !_held[i]) {
        _held[i] = true;
        _down[i] = true;
        _taken[i] = toText;
    } else if (!input.down && _held[i]) {
        _held[i] = false;
        _up[i] = true;
    }
}

void Keyboard::ReleaseAll()
{
    for (std::size_t i = 0; i < _held.size(); ++i)
        if (_held[i]) {
            _held[i] = false;
            _up[i] = true;
        }
}

} // namespace quadlo::engine::ui
