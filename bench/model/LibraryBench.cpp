// Library figures: loading the library on a first and a later start, clearing and choosing the
// selected song in a long setlist, and opening plus loading against SQLite's C API alone.
//
// Every start runs in a child process of its own with its own data folder, as a real start would:
// the library's shared instances live for a whole process, and close the library when it exits.

#include "model/UserManager.h"
#include "platform/core/Bundle.h"
#include "platform/core/StandardPaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

std::string morvella_library_path();

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `measure` in a child process and returns the figures it wrote.
std::vector<double> inChild(const std::function<std::vector<double>()>& measure) {
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(1);
    std::fflush(stdout); // the child's exit would print what is still buffered a second time
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const auto figures = measure();
        [[maybe_unused]] auto written =
            write(channel[1], figures.data(), figures.size() * sizeof(double));
        // Ends as the app does, closing the library, so that a later start opens it as the app's
        // later starts do.
        std::exit(0);
    }
    close(channel[1]);
    std::vector<double> figures(8);
    const auto bytes = read(channel[0], figures.data(), figures.size() * sizeof(double));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    figures.resize(static_cast<std::size_t>(std::max<ssize_t>(bytes, 0)) / sizeof(double));
    return figures;
}

void useDataFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

// Opening (the shared library manager's first use), then loadUser.
std::vector<double> loadLibrary() {
    const auto start = Clock::now();
    auto& manager = morvella::UserManager::shared();
    const double opened = millisecondsSince(start);
    const auto loadStart = Clock::now();
    manager.thisUser = manager.loadUser();
    return {opened + millisecondsSince(loadStart), millisecondsSince(loadStart)};
}

// The same file through the C API alone: open it and read one row.
std::vector<double> openWithSqliteAlone() {
    const auto start = Clock::now();
    sqlite3* database = nullptr;
    const auto path = morvella_library_path();
    sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT crossFade FROM User LIMIT 1", -1, &statement, nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return {millisecondsSince(start)};
}

} // namespace

std::string morvella_library_path() {
    return core::appDataFolder() + "/library.sqlite";
}

int main() {
    core::Bundle::setMainResourceRoot(MORVELLA_TEST_RESOURCES);
    const auto root =
        std::filesystem::temp_directory_path() / ("morvella-bench-" + std::to_string(getpid()));
    constexpr int runs = 15;

    std::vector<double> firstStarts, laterStarts, laterLoads, sqliteAlone;
    for (int run = 0; run < runs; ++run) {
        useDataFolder(root / ("first" + std::to_string(run)));
        firstStarts.push_back(inChild(loadLibrary).at(1));
    }
    useDataFolder(root / "first0");
    for (int run = 0; run < runs; ++run) {
        const auto figures = inChild(loadLibrary);
        laterStarts.push_back(figures.at(0));
        laterLoads.push_back(figures.at(1));
        sqliteAlone.push_back(inChild(openWithSqliteAlone).at(0));
    }
    std::printf("loadUser, first start (ten patches stored):   median %.2f ms\n",
                median(firstStarts));
    std::printf("loadUser, later start:                        median %.3f ms\n",
                median(laterLoads));
    std::printf("opening the library + loadUser, later start:  median %.2f ms\n",
                median(laterStarts));
    std::printf("sqlite3 C API open + read one row, same file: median %.3f ms\n",
                median(sqliteAlone));
    std::printf("ratio opening + loadUser / sqlite alone:      %.1f\n",
                median(laterStarts) / median(sqliteAlone));

    useDataFolder(root / "songs");
    const auto figures = inChild([] {
        auto& manager = morvella::UserManager::shared();
        manager.thisUser = manager.loadUser();
        for (int i = 0; i < 1000; ++i) {
            auto song = std::make_shared<morvella::Song>();
            song->name = "Song " + std::to_string(i);
            song->key = "C";
            song->patch = manager.thisUser->patchList[0];
            song->identifier = "ID-" + std::to_string(i);
            manager.appendSong(song);
        }
        std::vector<double> deselect, select;
        const auto songs = manager.allSongs();
        for (int run = 0; run < 15; ++run) {
            auto start = Clock::now();
            manager.deselectAllSongs();
            deselect.push_back(millisecondsSince(start));
            start = Clock::now();
            manager.selectSong(songs[static_cast<std::size_t>(run * 61)]);
            select.push_back(millisecondsSince(start));
        }
        return std::vector<double>{median(deselect), median(select)};
    });
    std::printf("deselectAllSongs, 1,000 songs (1,000 commits): median %.2f ms\n", figures.at(0));
    std::printf("selectSong, 1,000 songs (1,001 commits):       median %.2f ms\n", figures.at(1));

    std::filesystem::remove_all(root);
}
