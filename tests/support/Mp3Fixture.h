#pragma once

#include <string>

namespace testing_support {

// Writes a stereo sine MP3 of exactly `seconds` (to the frame, with the encoder's gapless tag) at
// `sampleRate`, so decoders report that length.
void writeSineMp3(const std::string& path, double seconds, double frequencyHz = 440.0,
                  int sampleRate = 48000, float amplitude = 0.25f);

// A resource folder for tests that need audio files of their own: `images` and `fonts` link to the
// generated resources and `audio` is an empty folder of its own. Returns its path.
std::string makeResourceFolderWithOwnAudio();

}  // namespace testing_support
