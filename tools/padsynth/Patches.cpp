/*
 * Defines the ten patch recipes as pure data and serves them as one catalogue. Each recipe
 * function fills a PatchRecipe with its layers and, where needed, grain, air, echo and reverb
 * settings; anything not assigned keeps the defaults from the recipe structs. patchCatalogue
 * builds all ten once, names them by position from the shared list of catalogue names and keeps
 * them for the life of the program. findPatch searches that same storage, so the pointers it
 * returns stay valid.
 */
#include "Patches.h"

#include "catalogue/CatalogueNames.h"

#include <array>

namespace padsynth {
namespace {

// Chord tones are semitones above the root: root, fifth and octaves carry the key, and the only
// colour tones are the ninth and the eleventh (second and fourth), which sit in both the major
// and the minor scale, so every pad fits a song in its key whatever its mode.

// Lush, vibrant, lively: a wide string-like ensemble that shimmers.
PatchRecipe ambrel() {
    PatchRecipe p;
    p.lowestRootMidi = 48; // C3
    p.seed = 11;
    LayerRecipe body;
    // Chord braces are {semitones, gainDb}: {7, -7} is the fifth at 10^(-7/20), about 0.45 of the
    // root's amplitude, and {14, -11} is the ninth an octave up.
    body.spectrum.chord = {{0, 0}, {7, -7}, {12, -1}, {14, -11}, {19, -9}, {24, -5}};
    body.spectrum.rolloff = 1.0;
    body.spectrum.bandwidthCents = 22;
    body.width = 0.9;
    // Movement braces are {depth, rateHz}: here the read offset wanders by 2 ms at 0.09 Hz, and
    // the tremolo moves the level by 1.5 dB at 0.15 Hz.
    body.drift = {2.0, 0.09};
    body.tremolo = {1.5, 0.15};
    body.cutoffRatio = 16;
    body.resonance = 0.8;
    body.sweep = {0.6, 0.06};
    LayerRecipe shimmer;
    shimmer.spectrum.chord = {{12, 0}, {19, -6}, {24, -2}, {26, -9}};
    shimmer.spectrum.rolloff = 1.3;
    shimmer.spectrum.bandwidthCents = 35;
    shimmer.gainDb = -8;
    shimmer.width = 1.0;
    shimmer.tremolo = {3.0, 0.35};
    shimmer.autopan = {0.3, 0.11};
    shimmer.cutoffRatio = 24;
    // renderPad builds one LayerVoice per entry, in this order and from one shared Random, so
    // reordering layers can change what later layers draw, and grain layer indexes point into this
    // list.
    p.layers = {body, shimmer};
    // Designated initializers must follow the declaration order of ReverbRecipe; any field left
    // out, here dryDb, keeps its default.
    p.reverb = {.size = 1.0, .decaySeconds = 3.5, .dampHz = 7000, .preDelayMs = 25, .wetDb = -4};
    p.highPassHz = 60;
    return p;
}

// Airy, bright, nebulous: smeared high partials, breath and a wide haze.
PatchRecipe corvane() {
    PatchRecipe p;
    p.lowestRootMidi = 54; // F#3
    p.seed = 23;
    LayerRecipe haze;
    haze.spectrum.chord = {{0, -2}, {7, -9}, {12, 0}, {14, -12}, {19, -8}, {24, -3}};
    haze.spectrum.rolloff = 0.9;
    haze.spectrum.bandwidthCents = 40;
    // A growth of 1.5 widens the bands faster than the partials rise: the fourth harmonic's band
    // is twice as wide in relative terms as the fundamental's.
    haze.spectrum.bandwidthGrowth = 1.5;
    haze.spectrum.highCutHz = 14000;
    haze.width = 1.0;
    haze.drift = {4.0, 0.05};
    haze.tremolo = {2.0, 0.06};
    haze.cutoffRatio = 40;
    haze.resonance = 0.6;
    haze.sweep = {0.7, 0.04};
    LayerRecipe glow;
    glow.spectrum.chord = {{24, 0}, {31, -7}, {36, -3}, {38, -10}};
    glow.spectrum.rolloff = 1.5;
    glow.spectrum.bandwidthCents = 40;
    glow.gainDb = -6;
    glow.width = 1.0;
    glow.tremolo = {3.0, 0.2};
    glow.autopan = {0.4, 0.08};
    glow.cutoffRatio = 60;
    p.layers = {haze, glow};
    // Raising air.gainDb above its -200 dB default switches the breath noise on; only the four
    // recipes that assign p.air have it.
    p.air = {.gainDb = -30, .centreHz = 7000, .resonance = 0.8, .sweep = {0.6, 0.05}};
    p.reverb = {.size = 1.4, .decaySeconds = 7, .dampHz = 9000, .preDelayMs = 40, .wetDb = -1};
    p.highPassHz = 120;
    return p;
}

// Cool, brisk, icy: glassy partials with a quick flutter, no warmth below.
PatchRecipe dellisk() {
    PatchRecipe p;
    p.lowestRootMidi = 57; // A3
    p.seed = 37;
    LayerRecipe glass;
    glass.spectrum.chord = {{0, 0}, {7, -8}, {12, -2}, {19, -10}, {24, -5}};
    // With ten explicit gains, rolloff is ignored and harmonics 11 and above are silent even
    // though maxHarmonics stays 32.
    glass.spectrum.harmonicGains = {1, .25, .2, .2, .06, .08, .03, .12, .04, .05};
    glass.spectrum.bandwidthCents = 6;
    glass.spectrum.bandwidthGrowth = 0.6;
    glass.width = 0.8;
    glass.drift = {1.0, 0.12};
    glass.tremolo = {1.5, 0.2};
    glass.cutoffRatio = 28;
    glass.resonance = 1.2;
    glass.sweep = {0.8, 0.09};
    LayerRecipe flutter;
    flutter.spectrum.chord = {{12, 0}, {24, -3}, {31, -8}};
    flutter.spectrum.rolloff = 2.0;
    flutter.spectrum.bandwidthCents = 3;
    flutter.gainDb = -6;
    flutter.width = 0.9;
    // A 6 dB swing at 3.2 Hz makes the quick flutter; every other tremolo in the catalogue stays
    // at 1.5 dB or less.
    flutter.tremolo = {6.0, 3.2};
    flutter.autopan = {0.4, 0.25};
    flutter.cutoffRatio = 60;
    p.layers = {glass, flutter};
    p.air = {.gainDb = -24, .centreHz = 8000, .resonance = 0.7, .sweep = {0.4, 0.07}};
    p.reverb = {.size = 0.8, .decaySeconds = 5, .dampHz = 10000, .preDelayMs = 15, .wetDb = -3};
    p.highPassHz = 150;
    return p;
}

// Warm, amicable, dynamic: a low analogue pad whose filter breathes.
PatchRecipe fennow() {
    PatchRecipe p;
    p.lowestRootMidi = 43; // G2
    p.seed = 41;
    LayerRecipe body;
    body.spectrum.chord = {{0, 0}, {7, -7}, {12, -2}, {14, -10}, {19, -8}, {24, -8}};
    body.spectrum.rolloff = 1.0;
    body.spectrum.bandwidthCents = 12;
    body.width = 0.7;
    body.drift = {2.0, 0.08};
    body.tremolo = {2.5, 0.09};
    body.cutoffRatio = 7;
    body.resonance = 1.0;
    body.sweep = {1.0, 0.07};
    LayerRecipe sub;
    sub.spectrum.chord = {{0, 0}};
    // Only the fundamental and second harmonic, the second at half amplitude under the default
    // rolloff of 1; a width of 0.2 keeps it close to mono.
    sub.spectrum.maxHarmonics = 2;
    sub.spectrum.bandwidthCents = 3;
    sub.gainDb = -6;
    sub.width = 0.2;
    sub.tremolo = {1.0, 0.05};
    LayerRecipe mid;
    mid.spectrum.chord = {{12, 0}, {19, -7}, {24, -3}};
    mid.spectrum.rolloff = 1.4;
    // Even harmonics are scaled to 0.3 on top of the h^-1.4 roll-off.
    mid.spectrum.evenGain = 0.3;
    mid.spectrum.bandwidthCents = 18;
    mid.gainDb = -7;
    mid.tremolo = {3.0, 0.12};
    mid.cutoffRatio = 12;
    p.layers = {body, sub, mid};
    p.reverb = {.size = 0.9, .decaySeconds = 3, .dampHz = 4000, .preDelayMs = 20, .wetDb = -6};
    p.highPassHz = 35;
    return p;
}

// Spacey, quirky, resonant: a resonant sweep, blips an octave up, echoes.
PatchRecipe galvio() {
    PatchRecipe p;
    p.lowestRootMidi = 43; // G2
    p.seed = 53;
    LayerRecipe body;
    body.spectrum.chord = {{0, 0}, {7, -9}, {12, -2}, {17, -13}, {19, -9}, {24, -6}};
    body.spectrum.rolloff = 0.9;
    body.spectrum.bandwidthCents = 15;
    body.width = 0.8;
    body.cutoffRatio = 10;
    body.resonance = 0.8;
    body.sweep = {0.6, 0.04};
    // The same chord through a narrow band that roams over the harmonics.
    LayerRecipe resonance = body;
    resonance.gainDb = -3;
    resonance.width = 1.0;
    resonance.filterMode = FilterMode::BandPass;
    resonance.cutoffRatio = 6;
    resonance.resonance = 6;
    resonance.sweep = {1.6, 0.05};
    LayerRecipe stars;
    stars.spectrum.chord = {{24, 0}, {31, -4}, {36, -6}};
    stars.spectrum.rolloff = 2.0;
    stars.spectrum.bandwidthCents = 8;
    stars.gainDb = -9;
    stars.width = 1.0;
    stars.tremolo = {5.0, 0.3};
    stars.autopan = {0.6, 0.17};
    stars.cutoffRatio = 80;
    p.layers = {body, resonance, stars};
    // Layer 0 is body, so the grains read body's table; octave 1 reads it at double speed.
    p.grains = {.layer = 0, .perSecond = 5, .lengthMs = 80, .octave = 1, .gainDb = -4};
    // The only recipe with an echo: left 375 ms, right 500 ms; the other recipes keep leftMs at 0,
    // which disables it.
    p.echo = {.leftMs = 375, .rightMs = 500, .feedback = 0.45, .mix = 0.35, .dampHz = 3000};
    p.reverb = {.size = 1.5, .decaySeconds = 6, .dampHz = 6000, .preDelayMs = 30, .wetDb = -2};
    p.highPassHz = 45;
    return p;
}

// Distant, cold, angelic: a far choir on 'ah' and 'oo', mostly reverb.
PatchRecipe hestra() {
    PatchRecipe p;
    p.lowestRootMidi = 57; // A3
    p.seed = 67;
    LayerRecipe choir;
    choir.spectrum.chord = {{0, 0}, {7, -10}, {12, -1}, {19, -11}, {24, -5}};
    choir.spectrum.rolloff = 0.9;
    choir.spectrum.bandwidthCents = 30;
    choir.spectrum.bandwidthGrowth = 1.1;
    // Formant braces are {centreHz, widthOctaves, gain}: a partial at 800 Hz gets the floor of
    // 0.25 plus 3.0 from the first formant, and one 0.3 octaves away gets about 1.8 from it.
    choir.spectrum.formants = {{800, 0.3, 3.0}, {1150, 0.25, 2.0}, {2900, 0.2, 1.0}};
    choir.spectrum.formantFloor = 0.25;
    choir.width = 1.0;
    choir.drift = {3.0, 0.15};
    choir.tremolo = {1.5, 0.07};
    choir.cutoffRatio = 24;
    LayerRecipe high;
    high.spectrum.chord = {{12, 0}, {24, -3}};
    high.spectrum.rolloff = 1.0;
    high.spectrum.bandwidthCents = 25;
    high.spectrum.formants = {{350, 0.25, 3.0}, {800, 0.2, 2.0}};
    high.spectrum.formantFloor = 0.1;
    high.gainDb = -6;
    high.width = 1.0;
    high.tremolo = {2.5, 0.05};
    high.cutoffRatio = 30;
    p.layers = {choir, high};
    p.reverb = {
        .size = 1.8, .decaySeconds = 8, .dampHz = 5000, .preDelayMs = 70, .wetDb = 2, .dryDb = -4};
    p.highPassHz = 180;
    return p;
}

// Warm, present, textural: a close bowed body with rosin and grit.
PatchRecipe ilvanne() {
    PatchRecipe p;
    p.lowestRootMidi = 50; // D3
    p.seed = 71;
    LayerRecipe body;
    body.spectrum.chord = {{0, 0}, {7, -7}, {12, -1}, {14, -11}, {19, -10}};
    body.spectrum.rolloff = 1.1;
    body.spectrum.evenGain = 0.8;
    body.spectrum.bandwidthCents = 9;
    body.width = 0.6;
    body.cutoffRatio = 8;
    body.resonance = 0.9;
    body.sweep = {0.4, 0.05};
    LayerRecipe grit;
    grit.spectrum.chord = {{0, -2}, {12, 0}, {19, -8}};
    grit.spectrum.rolloff = 1.2;
    grit.spectrum.bandwidthCents = 45;
    grit.gainDb = -6;
    grit.tremolo = {2.0, 0.5};
    grit.cutoffRatio = 14;
    p.layers = {body, grit};
    p.air = {.gainDb = -28, .centreHz = 2500, .resonance = 1.5, .sweep = {0.5, 0.2}};
    p.reverb = {.size = 0.7, .decaySeconds = 2.5, .dampHz = 5000, .preDelayMs = 10, .wetDb = -9};
    p.highPassHz = 50;
    return p;
}

// Harmonic, moving, granular: organ-like harmonics swept, a cloud of grains.
PatchRecipe jorreth() {
    PatchRecipe p;
    p.lowestRootMidi = 48; // C3
    p.seed = 83;
    LayerRecipe organ;
    organ.spectrum.chord = {{0, 0}, {7, -11}, {12, -3}, {19, -12}};
    // Twelve explicit gains: the eleventh harmonic is zero, and the thirteenth and above are
    // silent.
    organ.spectrum.harmonicGains = {1, .7, .22, .5, .12, .16, .04, .35, .08, .12, 0, .18};
    organ.spectrum.bandwidthCents = 5;
    organ.width = 0.7;
    organ.cutoffRatio = 12;
    organ.resonance = 2.0;
    organ.sweep = {1.5, 0.045};
    LayerRecipe seeds;
    seeds.spectrum.chord = {{12, 0}, {19, -10}, {24, -2}, {26, -10}};
    seeds.spectrum.rolloff = 1.4;
    seeds.spectrum.bandwidthCents = 6;
    seeds.gainDb = -14;
    seeds.cutoffRatio = 40;
    p.layers = {organ, seeds};
    // Layer 1 is seeds. At 24 grains per second lasting 70 ms each, about 1.7 grains sound at any
    // moment on average.
    p.grains = {.layer = 1, .perSecond = 24, .lengthMs = 70, .octave = 0, .gainDb = 0};
    p.reverb = {.size = 1.1, .decaySeconds = 4, .dampHz = 7000, .preDelayMs = 20, .wetDb = -4};
    p.highPassHz = 60;
    return p;
}

// Deep, dark, resonant: a low drone under a slow resonant low-pass.
PatchRecipe kessil() {
    PatchRecipe p;
    p.lowestRootMidi = 31; // G1
    p.seed = 97;
    LayerRecipe drone;
    drone.spectrum.chord = {{0, 0}, {7, -10}, {12, -1}, {19, -9}, {24, -6}};
    drone.spectrum.rolloff = 1.0;
    drone.spectrum.bandwidthCents = 8;
    drone.width = 0.6;
    drone.drift = {2.0, 0.05};
    drone.tremolo = {1.5, 0.04};
    // The lowest cutoff ratio in the catalogue, on its lowest root.
    drone.cutoffRatio = 4.5;
    drone.resonance = 0.9;
    drone.sweep = {0.8, 0.035};
    // A copy of drone as it stands here, turned into a narrow band-pass.
    LayerRecipe resonance = drone;
    resonance.gainDb = -5;
    resonance.filterMode = FilterMode::BandPass;
    resonance.cutoffRatio = 3;
    resonance.resonance = 5;
    resonance.sweep = {1.2, 0.03};
    LayerRecipe sub;
    sub.spectrum.chord = {{0, 0}};
    sub.spectrum.maxHarmonics = 2;
    sub.spectrum.bandwidthCents = 3;
    sub.gainDb = -4;
    sub.width = 0.2;
    p.layers = {drone, resonance, sub};
    // A damping of 1800 Hz, the lowest in the catalogue, darkens the tail.
    p.reverb = {.size = 1.6, .decaySeconds = 6, .dampHz = 1800, .preDelayMs = 30, .wetDb = -4};
    p.highPassHz = 28;
    return p;
}

// Airy, atmospheric, bright: clear high voices in a long bright space.
PatchRecipe lumarre() {
    PatchRecipe p;
    p.lowestRootMidi = 52; // E3
    p.seed = 101;
    LayerRecipe body;
    body.spectrum.chord = {{0, -2}, {7, -9}, {12, 0}, {19, -7}, {24, -3}, {26, -10}};
    body.spectrum.rolloff = 0.8;
    body.spectrum.bandwidthCents = 14;
    body.width = 0.9;
    body.tremolo = {2.5, 0.05};
    body.cutoffRatio = 30;
    body.resonance = 0.7;
    body.sweep = {0.5, 0.03};
    LayerRecipe shimmer;
    shimmer.spectrum.chord = {{24, 0}, {31, -6}, {36, -2}};
    shimmer.spectrum.rolloff = 1.8;
    shimmer.spectrum.bandwidthCents = 20;
    shimmer.gainDb = -4;
    shimmer.width = 1.0;
    shimmer.autopan = {0.5, 0.07};
    shimmer.cutoffRatio = 60;
    p.layers = {body, shimmer};
    p.air = {.gainDb = -27, .centreHz = 9000, .resonance = 0.6, .sweep = {0.5, 0.04}};
    // The longest reverb decay in the catalogue, with wet and dry at equal level.
    p.reverb = {.size = 1.7, .decaySeconds = 9, .dampHz = 11000, .preDelayMs = 30, .wetDb = 0};
    p.highPassHz = 100;
    return p;
}

} // namespace

const std::vector<PatchRecipe>& patchCatalogue() {
    // A function-local static is initialised once, on the first call; C++ makes that
    // initialisation thread-safe, and every later call returns the same vector.
    static const std::vector<PatchRecipe> catalogue = [] {
        // The array's size is deduced from the ten calls, which lets the static_assert check it
        // against the name list at compile time.
        std::array recipes{ambrel(), corvane(), dellisk(), fennow(), galvio(),
                           hestra(), ilvanne(), jorreth(), kessil(), lumarre()};
        // The recipes follow the catalogue's order and take their names from it.
        static_assert(recipes.size() == morvella::catalogue::patchNames.size(),
                      "one recipe for each catalogue patch");
        // Names are assigned by position, so moving a recipe in this list renames it.
        for (std::size_t i = 0; i < recipes.size(); ++i)
            recipes[i].name = morvella::catalogue::patchNames[i];
        return std::vector<PatchRecipe>(recipes.begin(), recipes.end());
    }();
    return catalogue;
}

// A linear search for an exact name match, returning the first match or nullptr when there is
// none.
const PatchRecipe* findPatch(std::string_view name) {
    for (const PatchRecipe& patch : patchCatalogue()) {
        if (patch.name == name) {
            return &patch;
        }
    }
    return nullptr;
}

} // namespace padsynth
