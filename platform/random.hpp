#pragma once
// The one source of uniform random numbers in [0, 1). The game draws only from
// the source it is given; tests script the draws. A draw may name the part of
// the program that takes it (its consumer, a name of the program's choosing):
// a seeded source ignores the name, so every consumer takes from the one
// sequence in the order of the draws; a scripted source can keep draws aside
// for one consumer.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>

namespace platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A draw for no consumer in particular.
    double next() { return draw({}); }
    // A draw taken by the named consumer.
    double next(std::string_view consumer) { return draw(consumer); }

protected:
    virtual double draw(std::string_view consumer) = 0;
};

// A seeded generator (53 random bits per draw), the same whoever draws.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : gen_(seed) {}

protected:
    double draw(std::string_view) override { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 gen_;
};

// Gives scripted draws first, then falls back to a seeded generator. A draw
// kept for a consumer goes to that consumer alone; a consumer whose own draws
// have run out takes the shared ones (pushed without a consumer), in order,
// and then the seeded ones.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(uint64_t seed = 1) : fallback_(seed) {}
    // A shared draw, for whoever draws next.
    void push(double v) { shared_.push_back(v); }
    // A draw for the named consumer only (an empty name: a shared draw).
    void push(double v, std::string_view consumer)
    {
        if (consumer.empty()) push(v);
        else aimed_[std::string(consumer)].push_back(v);
    }
    // Scripted draws not taken yet, kept for any consumer or shared.
    size_t pending() const
    {
        size_t n = shared_.size();
        for (const auto& [name, queue] : aimed_) n += queue.size();
        return n;
    }
    // Draws still kept for the named consumer (an empty name: the shared ones).
    size_t pending(std::string_view consumer) const
    {
        if (consumer.empty()) return shared_.size();
        auto it = aimed_.find(consumer);
        return it == aimed_.end() ? 0 : it->second.size();
    }
    uint64_t drawCount() const { return draws_; }

protected:
    double draw(std::string_view consumer) override
    {
        ++draws_;
        if (!consumer.empty() && !aimed_.empty()) {
            auto it = aimed_.find(consumer);
            if (it != aimed_.end() && !it->second.empty()) return take(it->second);
        }
        if (!shared_.empty()) return take(shared_);
        return fallback_.next();
    }

private:
    static double take(std::deque<double>& queue)
    {
        double v = queue.front();
        queue.pop_front();
        return v;
    }
    SeededRandom fallback_;
    std::deque<double> shared_;
    std::map<std::string, std::deque<double>, std::less<>> aimed_;
    uint64_t draws_ = 0;
};

} // namespace platform
