/*
 * Renders the mix synchronously from a clock listener on the virtual run loop, appending each
 * stretch to one growing vector. install() checks the clock and the engine mode and records the
 * frame of the current time as origin. It then registers renderUntil, so each clock advance
 * renders the frames up to the new time. After each stretch, released voices are freed.
 */
#include "platform/audio/OfflineOutput.h"

#include "platform/audio/detail/Engine.h"
#include "platform/audio/detail/Voice.h"
#include "platform/core/Fatal.h"
#include "platform/core/RunLoop.h"

#include <cmath>

namespace audio {

namespace {

struct OfflineState {
    bool installed = false;
    std::int64_t originFrame = 0;
    std::int64_t framesRendered = 0;
    std::vector<float> samples;
};

OfflineState& state() {
    static OfflineState offline;
    return offline;
}

std::int64_t frameAt(double seconds) {
    // Rounded to the nearest frame: 0.01 s at 48000 a second gives 480.
    return std::llround(seconds * Voice::engineRate);
}

// Frames are counted from absolute virtual time, not summed per stretch, so rounding never
// accumulates: after any advances the count is the frame of the current time.
void renderUntil(double seconds) {
    OfflineState& offline = state();
    // Installed at 1 s (origin 48000), with the clock at 1.5 s and 12000 frames rendered, 12000
    // more are due.
    const std::int64_t frames = frameAt(seconds) - offline.originFrame - offline.framesRendered;
    // A clock that has not passed the last rendered frame renders nothing.
    if (frames <= 0) {
        return;
    }
    const std::size_t oldSize = offline.samples.size();
    offline.samples.resize(oldSize + static_cast<std::size_t>(frames) * 2);
    Engine::shared().renderOffline(offline.samples.data() + oldSize,
                                   static_cast<std::size_t>(frames));
    offline.framesRendered += frames;
    // The session adds no poll listener in offline mode, so released voices are freed here.
    Engine::shared().collectGarbage();
}

} // namespace

void OfflineOutput::install() {
    OfflineState& offline = state();
    if (offline.installed) {
        return;
    }
    core::RunLoop& loop = core::RunLoop::main();
    if (!loop.isVirtual()) {
        // Both checks end the app: rendering needs the virtual clock, and once another output is
        // open the mode cannot change.
        core::fatalError("The offline audio output needs the virtual clock");
    }
    if (Engine::shared().mode() != Engine::Mode::none) {
        core::fatalError("The offline audio output must be installed before any other output");
    }
    Engine::shared().useOffline();
    offline.installed = true;
    // Time before install is never rendered; frame counting starts here.
    offline.originFrame = frameAt(loop.nowSeconds());
    loop.addClockListener([](double, double to) { renderUntil(to); });
}

bool OfflineOutput::isInstalled() {
    return state().installed;
}

const std::vector<float>& OfflineOutput::rendered() {
    return state().samples;
}

void OfflineOutput::clearRendered() {
    state().samples.clear();
    // Frees the memory too; renderedFrameCount keeps counting the cleared frames.
    state().samples.shrink_to_fit();
}

std::int64_t OfflineOutput::renderedFrameCount() {
    return state().framesRendered;
}

int OfflineOutput::sampleRate() {
    return Voice::engineRate;
}

} // namespace audio
