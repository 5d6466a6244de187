#pragma once

#include <string>

namespace testing_support {

// A resource folder for tests that need audio files of their own: `images` and `fonts` link to the
// generated resources and `audio` is an empty folder of its own. Returns its path.
std::string makeResourceFolderWithOwnAudio();

} // namespace testing_support
