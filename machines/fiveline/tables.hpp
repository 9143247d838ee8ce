#pragma once
// The strip maps and per-line pay tables of the five-line machines.
#include "machines/fiveline/paylines.hpp"

namespace fiveline {

// game4: six symbols on one strip map for all three reels; the wild 0 pays x3 / x9.
LinePayTable game4PayTable();
FiveLineReels game4Reels();
// game21: one strip map for reels 1 and 2, one for reel 3 (its 11); combining wilds.
LinePayTable game21PayTable();
FiveLineReels game21Reels();
// game15: one eleven-cell strip map; the wild 0 pays x3 / x9.
LinePayTable game15PayTable();
FiveLineReels game15Reels();

} // namespace fiveline
