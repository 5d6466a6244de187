#include "platform/audio/AudioSession.h"

#include "platform/audio/detail/Engine.h"
#include "platform/core/RunLoop.h"

namespace audio {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

std::optional<std::string> AudioSession::setCategoryPlayback() {
    Engine& engine = Engine::shared();
    if (engine.mode() != Engine::Mode::none) {
        return engine.mode() == Engine::Mode::offline ? std::nullopt : engine.openRealTimeOutput();
    }
    auto error = engine.openRealTimeOutput();
    // The run loop wakes at least every 10 ms while the app plays (its loop timer): a quarter of a
    // second is often enough to notice a lost device and to free released players.
    auto lastPoll = std::make_shared<double>(0.0);
    core::RunLoop::main().addClockListener([lastPoll](double, double now) {
        if (now - *lastPoll >= 0.25) {
            *lastPoll = now;
            Engine::shared().poll();
        }
    });
    return error;
}

} // namespace audio
