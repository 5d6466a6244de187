// What opening a library of pictures costs in memory when the app was killed, beside a clean
// start: the peak resident size of a fresh process while it opens the library (it leaves before
// closing, which reads every picture in), for a picture copied into the file with a small commit
// in the log beside it, and for a picture that is only in the log.
// Usage: store_crash_open_memory [picture megabytes, 400 by default]
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace store_test;

namespace {

void execute(sqlite3* connection, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error != nullptr ? error : "");
        std::exit(1);
    }
}

// A library with a user, the SQL `inFile` copied into the file and `inLog` only in the log beside
// it, as a kill leaves it (empty `inLog`: closed cleanly). SQLite writes the pictures, so this
// process never holds one.
void makeLibrary(const std::string& path, const std::string& inFile, const std::string& inLog) {
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    auto realm = store::Database::open(path, librarySchema()).database;
    realm->write([&] { realm->add(std::make_shared<User>()); });
    store::Database::closeForTesting(path);
    sqlite3* connection = nullptr;
    sqlite3_open(path.c_str(), &connection);
    execute(connection,
            "PRAGMA wal_autocheckpoint = 0; " + inFile + "; PRAGMA wal_checkpoint(TRUNCATE)");
    if (!inLog.empty()) {
        execute(connection, inLog);
        sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_close(connection);
    std::filesystem::remove(path + "-shm");
}

// In megabytes, or -1 when the library did not open.
double peakResidentWhileOpening(const std::string& path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const bool opened = store::Database::open(path, librarySchema()).database != nullptr;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long kilobytes = opened ? usage.ru_maxrss : -1;
        const bool written = write(pipeEnds[1], &kilobytes, sizeof kilobytes) == sizeof kilobytes;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    long kilobytes = -1;
    if (child < 0 || read(pipeEnds[0], &kilobytes, sizeof kilobytes) != sizeof kilobytes)
        kilobytes = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return kilobytes < 0 ? -1 : static_cast<double>(kilobytes) / 1024;
}

double megabytes(const std::string& path) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    return missing ? 0 : static_cast<double>(size) / (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    const long pictureMegabytes = argc > 1 ? std::atol(argv[1]) : 400;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvella-bench-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string path = folder + "/library.sqlite";
    const std::string picture =
        "INSERT INTO Patch (name, marbleUnselectedImage, marbleSelectedImage, topBarImage, slot, "
        "accessLevelRequired) VALUES ('Ambrel', zeroblob(" +
        std::to_string(pictureMegabytes << 20) + "), x'', x'', NULL, 'Veradune')";
    const std::string smallCommit = "INSERT INTO Song (name, key, patch, isSelected, identifier) "
                                    "VALUES ('one more', 'A#', NULL, 0, 'id')";
    struct Scenario {
        const char* name;
        std::string inFile;
        std::string inLog;
    };
    const Scenario scenarios[] = {
        {"closed cleanly", picture, ""},
        {"killed: picture in the file, small commit in the log", picture, smallCommit},
        {"killed: picture only in the log", "SELECT 1", picture},
    };
    std::printf("peak resident while opening, %ld MB picture\n", pictureMegabytes);
    for (const Scenario& scenario : scenarios) {
        makeLibrary(path, scenario.inFile, scenario.inLog);
        const double file = megabytes(path);
        const double log = megabytes(path + "-wal");
        std::printf("  %-55s file %6.1f MB, log %6.1f MB: %7.1f MB\n", scenario.name, file, log,
                    peakResidentWhileOpening(path));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
