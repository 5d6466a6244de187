#include "PadRenderer.h"

#include "Drift.h"
#include "Echo.h"
#include "Fft.h"
#include "GrainCloud.h"
#include "Keys.h"
#include "Loudness.h"
#include "PadTable.h"
#include "Reverb.h"
#include "Svf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace padsynth {
namespace {

// Movements and filter coefficients are updated once per block and ramped within it.
constexpr std::size_t kBlock = DelayLine::kMaxBlock;

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// One layer of the pad: its table, read with a wandering offset (slow detune), through a moving
// filter, at a moving level and pan.
class LayerVoice {
public:
    LayerVoice(const LayerRecipe& recipe, double rootHz, const RenderSettings& settings,
               const Fft& fft, Random& random)
        : recipe_(recipe),
          table_(PadTable::build(recipe.spectrum, rootHz, settings.sampleRate, fft, random)),
          sampleRate_(settings.sampleRate), cutoffHz_(rootHz * recipe.cutoffRatio),
          gain_(fromDb(recipe.gainDb)), driftLeft_(recipe.drift.rateHz, random),
          driftRight_(recipe.drift.rateHz * 1.13, random), tremolo_(recipe.tremolo.rateHz, random),
          pan_(recipe.autopan.rateHz, random), sweep_(recipe.sweep.rateHz, random) {
        const double angle = recipe.width * std::numbers::pi / 4.0;
        common_ = std::cos(angle);
        difference_ = std::sin(angle);
        state_ = controlsAt(0.0);
    }

    const PadTable& table() const { return table_; }

    // Adds one block, starting at frame `start`, to the bus.
    void render(std::size_t start, std::size_t frames, double* left, double* right) {
        const Controls from = state_;
        const Controls to = controlsAt(static_cast<double>(start + frames) / sampleRate_);
        state_ = to;
        const double cutoff = cutoffHz_ * std::pow(2.0, recipe_.sweep.depth * from.sweep);
        filterLeft_.setup(cutoff, recipe_.resonance, sampleRate_);
        filterRight_.setup(cutoff, recipe_.resonance, sampleRate_);
        const double step = 1.0 / static_cast<double>(frames);
        const double offsetLeftStep = (to.offsetLeft - from.offsetLeft) * step;
        const double offsetRightStep = (to.offsetRight - from.offsetRight) * step;
        const double levelStep = (to.level - from.level) * step;
        const double panStep = (to.pan - from.pan) * step;
        // A table length ahead, so that the wandering offset never makes a position negative.
        const auto origin = static_cast<double>(start + table_.size());
        double readLeft = origin + from.offsetLeft;
        double readRight = origin + from.offsetRight;
        double level = from.level;
        double pan = from.pan;
        for (std::size_t i = 0; i < frames; ++i) {
            const double x1 = table_.readLeft(readLeft);
            const double x2 = table_.readRight(readRight);
            const double l =
                filterLeft_.process(common_ * x1 + difference_ * x2, recipe_.filterMode);
            const double r =
                filterRight_.process(common_ * x1 - difference_ * x2, recipe_.filterMode);
            left[i] += level * (1.0 + pan) * l;
            right[i] += level * (1.0 - pan) * r;
            readLeft += 1.0 + offsetLeftStep;
            readRight += 1.0 + offsetRightStep;
            level += levelStep;
            pan += panStep;
        }
    }

private:
    struct Controls {
        double offsetLeft = 0.0, offsetRight = 0.0, level = 0.0, pan = 0.0, sweep = 0.0;
    };

    Controls controlsAt(double seconds) const {
        const double samplesPerMs = sampleRate_ * 0.001;
        Controls c;
        c.offsetLeft = recipe_.drift.depth * samplesPerMs * driftLeft_.at(seconds);
        c.offsetRight = recipe_.drift.depth * samplesPerMs * driftRight_.at(seconds);
        c.level = gain_ * fromDb(recipe_.tremolo.depth * tremolo_.at(seconds));
        c.pan = recipe_.autopan.depth * pan_.at(seconds);
        c.sweep = sweep_.at(seconds);
        return c;
    }

    const LayerRecipe& recipe_;
    PadTable table_;
    double sampleRate_;
    double cutoffHz_;
    double gain_;
    double common_ = 1.0, difference_ = 0.0;
    Drift driftLeft_, driftRight_, tremolo_, pan_, sweep_;
    Svf filterLeft_, filterRight_;
    Controls state_;
};

// Band-passed noise: breath and air above the pad.
class AirVoice {
public:
    AirVoice(const AirRecipe& recipe, double sampleRate, Random& random)
        : recipe_(recipe), sampleRate_(sampleRate), gain_(fromDb(recipe.gainDb)),
          sweep_(recipe.sweep.rateHz, random), noise_(random.next()) {}

    void render(std::size_t start, std::size_t frames, double* left, double* right) {
        if (recipe_.gainDb < -120.0) {
            return;
        }
        const double seconds = static_cast<double>(start) / sampleRate_;
        const double centre =
            recipe_.centreHz * std::pow(2.0, recipe_.sweep.depth * sweep_.at(seconds));
        filterLeft_.setup(centre, recipe_.resonance, sampleRate_);
        filterRight_.setup(centre, recipe_.resonance, sampleRate_);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] += gain_ * filterLeft_.process(noise_.between(-1.0, 1.0), FilterMode::BandPass);
            right[i] +=
                gain_ * filterRight_.process(noise_.between(-1.0, 1.0), FilterMode::BandPass);
        }
    }

private:
    const AirRecipe& recipe_;
    double sampleRate_;
    double gain_;
    Drift sweep_;
    Random noise_;
    Svf filterLeft_, filterRight_;
};

// The shape of the file: a few milliseconds' opening ramp, full level until `releaseSeconds`
// before the end, then a smooth fall to silence: cos^3(pi/2 u^2) over the release (u from 0 to
// 1) has no corner where it starts, is down 2 dB half-way, 12 dB a second before the end and
// about 66 dB 100 ms before it. Holding up through the first half keeps the dip small where the
// player crossfades into the next copy of the file, which starts 4 seconds before the end.
void applyEnvelope(std::vector<float>& interleaved, const RenderSettings& settings) {
    const std::size_t frames = interleaved.size() / 2;
    const auto scale = [&](std::size_t frame, double gain) {
        interleaved[2 * frame] *= static_cast<float>(gain);
        interleaved[2 * frame + 1] *= static_cast<float>(gain);
    };
    const auto openingFrames =
        std::min(frames, static_cast<std::size_t>(settings.openingSeconds * settings.sampleRate));
    for (std::size_t n = 0; n < openingFrames; ++n) {
        const double u = static_cast<double>(n) / static_cast<double>(openingFrames);
        scale(n, 0.5 - 0.5 * std::cos(std::numbers::pi * u));
    }
    const auto releaseFrames =
        std::min(frames, static_cast<std::size_t>(settings.releaseSeconds * settings.sampleRate));
    const std::size_t first = frames - releaseFrames;
    for (std::size_t n = first; n < frames; ++n) {
        const double u = static_cast<double>(n - first) / static_cast<double>(releaseFrames);
        const double c = std::cos(0.5 * std::numbers::pi * u * u);
        scale(n, c * c * c);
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
        layers.push_back(std::make_unique<LayerVoice>(layer, rootHz, settings, fft, random));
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

    applyEnvelope(out, settings);
    const double rawLufs = integratedLoudness(out, sampleRate);
    const auto gain = static_cast<float>(fromDb(settings.targetLufs - rawLufs));
    float peak = 0.0F;
    for (float& sample : out) {
        sample *= gain;
        peak = std::max(peak, std::abs(sample));
    }
    if (report != nullptr) {
        report->rawLufs = rawLufs;
        report->peakDbfs = 20.0 * std::log10(std::max(peak, 1e-12F));
    }
    return out;
}

} // namespace padsynth
