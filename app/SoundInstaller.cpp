/*
 * Binds the sound effects for one container and makes sure that they have an output to play on.
 */
#include "app/SoundInstaller.h"

#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "engine/AudioOutput.h"
#include "platform/headless/SilentAudioOutput.h"
#include "view/SoundEffects.h"

#include <memory>

namespace quadlo::app {

void SoundInstaller::Install(core::Container& c)
{
    // The parent is asked, and it may be null: a container without a parent gets the silent
    // output.
    const bool hasOutput = c.Parent() && c.Parent()->TryResolve<engine::IAudioOutput>();
    if (!hasOutput)
        c.Bind<platform::SilentAudioOutput>().AsSelf().WithInterfaces<engine::IAudioOutput>();
    c.Bind<view::SoundEffects>().WithInterfaces<view::ISoundEffects>().From([](core::Container& c) {
        return std::make_unique<view::SoundEffects>(c.Resolve<core::LocalStoreController>(),
                                                    c.Resolve<engine::IAudioOutput>());
    });
}

} // namespace quadlo::app
