// The yardstick of the idle figure: the least a program does that ticks a 100 Hz timer on its
// main thread and feeds a sound device 480-frame buffers mixed from one stereo source held in
// memory. It takes SDL's audio driver from SDL_AUDIODRIVER, as the app does, and runs until a
// signal ends it.

#include <QCoreApplication>
#include <QTimer>
#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int sampleRate = 48000;
constexpr int bufferFrames = 480;

struct Source {
    std::vector<float> samples; // interleaved stereo, one second
    std::size_t frame = 0;
    float gain = 0.8F;
};

// Sums the source into the buffer at its gain, as a mixer with one sounding player does.
void mixCallback(void* userdata, Uint8* stream, int bytes) {
    auto& source = *static_cast<Source*>(userdata);
    auto* out = reinterpret_cast<float*>(stream);
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    const std::size_t sourceFrames = source.samples.size() / 2;
    for (std::size_t index = 0; index < frames; ++index) {
        out[index * 2] = 0.0F;
        out[index * 2 + 1] = 0.0F;
        out[index * 2] += source.samples[source.frame * 2] * source.gain;
        out[index * 2 + 1] += source.samples[source.frame * 2 + 1] * source.gain;
        source.frame = (source.frame + 1) % sourceFrames;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);

    Source source;
    source.samples.resize(sampleRate * 2);
    for (std::size_t frame = 0; frame < sampleRate; ++frame) {
        const auto value =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 *
                                              static_cast<double>(frame) / sampleRate));
        source.samples[frame * 2] = value;
        source.samples[frame * 2 + 1] = value;
    }

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "yardstick: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames;
    wanted.callback = mixCallback;
    wanted.userdata = &source;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::fprintf(stderr, "yardstick: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, 0);

    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    return QCoreApplication::exec();
}
