// Figures of the audio engine, medians of several runs:
// - tap to sound: from play() to the mixer's first buffer that carries the new player (SDL's
//   dummy driver unless SDL_AUDIODRIVER names another);
// - cost of one sounding pad (open, decode, resample when needed, mix) against libmpg123 alone
//   decoding the same file;
// - the most players fading at once that the offline renderer mixes faster than real time;
// - resident memory for 1 and for 200 sounding pads.
// The real pad files are used when the build has made them, and generated sines otherwise (and
// besides, at 48 and 44.1 kHz, to show the cost of resampling). Usage: audio_bench [pad.mp3]
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/detail/Engine.h"
#include "platform/audio/detail/Mixer.h"
#include "platform/audio/detail/Voice.h"
#include "support/SineMp3.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mpg123.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rate = audio::Voice::engineRate;
constexpr std::size_t block = 480;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// ---- Tap to sound (child process: the device is chosen once per process) ----

int measureTapToSound(const std::string& file) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (auto error = audio::AudioSession::sharedInstance().setCategoryPlayback()) {
        std::printf("tap to sound: no device (%s)\n", error->c_str());
        return 0;
    }
    std::mt19937 random(5);
    std::vector<double> latencies;
    for (int tap = 0; tap < 60; ++tap) {
        auto player = audio::AudioPlayer::open(file).player;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 10'000));
        const auto tapped = Clock::now();
        player->play();
        while (player->currentTime() == 0.0) {
            std::this_thread::yield();
        }
        latencies.push_back(secondsSince(tapped) * 1000.0);
    }
    const double ms = median(latencies);
    std::printf("tap to sound (%s driver, 480-frame buffers): median %.2f ms = %.0f frames, "
                "worst %.2f ms; offline renderer: 0 frames\n",
                std::getenv("SDL_AUDIODRIVER"), ms, ms * rate / 1000.0,
                *std::max_element(latencies.begin(), latencies.end()));
    return 0;
}

// ---- Memory (child process, so each count starts from the same heap) ----

int measureMemory(const std::string& file, int pads) {
    audio::Engine& engine = audio::Engine::shared();
    engine.useOffline();
    std::vector<float> mix(block * 2);
    engine.renderOffline(mix.data(), block);
    const std::int64_t before = residentBytes();
    std::vector<std::shared_ptr<audio::AudioPlayer>> players;
    for (int index = 0; index < pads; ++index) {
        players.push_back(audio::AudioPlayer::open(file).player);
        players.back()->play();
    }
    for (int round = 0; round < 100; ++round) { // a second of sound
        engine.renderOffline(mix.data(), block);
    }
    const double megabytes = static_cast<double>(residentBytes() - before) / (1024.0 * 1024.0);
    std::printf("memory for %d sounding pad%s: %.1f MiB (%.0f KiB each)\n", pads,
                pads == 1 ? "" : "s", megabytes, megabytes * 1024.0 / pads);
    return 0;
}

int runChild(const std::string& arguments) {
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " " + arguments;
    std::fflush(stdout);
    return std::system(command.c_str());
}

// ---- Cost of one pad against libmpg123 alone ----

double plainDecodeSeconds(const std::string& file) {
    const auto start = Clock::now();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    for (long fileRate : {44100L, 48000L}) {
        mpg123_format(handle, fileRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    mpg123_open(handle, file.c_str());
    std::vector<unsigned char> buffer(4096 * 8);
    std::size_t done = 0;
    int code = MPG123_OK;
    while ((code = mpg123_read(handle, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
           code == MPG123_NEW_FORMAT) {
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return secondsSince(start);
}

double padSeconds(const std::string& file, double& audioSeconds) {
    audio::Engine& engine = audio::Engine::shared();
    std::vector<float> mix(block * 2);
    const auto start = Clock::now();
    auto player = audio::AudioPlayer::open(file).player;
    player->play();
    while (player->isPlaying()) {
        engine.renderOffline(mix.data(), block);
    }
    const double seconds = secondsSince(start);
    audioSeconds = player->duration();
    player.reset();
    engine.renderOffline(mix.data(), block);
    engine.collectGarbage();
    return seconds;
}

void measureCost(const std::string& label, const std::string& file) {
    std::vector<double> plain;
    std::vector<double> pad;
    double audioSeconds = 0.0;
    for (int run = 0; run < 7; ++run) {
        plain.push_back(plainDecodeSeconds(file));
        pad.push_back(padSeconds(file, audioSeconds));
    }
    const double plainMedian = median(plain);
    const double padMedian = median(pad);
    std::printf("one pad, %s (%.1f s): libmpg123 alone %.1f ms (%.0fx real time), "
                "decode+mix %.1f ms (%.0fx real time), ratio %.2f\n",
                label.c_str(), audioSeconds, plainMedian * 1000.0, audioSeconds / plainMedian,
                padMedian * 1000.0, audioSeconds / padMedian, padMedian / plainMedian);
}

// ---- Many fading players ----

// Seconds of rendering per second of sound for `count` players whose volumes step by 0.01 every
// 70 ms, as the app's fades do.
double renderLoad(const std::string& file, int count) {
    audio::Engine& engine = audio::Engine::shared();
    std::vector<std::shared_ptr<audio::AudioPlayer>> players;
    for (int index = 0; index < count; ++index) {
        players.push_back(audio::AudioPlayer::open(file).player);
        players.back()->setVolume(static_cast<float>(index % 100) / 100.0F);
        players.back()->play();
    }
    std::vector<float> mix(block * 2);
    constexpr int blocks = 300; // three seconds
    const auto start = Clock::now();
    for (int index = 0; index < blocks; ++index) {
        if (index % 7 == 0) {
            for (auto& player : players) {
                const float next = player->volume() + 0.01F;
                player->setVolume(next > 1.0F ? 0.0F : next);
            }
        }
        engine.renderOffline(mix.data(), block);
    }
    const double load = secondsSince(start) / (blocks * static_cast<double>(block) / rate);
    players.clear();
    engine.renderOffline(mix.data(), block);
    engine.collectGarbage();
    return load;
}

void measureManyPlayers(const std::string& file) {
    int fast = 0;
    int slow = static_cast<int>(audio::Mixer::maximumVoices) + 1;
    double loadAt200 = 0.0;
    std::vector<double> samples;
    for (int run = 0; run < 3; ++run) {
        samples.push_back(renderLoad(file, 200));
    }
    loadAt200 = median(samples);
    // Doubling, then halving the gap; each count decided by the median of three runs.
    for (int count = 200; count < slow;) {
        std::vector<double> loads;
        for (int run = 0; run < 3; ++run) {
            loads.push_back(renderLoad(file, count));
        }
        if (median(loads) < 1.0) {
            fast = count;
        } else {
            slow = count;
        }
        count = (slow > static_cast<int>(audio::Mixer::maximumVoices))
                    ? std::min(count * 2, slow - 1)
                    : (fast + slow) / 2;
        if (slow - fast <= 8) {
            break;
        }
    }
    std::printf("fading players on one core: 200 take %.0f%% of real time; largest count faster "
                "than real time: %d%s\n",
                loadAt200 * 100.0, fast,
                fast == static_cast<int>(audio::Mixer::maximumVoices) ? " (the mixer's limit)"
                                                                      : "");
}

std::string findPad() {
    const std::filesystem::path folder = std::filesystem::path(MORVELLA_TEST_RESOURCES) / "audio";
    std::error_code error;
    std::vector<std::string> pads;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".mp3") {
            pads.push_back(entry.path().string());
        }
    }
    std::sort(pads.begin(), pads.end());
    return pads.empty() ? std::string() : pads.front();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "--tap") {
        return measureTapToSound(arguments[1]);
    }
    if (arguments.size() == 3 && arguments[0] == "--memory") {
        return measureMemory(arguments[1], std::stoi(arguments[2]));
    }

    std::string folder =
        (std::filesystem::temp_directory_path() / "morvella-audio-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string sine48 = folder + "/sine48.mp3";
    const std::string sine44 = folder + "/sine44.mp3";
    testing_support::writeSineMp3(sine48, {60 * 48000, 48000, 220.0, 0.3F});
    testing_support::writeSineMp3(sine44, {60 * 44100, 44100, 220.0, 0.3F});
    // A pad file may be named on the command line, e.g. one of another build's resources.
    const std::string pad = arguments.size() == 1 ? arguments[0] : findPad();
    const std::string typical = pad.empty() ? sine48 : pad;
    std::printf("pad file: %s\n", pad.empty() ? "none built; 60 s generated sines" : pad.c_str());

    runChild("--tap " + typical);
    runChild("--memory " + typical + " 1");
    runChild("--memory " + typical + " 200");

    audio::Engine::shared().useOffline();
    if (!pad.empty()) {
        measureCost("pad file", pad);
    }
    measureCost("48 kHz sine", sine48);
    measureCost("44.1 kHz sine, resampled", sine44);
    measureManyPlayers(typical);

    std::filesystem::remove_all(folder);
    return 0;
}
