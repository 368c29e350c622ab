// The preferences store's costs: the menu's per-frame reads and unchanged writes, one
// committed changed write on a real file, and a frame's changed write while another program
// holds the file's write lock.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "engine/store/sqlite_prefs.h"

namespace {

/// A store in a fresh folder under /tmp, removed with it.
class BenchStore {
public:
    BenchStore() {
        char tmpl[] = "/tmp/plimo-store-bench-XXXXXX";
        if (::mkdtemp(tmpl)) {
            dir_ = tmpl;
            prefs_ = plimo::SqlitePrefs::open((dir_ / "prefs.sqlite").string());
        }
    }
    ~BenchStore() {
        prefs_.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    plimo::SqlitePrefs* prefs() const { return prefs_.get(); }
    std::string path() const { return (dir_ / "prefs.sqlite").string(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<plimo::SqlitePrefs> prefs_;
};

// What the main menu reads each frame: unlocked levels, stars, settings.
constexpr std::array<std::string_view, 16> kMenuKeys = {
    "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8",
    "Stars1", "Stars2", "Stars3", "Stars4", "LastLevel", "Vibration", "Language", "Tutorial"};

void BM_MenuFrameStore(benchmark::State& state) {
    BenchStore store;
    plimo::SqlitePrefs* prefs = store.prefs();
    if (!prefs) {
        state.SkipWithError("cannot create a temporary store");
        return;
    }
    int n = 0;
    for (std::string_view key : kMenuKeys) prefs->setInt(key, ++n);
    prefs->setFloat("Music", 0.8f);
    prefs->setFloat("Sound", 0.6f);
    float music = 0.8f, sound = 0.6f;
    const long commits = prefs->commitCount();

    for (auto _ : state) {
        int sum = 0;
        for (std::string_view key : kMenuKeys) sum += prefs->getInt(key);
        benchmark::DoNotOptimize(sum);
        // The sliders write back what they show, every frame.
        benchmark::DoNotOptimize(music);
        benchmark::DoNotOptimize(sound);
        prefs->setFloat("Music", music);
        prefs->setFloat("Sound", sound);
    }
    if (prefs->commitCount() != commits) state.SkipWithError("an unchanged write was committed");
}
BENCHMARK(BM_MenuFrameStore)->Unit(benchmark::kMicrosecond);

void BM_ChangedWrite(benchmark::State& state) {
    BenchStore store;
    plimo::SqlitePrefs* prefs = store.prefs();
    if (!prefs) {
        state.SkipWithError("cannot create a temporary store");
        return;
    }
    for (std::string_view key : kMenuKeys) prefs->setInt(key, 1);
    const long commits = prefs->commitCount();
    int value = 0;
    for (auto _ : state) {
        value ^= 1;
        prefs->setInt("Level1", value + 2);
    }
    if (prefs->commitCount() - commits != static_cast<long>(state.iterations())) {
        state.SkipWithError("a changed write was not committed");
    }
}
BENCHMARK(BM_ChangedWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame that changes a key while a second connection (as another copy of the game or a
// backup tool would) holds the write lock: the write and the after-frame retry must not wait.
void BM_LockedStoreFrame(benchmark::State& state) {
    BenchStore store;
    plimo::SqlitePrefs* prefs = store.prefs();
    sqlite3* other = nullptr;
    if (!prefs || sqlite3_open(store.path().c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot lock a temporary store");
        sqlite3_close(other);
        return;
    }
    prefs->setAnnouncer([](const std::string&) {});
    int value = 0;
    for (auto _ : state) {
        prefs->setInt("TotalStar", ++value);
        prefs->retryPending();
    }
    const bool waited = prefs->pendingWrites() == 1;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    prefs->retryPending();
    if (!waited || prefs->pendingWrites() != 0 || prefs->getInt("TotalStar") != value)
        state.SkipWithError("the locked writes did not wait and land");
}
BENCHMARK(BM_LockedStoreFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
