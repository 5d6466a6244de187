#include "platform/audio/detail/Voice.h"

#include "platform/audio/detail/Mp3Decoder.h"
#include "platform/audio/detail/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace audio {

Voice::OpenResult Voice::open(const std::string& path) {
    auto opened = Mp3Decoder::open(path);
    if (!opened.decoder) {
        return {nullptr, opened.error};
    }
    const int fileRate = opened.decoder->sampleRate();
    std::unique_ptr<Voice> voice(new Voice(std::move(opened.decoder), fileRate));
    std::vector<float> scratch(decodeChunkFrames * 2);
    voice->decodeAhead(scratch.data(), openingFrames);
    return {std::move(voice), {}};
}

Voice::Voice(std::unique_ptr<Mp3Decoder> decoderValue, int fileRate)
    : ring(ringFrames), decoder(std::move(decoderValue)),
      duration(static_cast<double>(decoder->lengthFrames()) / fileRate),
      totalFrames(Resampler::outputFramesFor(decoder->lengthFrames(), fileRate, engineRate)) {
    if (fileRate != engineRate) {
        resampler = std::make_unique<Resampler>(fileRate, engineRate, decodeChunkFrames);
    }
}

Voice::~Voice() = default;

// ---- Decoder thread ----

bool Voice::decodeAhead(float* scratch, std::size_t wanted) {
    refillAsked.exchange(false, std::memory_order_acq_rel);
    bool decodedAny = false;
    // Decode in whole chunks; a nearly full ring waits for the next round.
    while (!decodedAll.load(std::memory_order_relaxed) &&
           ring.writableFrames() >= std::min(decodeChunkFrames, ring.capacityFrames() / 4) &&
           ring.capacityFrames() - ring.writableFrames() < wanted) {
        const std::size_t room = std::min(ring.writableFrames(), decodeChunkFrames);
        const std::size_t made = produce(scratch, room);
        if (made > 0) {
            ring.write(scratch, made);
            framesDecoded += static_cast<std::int64_t>(made);
            decodedAny = true;
        }
        if (framesDecoded >= totalFrames || (made == 0 && inputEnded)) {
            // Released after the ring's last write: a reader that sees it sees every frame.
            decodedAll.store(true, std::memory_order_release);
        }
    }
    return decodedAny;
}

// Writes up to `room` frames at the engine rate into `scratch`; 0 only at the end.
std::size_t Voice::produce(float* scratch, std::size_t room) {
    const auto left = static_cast<std::size_t>(totalFrames - framesDecoded);
    room = std::min(room, left);
    if (!resampler) {
        const std::size_t read = decoder->read(scratch, room);
        inputEnded = read == 0;
        return read;
    }
    while (true) {
        const std::size_t made = resampler->pull(scratch, room);
        if (made > 0 || inputEnded) {
            return made;
        }
        const std::size_t read =
            decoder->read(scratch, std::min(resampler->inputRoom(), decodeChunkFrames));
        if (read == 0) {
            resampler->finishInput();
            inputEnded = true;
        } else {
            resampler->push(scratch, read);
        }
    }
}

// ---- Audio thread ----

// A player fading in while another fades out at the complementary volume (v and 1 - v) must not
// dip in loudness: two unrelated pads add up in power, so their gains are sin and cos of the same
// angle, whose squares sum to 1. Linear gains of 0.5 each would sum to half the power (-3 dB).
float Voice::equalPowerGain(float volume) {
    const double clamped = std::clamp(static_cast<double>(volume), 0.0, 1.0);
    return static_cast<float>(std::sin(clamped * std::numbers::pi / 2.0));
}

void Voice::followTargets(bool isReleased) {
    const float volume = targetVolume.load(std::memory_order_relaxed);
    const float pan = targetPan.load(std::memory_order_relaxed);
    if (mixedBefore && volume == seenVolume && pan == seenPan && isReleased == seenRelease) {
        return;
    }
    seenVolume = volume;
    seenPan = pan;
    seenRelease = isReleased;
    const float gain = isReleased ? 0.0F : equalPowerGain(volume);
    // Constant power: left = cos, right = sin of an angle from 0 (left) to pi/2 (right). Both are
    // written as sines so that the far sides give exactly 0 (cos of a float pi/2 is not 0).
    const float quarterTurn = static_cast<float>(std::numbers::pi / 4.0);
    const float clampedPan = std::clamp(pan, -1.0F, 1.0F);
    targetLeft = gain * std::sin((1.0F - clampedPan) * quarterTurn);
    targetRight = gain * std::sin((1.0F + clampedPan) * quarterTurn);
    if (!mixedBefore) {
        // The file starts at the gains it was given; only later changes are ramped.
        mixedBefore = true;
        gainLeft = targetLeft;
        gainRight = targetRight;
        rampLeft = 0;
        return;
    }
    constexpr float rampLength = static_cast<float>(rampFrames);
    stepLeft = (targetLeft - gainLeft) / rampLength;
    stepRight = (targetRight - gainRight) / rampLength;
    rampLeft = (targetLeft == gainLeft && targetRight == gainRight) ? 0 : rampFrames;
}

bool Voice::mixInto(float* mix, std::size_t frames) {
    const bool isReleased = released.load(std::memory_order_acquire);
    if (isReleased && seenRelease && rampLeft == 0) {
        return false;
    }
    followTargets(isReleased);
    if (ended.load(std::memory_order_relaxed)) {
        return !isReleased;
    }

    const auto remaining = static_cast<std::size_t>(totalFrames - playedFrames);
    const FrameRing::Pieces pieces = ring.peek(std::min(frames, remaining));
    float* out = mix;
    for (const auto& [samples, count] : {std::pair{pieces.first, pieces.firstFrames},
                                         std::pair{pieces.second, pieces.secondFrames}}) {
        std::size_t index = 0;
        for (; rampLeft > 0 && index < count; ++index, out += 2) {
            gainLeft += stepLeft;
            gainRight += stepRight;
            if (--rampLeft == 0) {
                gainLeft = targetLeft;
                gainRight = targetRight;
            }
            out[0] += samples[index * 2] * gainLeft;
            out[1] += samples[index * 2 + 1] * gainRight;
        }
        const float left = gainLeft;
        const float right = gainRight;
        for (; index < count; ++index, out += 2) {
            out[0] += samples[index * 2] * left;
            out[1] += samples[index * 2 + 1] * right;
        }
    }
    const std::size_t consumed = pieces.firstFrames + pieces.secondFrames;
    ring.consume(consumed);
    playedFrames += static_cast<std::int64_t>(consumed);
    played.store(playedFrames, std::memory_order_release);

    const bool starved = consumed < frames;
    if (playedFrames >= totalFrames ||
        (starved && decodedAll.load(std::memory_order_acquire) && ring.readableFrames() == 0)) {
        ended.store(true, std::memory_order_release);
    }
    if (isReleased && starved) {
        // No frames to carry the fade-out: let the silent frames count towards it.
        rampLeft -= std::min(rampLeft, frames - consumed);
        if (rampLeft == 0) {
            gainLeft = gainRight = 0.0F;
        }
    }
    return true;
}

bool Voice::wantsRefill() {
    if (decodedAll.load(std::memory_order_acquire) ||
        ring.capacityFrames() - ring.readableFrames() < refillFrames) {
        return false;
    }
    return !refillAsked.exchange(true, std::memory_order_acq_rel);
}

} // namespace audio
