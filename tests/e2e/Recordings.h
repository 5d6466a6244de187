#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace e2e {

// The screen of an Xvfb server from its framebuffer file (XWD, 24 bits in 32).
QImage readFramebuffer(const std::string& path);

// Interleaved stereo samples of a 32-bit float WAV file.
struct Recording {
    int sampleRate = 0;
    std::vector<float> samples;
};
Recording readFloatWav(const std::string& path);

// Seconds of sound that the app has recorded so far: its float stereo WAV file at 48 kHz grows in
// real time with a valid header.
double recordedSeconds(const std::string& wavPath);

// A resource's whole sound, decoded and brought to `sampleRate` as the app's mixer does.
std::vector<float> decodeForMixer(const std::string& mp3Path, int sampleRate);

} // namespace e2e
