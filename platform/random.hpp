#pragma once
// The one source of uniform random numbers in [0, 1). The game draws only from
// the source it is given; tests script the draws.
#include <cstdint>
#include <deque>
#include <random>

namespace platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// A seeded generator (53 random bits per draw).
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : gen_(seed) {}
    double next() override { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 gen_;
};

// Gives the scripted draws first, in order, then falls back to a seeded generator.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(uint64_t seed = 1) : fallback_(seed) {}
    void push(double v) { queue_.push_back(v); }
    size_t pending() const { return queue_.size(); }
    uint64_t drawCount() const { return draws_; }
    double next() override
    {
        ++draws_;
        if (queue_.empty()) return fallback_.next();
        double v = queue_.front();
        queue_.pop_front();
        return v;
    }

private:
    SeededRandom fallback_;
    std::deque<double> queue_;
    uint64_t draws_ = 0;
};

} // namespace platform
