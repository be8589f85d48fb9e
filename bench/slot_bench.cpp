// A spin reply recorded from the local game server (Pirate: 20 winning lines with their cells, a
// free-spin start and every block) parsed into fresh records, beside a bare RapidJSON parse of the
// same bytes. The "ratio" counter (records / bare parse, timed in the same iterations) should stay
// within 1.5. The tables are loaded before timing.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/tables/external_table.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "slot/ui_slot_utils.h"

namespace {

const std::string kReply = R"json({"ERR_CODE":1,"reel_symbol":{"1":{"1":1,"2":1,"3":1},"2":{"1":1,"2":1,"3":1},"3":{"1":1,"2":1,"3":1},"4":{"1":1,"2":1,"3":1},"5":{"1":12,"2":12,"3":12}},"overall":{"gamesymbol_id":0,"full":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"overall":0,"full_symbol":{}},"left_line":{"1":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":2},"2":{"3":2},"3":{"4":2}}},"2":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":1},"1":{"2":1},"2":{"3":1},"3":{"4":1}}},"3":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":3},"1":{"2":3},"2":{"3":3},"3":{"4":3}}},"4":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":1},"1":{"2":2},"2":{"3":3},"3":{"4":2}}},"5":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":3},"1":{"2":2},"2":{"3":1},"3":{"4":2}}},"6":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":1},"1":{"2":1},"2":{"3":2},"3":{"4":3}}},"7":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":3},"1":{"2":3},"2":{"3":2},"3":{"4":1}}},"8":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":1},"2":{"3":1},"3":{"4":1}}},"9":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":3},"2":{"3":3},"3":{"4":3}}},"10":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":1},"1":{"2":2},"2":{"3":2},"3":{"4":2}}},"11":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":3},"1":{"2":2},"2":{"3":2},"3":{"4":2}}},"12":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":1},"2":{"3":2},"3":{"4":3}}},"13":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":3},"2":{"3":2},"3":{"4":1}}},"14":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":1},"1":{"2":2},"2":{"3":1},"3":{"4":2}}},"15":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":3},"1":{"2":2},"2":{"3":3},"3":{"4":2}}},"16":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":2},"2":{"3":1},"3":{"4":2}}},"17":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":2},"2":{"3":3},"3":{"4":2}}},"18":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":1},"1":{"2":3},"2":{"3":1},"3":{"4":3}}},"19":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":3},"1":{"2":1},"2":{"3":3},"3":{"4":1}}},"20":{"same":4,"symbolID":1,"multiple":1,"position":{"0":{"1":2},"1":{"2":1},"2":{"3":3},"3":{"4":1}}}},"right_line":{},"jp":{"jackpot":0,"winnings":5250020},"win":{"win_coin":40000,"win_level":3},"free_spin":{"action":0,"remain_count":10,"add_count":10,"total_count":10,"coin_sum":0,"left_line":{"0":{"same":3,"symbolID":12,"position":{"0":{"5":1},"1":{"5":2},"2":{"5":3}}}},"right_line":{}},"bonus":{"bonus_bet":100,"bonus_gameType":0,"bonus_gameID":0,"left_line":{},"right_line":{}},"bonuswild":{"gamble":0,"bonus_bet":0,"bonus_gameType":0,"bonus_gameID":0,"left_line":{},"right_line":{}},"sticky_reel":{},"profile":{"coin":288000,"level":6,"exp":700,"level_gap":3600,"vip_level":1,"vip_point":36},"levelup":{"upgrade":1,"award_money":6000,"award_fbmoney":0,"award_vip_point":6}})json";

constexpr int kPirate = 1;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds for one parse into a new document. The inner block ends before the clock is read again,
// so freeing the document is part of the cost, as freeing the SpinResult is in BM_ParseSpinReply.
// The two times are comparable only while both cover construction, parse and release.
double bareParse(const std::string& reply) {
    const auto start = std::chrono::steady_clock::now();
    {
        rapidjson::Document document;
        document.Parse(reply.data(), reply.size());
        // Uses the parse's outcome, so that the compiler cannot drop the work as unused.
        benchmark::DoNotOptimize(document.IsObject());
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

// The sample tables, read once, with the working copies in a folder of their own.
class SampleTables {
public:
    SampleTables() {
        // Not const, because mkdtemp writes the folder's final name over the X's in this buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "slot-bench-XXXXXX").string();
        _writable = std::string(mkdtemp(pattern.data())) + "/";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        files->setWritablePath(_writable);
        // The root, writable and search paths are all set before the tables are initialized below.
        files->setSearchPaths({"i18n/en_us", "Table"});
        ExternalTable<Initialize>::onInitialize();
    }
    // The tables are let go first and their folder is removed after. The error_code overload keeps
    // a failed removal from throwing out of a destructor.
    ~SampleTables() {
        ExternalTable<Initialize>::onDestroy();
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }

private:
    std::string _writable;
};

void BM_BareParse(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(bareParse(kReply));
    }
}
BENCHMARK(BM_BareParse)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each iteration times both, one after the other, so that the ratio holds on a busy machine.
void BM_ParseSpinReply(benchmark::State& state) {
    engine::Log::setQuiet(true);
    // Lives until the function returns, so the tables stay loaded for the whole loop. The library
    // may call this function several times to settle the iteration count, and each call loads and
    // unloads them again, outside the timed spans.
    SampleTables tables;
    double records = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Declared outside the block because it is read after the result is gone.
        bool ok = false;
        {
            // A new record each time, so that no iteration gains from memory an earlier one
            // allocated in it; its destruction at the end of the block is timed too.
            SpinResult result;
            ok = UISlotUtils::parseResponse(kPirate, kReply, result);
            benchmark::DoNotOptimize(result.payLines.data());
        }
        const double once = seconds(std::chrono::steady_clock::now() - start);
        // Leaves before the sums are touched, so a failed parse adds nothing to them.
        if (!ok) {
            state.SkipWithError("the reply did not parse");
            break;
        }
        state.SetIterationTime(once);
        records += once;
        // Runs after this iteration's time is set, so it counts only in the counters.
        bare += bareParse(kReply);
    }
    // Total seconds to mean microseconds: 0.002 s over 100 iterations gives 20.
    state.counters["bare_us"] = benchmark::Counter(bare * 1e6 / static_cast<double>(state.iterations()));
    // A ratio of sums, so one slow iteration weighs only by its length: 0.003 s against 0.002 s
    // gives 1.5. With no bare time it reports 0 instead of dividing by zero.
    state.counters["ratio"] = benchmark::Counter(bare > 0.0 ? records / bare : 0.0);
}
// Manual time is what keeps the bare parse inside the loop out of the reported figure.
BENCHMARK(BM_ParseSpinReply)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
