#pragma once
// Sound on the desktop through SDL_mixer: every recipe becomes a mixer chunk
// once, at start-up, and every play takes a mixer channel of its own (plays of
// one sound may overlap). Completions are noticed on the audio thread but
// delivered by `poll` through the event queue. Without a usable sound device
// (no sound card, CI) the audio keeps the same timing without any sound.
#include "platform/audio.hpp"
#include "platform/headless/headless_audio.hpp"

#include <memory>
#include <string>

namespace platform {

class Log;
class SoundLibrary;

namespace sdl_detail {
struct Mixer;
}

// Only one SdlAudio may hold the mixer at a time; a second one runs timing-only.
// Needs no SDL video; initialises and shuts down the SDL audio subsystem itself.
class SdlAudio : public Audio {
public:
    // Both must outlive the audio. Renders every sound of `library`.
    SdlAudio(const SoundLibrary& library, Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::shared_ptr<SoundChannel> play(const std::string& name) override;
    bool hasSound(const std::string& name) const override;
    double duration(const std::string& name) const override;
    void setGlobalVolume(double volume) override; // clamped to 0..1
    double globalVolume() const override { return timing_.globalVolume(); }
    void poll(double nowMs, EventQueue& queue) override;

    // False when sounds run timing-only (no device could be opened).
    bool hasDevice() const { return mixer_ != nullptr; }

private:
    // Empty on success, else why the device could not be used.
    std::string openDevice();
    int freeChannel();

    const SoundLibrary& library_;
    Log& log_;
    // Timing for everything that is not voiced by the mixer: all plays without
    // a device, and the odd play that finds no channel.
    HeadlessAudio timing_;
    std::shared_ptr<sdl_detail::Mixer> mixer_;
};

} // namespace platform
