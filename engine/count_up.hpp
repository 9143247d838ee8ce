#pragma once
// Count-up tables: the credits a count-up adds per displayed frame, chosen by
// the count-up's target (not by what is left to count).
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class CountUpTable {
public:
    // Rows of (target below, step), in rising order; `rest` for larger targets.
    CountUpTable(std::vector<std::pair<int64_t, int64_t>> rows, int64_t rest)
        : rows_(std::move(rows)), rest_(rest)
    {
    }
    int64_t step(int64_t target) const;
    // Frames a count-up of `target` takes: ceil(target / step).
    int64_t frames(int64_t target) const;

    // The engine's tables.
    static CountUpTable standard();
    static CountUpTable fast();

private:
    std::vector<std::pair<int64_t, int64_t>> rows_;
    int64_t rest_;
};

} // namespace engine
