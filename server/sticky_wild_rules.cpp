/*
 * Holds wilds in place through free spins and enters machine-specific rules, bonus games and light
 * chases into a generator. The state between spins is spin.sticky: evaluate receives the cells
 * held so far, writes the wild over the drawn columns, has the base rules score the result, then
 * adds the wilds that are new. writeStickyReel has to run after evaluate, since it reads both the
 * extended list and the changed columns.
 */
#include "server/sticky_wild_rules.h"

#include "server/dragon_game.h"
#include "server/cell_machine_rules.h"

#include <algorithm>
#include <memory>
#include <string>

namespace localserver {

namespace {

constexpr int kPirate = 1;
constexpr int kWaterMargin = 2;
constexpr int kChili = 5;
constexpr int kOcean = 8;
constexpr int kTarzan = 16;
constexpr int kCleopatra = 3;
constexpr int kHolmes = 11;
constexpr int kHuGo = 10;
// HuGo's special symbol stands in on its lines as well as starting its light chase.
constexpr int kHuGoStandIn = 6;
// A symbol type, not a symbol id: evaluate uses it to look up the machine's own wild, whose id
// differs from this value's meaning.
constexpr int kWildType = 2;
constexpr int kMahjong = 6;

}  // namespace

void StickyWildRules::evaluate(const SlotTables& tables, const SlotTables::Machine& machine,
                               SpinEvaluation& spin) const {
    const int wild = tables.firstSymbolOfType(machine, kWildType);
    if (spin.freeSpin && wild != 0) {
        for (const SpinCell& cell : spin.sticky) {
            // symbolAt gives 0 outside the columns, so this test keeps the indexing below in
            // range. Cells count from 1: reel 2, row 3 is columns[1][2].
            if (symbolAt(spin.columns, cell.reel, cell.row) != 0) {
                spin.columns[static_cast<std::size_t>(cell.reel - 1)][static_cast<std::size_t>(cell.row - 1)] = wild;
            }
        }
    }
    // Scoring comes after the overlay, so the held wilds count in the line wins.
    MachineRules::evaluate(tables, machine, spin);
    // Outside free spins the list is emptied, which makes writeStickyReel write an empty object.
    if (!spin.freeSpin || wild == 0) {
        spin.sticky.clear();
        return;
    }
    // Carried cells now show the wild too, so without the search each would be listed a second
    // time.
    for (std::size_t reel = 0; reel < spin.columns.size(); ++reel) {
        for (std::size_t row = 0; row < spin.columns[reel].size(); ++row) {
            const SpinCell cell{static_cast<int>(reel) + 1, static_cast<int>(row) + 1};
            if (spin.columns[reel][row] == wild &&
                std::find(spin.sticky.begin(), spin.sticky.end(), cell) == spin.sticky.end()) {
                spin.sticky.push_back(cell);
            }
        }
    }
}

void StickyWildRules::writeStickyReel(const SpinEvaluation& spin, ReplyWriter& writer) const {
    // The reels' shape with the wild's id on every sticky cell and 0 elsewhere.
    writer.Key("sticky_reel");
    writer.StartObject();
    if (!spin.sticky.empty()) {
        for (std::size_t reel = 0; reel < spin.columns.size(); ++reel) {
            writer.Key(std::to_string(reel + 1).c_str());
            writer.StartObject();
            for (std::size_t row = 0; row < spin.columns[reel].size(); ++row) {
                const SpinCell cell{static_cast<int>(reel) + 1, static_cast<int>(row) + 1};
                const bool sticky = std::find(spin.sticky.begin(), spin.sticky.end(), cell) != spin.sticky.end();
                writer.Key(std::to_string(row + 1).c_str());
                // The id comes from the columns, where evaluate has already put the wild. A
                // three-row reel held in its middle row gives 0, the wild's id, 0.
                writer.Int(sticky ? spin.columns[reel][row] : 0);
            }
            writer.EndObject();
        }
    }
    writer.EndObject();
}

void installMachineRules(SpinGenerator& generator) {
    generator.setRules(kChili, std::make_shared<StickyWildRules>());
    // Chili's race: three bonus symbols or more, a richer race for each one more.
    generator.setBonusGame(kChili, BonusGameSetting{3, {501, 502, 503}, true});
    // With a single row in the list, three bonus symbols and any higher count play the same row,
    // 101.
    generator.setBonusGame(kPirate, BonusGameSetting{3, {101}, false});
    generator.setBonusGame(kCleopatra, BonusGameSetting{3, {301}, false});
    // Ocean's shark game: five shots for three bonus symbols, six for four or more.
    generator.setBonusGame(kOcean, BonusGameSetting{3, {801, 802}, false});
    generator.setBonusGame(kHolmes, BonusGameSetting{3, {1101}, false});
    // The same wilds on Tarzan, which has no bonus game.
    generator.setRules(kTarzan, std::make_shared<StickyWildRules>());
    generator.setRules(DragonRules::kMachineId, std::make_shared<DragonRules>());
    generator.setRules(kWaterMargin, std::make_shared<CellMachineRules>());
    // The id is stored modulo 1000, so room variant 4002 finds the entry made for 2.
    generator.setLightChase(kWaterMargin);
    generator.setRules(kMahjong, std::make_shared<CellMachineRules>());
    generator.setLightChase(kMahjong);
    generator.setRules(kHuGo, std::make_shared<CellMachineRules>(kHuGoStandIn));
    generator.setLightChase(kHuGo);
}

}  // namespace localserver
