// padsynth: renders the app's pad sounds, one MP3 per patch and key.
//
//   padsynth --out DIR [--patch NAME] [--key KEY] [--jobs N] [--seconds S] [--wav] [--report]
//
// Without --patch or --key it renders every patch or every key. The build runs it once per file
// so that its own job count spreads the work over the cores; --jobs is for runs by hand.

#include "AudioFiles.h"
#include "Keys.h"
#include "PadRenderer.h"
#include "Patches.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds the parsed command line; an empty patch or key means every patch or every key.
struct Options {
    std::string outputFolder;
    std::string patch;
    std::string key;
    unsigned jobs = 1;
    bool wav = false;
    bool report = false;
    padsynth::RenderSettings settings;
};

// One file to render: a patch from the catalogue and a key index from 0 to 11 into kKeyNames.
struct Job {
    const padsynth::PatchRecipe* patch;
    int key;
};

// Prints the problem and the usage line, then exits with status 2, so parse and jobsFor never
// return a half-checked result.
[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr,
                 "padsynth: %s\nusage: padsynth --out DIR [--patch NAME] [--key KEY] [--jobs N] "
                 "[--seconds S] [--wav] [--report]\n",
                 problem.c_str());
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Takes the next argument as this flag's value and advances i past it, so the loop does
        // not read it again as a flag; a flag given last ends the run through usage.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage(argument + " needs a value");
            }
            return argv[++i];
        };
        if (argument == "--out") {
            options.outputFolder = value();
        } else if (argument == "--patch") {
            options.patch = value();
        } else if (argument == "--key") {
            options.key = value();
        } else if (argument == "--jobs") {
            // atoi gives 0 for text that is not a number, and max lifts that to 1: "--jobs x" and
            // "--jobs -3" both mean one job.
            options.jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        } else if (argument == "--seconds") {
            // atof also gives 0 for text that is not a number, which the check below then rejects.
            options.settings.seconds = std::atof(value().c_str());
        } else if (argument == "--wav") {
            options.wav = true;
        } else if (argument == "--report") {
            options.report = true;
        } else {
            usage("unknown argument " + argument);
        }
    }
    // These checks run after the loop, so the flags may come in any order.
    if (options.outputFolder.empty()) {
        usage("--out is required");
    }
    if (options.settings.seconds < 10.0) {
        usage("--seconds must be at least 10");
    }
    return options;
}

std::vector<Job> jobsFor(const Options& options) {
    std::vector<Job> jobs;
    for (const padsynth::PatchRecipe& patch : padsynth::patchCatalogue()) {
        if (!options.patch.empty() && patch.name != options.patch) {
            continue;
        }
        for (int key = 0; key < 12; ++key) {
            if (options.key.empty() ||
                padsynth::kKeyNames[static_cast<std::size_t>(key)] == options.key) {
                jobs.push_back({&patch, key});
            }
        }
    }
    // The names are checked after filtering, so a misspelt patch or key stops the run here instead
    // of silently rendering nothing.
    if (!options.patch.empty() && padsynth::findPatch(options.patch) == nullptr) {
        usage("no patch named " + options.patch);
    }
    if (!options.key.empty() && !padsynth::keyIndex(options.key)) {
        usage("no key named " + options.key);
    }
    return jobs;
}

void render(const Job& job, const Options& options, std::mutex& printing) {
    // Each file is named DIR/patch_key, plus ".mp3", and also ".wav" when --wav is given.
    const std::string base = options.outputFolder + "/" + job.patch->name + "_" +
                             std::string(padsynth::kKeyNames[static_cast<std::size_t>(job.key)]);
    padsynth::RenderReport report;
    const std::vector<float> samples =
        padsynth::renderPad(*job.patch, job.key, options.settings, &report);
    padsynth::writeMp3(base + ".mp3", samples, options.settings.sampleRate, {});
    if (options.wav) {
        padsynth::writeWav(base + ".wav", samples, options.settings.sampleRate);
    }
    if (options.report) {
        // Only the report line is locked, so that lines from different threads do not interleave;
        // rendering and writing run unlocked.
        const std::lock_guard lock(printing);
        std::printf("%-8s %-3s raw %6.1f LUFS  peak %5.1f dBFS\n", job.patch->name.c_str(),
                    std::string(padsynth::kKeyNames[static_cast<std::size_t>(job.key)]).c_str(),
                    report.rawLufs, report.peakDbfs);
    }
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const std::vector<Job> jobs = jobsFor(options);
    try {
        std::filesystem::create_directories(options.outputFolder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "padsynth: %s\n", error.what());
        return 1;
    }

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex printing;
    const auto worker = [&] {
        // The atomic post-increment hands each index to exactly one thread. After a failure,
        // threads stop taking new jobs, but renders already started still finish.
        for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
            try {
                render(jobs[i], options, printing);
            } catch (const std::exception& error) {
                const std::lock_guard lock(printing);
                std::fprintf(stderr, "padsynth: %s\n", error.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts one thread fewer than the smaller of --jobs and the job count, because the calling
    // thread also works; with one job, or --jobs 1, no thread is started.
    for (unsigned t = 1; t < std::min<std::size_t>(options.jobs, jobs.size()); ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Exits with 1 if any render threw, even though the other files were still written.
    return failed ? 1 : 0;
}
