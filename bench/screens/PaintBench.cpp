// Painting the whole live screen while its top bar dissolves to a patch's picture (3.5 s at the
// default crossfade): every frame of the dissolve at 60 frames a second, laid out and painted
// offscreen, at one and at two device pixels per point, and at the 1.42 of a 1920 x 1080 screen at
// Qt's scale 2, where every picture is resampled to a fractional size.

#include "OffscreenApp.h"
#include "platform/ui/TestDriver.h"
#include "screens/LiveViewController.h"

#include <cstdio>

int main(int argc, char** argv) {
    const bench::OffscreenApp app(argc, argv);

    auto live = std::make_shared<morvella::LiveViewController>();
    ui::TestDriver driver(live);
    driver.advance(4);
    int round = 0;
    for (double pixelsPerPoint : {1.0, 2.0, 2 * 540.0 / 763}) {
        // Alternate keys, so that each round dissolves between two different pictures.
        driver.tap(*live->collectionView->cellForItem({0, round++ % 2 == 0 ? 3 : 5}));
        std::vector<double> frames;
        constexpr double frameSeconds = 1.0 / 60;
        for (double elapsed = 0; elapsed < 3.5; elapsed += frameSeconds) {
            driver.advance(frameSeconds);
            const auto start = bench::Clock::now();
            driver.screenshot(pixelsPerPoint);
            frames.push_back(bench::millisecondsSince(start));
        }
        std::printf("Whole live screen during a top-bar dissolve, %.2fx: median %.2f ms a frame, "
                    "90th percentile %.2f ms (%zu frames)\n",
                    pixelsPerPoint, bench::median(frames), bench::percentile(frames, 0.9),
                    frames.size());
        driver.advance(4);
    }
    return 0;
}
