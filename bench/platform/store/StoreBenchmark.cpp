// What a write and an open of the library cost: one committed one-field write transaction, beside
// the look at the library's files each write makes before it begins (so a write without it costs
// the difference), and opening a library file and reading from it, beside the same read through
// the SQLite C API alone; and the rescue of a library whose log another program emptied.
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "platform/store/detail/FileWatch.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>

using namespace store_test;

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvella-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const Folder& folder() {
    static Folder made;
    return made;
}

// A library shaped like a real one: ten patches with three pictures each and a setlist.
std::string libraryWithSongs(const std::string& name, int songs) {
    const std::string path = folder().path + "/" + name + ".sqlite";
    if (std::filesystem::exists(path))
        return path;
    auto realm = store::Database::open(path, librarySchema()).database;
    auto user = std::make_shared<User>();
    realm->write([&] {
        realm->add(user);
        for (int index = 0; index < 10; ++index) {
            auto patch = makePatch("Patch" + std::to_string(index));
            patch->marbleUnselectedImage = store::Bytes(20000, 1);
            patch->marbleSelectedImage = store::Bytes(24000, 2);
            patch->topBarImage = store::Bytes(6000, 3);
            user->patchList.append(patch);
        }
        user->slotOne = user->patchList[0];
        for (int index = 0; index < songs; ++index) {
            user->songList.append(makeSong("Song " + std::to_string(index), user->patchList[1]));
        }
    });
    store::Database::closeForTesting(path);
    return path;
}

void commitOneFieldWrite(benchmark::State& state) {
    const std::string path = libraryWithSongs("commit", 100);
    auto realm = store::Database::open(path, librarySchema()).database;
    auto song = realm->objects<User>()[0]->songList[0];
    bool selected = false;
    for (auto _ : state) {
        selected = !selected;
        realm->write([&] { song->isSelected = selected; });
    }
    store::Database::closeForTesting(path);
}

// What each write adds: looking whether the files are still the database's own, and taking them
// as its own again after the commit.
void fileCheckOfAWrite(benchmark::State& state) {
    const std::string path = libraryWithSongs("commit", 100);
    auto realm = store::Database::open(path, librarySchema()).database;
    store::detail::FileWatch watch(path);
    watch.record();
    for (auto _ : state) {
        benchmark::DoNotOptimize(watch.whatChanged().description);
        watch.record();
    }
    store::Database::closeForTesting(path);
}

void openAndRead(benchmark::State& state) {
    const std::string path =
        libraryWithSongs("open" + std::to_string(state.range(0)), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto realm = store::Database::open(path, librarySchema()).database;
        auto user = realm->objects<User>()[0];
        benchmark::DoNotOptimize(user->crossFade.get());
        benchmark::DoNotOptimize(realm->objects<Patch>()[2]->name.get());
        state.PauseTiming();
        store::Database::closeForTesting(path);
        state.ResumeTiming();
    }
}

void sqliteOpenAndReadOneRow(benchmark::State& state) {
    const std::string path =
        libraryWithSongs("open" + std::to_string(state.range(0)), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3* connection = nullptr;
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, "SELECT crossFade FROM User ORDER BY id LIMIT 1", -1,
                           &statement, nullptr);
        sqlite3_step(statement);
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 0));
        sqlite3_finalize(statement);
        state.PauseTiming();
        sqlite3_close(connection);
        state.ResumeTiming();
    }
}

// The write that finds the library's log emptied by another program: it saves every record in
// memory again as a new library (pictures not read yet from the library alone) and swaps it in.
void rescueAfterTheLogWasEmptied(benchmark::State& state) {
    const std::string original = libraryWithSongs("rescue", static_cast<int>(state.range(0)));
    const std::string path = folder().path + "/rescued.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(original, path,
                                   std::filesystem::copy_options::overwrite_existing);
        auto realm = store::Database::open(path, librarySchema()).database;
        auto song = realm->objects<User>()[0]->songList[0];
        realm->write([&] { song->isSelected = true; });
        std::filesystem::resize_file(path + "-wal", 0);
        state.ResumeTiming();
        const store::WriteResult refused = realm->write([&] { song->isSelected = false; });
        state.PauseTiming();
        if (refused.savedAgain.find("saved again into") == std::string::npos)
            state.SkipWithError(refused.savedAgain.c_str());
        realm.reset();
        store::Database::closeForTesting(path);
        for (const auto& entry : std::filesystem::directory_iterator(folder().path)) {
            if (entry.path().filename().string().starts_with("rescued.sqlite"))
                std::filesystem::remove(entry.path());
        }
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(rescueAfterTheLogWasEmptied)
    ->Arg(100)
    ->Arg(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(commitOneFieldWrite)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(fileCheckOfAWrite)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(openAndRead)->Arg(0)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(sqliteOpenAndReadOneRow)->Arg(0)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
