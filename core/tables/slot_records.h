#pragma once

#include <string>

// Records of the slot-game tables. Fields follow the table columns in order; column 0 is the ID.
// Columns that nothing reads are kept under ColN names.

// Table "SlotMachine": one row per machine and per VIP-room variant (4000, 6000, 8000 + machine ID).
struct SlotMachineData {
    int ID = 0;
    int ReelIDStart = 0;
    int ReelIDEnd = 0;
    std::string Folder;
    int SymbolIDStart = 0;
    int SymbolIDEnd = 0;
    int FixedBetIDStart = 0;
    int FixedBetIDEnd = 0;
    int DefaultBet = 0;
    int AllLines = 0;
    int BetMultiplier = 0;
    int PayLineIDStart = 0;
    int PayLineIDEnd = 0;
    int ExpectLeftRule = 0;
    int Col14 = 0;
    int GameSymbolIDStart = 0;
    int GameSymbolIDEnd = 0;
    int BonusBetKind = 0;
    int ExpectLeftRuleOff = 0;
    int ExpectAnyOrder = 0;
    int Col20 = 0;
    int Col21 = 0;
    int JackpotMinBet = 0;
    int LevelLocked = 0;
    int UnlockLevel = 0;
    int Col25 = 0;
    int NameStringID = 0;
    int MusicID = 0;
    int FeatureMusicID = 0;
    int SpinSoundID = 0;
    int ReelSoundID = 0;
    int WinSoundID = 0;
    int BigWinSoundID = 0;
    int FreeSpinMultiple = 0;
    int BetLimit = 0;
    int BetLimitCoins = 0;
};

// Table "Reel".
struct ReelData {
    int ID = 0;
    int RowCount = 0;
};

// Table "PayLine": five cells, one per reel, reel and row counted from 1.
struct PayLineData {
    int ID = 0;
    int Reel1 = 0;
    int Row1 = 0;
    int Reel2 = 0;
    int Row2 = 0;
    int Reel3 = 0;
    int Row3 = 0;
    int Reel4 = 0;
    int Row4 = 0;
    int Reel5 = 0;
    int Row5 = 0;
};

// Table "GameSymbol": pay rows of the machines and the rows of "overall" wins.
struct GameSymbolData {
    int ID = 0;
    int ComboType = 0;
    int SymbolID = 0;
    int Col3 = 0;
    int Col4 = 0;
    int Col5 = 0;
    int RowKind = 0;
    int Pay1 = 0;
    int Pay2 = 0;
    int Pay3 = 0;
    int Pay4 = 0;
    int Pay5 = 0;
    int OverallMultiple = 0;
    int Col13 = 0;
    int Col14 = 0;
    int Col15 = 0;
    int Col16 = 0;
    int Col17 = 0;
    int Col18 = 0;
    int Col19 = 0;
    int Col20 = 0;
};

// Table "SymbolInfo": one reel symbol.
struct SymbolInfoData {
    enum ESymbolType { Normal = 1, Wild = 2, Scatter = 3, Bonus = 4, Jackpot = 5 };

    int ID = 0;
    int Type = 0;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    int BlurType = 0;
    std::string Image;
    std::string Skeleton;
    std::string Mask;
    int SoundID = 0;
};

// Table "FixedBet".
struct FixedBetData {
    int ID = 0;
    int Bet = 0;
    int UnlockLevel = 0;
};

// Table "PokeGame": a pick game; the deck holds each prize as many times as its count.
struct PokeGameData {
    int ID = 0;
    int PickCount = 0;
    int Prize1 = 0;
    int Count1 = 0;
    int Prize2 = 0;
    int Count2 = 0;
    int Prize3 = 0;
    int Count3 = 0;
    int Prize4 = 0;
    int Count4 = 0;
    int Prize5 = 0;
    int Count5 = 0;
};

// Table "MaTsaiGame": a light-chase bonus game.
struct MaTsaiGameData {
    struct Symbol {
        int SymbolID = 0;
        int Col1 = 0;
        int Col2 = 0;
    };
    static constexpr int kSymbolCount = 10;

    int ID = 0;
    int ChanceCount = 0;
    int Col2 = 0;
    int Col3 = 0;
    int Col4 = 0;
    int Col5 = 0;
    Symbol Symbols[kSymbolCount];  // columns 6 to 35; the list ends at the first SymbolID 0
};

// Table "FeverGame".
struct FeverGameData {
    int ID = 0;
    int SpinCount = 0;
    int Col2 = 0;
    int Col3 = 0;
    int SymbolID1 = 0;
    int SymbolID2 = 0;
    int SymbolID3 = 0;
    int SymbolID4 = 0;
    int SymbolID5 = 0;
};

// Table "Dragongame".
struct DragonGameData {
    int ID = 0;
    int FreeSpinCount = 0;
};
