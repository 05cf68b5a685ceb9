/*
 * Opens the first haptic device at construction and plays a fixed rumble for each pulse strength.
 * The Device object is made only when every opening step has succeeded, so a null _device is the
 * single test for having no haptics, and its destructor undoes the opening.
 */
#include "platform/sdl/SdlHaptics.h"

#include <string>

#include <SDL.h>

#include "core/Log.h"

namespace quadlo::platform {

struct SdlHaptics::Device {
    SDL_Haptic* haptic = nullptr;

    // The device is closed before the subsystem it belongs to shuts down.
    ~Device()
    {
        SDL_HapticClose(haptic);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
};

SdlHaptics::SdlHaptics()
{
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        core::log::Info(std::string("no haptics: ") + SDL_GetError());
        return;
    }
    SDL_Haptic* haptic = SDL_NumHaptics() > 0 ? SDL_HapticOpen(0) : nullptr;
    // No Device exists yet, so a failure here must close and quit by hand.
    if (!haptic || SDL_HapticRumbleSupported(haptic) != SDL_TRUE || SDL_HapticRumbleInit(haptic) != 0) {
        if (haptic) {
            SDL_HapticClose(haptic);
        }
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        core::log::Info("no haptic device that can pulse; vibration stays off");
        return;
    }
    _device = std::make_unique<Device>();
    _device->haptic = haptic;
}

SdlHaptics::~SdlHaptics() = default;

bool SdlHaptics::HasDevice() const
{
    return _device != nullptr;
}

void SdlHaptics::Pulse(engine::HapticPulse pulse)
{
    if (!_device) {
        return;
    }
    // Short and sharp like a phone's impact feedback; strength tells the three apart.
    float strength = 1.0f;
    Uint32 milliseconds = 40;
    switch (pulse) {
    case engine::HapticPulse::Light:
        strength = 0.3f;
        milliseconds = 20;
        break;
    case engine::HapticPulse::Medium:
        strength = 0.6f;
        milliseconds = 30;
        break;
    // Heavy keeps the values set above: full strength for 40 ms.
    case engine::HapticPulse::Heavy: break;
    }
    SDL_HapticRumblePlay(_device->haptic, strength, milliseconds);
}

} // namespace quadlo::platform
