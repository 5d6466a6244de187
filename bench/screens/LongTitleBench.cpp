// Showing the setlist while one of its songs has a very long title without spaces: a display is
// what a "reloadSetlistViewController" asks for, the rows reloaded, laid out and painted offscreen
// at one device pixel per point. Titles of ordinary length and of 10,000, 100,000 and 1,000,000
// characters; other lengths may be given as arguments.

#include "OffscreenApp.h"
#include "model/Notifications.h"
#include "model/Song.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TestDriver.h"
#include "screens/SetlistViewController.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const bench::OffscreenApp app(argc, argv);
    auto& users = morvella::UserManager::shared();

    std::vector<std::size_t> lengths{20, 10'000, 100'000, 1'000'000};
    if (argc > 1) {
        lengths.clear();
        for (int i = 1; i < argc; ++i)
            lengths.push_back(std::stoul(argv[i]));
    }
    ui::TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
    auto setlist = std::make_shared<morvella::SetlistViewController>();
    ui::TestDriver driver(setlist);
    driver.layout();
    for (std::size_t length : lengths) {
        auto song = std::make_shared<morvella::Song>();
        song->name = std::string(length, 'W');
        song->key = "C";
        song->patch = users.thisUser->patchList[0];
        song->identifier = "long-title-" + std::to_string(length);
        users.appendSong(song);
        std::vector<double> displays;
        for (int display = 0; display < 7; ++display) {
            const auto start = bench::Clock::now();
            core::NotificationCenter::defaultCenter().post(
                morvella::notifications::reloadSetlistViewController);
            driver.screenshot();
            displays.push_back(bench::millisecondsSince(start));
        }
        std::printf("Setlist shown with a %zu-character title: median %.2f ms a display, "
                    "slowest %.2f ms (%zu displays)\n",
                    length, bench::median(displays), bench::percentile(displays, 1.0),
                    displays.size());
        std::fflush(stdout);
        users.deleteSong(song);
    }
    return 0;
}
