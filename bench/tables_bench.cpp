// Loading all 26 configuration tables of 10,000 rows each, beside a bare read of the same files
// (open, "select *" with an empty row callback, close). The load should stay within 1.5 times the
// bare read.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tables/external_table.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace {

// Each table file gets this many rows, and the load check and both row counters use the same
// number: one pass over the 26 tables is 260,000 rows.
constexpr int kRows = 10000;

struct TableShape {
    const char* name;
    const char* folder;
    int columns;
    std::vector<int> textColumns;
};

// Building, the bare read and both row counters go through this one list, so an entry added here
// changes all of them.
const std::vector<TableShape>& tableShapes() {
    static const std::vector<TableShape> shapes = {
        {"StringData", "i18n/en_us", 2, {1}},
        {"SlotMachine", "Table", 36, {3}},
        {"Reel", "Table", 2, {}},
        {"PayLine", "Table", 11, {}},
        {"GameSymbol", "Table", 21, {}},
        {"SymbolInfo", "Table", 11, {7, 8, 9}},
        {"PokeGame", "Table", 12, {}},
        {"MaTsaiGame", "Table", 36, {}},
        {"FeverGame", "Table", 9, {}},
        {"Dragongame", "Table", 2, {}},
        {"FixedBet", "Table", 3, {}},
        {"LobbyConfig", "Table", 10, {}},
        {"VIPRoomConfig", "Table", 9, {}},
        {"LevelUp", "Table", 9, {}},
        {"FixBanner", "Table", 17, {14}},
        {"Event", "Table", 25, {22}},
        {"VIP", "Table", 14, {}},
        {"InviteCode", "Table", 3, {}},
        {"InviteLevel", "Table", 3, {}},
        {"PushNotification", "Table", 8, {}},
        {"ClickEvent", "Table", 3, {}},
        {"PopBanner", "Table", 27, {25}},
        {"IAPBanner", "Table", 12, {}},
        {"Item", "Table", 8, {}},
        {"ItemIndex", "Table", 13, {}},
        {"ItemProps", "Table", 6, {}},
    };
    return shapes;
}

bool isText(const TableShape& shape, int column) {
    for (int c : shape.textColumns) {
        if (c == column) {
            return true;
        }
    }
    return false;
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "tables_bench: %s\n", error ? error : "error");
        sqlite3_free(error);
        std::abort();
    }
}

void buildTable(const std::string& path, const TableShape& shape) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::abort();
    }
    std::string create = std::string("CREATE TABLE ") + shape.name + " (";
    std::string insert = std::string("INSERT INTO ") + shape.name + " VALUES (";
    for (int c = 0; c < shape.columns; ++c) {
        // For StringData the two texts grow to "CREATE TABLE StringData (c0 INTEGER, c1 TEXT" and
        // "INSERT INTO StringData VALUES (?, ?"; the closing bracket is added where each is used.
        create += (c ? ", c" : "c") + std::to_string(c) + (isText(shape, c) ? " TEXT" : " INTEGER");
        insert += c ? ", ?" : "?";
    }
    exec(db, create + ")");
    // One transaction holds all the inserts; without it SQLite would commit each of the 10,000
    // rows on its own, which is far slower.
    exec(db, "BEGIN");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr);
    for (int row = 1; row <= kRows; ++row) {
        for (int c = 0; c < shape.columns; ++c) {
            // Column 0 holds the row number, so it is unique within a table. SQLite counts
            // parameters from 1 and the loop counts columns from 0, hence the c + 1 below.
            if (c == 0) {
                sqlite3_bind_int(stmt, 1, row);
            } else if (isText(shape, c)) {
                const std::string text =
                    "text of row " + std::to_string(row) + " column " + std::to_string(c);
                // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the
                // string is gone before sqlite3_step runs.
                sqlite3_bind_text(stmt, c + 1, text.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                // Row 2, column 3 gives 2 * 131 + 3 = 265. The largest value, row 10,000 in column
                // 35, is 1,310,035 and still fits a 32-bit int.
                sqlite3_bind_int64(stmt, c + 1, static_cast<sqlite3_int64>(row) * 131 + c);
            }
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The 26 table files, built once in a temporary folder that is removed at exit.
class TableFiles {
public:
    // The first call builds the files. Both benchmarks make that call before their timed loop, so
    // the building is not measured.
    static TableFiles& get() {
        static TableFiles files;
        return files;
    }
    const std::string& root() const { return root_; }
    std::string pathOf(const TableShape& shape) const {
        return root_ + shape.folder + "/" + shape.name + ".db3";
    }

private:
    TableFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tables-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place and creates the folder. The slash at the end
        // lets the other paths be made by plain appending.
        root_ = std::string(mkdtemp(pattern.data())) + "/";
        std::filesystem::create_directories(root_ + "writable");
        for (const TableShape& shape : tableShapes()) {
            std::filesystem::create_directories(root_ + shape.folder);
            buildTable(pathOf(shape), shape);
        }
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(root_);
        files->setWritablePath(root_ + "writable/");
        files->setSearchPaths({"i18n/en_us", "Table"});
    }
    ~TableFiles() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::string root_;
};

// Zero tells sqlite3_exec to go on; any other value would stop the query at the first row.
int emptyRow(void*, int, char**, char**) { return 0; }

void BM_BareRead(benchmark::State& state) {
    const TableFiles& files = TableFiles::get();
    for (auto _ : state) {
        for (const TableShape& shape : tableShapes()) {
            sqlite3* db = nullptr;
            sqlite3_open(files.pathOf(shape).c_str(), &db);
            sqlite3_exec(db, (std::string("select * from ") + shape.name).c_str(), emptyRow, nullptr,
                         nullptr);
            sqlite3_close(db);
        }
    }
    // The counter is multiplied by the iterations and divided by the time, so a pass of 0.5 s
    // shows as 520,000 rows a second.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(kRows * tableShapes().size()),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadAllTables(benchmark::State& state) {
    TableFiles::get();
    for (auto _ : state) {
        ExternalTable<Initialize>::onInitialize();
        // The check and the unloading stay outside the clock, so only onInitialize is timed.
        state.PauseTiming();
        // A load that came up short would look fast, so a wrong row count marks the run as failed
        // instead of letting its time stand.
        if (ExternalTable<ItemPropsData>::getInstance()->_records.size() != static_cast<std::size_t>(kRows) ||
            ExternalTable<StringData>::getInstance()->_records.size() != static_cast<std::size_t>(kRows)) {
            state.SkipWithError("a table did not load whole");
        }
        ExternalTable<Initialize>::onDestroy();
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(kRows * tableShapes().size()),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
