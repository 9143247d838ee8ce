#pragma once
// Sound on the desktop through SDL_mixer: every recipe becomes a mixer chunk
// once, made on a thread of its own at start-up (a play that comes before
// they are all made waits for them), and every play takes a mixer channel of
// its own (plays of one sound may overlap). Completions are noticed on the audio thread but
// delivered by `poll` through the event queue. Without a usable sound device
// (no sound card, CI) the audio keeps the same timing without any sound.
#include "platform/audio.hpp"
#include "platform/audio/synth.hpp"
#include "platform/headless/headless_audio.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    // Turns the samples made into mixer chunks once they are all made (or
    // waits for them with `wait`).
    void takeSamples(bool wait);

    const SoundLibrary& library_;
    Log& log_;
    // Timing for everything that is not voiced by the mixer: all plays without
    // a device, and the odd play that finds no channel.
    HeadlessAudio timing_;
    std::shared_ptr<sdl_detail::Mixer> mixer_;
    bool audioHeld_ = false; // SDL audio is up without a device (shut down at the end)
    std::thread making_;     // makes `made_`, then sets `samplesMade_`
    std::vector<std::pair<std::string, Pcm>> made_;
    std::atomic<bool> samplesMade_{false};
};

} // namespace platform
