// The patches differ as their descriptions say: in every key, the "Airy" and "Bright" ones
// (Corvane, Lumarre) are brighter than the "Warm" ones (Fennow, Ilvanne), which are brighter
// than the "Deep" and "Dark" one (Kessil). Brightness is the spectral centroid.

#include "Mp3Decoding.h"
#include "PadCatalogue.h"
#include "PowerSpectrum.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace sounds {
namespace {

double centroidHz(std::string_view patch, std::size_t key) {
    // The first ten seconds are enough; the pads settle within the first two.
    const DecodedAudio audio = decodeMp3(padPath(patch, key), 10 * kSampleRate);
    return PowerSpectrum::of(audio, 2 * kSampleRate, 8 * kSampleRate, 1 << 14).centroid();
}

TEST(PatchCharacter, BrightAndAiryAboveWarmAboveDeepAndDark) {
    const std::vector<std::string_view> bright = {"Corvane", "Lumarre"};
    const std::vector<std::string_view> warm = {"Fennow", "Ilvanne"};
    const std::vector<std::string_view> dark = {"Kessil"};
    const auto centroids = [](const std::vector<std::string_view>& patches, std::size_t key) {
        std::vector<double> values;
        for (const std::string_view patch : patches) {
            values.push_back(centroidHz(patch, key));
        }
        return values;
    };
    for (std::size_t key = 0; key < kKeyNames.size(); ++key) {
        SCOPED_TRACE(std::string("key ") + std::string(kKeyNames[key]));
        const std::vector<double> brightHz = centroids(bright, key);
        const std::vector<double> warmHz = centroids(warm, key);
        const std::vector<double> darkHz = centroids(dark, key);
        EXPECT_GT(*std::min_element(brightHz.begin(), brightHz.end()),
                  *std::max_element(warmHz.begin(), warmHz.end()));
        EXPECT_GT(*std::min_element(warmHz.begin(), warmHz.end()),
                  *std::max_element(darkHz.begin(), darkHz.end()));
    }
}

} // namespace
} // namespace sounds
