#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

// Converts interleaved float stereo from a file's rate to the engine's rate with a polyphase
// windowed-sinc filter (32 taps per phase, Kaiser window): flat to about 18 kHz for 44.1 kHz input,
// images of the input spectrum at least 60 dB down. The filter is centred, so output frame k is the
// input at time k * inRate / outRate and no delay is added; the end is flushed with silence, so
// `inputFrames` frames in give exactly outputFramesFor(inputFrames) frames out.
//
// Runs on the decoder thread. All memory is allocated by the constructor (main thread).
class Resampler {
public:
    Resampler(int inputRate, int outputRate, std::size_t maximumInputChunk);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    static std::int64_t outputFramesFor(std::int64_t inputFrames, int inputRate, int outputRate);

    // Appends input frames, as many as inputRoom() allows; returns the frames taken.
    std::size_t push(const float* input, std::size_t frames);
    // No more input: appends the silent tail that the last output frames read.
    void finishInput();

    // Writes up to `maximumFrames` output frames that the input so far determines.
    std::size_t pull(float* output, std::size_t maximumFrames);

    // Input frames that may be pushed now.
    std::size_t inputRoom() const;

private:
    struct Filter;
    std::shared_ptr<const Filter> filter;
    std::vector<float> history; // interleaved input, starting half a filter before frame 0
    std::size_t historyFrames = 0;
    // The next output frame: tap 0 reads history frame `base`, at an offset of `phase` /
    // upFactor of a frame.
    std::size_t base = 0;
    std::size_t phase = 0;
    std::int64_t outputLeft; // output frames still to produce, known once input ends
    bool inputEnded = false;
    std::int64_t inputSeen = 0;
    std::int64_t outputMade = 0;
};

} // namespace audio
