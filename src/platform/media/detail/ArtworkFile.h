#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace media {

// Artwork for remote controls, which can only show a picture they can load from a URL.
// Files are named after their content: a client that caches by URL never shows a stale picture,
// no file is ever rewritten under a reader, the same picture is written once, and instances of
// the app can share the folder. Their number stays bounded by the app's distinct pictures.
class ArtworkFile {
public:
    // The file:// URL of a file holding `png`, written into the app's cache folder (or its runtime
    // folder when the cache cannot be written). Empty for no bytes, or when no folder takes it.
    QString urlFor(const std::vector<std::uint8_t>& png);

private:
    bool warned = false;
};

} // namespace media
