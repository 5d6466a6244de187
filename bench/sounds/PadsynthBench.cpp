// Cost of one pad file, split into rendering and encoding: the figures behind the build's
// audio budget. Renders one key of every patch a few times and prints the medians.

#include "AudioFiles.h"
#include "PadRenderer.h"
#include "Patches.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Elapsed steady-clock time since start, in seconds.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's vector alone. It needs at least one value, and with
// an even count it picks the upper middle, so four values give the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    constexpr int kRuns = 3;
    const padsynth::RenderSettings settings;
    const auto folder = std::filesystem::temp_directory_path() / "padsynth-bench";
    std::filesystem::create_directories(folder);
    std::vector<double> allRender, allEncode;
    std::printf("%-8s %10s %10s   (median of %d, %.0f s files, one core)\n", "patch", "render s",
                "encode s", kRuns, settings.seconds);
    for (const padsynth::PatchRecipe& patch : padsynth::patchCatalogue()) {
        std::vector<double> render, encode;
        for (int run = 0; run < kRuns; ++run) {
            auto start = std::chrono::steady_clock::now();
            // The key run*5%12 gives keys 0, 5 and 10 for the three runs, so each run renders a
            // different key.
            const std::vector<float> samples = padsynth::renderPad(patch, run * 5 % 12, settings);
            render.push_back(secondsSince(start));
            start = std::chrono::steady_clock::now();
            // Every encode overwrites the same file in the folder; only its timing is kept.
            padsynth::writeMp3((folder / "bench.mp3").string(), samples, settings.sampleRate, {});
            encode.push_back(secondsSince(start));
        }
        std::printf("%-8s %10.3f %10.3f\n", patch.name.c_str(), median(render), median(encode));
        allRender.push_back(median(render));
        allEncode.push_back(median(encode));
    }
    const double perFile = median(allRender) + median(allEncode);
    // Splitting 120 files over 2 cores leaves 60 files per core in turn, so 0.5 s per file prints
    // 30 s.
    std::printf("per file: render %.3f s + encode %.3f s = %.3f s; 120 files on 2 cores: %.0f s\n",
                median(allRender), median(allEncode), perFile, perFile * 60.0);
    // Removes the scratch mp3 together with its folder.
    std::filesystem::remove_all(folder);
    return 0;
}
