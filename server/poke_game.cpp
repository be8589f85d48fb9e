// The pick games a spin wins: their decks, the picks of "slot/pokegame" and the pending game
// kept with the account.
#include "server/poke_game.h"

#include <algorithm>
#include <cstdlib>

#include "server/dragon_game.h"
#include "server/fever_game.h"
#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/slot_tables.h"
#include "server/spin_generator.h"

namespace localserver {

namespace {

// The ERR_CODE of a pick that the account's pending game cannot take.
constexpr int kRefused = 1402;

// The row's cards, shuffled: every prize as often as its count, or the first three prizes once
// each for a game of places.
std::vector<int> shuffledDeck(const SlotTables::PokeGame& row, bool placesOnly, std::mt19937_64& random) {
    // With the prizes 5 (count 2) and 10 (count 1) the deck starts as 5, 5, 10; for a game of
    // places the counts are ignored and it starts as 5, 10.
    std::vector<int> deck;
    for (std::size_t k = 0; k < row.prizes.size(); ++k) {
        const auto [prize, count] = row.prizes[k];
        if (placesOnly) {
            if (k < 3) {
                deck.push_back(prize);
            }
            continue;
        }
        // A negative count is raised to 0 first, since the cast to size_t would turn it into a
        // huge number of cards.
        deck.insert(deck.end(), static_cast<std::size_t>(std::max(count, 0)), prize);
    }
    // Our own Fisher-Yates: one seed gives one order whatever the standard library.
    for (std::size_t i = deck.size(); i > 1; --i) {
        // The index drawn lies in 0 to i - 1, so a card may stay where it is. A deck of n cards
        // takes n - 1 draws from `random`, and an empty or one-card deck takes none.
        std::swap(deck[i - 1], deck[static_cast<std::size_t>(random() % i)]);
    }
    return deck;
}

// The cards dealt, the total and the answers start empty, so storing this game over an earlier one
// also drops the answers kept from that one.
PendingBonusGame newGame(const SlotTables::PokeGame& row, bool placesOnly, std::mt19937_64& random,
                         int machineId, int gameId, int bet) {
    PendingBonusGame game;
    game.machineId = machineId;
    game.gameId = gameId;
    game.bet = bet;
    game.picksLeft = row.pickCount;
    game.deck = shuffledDeck(row, placesOnly, random);
    return game;
}

std::string codeOnly(int code) { return Reply(code).str(); }

}  // namespace

// `random` is touched only after all the checks have passed, so a spin that grants nothing leaves
// the sequence of later draws as it was.
void grantBonusGame(const SlotTables& tables, const BonusGameSetting* setting, std::mt19937_64& random,
                    Account& account, SpinEvaluation& spin) {
    if (setting == nullptr || spin.freeSpin || account.bonusGame.active()) {
        return;
    }
    const int gameId = setting->gameIdFor(static_cast<int>(spin.bonusSymbols.size()));
    auto row = tables.pokeGames.find(gameId);
    // The end test has to come before the row is read. A game id of 0 grants nothing, even if the
    // table had a row 0.
    if (gameId == 0 || row == tables.pokeGames.end() || row->second.pickCount <= 0) {
        return;
    }
    account.bonusGame = newGame(row->second, setting->placesOnly, random, spin.machineId, gameId, spin.bet);
    spin.bonusGameId = gameId;
}

// Unlike grantBonusGame, this replaces a game that is still active. Without a setting the deck is
// built from the prize counts.
bool setPendingBonusGame(const SlotTables& tables, const BonusGameSetting* setting, std::mt19937_64& random,
                         Account& account, int machineId, int gameId, int bet, int picksLeft) {
    auto row = tables.pokeGames.find(gameId);
    if (row == tables.pokeGames.end() || picksLeft < 1 || picksLeft > row->second.pickCount || bet < 1) {
        return false;
    }
    PendingBonusGame game =
        newGame(row->second, setting != nullptr && setting->placesOnly, random, machineId, gameId, bet);
    // The picks already made took the first cards.
    for (; game.picksLeft > picksLeft && game.dealt < game.deck.size(); --game.picksLeft) {
        // With a pickCount of 5 and picksLeft 2, three cards are dealt here and added to the
        // total, as if they had been picked.
        game.total += static_cast<uint64_t>(game.deck[game.dealt++]);
    }
    // The loop stops early when the deck runs out: with 5 picks, 2 cards and picksLeft 1 it ends
    // at 3, and this line brings it to 1.
    game.picksLeft = picksLeft;
    account.bonusGame = std::move(game);
    return true;
}

// Earlier answers are looked up before the active test, because a finished game is inactive but
// still holds its gameId and its answers.
std::string pokeGamePick(Account& account, int gameId, int pickOrder) {
    PendingBonusGame& game = account.bonusGame;
    if (game.gameId == gameId) {
        auto answered = game.answers.find(pickOrder);
        if (answered != game.answers.end()) {
            return answered->second;
        }
    }
    // A refusal is not stored among the answers, so the same pickOrder can still be played once a
    // matching game is pending.
    if (!game.active() || game.gameId != gameId || game.picksLeft <= 0) {
        return codeOnly(kRefused);
    }
    // A deck shorter than the picks pays nothing for the picks past its end.
    const int gift = game.dealt < game.deck.size() ? game.deck[game.dealt++] : 0;
    game.total += static_cast<uint64_t>(std::max(gift, 0));
    const bool last = --game.picksLeft == 0;
    const int bet = game.bet;
    const uint64_t total = game.total;
    // Coins move only on the last pick; the earlier ones just add to the total. Cards 5, 10 and 5
    // at bet 100 pay 20 x 100 = 2000 at the end.
    if (last) {
        account.coin += total * static_cast<uint64_t>(bet);
    }
    Reply reply(1);
    reply.add("action", last ? 1 : 0).add("gift", gift).add("bet", bet).add("total_gift", total);
    // Written after the credit, so the last pick's reply already shows the balance with the win in
    // it.
    reply.add("playerCoin", account.coin);
    std::string answer = reply.str();
    // Stored before the game is closed below, so that the last pick's answer moves along with the
    // others.
    game.answers[pickOrder] = answer;
    if (last) {
        // machineId stays 0 in the new value, which makes the game inactive, while gameId and the
        // answers let a repeated last pick be recognised.
        PendingBonusGame finished;
        finished.gameId = game.gameId;
        finished.answers = std::move(game.answers);
        game = std::move(finished);
    }
    return answer;
}

void writeSelectBonus(Writer& writer, const Account& account, int machineId) {
    writer.Key("bonus");
    writer.StartObject();
    const PendingBonusGame& game = account.bonusGame;
    if (game.active() && game.machineId == machineId) {
        writer.Key("0");
        writer.StartObject();
        intMembers(
            writer,
            {{"hasBonus", 1}, {"game_id", game.gameId}, {"bet", game.bet}, {"remain_count", game.picksLeft}});
        writer.EndObject();
    }
    // The dragon and fever writers are called while "bonus" is still open, so it must not be
    // closed before them.
    writeSelectDragonGame(writer, account, machineId);
    writeSelectFeverGames(writer, account, machineId);
    writer.EndObject();
}

void writeBonusGame(Writer& writer, const PendingBonusGame& game) {
    writer.StartObject();
    intMembers(writer, {{"machineId", game.machineId},
                        {"gameId", game.gameId},
                        {"bet", game.bet},
                        {"picksLeft", game.picksLeft},
                        {"dealt", static_cast<int>(game.dealt)}});
    writer.Key("total");
    writer.Uint64(game.total);
    writer.Key("deck");
    writer.StartArray();
    for (int card : game.deck) {
        writer.Int(card);
    }
    writer.EndArray();
    writer.Key("answers");
    writer.StartObject();
    for (const auto& [order, answer] : game.answers) {
        const std::string key = std::to_string(order);
        writer.Key(key.c_str());
        // The answer is itself JSON text; it is written as a string, so it comes back from the
        // file as the same text.
        writer.String(answer.c_str());
    }
    writer.EndObject();
    writer.EndObject();
}

// Starts from an empty game, so nothing of the old value remains. A number that is missing or of
// another type reads as 0.
void readBonusGame(const rapidjson::Value& value, PendingBonusGame& game) {
    game = PendingBonusGame();
    if (!value.IsObject()) {
        return;
    }
    auto intOf = [&value](const char* name) {
        auto it = value.FindMember(name);
        return it != value.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
    };
    game.machineId = intOf("machineId");
    game.gameId = intOf("gameId");
    game.bet = intOf("bet");
    game.picksLeft = intOf("picksLeft");
    game.dealt = static_cast<std::size_t>(std::max(intOf("dealt"), 0));
    if (auto total = value.FindMember("total"); total != value.MemberEnd() && total->value.IsUint64()) {
        game.total = total->value.GetUint64();
    }
    if (auto deck = value.FindMember("deck"); deck != value.MemberEnd() && deck->value.IsArray()) {
        for (const rapidjson::Value& card : deck->value.GetArray()) {
            // A card that is not an int still takes its place, as 0, so that `dealt` keeps
            // pointing at the same card.
            game.deck.push_back(card.IsInt() ? card.GetInt() : 0);
        }
    }
    if (auto answers = value.FindMember("answers");
        answers != value.MemberEnd() && answers->value.IsObject()) {
        for (const auto& answer : answers->value.GetObject()) {
            if (answer.value.IsString()) {
                game.answers[std::atoi(answer.name.GetString())] = answer.value.GetString();
            }
        }
    }
    // `dealt` may equal the deck's size, when all cards are out and picks remain, but not pass it.
    // A game without picks left loads as no game, its answers included.
    if (game.picksLeft <= 0 || game.dealt > game.deck.size()) {
        game = PendingBonusGame();
    }
}

}  // namespace localserver
