#include "platform/desktop/sdl_audio.hpp"

#include "platform/desktop/quiet_stderr.hpp"

#include "platform/audio/sound_library.hpp"
#include "platform/event_queue.hpp"
#include "platform/log.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kChunkFrames = 1024; // device buffer, about 23 ms
} // namespace

namespace sdl_detail {

class SdlChannel;

// The mixer as this backend sees it. `generations` and `finished` are shared
// with the audio thread and guarded by the callback mutex; the rest belongs to
// the UI thread.
struct Mixer {
    // Bumped for every play and every stop, so a finish recorded for an older
    // play of a channel is recognised as stale.
    std::vector<uint64_t> generations;
    // (channel, generation) of every play the mixer has finished, oldest first.
    std::vector<std::pair<int, uint64_t>> finished;

    // The play each channel is voicing (null when free).
    std::vector<std::shared_ptr<SdlChannel>> current;
    std::map<std::string, Mix_Chunk*> chunks;

    void halt(int index, uint64_t generation);
};

// A play on one mixer channel.
class SdlChannel : public TrackedChannel {
public:
    SdlChannel(std::weak_ptr<Mixer> mixer, int index, uint64_t generation)
        : mixer_(std::move(mixer)), index_(index), generation_(generation)
    {
    }

    void stop() override
    {
        if (playing()) {
            if (auto mixer = mixer_.lock()) {
                mixer->halt(index_, generation_);
            }
        }
        TrackedChannel::stop();
    }

    uint64_t generation() const { return generation_; }

private:
    std::weak_ptr<Mixer> mixer_; // expires when the audio is destroyed
    int index_;
    uint64_t generation_;
};

} // namespace sdl_detail

namespace {

using sdl_detail::Mixer;

// SDL_mixer's finished callback takes no user data, so the one mixer that is
// open is reached through this process-wide slot.
struct CallbackSink {
    std::mutex mutex;
    Mixer* active = nullptr;
};

CallbackSink& sink()
{
    static CallbackSink s;
    return s;
}

// Runs on the audio thread (or inside Mix_HaltChannel): record only.
void SDLCALL channelFinished(int channel)
{
    CallbackSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.active && channel >= 0 && channel < static_cast<int>(s.active->generations.size())) {
        s.active->finished.emplace_back(channel, s.active->generations[channel]);
    }
}

} // namespace

void sdl_detail::Mixer::halt(int index, uint64_t generation)
{
    if (index < 0 || index >= static_cast<int>(current.size()) || !current[index] ||
        current[index]->generation() != generation) {
        return; // already finished, or the channel has moved on
    }
    current[index].reset();
    // Calls channelFinished synchronously; the generation bump below makes that
    // record stale. Never called with the callback mutex held.
    Mix_HaltChannel(index);
    std::lock_guard<std::mutex> lock(sink().mutex);
    ++generations[index];
}

SdlAudio::SdlAudio(const SoundLibrary& library, Log& log)
    : library_(library), log_(log), timing_(library, log)
{
    const std::string why = openDevice();
    if (!why.empty()) {
        log_.warning("no sound device, the game runs without sound (" + why + ")");
    }
}

std::string SdlAudio::openDevice()
{
    {
        std::lock_guard<std::mutex> lock(sink().mutex);
        if (sink().active) {
            return "the mixer is already in use";
        }
    }
    {
        // The sound libraries probed here write screens of their own complaints.
        desktop::QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return std::string("no audio support (") + SDL_GetError() + ")";
        }
        // No format changes allowed: SDL converts, so the chunks can stay in our format.
        if (Mix_OpenAudioDevice(Pcm::kSampleRate, AUDIO_S16SYS, Pcm::kChannels, kChunkFrames, nullptr, 0) != 0) {
            // The subsystem stays up until the end: shutting it down now waits
            // for SDL's device watcher (a tenth of a second) on the way to the
            // first frame.
            audioHeld_ = true;
            return std::string("cannot open the sound device (") + Mix_GetError() + ")";
        }
    }
    auto mixer = std::make_shared<Mixer>();
    const int channels = Mix_AllocateChannels(kFirstChannels);
    mixer->generations.assign(static_cast<std::size_t>(channels), 0);
    mixer->current.resize(static_cast<std::size_t>(channels));
    // The samples are made on a thread of their own, from the recipes alone
    // (the library is only read meanwhile): the first frame does not wait.
    making_ = std::thread([this] {
        const auto names = library_.names();
        made_.reserve(names.size());
        for (const auto& name : names) made_.emplace_back(name, library_.recipe(name)->render());
        samplesMade_ = true;
    });
    {
        std::lock_guard<std::mutex> lock(sink().mutex);
        sink().active = mixer.get();
    }
    Mix_ChannelFinished(channelFinished);
    mixer_ = std::move(mixer);
    setGlobalVolume(timing_.globalVolume());
    return {};
}

void SdlAudio::takeSamples(bool wait)
{
    if (!making_.joinable() || (!wait && !samplesMade_)) {
        return;
    }
    making_.join();
    for (const auto& [name, pcm] : made_) {
        // `made_` keeps the samples; the chunk only points at them.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.samples.data()));
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm.samples.size() * sizeof(int16_t)));
        if (!chunk) {
            log_.debug("audio: cannot prepare \"" + name + "\" (" + Mix_GetError() + "); it plays silently");
            continue;
        }
        mixer_->chunks.emplace(name, chunk);
    }
}

SdlAudio::~SdlAudio()
{
    if (making_.joinable()) {
        making_.join();
    }
    if (audioHeld_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!mixer_) {
        return;
    }
    Mix_ChannelFinished(nullptr); // takes the audio lock: no callback runs after this
    {
        std::lock_guard<std::mutex> lock(sink().mutex);
        sink().active = nullptr;
    }
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : mixer_->chunks) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer_.reset(); // channels still held by the game now stop as no-ops
}

int SdlAudio::freeChannel()
{
    const int count = static_cast<int>(mixer_->current.size());
    for (int i = 0; i < count; ++i) {
        if (!mixer_->current[i] && Mix_Playing(i) == 0) {
            return i;
        }
    }
    if (count >= kMaxChannels) {
        return -1;
    }
    const int wanted = std::min(count * 2, kMaxChannels);
    {
        // Sized first: the callback may report the new channels as soon as they exist.
        std::lock_guard<std::mutex> lock(sink().mutex);
        mixer_->generations.resize(static_cast<std::size_t>(wanted), 0);
    }
    const int got = Mix_AllocateChannels(wanted);
    mixer_->current.resize(static_cast<std::size_t>(std::max(got, count)));
    return got > count ? count : -1;
}

std::shared_ptr<SoundChannel> SdlAudio::play(const std::string& name)
{
    if (!mixer_) {
        return timing_.play(name);
    }
    if (!library_.has(name)) {
        log_.debug("audio: no sound named \"" + name + "\"");
        return nullptr;
    }
    takeSamples(true);
    auto chunk = mixer_->chunks.find(name);
    if (chunk == mixer_->chunks.end()) {
        return timing_.play(name);
    }
    const int index = freeChannel();
    if (index < 0) {
        log_.debug("audio: every channel is busy; \"" + name + "\" plays silently");
        return timing_.play(name);
    }
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(sink().mutex);
        generation = ++mixer_->generations[index];
    }
    auto channel = std::make_shared<sdl_detail::SdlChannel>(mixer_, index, generation);
    mixer_->current[index] = channel;
    if (Mix_PlayChannel(index, chunk->second, 0) < 0) {
        mixer_->current[index].reset();
        log_.debug("audio: cannot play \"" + name + "\" (" + Mix_GetError() + "); it plays silently");
        return timing_.play(name);
    }
    return channel;
}

bool SdlAudio::hasSound(const std::string& name) const
{
    return library_.has(name);
}

double SdlAudio::duration(const std::string& name) const
{
    return library_.duration(name);
}

void SdlAudio::setGlobalVolume(double volume)
{
    timing_.setGlobalVolume(volume);
    if (mixer_) {
        Mix_MasterVolume(static_cast<int>(std::lround(timing_.globalVolume() * MIX_MAX_VOLUME)));
    }
}

void SdlAudio::poll(double nowMs, EventQueue& queue)
{
    if (mixer_) {
        takeSamples(false);
        std::vector<std::pair<int, uint64_t>> done;
        {
            std::lock_guard<std::mutex> lock(sink().mutex);
            done.swap(mixer_->finished);
        }
        for (const auto& [index, generation] : done) {
            if (index >= static_cast<int>(mixer_->current.size())) {
                continue;
            }
            auto channel = mixer_->current[index];
            if (!channel || channel->generation() != generation) {
                continue; // stopped, or a finish of an older play
            }
            mixer_->current[index].reset();
            TrackedChannel::finish(channel, queue);
        }
    }
    timing_.poll(nowMs, queue);
}

} // namespace platform
