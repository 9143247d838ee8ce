/*
 * Turns a win into count-up speed: the target picks one step from a table of rising bounds, and
 * the frame count follows by rounding the division up. Both ready-made tables use the same bounds
 * and differ only in their steps for targets below 20000.
 */
#include "engine/count_up.hpp"

namespace engine {

int64_t CountUpTable::step(int64_t target) const
{
    // The first bound above the target wins, so rows must rise. Bounds are exclusive: in the
    // standard table 99 steps by 1, but 100 already steps by 5.
    for (const auto& [below, step] : rows_) {
        if (target < below) return step;
    }
    return rest_;
}

int64_t CountUpTable::frames(int64_t target) const
{
    if (target <= 0) return 0;
    int64_t s = step(target);
    // Rounds up so the last, partial step gets its frame: 101 at step 5 gives 105 / 5 = 21. A zero
    // step would divide by zero.
    return (target + s - 1) / s;
}

CountUpTable CountUpTable::standard()
{
    return CountUpTable({{100, 1},
                         {500, 5},
                         {1000, 10},
                         {2500, 25},
                         {5000, 50},
                         {10000, 100},
                         {20000, 200},
                         {50000, 500},
                         {100000, 500},
                         {1000000, 5000},
                         {10000000, 50000},
                         {100000000, 1000000}},
                        10000000);
}

CountUpTable CountUpTable::fast()
{
    return CountUpTable({{100, 5},
                         {500, 10},
                         {1000, 25},
                         {2500, 50},
                         {5000, 100},
                         {10000, 250},
                         {20000, 500},
                         {50000, 500},
                         {100000, 500},
                         {1000000, 5000},
                         {10000000, 50000},
                         {100000000, 1000000}},
                        10000000);
}

} // namespace engine
