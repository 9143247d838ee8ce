#pragma once
// Sound playback: named sounds from the asset library, one channel per play,
// stop, completion and a global volume. Stopping a channel is not completion:
// a stopped channel never reports completion. Completions are delivered on the
// UI thread through the runtime's event queue, never inside `play` or `stop`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class EventQueue;

// One play of one sound.
class SoundChannel {
public:
    virtual ~SoundChannel() = default;
    // Stops the play; harmless when it has already ended or been stopped.
    virtual void stop() = 0;
    virtual bool playing() const = 0;
    // Called once when the sound has played to its end. Replaces an earlier handler.
    // The handler is skipped when `owner` was given and has expired.
    void onComplete(std::function<void()> handler)
    {
        handler_ = std::move(handler);
        owner_.reset();
        hasOwner_ = false;
    }
    void onComplete(std::function<void()> handler, std::weak_ptr<void> owner)
    {
        handler_ = std::move(handler);
        owner_ = std::move(owner);
        hasOwner_ = true;
    }
    // Used by backends: runs the completion handler (on the UI thread).
    void deliverCompletion()
    {
        if (!handler_) {
            return;
        }
        if (hasOwner_ && owner_.expired()) {
            return;
        }
        auto h = handler_;
        h();
    }

private:
    std::function<void()> handler_;
    std::weak_ptr<void> owner_;
    bool hasOwner_ = false;
};

class Audio {
public:
    virtual ~Audio() = default;
    // Starts a new play of the named sound. Returns null when the library has
    // no such sound (a debug line says so).
    virtual std::shared_ptr<SoundChannel> play(const std::string& name) = 0;
    virtual bool hasSound(const std::string& name) const = 0;
    // Length of the named sound in seconds (0 when unknown).
    virtual double duration(const std::string& name) const = 0;
    virtual void setGlobalVolume(double volume) = 0;
    virtual double globalVolume() const = 0;
    // Called by the runtime at the start of each frame with the platform clock;
    // posts the completions that are due to `queue`.
    virtual void poll(double nowMs, EventQueue& queue) = 0;
};

} // namespace platform
