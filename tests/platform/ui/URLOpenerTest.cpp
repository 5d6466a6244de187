/*
 * Checks that URL::fromString accepts only absolute http and https addresses with a host, and that
 * URLOpener::open goes to a replaced opener instead of the browser.
 */
#include "platform/ui/URLOpener.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ui::testing {
namespace {

TEST(URLTest, OnlyAbsoluteWebAddressesFormAURL) {
    EXPECT_EQ(URL::fromString("https://morvella.app")->absoluteString(), "https://morvella.app");
    EXPECT_TRUE(URL::fromString("http://example.org/a?b=c"));
    for (const char* text : {"", "morvella.app", "file:///etc/passwd", "javascript:alert(1)",
                             "https://", "https://exa mple.org"}) {
        EXPECT_FALSE(URL::fromString(text)) << text;
    }
}

TEST(URLOpenerTest, AReplacedOpenerSeesTheAddressInsteadOfTheBrowser) {
    std::vector<std::string> opened;
    URLOpener::replaceOpener([&](const URL& url) { opened.push_back(url.absoluteString()); });
    URLOpener::open(*URL::fromString("https://morvella.app"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://morvella.app"});
    // The opener is static state, so an empty replacement is set again before the test ends.
    URLOpener::replaceOpener({});
}

} // namespace
} // namespace ui::testing
