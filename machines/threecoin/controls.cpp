/*
 * Steps that the three-coin machines run at entry, on a paying spin and when the mini game closes.
 * Each looks up its target first and skips it when absent.
 */
#include "machines/threecoin/controls.hpp"

#include "engine/reelMachine.hpp"

namespace threecoin {

void enterScreen(engine::reelMachine& m)
{
    if (auto* box = m.findChild("winBoxAnim")) {
        box->setMouseEnabled(false);
        box->setMouseChildren(false);
    }
    for (const char* name : {"timerDisp", "watchDisableBtn"}) {
        if (auto* child = m.findChild(name)) child->setVisible(false);
    }
}

void playWinBox(engine::reelMachine& m)
{
    if (m.hasLeft()) return;
    if (auto* box = m.find<platform::Clip>("winBoxAnim")) box->gotoAndPlay(2);
}

void countMiniGameClose(engine::reelMachine& m)
{
    // Counts only while both congoPage and prntMain are set.
    if (m.congoPage && m.prntMain) ++m.prntMain->totalSpins();
}

} // namespace threecoin
