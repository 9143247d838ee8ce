#pragma once
// The three-coin controls that are steps of a machine's own operations rather
// than values of its definition: what the entry does to the placed children
// the shell drives in the double-win period, the win box, and the mini game's
// close counting a spin. Each machine class calls them from the operations it
// replaces (meOnStageNow, spinPaid, removeCongo).
namespace engine {
class reelMachine;
}

namespace threecoin {

// At entry: `winBoxAnim` and its children let taps through to what lies
// beneath; `timerDisp` and `watchDisableBtn` are hidden until the shell shows them.
void enterScreen(engine::reelMachine& m);
// A paying spin's evaluation: `winBoxAnim` plays from frame 2 (again from there
// when it still plays); its timeline brings it back to its idle frame itself.
void playWinBox(engine::reelMachine& m);
// Closing the mini game's result counts one spin in the shell's `totalSpins`,
// so the next mini game comes 24 spins later. Call before the engine's close.
void countMiniGameClose(engine::reelMachine& m);

} // namespace threecoin
