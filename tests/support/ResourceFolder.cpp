/*
 * Creates the test resource folder under the run's temporary root, with an audio folder of its own
 * and links to the shared images and fonts. Repeated calls reuse the folder and its links.
 */
#include "support/ResourceFolder.h"

#include "support/TestEnvironment.h"

#include <filesystem>

namespace testing_support {

std::string makeResourceFolderWithOwnAudio() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(temporaryRoot()) / "resources";
    fs::create_directories(folder / "audio");
    for (const char* shared : {"images", "fonts"}) {
        if (!fs::exists(folder / shared)) {
            fs::create_directory_symlink(fs::path(resourceRoot()) / shared, folder / shared);
        }
    }
    return folder.string();
}

} // namespace testing_support
