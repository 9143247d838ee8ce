/*
 * Drives a frame clock and everything that hangs on it, and keeps the listener lists that frames,
 * keys and activation are dispatched to. Input is only queued when posted and handled in the drain
 * of a later step. Dispatches walk a copy of their list whose entries share slots with the
 * registered ones, so handlers may add or remove listeners freely: a removal counts at once, an
 * addition from the next dispatch.
 */
#include "platform/runtime.hpp"

#include "platform/store.hpp"

#include <algorithm>

namespace platform {

Runtime::Runtime(Services services)
    : services_(std::move(services)),
      stage_(std::make_shared<Stage>(kDesignWidth, kDesignHeight)),
      timers_(nowUs_),
      tweens_(1.0 / kFramesPerSecond)
{
}

Runtime::~Runtime()
{
    // Drop what keeps objects alive before the stage goes.
    enterFrames_.clear();
    stage_->removeAllChildren();
}

void Runtime::step()
{
    ++frame_;
    // Derived from the frame number rather than summed up, so rounding does not build up: frame 1
    // is at 16666, frame 3 at 50000, frame 60 at exactly 1000000.
    nowUs_ = frame_ * 1000000 / kFramesPerSecond;

    // Walks the live list, so a poller must not add another poller while it runs.
    for (auto& p : pollers_) {
        p();
    }
    queue_.drain();
    timers_.fireDue();
    tweens_.step();

    auto snapshot = enterFrames_;
    for (auto& e : snapshot) {
        if (!e.slot->removed) e.slot->fn();
    }

    advanceTimelines();

    for (auto& [name, store] : stores_) store->flushDeferredWhenDue(nowMs());
}

void Runtime::advanceTimelines()
{
    // Clips are gathered first and advanced afterwards, since advancing one may change the tree
    // being walked. The shared pointers keep gathered clips alive until their turn.
    std::vector<std::shared_ptr<Clip>> playing;
    std::vector<const Container*> stack{stage_.get()};
    while (!stack.empty()) {
        const Container* c = stack.back();
        // Taking from the back sets the order: for stage children A and B, A and B are listed
        // first, then what is inside B, then what is inside A.
        stack.pop_back();
        for (auto& child : c->children()) {
            // Only containers hold clips (and are clips): the rest is skipped uncast.
            if (child->kind() != DisplayObject::Kind::Container) continue;
            auto* clip = dynamic_cast<Clip*>(child.get());
            if (clip && clip->isPlaying()) playing.push_back(std::static_pointer_cast<Clip>(child));
            stack.push_back(static_cast<const Container*>(child.get()));
        }
    }
    for (auto& clip : playing) {
        // A clip advanced earlier in this loop may have taken this one off the stage.
        if (!clip->onStage()) continue;
        if (clip->takeStartHold()) continue; // started this frame: its first frame is shown first
        clip->advanceFrame();
    }
}

KeyValueStore& Runtime::store(const std::string& name)
{
    auto it = stores_.find(name);
    if (it != stores_.end()) return *it->second;
    // Needs `log` to be set. The map owns the store through a pointer, so the returned reference
    // stays good as more stores are opened.
    auto s = std::make_unique<FileStore>(services_.dataDir, name, *services_.log);
    auto& ref = *s;
    stores_[name] = std::move(s);
    return ref;
}

void Runtime::addEnterFrame(const DisplayObject::Ptr& object, const std::string& key, std::function<void()> handler)
{
    // The first handler stays and the new one is dropped; to replace it, remove the listener
    // first.
    if (hasEnterFrame(object.get(), key)) return;
    using FrameSlot = Slot<std::function<void()>>;
    enterFrames_.push_back({object, key, std::make_shared<FrameSlot>(FrameSlot{std::move(handler)})});
}

void Runtime::removeEnterFrame(const DisplayObject* object, const std::string& key)
{
    for (auto it = enterFrames_.begin(); it != enterFrames_.end(); ++it) {
        if (it->object.get() == object && it->key == key) {
            // Marked before erasing, because a dispatch under way still holds this slot in its
            // copy.
            it->slot->removed = true;
            enterFrames_.erase(it);
            return;
        }
    }
}

bool Runtime::hasEnterFrame(const DisplayObject* object, const std::string& key) const
{
    return std::any_of(enterFrames_.begin(), enterFrames_.end(),
                       [&](const EnterFrame& e) { return e.object.get() == object && e.key == key; });
}

template <class Fn>
void Runtime::addApp(std::vector<AppListener<Fn>>& list, std::weak_ptr<void> owner, const std::string& key, Fn handler)
{
    auto locked = owner.lock();
    const void* id = locked.get();
    // Must come before the search: a new owner may sit at the address of one that has gone, and
    // the stale entry would then pass for its registration.
    std::erase_if(list, [](const AppListener<Fn>& l) { return l.owner.expired(); });
    for (auto& l : list) {
        if (l.ownerId == id && l.key == key) return;
    }
    list.push_back({std::move(owner), id, key, std::make_shared<Slot<Fn>>(Slot<Fn>{std::move(handler)})});
}

template <class Fn>
void Runtime::removeApp(std::vector<AppListener<Fn>>& list, const void* owner, const std::string& key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Compares addresses only, so `owner` must be the very pointer that the registered weak
        // pointer holds.
        if (it->ownerId == owner && it->key == key) {
            it->slot->removed = true;
            list.erase(it);
            return;
        }
    }
}

void Runtime::addKeyListener(std::weak_ptr<void> owner, const std::string& key, std::function<void(KeyEvent&)> handler)
{
    addApp(keyListeners_, std::move(owner), key, std::move(handler));
}
void Runtime::removeKeyListener(const void* owner, const std::string& key) { removeApp(keyListeners_, owner, key); }
void Runtime::addActivateListener(std::weak_ptr<void> owner, const std::string& key, std::function<void()> handler)
{
    addApp(activateListeners_, std::move(owner), key, std::move(handler));
}
void Runtime::removeActivateListener(const void* owner, const std::string& key)
{
    removeApp(activateListeners_, owner, key);
}
void Runtime::addDeactivateListener(std::weak_ptr<void> owner, const std::string& key, std::function<void()> handler)
{
    addApp(deactivateListeners_, std::move(owner), key, std::move(handler));
}
void Runtime::removeDeactivateListener(const void* owner, const std::string& key)
{
    removeApp(deactivateListeners_, owner, key);
}

size_t Runtime::keyListenerCount() const
{
    // Entries of owners that have gone stay listed until the next registration on this list, so
    // they are left out of the count.
    return static_cast<size_t>(std::count_if(keyListeners_.begin(), keyListeners_.end(),
                                             [](const auto& l) { return !l.owner.expired(); }));
}

void Runtime::postTap(Point p)
{
    queue_.post([this, p] { stage_->tap(p); });
}

void Runtime::postKey(KeyEvent event)
{
    queue_.post([this, event] { dispatchKey(event); });
}

void Runtime::postActivation(bool active)
{
    queue_.post([this, active] { dispatchActivation(active); });
}

void Runtime::dispatchKey(KeyEvent event)
{
    // All listeners get the same event by reference, so what one changes in it the next one sees.
    auto snapshot = keyListeners_;
    for (auto& l : snapshot) {
        // Holding the owner keeps it alive until its handler returns, even if the handler drops
        // the last other reference.
        auto owner = l.owner.lock();
        if (!owner || l.slot->removed) continue;
        l.slot->fn(event);
    }
}

void Runtime::dispatchActivation(bool active)
{
    auto snapshot = active ? activateListeners_ : deactivateListeners_;
    for (auto& l : snapshot) {
        auto owner = l.owner.lock();
        if (!owner || l.slot->removed) continue;
        l.slot->fn();
    }
    // What waits to be written goes now: an app in the background may be ended unasked.
    if (!active) {
        // Comes after the listeners, so values they store while deactivating are written too.
        for (auto& [name, store] : stores_) store->flushDeferred();
    }
}

} // namespace platform
