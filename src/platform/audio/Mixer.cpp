/*
 * Mixes the active voices into each block on the audio thread, then applies the limiter and the
 * closing fade. Voices arrive through the incoming queue and leave through handedBack. The active
 * array is allocated once, in the constructor, at maximumVoices.
 */
#include "platform/audio/detail/Mixer.h"

#include "platform/audio/detail/Voice.h"
#include "platform/audio/detail/WakeSignal.h"

#include <algorithm>

namespace audio {

Mixer::Mixer()
    : active(std::make_unique<Voice*[]>(maximumVoices)), limiter(Voice::engineRate),
      closing(Voice::engineRate) {
}

void Mixer::render(float* output, std::size_t frames) {
    Voice* arriving = nullptr;
    // Arrivals beyond maximumVoices stay in the queue for a later block.
    while (activeCount < maximumVoices && incoming.pop(arriving)) {
        active[activeCount++] = arriving;
    }
    std::fill_n(output, frames * 2, 0.0F);
    bool refillWanted = false;
    for (std::size_t index = 0; index < activeCount;) {
        Voice* voice = active[index];
        if (voice->mixInto(output, frames)) {
            refillWanted = voice->wantsRefill() || refillWanted;
            ++index;
        } else if (!handedBack.push(voice)) {
            ++index;
        } else {
            // The last voice moves into this slot and index stays put, so that voice is still
            // mixed in this pass.
            active[index] = active[--activeCount];
        }
    }
    limiter.process(output, frames);
    // The fade runs after the limiter, so its gain is the last step applied to the output.
    closing.process(output, frames);
    if (refillWanted && refillSignal != nullptr) {
        refillSignal->notify();
    }
}

} // namespace audio
