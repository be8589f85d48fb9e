// The demo world of each account in the state file, the form readers the calls share, and the
// sample tables the server draws its rewards and products from.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "server/local_game_server.h"
#include "server/server_json.h"

namespace localserver {

namespace {

// Moves a demo world between memory and the JSON state file, and holds small readers for form
// fields and SQLite tables. writeWorld and readWorld mirror each other: the first streams lists
// through the array writers, the second rebuilds them through eachOf and the typed member readers.
// The two sides agree only by member name, or by position for bag items and notices, so a change
// to one needs the same change to the other. A missing or mistyped member reads as zero, false or
// empty instead of stopping the load. The form and table readers share no state with this and
// likewise answer bad input with zeros or empty results.
void writePlayers(Writer& w, const char* name, const std::vector<DemoPlayer>& players) {
    w.Key(name);
    w.StartArray();
    for (const DemoPlayer& player : players) {
        w.StartObject();
        w.Key("id");
        w.Int(player.id);
        w.Key("name");
        w.String(player.name.c_str());
        w.Key("level");
        w.Int(player.level);
        w.Key("coin");
        w.Uint64(player.coin);
        w.Key("freeCoin");
        w.Bool(player.freeCoin);
        w.EndObject();
    }
    w.EndArray();
}

void writeTexts(Writer& w, const char* name, const std::vector<std::string>& texts) {
    w.Key(name);
    w.StartArray();
    for (const std::string& text : texts) {
        w.String(text.c_str());
    }
    w.EndArray();
}

// IsInt holds only for whole numbers that fit 32 bits, so 3000000000, 2.5 and "7" all read as 0,
// just like a missing member.
int intOf(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The wide form of intOf, for gift awards, which may exceed 32 bits.
int64_t int64Of(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

// A negative number fails IsUint64 and reads as 0, so it cannot wrap into a huge coin amount.
uint64_t u64Of(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : 0;
}

// The text is copied out, so the result stays valid after the JSON document is gone.
std::string textOf(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// Only a JSON true gives true; the number 1 reads as false.
bool boolOf(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

// Each object element of the array member `name`.
template <typename Read>
void eachOf(const rapidjson::Value& object, const char* name, Read read) {
    // A missing member and one that is no array both count as an empty list, so a state file
    // without the list still loads.
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsArray()) {
        return;
    }
    // Elements are handed over unfiltered, whatever their type; each callback has to check the
    // type before it reads.
    for (const rapidjson::Value& element : it->value.GetArray()) {
        read(element);
    }
}

std::vector<DemoPlayer> readPlayers(const rapidjson::Value& object, const char* name) {
    std::vector<DemoPlayer> players;
    eachOf(object, name, [&players](const rapidjson::Value& e) {
        // FindMember may only be called on an object, so other elements are skipped before the
        // member readers touch them.
        if (e.IsObject()) {
            players.push_back(DemoPlayer{intOf(e, "id"), textOf(e, "name"), intOf(e, "level"), u64Of(e, "coin"),
                                         boolOf(e, "freeCoin")});
        }
    });
    return players;
}

std::vector<std::string> readTexts(const rapidjson::Value& object, const char* name) {
    std::vector<std::string> texts;
    eachOf(object, name, [&texts](const rapidjson::Value& e) {
        // Elements that are no strings are left out and the later ones move up, so positions may
        // differ from the file.
        if (e.IsString()) {
            texts.emplace_back(e.GetString());
        }
    });
    return texts;
}

}  // namespace

// Writes one complete JSON object as the next value, so the caller must have placed any key before
// it. Renaming a member here without readWorld loses its saved value silently, because the reader
// falls back to a default.
void writeWorld(Writer& w, const DemoWorld& world) {
    w.StartObject();
    w.Key("seeded");
    w.Bool(world.seeded);
    w.Key("nextId");
    w.Int(world.nextId);
    w.Key("enteredCode");
    w.String(world.enteredCode.c_str());
    w.Key("inviteDay");
    w.Int(world.inviteDay);
    writePlayers(w, "friends", world.friends);
    writePlayers(w, "requests", world.requests);
    writePlayers(w, "recommendations", world.recommendations);
    writeTexts(w, "invitedNames", world.invitedNames);
    writeTexts(w, "deliveredTokens", world.deliveredTokens);
    writeTexts(w, "usedCodes", world.usedCodes);
    w.Key("gifts");
    w.StartArray();
    for (const DemoGift& gift : world.gifts) {
        w.StartObject();
        intMembers(w, {{"uniqueID", gift.uniqueID}, {"giftType", gift.giftType},
                                                    {"awardType", gift.awardType}, {"playerID", gift.playerID},
                                                    {"infoID", gift.infoID}, {"slotID", gift.slotID},
                                                    {"rankID", gift.rankID}, {"ranking", gift.ranking},
                                                    {"rewardStringID", gift.rewardStringID}});
        // The award stands apart from the members above because it is 64 bits wide and is read
        // back with int64Of.
        w.Key("award");
        w.Int64(gift.award);
        w.Key("name");
        w.String(gift.name.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.Key("bag");
    w.StartArray();
    // Bag items are saved as bare arrays in the order id, itemId, number, stack, such as
    // [7,3,2,1]. The reader goes by index, so a new value belongs at the end.
    for (const DemoBagItem& item : world.bag) {
        w.StartArray();
        w.Int(item.id);
        w.Int(item.itemId);
        w.Int(item.number);
        w.Int(item.stack);
        w.EndArray();
    }
    w.EndArray();
    w.Key("orders");
    w.StartArray();
    for (const ServerOrder& order : world.orders) {
        w.StartObject();
        w.Key("billingAuth");
        w.String(order.billingAuth.c_str());
        w.Key("productId");
        w.String(order.productId.c_str());
        w.Key("productType");
        w.Int(order.productType);
        w.Key("tableId");
        w.Int(order.tableId);
        w.Key("open");
        w.Bool(order.open);
        w.Key("purchaseToken");
        w.String(order.purchaseToken.c_str());
        w.Key("popBannerId");
        w.Int(order.popBannerId);
        w.EndObject();
    }
    w.EndArray();
    w.Key("notices");
    w.StartArray();
    // Notices are positional too, and the reader accepts exactly three slots; a fourth would make
    // it read the whole entry as zeros.
    for (const ServerNotice& notice : world.notices) {
        w.StartArray();
        w.Int(notice.uniqueID);
        w.Int(notice.paymentType);
        w.Uint64(notice.money);
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
}

// A value that is no object leaves `world` as it was; an object replaces it completely, with
// defaults for whatever is missing.
void readWorld(const rapidjson::Value& value, DemoWorld& world) {
    if (!value.IsObject()) {
        return;
    }
    // The reset must come first: gifts, bag, notices and orders are appended below and would
    // otherwise pile up on the old entries.
    world = DemoWorld();
    world.seeded = boolOf(value, "seeded");
    // Ids start at 1, so a missing or negative counter, read as 0 or less, is raised to 1.
    world.nextId = std::max(1, intOf(value, "nextId"));
    world.enteredCode = textOf(value, "enteredCode");
    world.inviteDay = intOf(value, "inviteDay");
    world.friends = readPlayers(value, "friends");
    world.requests = readPlayers(value, "requests");
    world.recommendations = readPlayers(value, "recommendations");
    world.invitedNames = readTexts(value, "invitedNames");
    world.deliveredTokens = readTexts(value, "deliveredTokens");
    world.usedCodes = readTexts(value, "usedCodes");
    eachOf(value, "gifts", [&world](const rapidjson::Value& e) {
        if (e.IsObject()) {
            // The values are matched to the fields by position, so this order must follow the
            // struct; the 64-bit award sits between awardType and playerID.
            world.gifts.push_back(DemoGift{intOf(e, "uniqueID"), intOf(e, "giftType"), intOf(e, "awardType"),
                                           int64Of(e, "award"), intOf(e, "playerID"), textOf(e, "name"),
                                           intOf(e, "infoID"), intOf(e, "slotID"), intOf(e, "rankID"),
                                           intOf(e, "ranking"), intOf(e, "rewardStringID")});
        }
    });
    // Reads a slot as unsigned 64 bits because the money in the last slot needs that width; the
    // first two slots are narrowed to int by the caller.
    auto triple = [](const rapidjson::Value& e, int i) {
        return e.IsArray() && e.Size() == 3 && e[i].IsUint64() ? e[i].GetUint64() : uint64_t{0};
    };
    // Entries of older state files have no stack flag.
    eachOf(value, "bag", [&](const rapidjson::Value& e) {
        // Checks the length per slot, so the three-value entry [7,3,2] keeps its values and gets
        // stack 0.
        auto at = [&e](rapidjson::SizeType i) {
            return e.IsArray() && e.Size() > i && e[i].IsInt() ? e[i].GetInt() : 0;
        };
        world.bag.push_back(DemoBagItem{at(0), at(1), at(2), at(3)});
    });
    eachOf(value, "notices", [&](const rapidjson::Value& e) {
        world.notices.push_back(
            ServerNotice{static_cast<int>(triple(e, 0)), static_cast<int>(triple(e, 1)), triple(e, 2)});
    });
    eachOf(value, "orders", [&world](const rapidjson::Value& e) {
        if (e.IsObject()) {
            world.orders.push_back(ServerOrder{textOf(e, "billingAuth"), textOf(e, "productId"),
                                               intOf(e, "productType"), intOf(e, "tableId"), boolOf(e, "open"),
                                               textOf(e, "purchaseToken"), intOf(e, "popBannerId")});
        }
    });
}

// A missing field, "0" and "abc" all give 0, so callers cannot tell them apart; "12abc" gives 12.
int formInt(const std::map<std::string, std::string>& form, const char* name) {
    auto it = form.find(name);
    return it == form.end() ? 0 : std::atoi(it->second.c_str());
}

std::string formText(const std::map<std::string, std::string>& form, const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// Collects the runs of digits and treats all other characters as separators: "[3, 15]" gives 3 and
// 15, and a minus sign is dropped, so "-4" gives 4.
std::vector<int> formNumbers(const std::map<std::string, std::string>& form, const char* name) {
    std::vector<int> numbers;
    std::string digits;
    // The added comma ends the last run; without it the 15 of "3,15" would never be pushed.
    for (char c : formText(form, name) + ",") {
        // isdigit is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::atoi(digits.c_str()));
            digits.clear();
        }
    }
    return numbers;
}

// Returns the rows of Table/<table>.db3 under the content root. An empty root, a file that does
// not open and a failed query all give an empty result, so callers must cope with no rows.
std::vector<std::vector<long long>> sampleTableRows(const std::string& contentRoot, const char* table) {
    std::vector<std::vector<long long>> rows;
    if (contentRoot.empty()) {
        return rows;
    }
    const std::string file = (std::filesystem::path(contentRoot) / "Table" / (std::string(table) + ".db3")).string();
    sqlite3* db = nullptr;
    // Read-only mode also keeps SQLite from creating a missing file.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return rows;
    }
    // The table name is one of the server's own, never outside input.
    const std::string query = std::string("select * from ") + table;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<long long> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // All columns are kept so that indexes match the table's column order; SQLite
                // turns NULL and text without leading digits into 0.
                row.push_back(sqlite3_column_int64(statement, i));
            }
            rows.push_back(std::move(row));
        }
    }
    // The statement must go before the connection, since sqlite3_close refuses while one is open.
    // After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

}  // namespace localserver
