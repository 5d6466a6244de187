// A key tap on the live screen, from the mouse release reaching the window (the tap's input
// event) to the return of its handling: haptic, both clearings of every song's flag, the new pad
// started, the top bar's dissolve begun. With 20 and with 1,000 songs in the setlist.
//
// In-process, offscreen, on the virtual clock with the offline renderer: between taps the clock
// moves on (untimed), so fades end and faded pads are released as in play. Each setlist size runs
// in a child process of its own with its own library, as the app's shared instances live for a
// whole process.

#include "OffscreenApp.h"
#include "model/KeyNames.h"
#include "platform/ui/TestDriver.h"
#include "screens/LiveViewController.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void measure(int songs, int taps) {
    int argc = 1;
    char name[] = "screens_tap_bench";
    char* argv[] = {name, nullptr};
    const bench::OffscreenApp app(argc, argv);

    auto& users = morvella::UserManager::shared();
    for (int index = 0; index < songs; ++index) {
        auto song = std::make_shared<morvella::Song>();
        song->name = "Song " + std::to_string(index);
        song->key = "C";
        song->patch = users.thisUser->patchList[static_cast<std::size_t>(index) % 10];
        song->identifier = "ID-" + std::to_string(index);
        users.appendSong(song);
    }

    auto live = std::make_shared<morvella::LiveViewController>();
    ui::TestDriver driver(live);
    driver.layout();
    std::vector<double> times;
    for (int tap = 0; tap < taps; ++tap) {
        // Every key in turn, so each tap starts a pad in a new key.
        const int item = (tap * 5) % static_cast<int>(morvella::keyNames.size());
        const ui::Point key = driver.centerInWindow(*live->collectionView->cellForItem({0, item}));
        driver.press(key);
        const auto start = bench::Clock::now();
        driver.release();
        times.push_back(bench::millisecondsSince(start));
        driver.advance(tap % 4 == 3 ? 8 : 0.5);
    }
    std::printf("Key tap, release to handler's return, %4d songs: median %.2f ms, 90th percentile "
                "%.2f ms (of %d taps)\n",
                songs, bench::median(times), bench::percentile(times, 0.9), taps);
    std::fflush(stdout);
}

} // namespace

int main() {
    for (int songs : {20, 1000}) {
        const pid_t child = fork();
        if (child == 0) {
            measure(songs, 60);
            _exit(0);
        }
        waitpid(child, nullptr, 0);
    }
    return 0;
}
