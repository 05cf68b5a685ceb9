#pragma once

#include <array>
#include <cstddef>
#include <deque>

#include "engine/AudioOutput.h"

namespace quadlo::platform {

// What the game asked of an audio output.
struct AudioRequest {
    enum class Kind { PlayOnce = 0, StartLoop = 1, StopLoop = 2 };

    Kind kind = Kind::PlayOnce;
    engine::Clip clip = engine::Clip::Drop;

    bool operator==(const AudioRequest&) const = default;
};

// The output of headless runs and of machines where no audio device opens: plays nothing and
// records what was asked, so tests and bots can see which sounds a player would hear.
// Keeps the latest RequestLimit requests and counts all of them, so a long run stays small.
class SilentAudioOutput final : public engine::IAudioOutput {
public:
    static constexpr std::size_t RequestLimit = 1024;

    void PlayOnce(engine::Clip clip) override;
    void StartLoop(engine::Clip clip) override;
    void StopLoop(engine::Clip clip) override;
    bool IsLooping(engine::Clip clip) const override;

    // The latest requests, oldest first.
    const std::deque<AudioRequest>& Requests() const { return _requests; }
    // How often the clip was played once since the start.
    int PlayCount(engine::Clip clip) const { return _playCounts[Index(clip)]; }
    void ClearRequests() { _requests.clear(); }

private:
    static std::size_t Index(engine::Clip clip) { return static_cast<std::size_t>(clip); }
    void Record(AudioRequest::Kind kind, engine::Clip clip);

    std::deque<AudioRequest> _requests;
    std::array<int, engine::ClipCount> _playCounts{};
    std::array<bool, engine::ClipCount> _looping{};
};

} // namespace quadlo::platform
