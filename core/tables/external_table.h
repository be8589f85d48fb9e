#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/tables/other_records.h"
#include "core/tables/slot_records.h"
#include "engine/platform/file_utils.h"

// A read-only configuration table: one SQLite file "<name>.db3" per table, found along the engine's
// search paths, read whole into records keyed by their ID. One instance per record type.
//
// The built-in files sit inside the application package where SQLite cannot open them, so every
// load first copies the file to the root of the writable folder and opens the copy.

// Tag type of the instance that loads and releases all tables together.
struct Initialize {};

namespace tables_detail {
using RowCallback = int (*)(void*, int, char**, char**);
// Opens the file, runs the query with the row callback and closes it. True when the query ran
// without error; false when the file could not be opened or the query failed part-way.
bool runQuery(const std::string& path, const std::string& sql, RowCallback callback, void* context);
// Writes the bytes to `path`, replacing what is there. A plain write: the copy is scratch, rebuilt on
// every load, so it needs neither the sync nor the rename of a durable write.
bool writeWorkingCopy(const std::string& path, const engine::Data& data);
// The first file named `fileName` along the search paths (then the resource root) other than
// `skipped`; "" when there is none.
std::string nextCopyAlongSearchPaths(const std::string& fileName, const std::string& skipped);
void logUnreadableTable(const std::string& unreadable, const std::string& fallback);
}  // namespace tables_detail

template <class T>
int loadTableCallback(void* table, int count, char** values, char** names);
template <class T>
int newSQLQueryCallback(void* table, int count, char** values, char** names);

template <class T>
class ExternalTable {
public:
    // Records live in the map's nodes: one allocation per row, and node addresses never move.
    using RecordMap = std::map<int, T>;
    using QueryResult = std::vector<std::unique_ptr<T>>;

    static ExternalTable* getInstance() {
        if (s_Instance == nullptr) {
            s_Instance = new ExternalTable();
        }
        return s_Instance;
    }
    // Deletes the instance with its rows; the next getInstance() starts empty.
    static void destroyInstance() {
        delete s_Instance;
        s_Instance = nullptr;
    }

    // Null when the table has no such row. Valid until the table is released.
    static const T* getRecordByID(int id) {
        const RecordMap& records = getInstance()->_records;
        auto it = records.find(id);
        return it == records.end() ? nullptr : &it->second;
    }

    // Adds the rows of table `name` to what is loaded; a row whose ID is present replaces the old one.
    void loadTable(const char* name) {
        if (name == nullptr) {
            return;
        }
        const std::string fileName = std::string(name) + ".db3";
        const std::string path = getPlatformDBPath(fileName);
        if (!engine::FileUtils::getInstance()->isFileExist(path)) {
            return;
        }
        const std::string sql = std::string("select * from ") + name;
        const std::size_t rowsBefore = _records.size();
        if (tables_detail::runQuery(path, sql, &loadTableCallback<T>, this)) {
            _tableName = name;
            return;
        }
        if (_records.size() != rowsBefore || tables_detail::runQuery(path, "select count(*) from sqlite_master",
                                                                      nullptr, nullptr)) {
            return;  // failed part-way (the rows read so far stand), or a sound file without the table
        }
        // A download SQLite cannot read (cut short, damaged) would leave the table empty: the next
        // copy along the search paths, the built-in one, serves until a download replaces it.
        const std::string unreadable = engine::FileUtils::getInstance()->fullPathForFilename(fileName);
        const std::string fallback = tables_detail::nextCopyAlongSearchPaths(fileName, unreadable);
        tables_detail::logUnreadableTable(unreadable, fallback);
        if (!fallback.empty() &&
            tables_detail::writeWorkingCopy(path, engine::FileUtils::getInstance()->getDataFromFile(fallback)) &&
            tables_detail::runQuery(path, sql, &loadTableCallback<T>, this)) {
            _tableName = name;
        }
    }

    // Refreshes the working copy of `fileName` in the writable folder and returns its path. A file
    // that no search path has leaves an empty copy, in which no table is found.
    std::string getPlatformDBPath(const std::string& fileName) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string path = files->getWritablePath() + fileName;
        engine::Data data;
        if (files->isFileExist(fileName)) {
            data = files->getDataFromFile(fileName);
        }
        if (!tables_detail::writeWorkingCopy(path, data)) {
            // A stale copy (another language's strings, an older download) must not pass for this one.
            files->removeFile(path);
        }
        return path;
    }

    // Fills `record` from one row's column texts; columns past `count` read as NULL.
    static void mapValue(T* record, char** columns, int count);

    void releaseTable() { _records.clear(); }

    // Runs "select * from <table> <clause>" on the working copy of the last load that finished
    // without error and returns the rows in `out`, which owns them; the loaded rows are untouched.
    // The clause is program text (for example "where ID > 5"), never outside input. False when no
    // query ran or it failed.
    bool queryRecords(const std::string& clause, QueryResult& out) {
        if (_tableName.empty()) {
            return false;
        }
        const std::string path = engine::FileUtils::getInstance()->getWritablePath() + _tableName + ".db3";
        if (!engine::FileUtils::getInstance()->isFileExist(path)) {
            return false;
        }
        _queryResult = &out;
        const bool ok = tables_detail::runQuery(path, "select * from " + _tableName + " " + clause,
                                                &newSQLQueryCallback<T>, this);
        _queryResult = nullptr;
        return ok;
    }

    // Keeps `record` under its ID, replacing a record of the same ID.
    void storeRecord(T&& record) {
        const int id = record.ID;
        // Tables usually come in ascending ID order: append without a search.
        if (_records.empty() || _records.rbegin()->first < id) {
            _records.emplace_hint(_records.end(), id, std::move(record));
        } else {
            _records.insert_or_assign(id, std::move(record));
        }
    }

    QueryResult* _queryResult = nullptr;  // target of a running custom query
    RecordMap _records;                   // read-only to users; walk it in ascending ID order
    std::string _tableName;               // table of the last load that finished without error

    static inline ExternalTable* s_Instance = nullptr;

private:
    ExternalTable() = default;
    ExternalTable(const ExternalTable&) = delete;
    ExternalTable& operator=(const ExternalTable&) = delete;
};

// Loads the 26 tables in their fixed order, and releases them all (deleting the instances).
template <>
class ExternalTable<Initialize> {
public:
    static void onInitialize();
    static void onDestroy();
};

template <class T>
int loadTableCallback(void* table, int count, char** values, char** /*names*/) {
    if (table == nullptr) {
        return 0;
    }
    T record;
    ExternalTable<T>::mapValue(&record, values, count);
    static_cast<ExternalTable<T>*>(table)->storeRecord(std::move(record));
    return 0;
}

template <class T>
int newSQLQueryCallback(void* table, int count, char** values, char** /*names*/) {
    auto* instance = static_cast<ExternalTable<T>*>(table);
    if (instance == nullptr || instance->_queryResult == nullptr) {
        return 0;
    }
    auto record = std::make_unique<T>();
    ExternalTable<T>::mapValue(record.get(), values, count);
    instance->_queryResult->push_back(std::move(record));
    return 0;
}

// One row reader per record type (defined with the records).
#define CASINO_DECLARE_MAP_VALUE(T) \
    template <>                     \
    void ExternalTable<T>::mapValue(T* record, char** columns, int count);
CASINO_DECLARE_MAP_VALUE(StringData)
CASINO_DECLARE_MAP_VALUE(SlotMachineData)
CASINO_DECLARE_MAP_VALUE(ReelData)
CASINO_DECLARE_MAP_VALUE(PayLineData)
CASINO_DECLARE_MAP_VALUE(GameSymbolData)
CASINO_DECLARE_MAP_VALUE(SymbolInfoData)
CASINO_DECLARE_MAP_VALUE(PokeGameData)
CASINO_DECLARE_MAP_VALUE(MaTsaiGameData)
CASINO_DECLARE_MAP_VALUE(FeverGameData)
CASINO_DECLARE_MAP_VALUE(DragonGameData)
CASINO_DECLARE_MAP_VALUE(FixedBetData)
CASINO_DECLARE_MAP_VALUE(LobbyConfigData)
CASINO_DECLARE_MAP_VALUE(VIPRoomConfigData)
CASINO_DECLARE_MAP_VALUE(LevelUpData)
CASINO_DECLARE_MAP_VALUE(FixBannerData)
CASINO_DECLARE_MAP_VALUE(EventData)
CASINO_DECLARE_MAP_VALUE(VipData)
CASINO_DECLARE_MAP_VALUE(InviteCodeData)
CASINO_DECLARE_MAP_VALUE(InviteLevelData)
CASINO_DECLARE_MAP_VALUE(PushNotificationData)
CASINO_DECLARE_MAP_VALUE(ClickEventData)
CASINO_DECLARE_MAP_VALUE(PopBannerData)
CASINO_DECLARE_MAP_VALUE(IAPBannerData)
CASINO_DECLARE_MAP_VALUE(ItemData)
CASINO_DECLARE_MAP_VALUE(ItemIndexData)
CASINO_DECLARE_MAP_VALUE(ItemPropsData)
CASINO_DECLARE_MAP_VALUE(IAPShopData)
CASINO_DECLARE_MAP_VALUE(ItemChestData)
CASINO_DECLARE_MAP_VALUE(LeaderData)
#undef CASINO_DECLARE_MAP_VALUE
