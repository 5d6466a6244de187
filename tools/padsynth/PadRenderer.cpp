#include "PadRenderer.h"

#include "AirVoice.h"
#include "Echo.h"
#include "Fft.h"
#include "GrainCloud.h"
#include "Keys.h"
#include "LayerVoice.h"
#include "Loudness.h"
#include "Reverb.h"
#include "Svf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace padsynth {
namespace {

// Movements and filter coefficients are updated once per block and ramped within it.
constexpr std::size_t kBlock = DelayLine::kMaxBlock;
constexpr double kHighestPeakDbfs = -2.0;

// The shape of the file: full level from a few milliseconds after its start to a few tens of
// milliseconds before its end, with raised-cosine ramps from and to silence, which have no corner
// where they meet the full level.
void applyEnvelope(std::vector<float>& interleaved, const RenderSettings& settings) {
    const std::size_t frames = interleaved.size() / 2;
    const auto ramp = [&](double seconds, bool rising) {
        const auto count =
            std::min(frames, static_cast<std::size_t>(seconds * settings.sampleRate));
        for (std::size_t n = 0; n < count; ++n) {
            const double u = static_cast<double>(n) / static_cast<double>(count);
            const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * u));
            const std::size_t frame = rising ? n : frames - 1 - n;
            interleaved[2 * frame] *= gain;
            interleaved[2 * frame + 1] *= gain;
        }
    };
    ramp(settings.openingSeconds, true);
    ramp(settings.endingSeconds, false);
}

// Equal power on both sides: a few narrow partials through the reverb can lean one way, and a
// pad that a musician pans with the app's pan control should start from the centre.
void balanceChannels(std::vector<float>& interleaved) {
    double left = 0.0, right = 0.0;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        left += static_cast<double>(interleaved[i]) * interleaved[i];
        right += static_cast<double>(interleaved[i + 1]) * interleaved[i + 1];
    }
    if (left <= 0.0 || right <= 0.0) {
        return;
    }
    const auto leftGain = static_cast<float>(std::sqrt(std::sqrt(right / left)));
    const auto rightGain = static_cast<float>(std::sqrt(std::sqrt(left / right)));
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        interleaved[i] *= leftGain;
        interleaved[i + 1] *= rightGain;
    }
}

} // namespace

std::vector<float> renderPad(const PatchRecipe& patch, int key, const RenderSettings& settings,
                             RenderReport* report) {
    const double sampleRate = settings.sampleRate;
    const double rootHz = midiToHz(rootMidi(patch.lowestRootMidi, key));
    // Seeded by the patch alone: every key of a patch moves in the same way.
    Random random(0x5EED0000ULL + patch.seed);
    const Fft fft(settings.tableSize);

    std::vector<std::unique_ptr<LayerVoice>> layers;
    for (const LayerRecipe& layer : patch.layers) {
        layers.push_back(std::make_unique<LayerVoice>(layer, rootHz, sampleRate, fft, random));
    }
    const PadTable* grainSource =
        patch.grains.layer >= 0 ? &layers.at(static_cast<std::size_t>(patch.grains.layer))->table()
                                : nullptr;
    GrainCloud grains(patch.grains, grainSource, sampleRate, random.next());
    AirVoice air(patch.air, sampleRate, random);
    Echo echo(patch.echo, sampleRate);
    Reverb reverb(patch.reverb, sampleRate);
    Svf highPassLeft, highPassRight;
    highPassLeft.setup(patch.highPassHz, std::numbers::sqrt2 / 2.0, sampleRate);
    highPassRight.setup(patch.highPassHz, std::numbers::sqrt2 / 2.0, sampleRate);

    const auto preRoll = static_cast<std::size_t>(settings.preRollSeconds * sampleRate);
    const auto frames = static_cast<std::size_t>(std::llround(settings.seconds * sampleRate));
    std::vector<float> out(2 * frames);
    double left[kBlock], right[kBlock];
    for (std::size_t start = 0; start < preRoll + frames; start += kBlock) {
        const std::size_t count = std::min(kBlock, preRoll + frames - start);
        std::fill_n(left, count, 0.0);
        std::fill_n(right, count, 0.0);
        for (auto& layer : layers) {
            layer->render(start, count, left, right);
        }
        air.render(start, count, left, right);
        for (std::size_t i = 0; i < count; ++i) {
            grains.add(left[i], right[i]);
            left[i] = highPassLeft.process(left[i], FilterMode::HighPass);
            right[i] = highPassRight.process(right[i], FilterMode::HighPass);
        }
        echo.process(left, right, count);
        reverb.process(left, right, count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t frame = start + i;
            if (frame >= preRoll) {
                out[2 * (frame - preRoll)] = static_cast<float>(left[i]);
                out[2 * (frame - preRoll) + 1] = static_cast<float>(right[i]);
            }
        }
    }

    balanceChannels(out);
    applyEnvelope(out, settings);
    const double rawLufs = integratedLoudness(out, sampleRate);
    const auto gain = static_cast<float>(std::pow(10.0, (settings.targetLufs - rawLufs) / 20.0));
    float peak = 0.0F;
    for (float& sample : out) {
        sample *= gain;
        peak = std::max(peak, std::abs(sample));
    }
    const double peakDbfs = 20.0 * std::log10(std::max(peak, 1e-12F));
    // The encoder's reconstruction overshoots a little: fail the build rather than ship a pad
    // that could clip at the common level.
    if (peakDbfs > kHighestPeakDbfs) {
        throw std::runtime_error(patch.name + " peaks at " + std::to_string(peakDbfs) +
                                 " dBFS at the target loudness");
    }
    if (report != nullptr) {
        report->rawLufs = rawLufs;
        report->peakDbfs = peakDbfs;
    }
    return out;
}

} // namespace padsynth
