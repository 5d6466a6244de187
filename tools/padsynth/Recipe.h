#pragma once

#include <string>
#include <vector>

namespace padsynth {

// A patch is described entirely by data: the renderer has no per-patch code, so every key of a
// patch is the same instrument transposed (only the root moves; filters track it).

struct ChordTone {
    double semitones = 0.0; // above the root
    double gainDb = 0.0;
};

struct Formant {
    double centreHz = 0.0;
    double widthOctaves = 0.3;
    double gain = 1.0;
};

// The spectrum of one layer: every chord tone carries the same harmonic series, each partial
// spread into a narrow band (the ensemble width) so that the layer breathes without beating.
struct SpectrumRecipe {
    std::vector<ChordTone> chord;
    double rolloff = 1.0;              // harmonic amplitude ~ h^-rolloff
    double evenGain = 1.0;             // 0 keeps the odd harmonics only
    std::vector<double> harmonicGains; // overrides the rolloff when given
    int maxHarmonics = 32;
    double bandwidthCents = 10.0;  // spread of the fundamental
    double bandwidthGrowth = 1.0;  // spread grows with h^growth
    double highCutHz = 12000.0;    // gentle spectral ceiling, fixed in Hz
    std::vector<Formant> formants; // vowel-like resonances, fixed in Hz
    double formantFloor = 1.0;     // gain between formants
};

enum class FilterMode { LowPass, BandPass, HighPass };

struct Movement {
    double depth = 0.0;
    double rateHz = 0.05;
};

struct LayerRecipe {
    SpectrumRecipe spectrum;
    double gainDb = 0.0;
    double width = 0.8;          // 0 mono, 1 fully decorrelated channels
    Movement drift{1.5, 0.07};   // read-offset wander in ms: slow detune movement
    Movement tremolo{1.0, 0.05}; // amplitude movement in dB
    Movement autopan{0.0, 0.03}; // 0..1
    FilterMode filterMode = FilterMode::LowPass;
    double cutoffRatio = 16.0; // cutoff as a multiple of the root frequency
    double resonance = 0.7;    // filter Q
    Movement sweep{0.5, 0.03}; // cutoff movement in octaves
};

struct GrainRecipe {
    int layer = -1; // whose table the grains read; -1 for none
    double perSecond = 0.0;
    double lengthMs = 120.0;
    double octave = 0.0; // 0 or 1: read at the same or double speed
    double gainDb = 0.0;
};

struct AirRecipe {
    double gainDb = -200.0; // breath noise; off by default
    double centreHz = 6000.0;
    double resonance = 0.7;
    Movement sweep{0.5, 0.04};
};

struct EchoRecipe {
    double leftMs = 0.0; // 0 disables the echo
    double rightMs = 0.0;
    double feedback = 0.0;
    double mix = 0.0;
    double dampHz = 4000.0;
};

struct ReverbRecipe {
    double size = 1.0; // scales the delay network
    double decaySeconds = 4.0;
    double dampHz = 6000.0; // treble decays faster above this
    double preDelayMs = 20.0;
    double wetDb = -6.0;
    double dryDb = 0.0;
};

struct PatchRecipe {
    std::string name;
    int lowestRootMidi = 48; // the twelve roots lie in the octave from here
    std::vector<LayerRecipe> layers;
    GrainRecipe grains;
    AirRecipe air;
    EchoRecipe echo;
    ReverbRecipe reverb;
    double highPassHz = 30.0;
    unsigned seed = 1;
};

} // namespace padsynth
