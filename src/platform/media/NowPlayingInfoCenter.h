#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

// What the desktop shows for the sound that plays: a title and a picture.
struct NowPlayingInfo {
    std::string title;
    std::vector<std::uint8_t> artworkPng; // PNG file bytes; empty for no artwork
    // The picture's size in pixels. MPRIS has no field for it: remote controls read the file.
    int artworkWidth = 0;
    int artworkHeight = 0;
};

// The now-playing information the player publishes (MPRIS Metadata: title and a file:// URL of the
// artwork, written as a PNG file into the app's cache folder).
//
// Threading: main thread only. Lifetime: the default centre lives to the end of the process.
// State: absent until the first setNowPlayingInfo(), then always the last information given.
class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();

    // Replaces the published information. While the media service runs, remote controls are told
    // once the work running now is done, together with any change of the player's state (a
    // client that reads sooner gets the new values); they see it when the service starts later.
    void setNowPlayingInfo(NowPlayingInfo info);
    const std::optional<NowPlayingInfo>& nowPlayingInfo() const;

    NowPlayingInfoCenter(const NowPlayingInfoCenter&) = delete;
    NowPlayingInfoCenter& operator=(const NowPlayingInfoCenter&) = delete;

private:
    NowPlayingInfoCenter() = default;
    std::optional<NowPlayingInfo> info;
};

} // namespace media
