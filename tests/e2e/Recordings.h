#pragma once

#include <QColor>
#include <QImage>
#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

// The screen of an Xvfb server from its framebuffer file (XWD, 24 bits in 32).
QImage readFramebuffer(const std::string& path);

// The sum of the red, green and blue differences, 0 to 3.
double colourDistance(QColor a, QColor b);
// The colour a key tile's picture has a quarter of the way into it, where the lit and unlit
// pictures differ most clearly (away from the letter).
QColor tileColour(const std::string& imageName);

// Interleaved stereo samples of a 32-bit float WAV file.
struct Recording {
    int sampleRate = 0;
    std::vector<float> samples;
};
Recording readFloatWav(const std::string& path);

// Seconds of sound that the app has recorded so far: its float stereo WAV file at 48 kHz grows in
// real time with a valid header.
double recordedSeconds(const std::string& wavPath);
// Waits until the recording holds `seconds` of sound; false only if that never comes (a guard
// against a hang of a minute, not a limit on the app).
bool waitUntilRecorded(const std::string& wavPath, double seconds);
// The last `seconds` of that recording (fewer while it is shorter), read from the end of the file
// alone: interleaved stereo samples.
std::vector<float> lastRecorded(const std::string& wavPath, double seconds);

// A resource's whole sound, decoded and brought to `sampleRate` as the app's mixer does.
std::vector<float> decodeForMixer(const std::string& mp3Path, int sampleRate);

// The first frame whose left sample is audible (above 1e-4); the frame count when none is.
std::size_t firstAudibleFrame(const Recording& recording);

} // namespace e2e
