#include "platform/sdl/SdlAudioOutput.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/Log.h"
#include "engine/ClipSynth.h"

namespace quadlo::platform {

namespace {

constexpr int Frequency = 44100;
constexpr int OneShotChannels = 16;
constexpr int BufferFrames = 1024;

// Each clip may loop on a channel of its own, reserved so that one-shots never take it.
int LoopChannel(engine::Clip clip)
{
    return static_cast<int>(clip);
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A mono 16-bit WAV image, so that the mixer converts it to whatever the device plays.
std::vector<std::uint8_t> WavImage(const std::vector<std::int16_t>& samples, int rate)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto text = [&out](const char* four) { out.insert(out.end(), four, four + 4); };
    text("RIFF");
    PutLittleEndian(out, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    PutLittleEndian(out, 16, 4); // format chunk size
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 1, 2); // mono
    PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4); // frames per second
    PutLittleEndian(out, static_cast<std::uint32_t>(rate) * 2, 4); // bytes per second
    PutLittleEndian(out, 2, 2); // bytes per frame
    PutLittleEndian(out, 16, 2); // bits per sample
    text("data");
    PutLittleEndian(out, dataBytes, 4);
    for (auto sample : samples) {
        PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

} // namespace

struct SdlAudioOutput::Mixer {
    std::array<Mix_Chunk*, engine::ClipCount> chunks{};

    ~Mixer()
    {
        Mix_HaltChannel(-1);
        for (auto* chunk : chunks) {
            if (chunk) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* Chunk(engine::Clip clip) const { return chunks[static_cast<std::size_t>(clip)]; }
};

SdlAudioOutput::SdlAudioOutput()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core::log::Warning(std::string("no audio device, the game stays silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(Frequency, MIX_DEFAULT_FORMAT, 2, BufferFrames) != 0) {
        core::log::Warning(std::string("no audio device, the game stays silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    auto mixer = std::make_unique<Mixer>();
    Mix_AllocateChannels(engine::ClipCount + OneShotChannels);
    Mix_ReserveChannels(engine::ClipCount);

    int rate = Frequency;
    Mix_QuerySpec(&rate, nullptr, nullptr);
    for (auto clip : engine::AllClips) {
        auto wav = WavImage(engine::SynthesiseClip(clip, rate), rate);
        auto* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            // The mixer closes with the partly filled Mixer; the game goes on without sound.
            core::log::Warning(std::string("cannot prepare the game's sounds, the game stays silent: ") +
                               Mix_GetError());
            return;
        }
        mixer->chunks[static_cast<std::size_t>(clip)] = chunk;
    }
    _mixer = std::move(mixer);
}

SdlAudioOutput::~SdlAudioOutput() = default;

bool SdlAudioOutput::IsOpen() const
{
    return _mixer != nullptr;
}

int SdlAudioOutput::SoundingCount() const
{
    return _mixer ? Mix_Playing(-1) : 0;
}

void SdlAudioOutput::PlayOnce(engine::Clip clip)
{
    if (_mixer) {
        // With every one-shot channel busy the new sound is dropped rather than cutting one off.
        Mix_PlayChannel(-1, _mixer->Chunk(clip), 0);
    }
}

void SdlAudioOutput::StartLoop(engine::Clip clip)
{
    if (_mixer && !IsLooping(clip)) {
        Mix_PlayChannel(LoopChannel(clip), _mixer->Chunk(clip), -1);
    }
}

void SdlAudioOutput::StopLoop(engine::Clip clip)
{
    if (_mixer) {
        Mix_HaltChannel(LoopChannel(clip));
    }
}

bool SdlAudioOutput::IsLooping(engine::Clip clip) const
{
    return _mixer && Mix_Playing(LoopChannel(clip)) != 0;
}

} // namespace quadlo::platform
