#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace localserver {

// What the server reads of the game's slot tables (the same SQLite files the game loads), by
// column position as the game reads them.
struct SlotTables {
    struct Machine {
        int id = 0;
        int reelStart = 0;
        int reelEnd = 0;
        int symbolStart = 0;
        int symbolEnd = 0;
        int fixedBetStart = 0;
        int fixedBetEnd = 0;
        int betMultiplier = 0;
        int payLineStart = 0;
        int payLineEnd = 0;
        int gameSymbolStart = 0;
        int gameSymbolEnd = 0;
        int jackpotMinBet = 0;
        int freeSpinMultiple = 0;
        int unlockLevel = 0;  // column 24: the player level, or for a VIP-room machine the VIP level

        int payLineCount() const { return payLineEnd - payLineStart + 1; }
    };
    struct PayRow {
        int comboType = 0;
        int symbolId = 0;
        int rowKind = 0;
        std::array<int, 5> pays{};
        int overallMultiple = 0;  // a full-board row's multiplier of the total bet
    };
    struct FixedBet {
        int bet = 0;
        int unlockLevel = 0;
    };
    struct Level {
        uint64_t exp = 0;
        int bonus = 0;
        int facebookBonus = 0;
        int maxBet = 0;
        int vipPoint = 0;
        int lobbyBonus = 0;
        int lobbyMegaBonus = 0;
    };
    // A pick game: its picks and its five (prize, count) pairs.
    struct PokeGame {
        int pickCount = 0;
        std::array<std::pair<int, int>, 5> prizes{};
    };
    // (reel, row) of each of the five cells, both from 1.
    using PayLine = std::array<std::pair<int, int>, 5>;

    std::map<int, Machine> machines;
    std::map<int, int> reelRows;     // Reel ID -> row count
    std::map<int, int> symbolTypes;  // SymbolInfo ID -> type
    std::map<int, PayLine> payLines;
    std::map<int, PayRow> payRows;  // GameSymbol rows
    std::map<int, FixedBet> fixedBets;
    std::map<int, Level> levels;
    std::map<int, PokeGame> pokeGames;
    std::map<int, int> dragonGames;  // Dragongame ID -> dragon spins
    // A fever game: its spins and its five symbols.
    struct FeverGame {
        int spins = 0;
        std::vector<int> symbols;
    };
    std::map<int, FeverGame> feverGames;  // FeverGame rows
    std::map<int, int> vipBonusHours;  // VIP level -> lobby-bonus interval
    struct Vip {
        int points = 0;
        int term = 1;  // 1 permanent, otherwise it runs out 30 days after it began
    };
    std::map<int, Vip> vips;  // VIP level -> its row

    // Reads the eight tables from "<folder>/<name>.db3"; false when one is missing or unreadable
    // (what was read stays). "PokeGame" and "Dragongame" are read too when they are there: without
    // them no bonus game is granted.
    bool load(const std::string& folder);

    const Machine* machine(int id) const;
    int symbolType(int symbolId) const;
    // Pay_k of the machine's first pay row of a normal symbol; 0 when none.
    int pay(const Machine& machine, int symbolId, int count) const;
    // The machine's first symbol of the type, 0 when none.
    int firstSymbolOfType(const Machine& machine, int type) const;
    // Whether the player of `level` may choose the bet: an unlocked fixed bet, else a value of the
    // level ladder up to the level.
    bool isBetAllowed(const Machine& machine, int bet, int level) const;
};

}  // namespace localserver
