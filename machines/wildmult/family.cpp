/*
 * Writes three shared settings into a definition, overwriting what it held there.
 */
#include "machines/wildmult/family.hpp"

namespace wildmult {

void familyPieces(engine::machineDefinition& d)
{
    d.coinFlightLock = false;
    d.panelSlide = false;
    d.symbolFrameReset = 13;
}

} // namespace wildmult
