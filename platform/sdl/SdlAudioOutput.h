#pragma once

#include <memory>

#include "engine/AudioOutput.h"

namespace quadlo::platform {

// The sound card through SDL2_mixer. Every clip is synthesised into memory when it opens.
// Where no audio device opens, it logs one line and stays silent; the game goes on.
// Main thread only; one instance at a time (the mixer is process-wide).
class SdlAudioOutput final : public engine::IAudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // False when no device opened and every request is ignored.
    bool IsOpen() const;
    // Clips sounding now, loops included.
    int SoundingCount() const;

    void PlayOnce(engine::Clip clip) override;
    void StartLoop(engine::Clip clip) override;
    void StopLoop(engine::Clip clip) override;
    bool IsLooping(engine::Clip clip) const override;

private:
    struct Mixer;
    std::unique_ptr<Mixer> _mixer;
};

} // namespace quadlo::platform
