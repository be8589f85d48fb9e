// Builds a SQLite database file from an SQL text: sqlite_build [--unique-ids] <input.sql> <output.db3>.
// The database is written next to the output under a temporary name and moved into place only when
// every statement ran, so a failed build leaves no half-built table file behind. With --unique-ids
// a table whose first column (the id the readers key rows by) repeats a value fails the build,
// naming the table and the id: SQLite keeps both rows, and the readers would keep only the last.

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The first table of the database with a repeated id, and that id; false when there is none.
bool findRepeatedId(sqlite3* db, std::string& table, std::string& id) {
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                           &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    for (const std::string& name : tables) {
        std::string quoted;
        for (char c : name) {
            quoted += c == '"' ? "\"\"" : std::string(1, c);
        }
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + quoted + "\"").c_str(), -1, &statement, nullptr) !=
            SQLITE_OK) {
            continue;
        }
        std::set<std::string> seen;
        bool repeated = false;
        while (!repeated && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            const std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "NULL";
            repeated = !seen.insert(text).second;
            if (repeated) {
                table = name;
                id = text;
            }
        }
        sqlite3_finalize(statement);
        if (repeated) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool uniqueIds = argc == 4 && std::string(argv[1]) == "--unique-ids";
    if (argc != 3 && !uniqueIds) {
        std::fprintf(stderr, "usage: %s [--unique-ids] <input.sql> <output.db3>\n", argv[0]);
        return 2;
    }
    const std::string input = argv[argc - 2];
    const std::string output = argv[argc - 1];
    const std::string temporary = output + ".tmp";

    std::string sql;
    if (!readFile(input, sql)) {
        std::fprintf(stderr, "sqlite_build: cannot read %s\n", input.c_str());
        return 1;
    }
    std::remove(temporary.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open(temporary.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite_build: cannot create %s: %s\n", temporary.c_str(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    const std::string script = "BEGIN;\n" + sql + "\nCOMMIT;\n";
    const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "sqlite_build: %s: %s\n", input.c_str(), error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temporary.c_str());
        return 1;
    }
    std::string table;
    std::string id;
    if (uniqueIds && findRepeatedId(db, table, id)) {
        std::fprintf(stderr, "sqlite_build: %s: table %s repeats id %s\n", input.c_str(), table.c_str(),
                     id.c_str());
        sqlite3_close(db);
        std::remove(temporary.c_str());
        return 1;
    }
    if (sqlite3_close(db) != SQLITE_OK || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "sqlite_build: cannot write %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
