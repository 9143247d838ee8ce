/*
 * Keeps one fixed table of machines and answers requests by class name from it. A row carries two
 * plain function pointers, one that builds the machine's definition without a runtime and one that
 * makes the live machine, so a request is a scan for the name followed by a call through the
 * pointer. The name list, the definitions and the makers read the same rows, so a new row reaches
 * all three. No definition or machine is built until a caller asks for it.
 */
#include "machines/catalogue.hpp"

#include "engine/game1.hpp"

#include "machines/classic/game19.hpp"
#include "machines/classic/game20.hpp"
#include "machines/classic/game22.hpp"
#include "machines/classic/game3.hpp"
#include "machines/classic/game5.hpp"
#include "machines/fiveline/machines.hpp"

#include "machines/threecoin/game13.hpp"
#include "machines/threecoin/game17.hpp"
#include "machines/threecoin/game2.hpp"
#include "machines/threecoin/game6.hpp"
#include "machines/threecoin/game7.hpp"
#include "machines/wildmult/game14.hpp"
#include "machines/wildmult/game16.hpp"
#include "machines/wildmult/game8.hpp"
#include "machines/nudge/game10.hpp"
#include "machines/nudge/game11.hpp"
#include "machines/nudge/game9.hpp"

namespace machines {

// Makes a machine of class M for one visit.
template <class M>
std::shared_ptr<engine::reelMachine> maker(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host)
{
    // Each instantiation has the same signature, which lets rows of different classes store it as
    // a plain MachineMaker. The host is move-only, so it has to be moved on here.
    return engine::reelMachine::make<M>(rt, std::move(host));
}

const std::vector<CatalogueEntry>& catalogue()
{
    // Built on the first call and constant afterwards, so row pointers and references taken from
    // it stay valid until static objects are destroyed at exit. The string_view fields point at
    // literals and need no owner; a name built at run time would dangle here.
    static const std::vector<CatalogueEntry> rows{
        {"game13", "twelveXDeluxeMachineBtn", "openGameThirteen", "lockedOrUnlocked13", 0, &threecoin::game13::definition,
         &maker<threecoin::game13>},
        {"game10", "double50XMachineBtn", "openGameTen", "lockedOrUnlocked10", 0, &nudge::game10::definition,
         &maker<nudge::game10>},
        {"game6", "doubleDiamondMachineBtn", "openGameSix", "lockedOrUnlocked8", 5, &threecoin::game6::definition,
         &maker<threecoin::game6>},
        {"game7", "hundredXMachineBtn", "openGameSeven", "lockedOrUnlocked7", 10, &threecoin::game7::definition,
         &maker<threecoin::game7>},
        {"game17", "dragonRubyMachineBtn", "openGameSeventeen", "lockedOrUnlocked19", 15, &threecoin::game17::definition,
         &maker<threecoin::game17>},
        {"game2", "tenXMachineBtn", "openGameTwo", "lockedOrUnlocked2", 20, &threecoin::game2::definition,
         &maker<threecoin::game2>},
        {"game16", "diamond7sMachineBtn", "openGameSixteen", "lockedOrUnlocked15", 25, &wildmult::game16::definition,
         &maker<wildmult::game16>},
        {"game8", "twentyXMachineBtn", "openGameEight", "lockedOrUnlocked9", 30, &wildmult::game8::definition,
         &maker<wildmult::game8>},
        {"game20", "pinkDiamondMachineBtn", "openGameTwenty", "lockedOrUnlocked1", 35, &classic::game20::definition,
         &maker<classic::game20>},
        {"game9", "twoXThreeXFourXFiveXMachineBtn", "openGameNine", "lockedOrUnlocked16", 40, &nudge::game9::definition,
         &maker<nudge::game9>},
        {"game15", "twentyFiveCrazyMachineBtn", "openGameFifteen", "lockedOrUnlocked17", 50, &fiveline::game15::definition,
         &maker<fiveline::game15>},
        {"game11", "zeusMachineBtn", "openGameEleven", "lockedOrUnlocked11", 60, &nudge::game11::definition,
         &maker<nudge::game11>},
        {"game21", "twentyfiveX5LineMachineBtn", "openGameTwentyOne", "lockedOrUnlocked21", 70,
         &fiveline::game21::definition, &maker<fiveline::game21>},
        {"game1", "fiveXMachineBtn", "openGameOne", "lockedOrUnlocked6", 75, &engine::game1::definition,
         &maker<engine::game1>},
        {"game5", "gladiatorMachineBtn", "openGameFive", "lockedOrUnlocked5", 80, &classic::game5::definition,
         &maker<classic::game5>},
        {"game3", "threeXMachineBtn", "openGameThree", "lockedOrUnlocked3", 95, &classic::game3::definition,
         &maker<classic::game3>},
        {"game19", "wildRoseMachineBtn", "openGameNineteen", "lockedOrUnlocked18", 100, &classic::game19::definition,
         &maker<classic::game19>},
        {"game4", "flaming7MachineBtn", "openGameFour", "lockedOrUnlocked4", 110, &fiveline::game4::definition,
         &maker<fiveline::game4>},
        {"game14", "fiftyXMachineBtn", "openGameFourteen", "lockedOrUnlocked14", 120, &wildmult::game14::definition,
         &maker<wildmult::game14>},
        {"game22", "closeSevenXMachineBtn", "openGameTwentyTwo", "lockedOrUnlocked22", 125,
         &classic::game22::definition, &maker<classic::game22>},
    };
    return rows;
}

namespace {
// Exact, case-sensitive search from the top: with a repeated className the first row would hide
// the later one. The pointer refers into the static table, so the caller does not own it; null
// means the name is unknown.
const CatalogueEntry* entryOf(const std::string& name)
{
    for (const auto& row : catalogue()) {
        if (row.className == name) return &row;
    }
    return nullptr;
}
} // namespace

std::vector<std::string> machineNames()
{
    std::vector<std::string> names;
    for (const auto& row : catalogue()) {
        // Rows without a maker are left out, so a listed name always has a maker for makeMachine
        // to call. The string is built in place because a string_view does not convert to
        // std::string implicitly.
        if (row.make) names.emplace_back(row.className);
    }
    return names;
}

std::optional<engine::machineDefinition> definitionOf(const std::string& name)
{
    const auto* row = entryOf(name);
    if (!row || !row->definition) return std::nullopt;
    // Nothing is cached: each call builds the whole definition again, so a caller that needs it
    // repeatedly should keep the result.
    return row->definition();
}

std::shared_ptr<engine::reelMachine> makeMachine(const std::string& name, platform::Runtime& rt,
                                                 std::unique_ptr<engine::machineHost> host)
{
    const auto* row = entryOf(name);
    // The host came in by value, so on this early return it is destroyed with the parameter; a
    // caller that moved its host in cannot use it again after a failed lookup.
    if (!row || !row->make) return nullptr;
    return row->make(rt, std::move(host));
}

} // namespace machines
