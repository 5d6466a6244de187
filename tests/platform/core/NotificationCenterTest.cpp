/*
 * Checks the notification center's delivery contract: when a name is posted, the observers
 * registered under that name are called in the order they were added. Removal uses the id that
 * addObserver returns and stops later delivery. Adding, removing or posting again from inside a
 * handler follows fixed rules during the post in progress. Each test builds its own center and
 * records calls as strings in a vector, so the whole order of calls is compared at once.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Center = core::NotificationCenter;

TEST(NotificationCenterTest, DeliversToObserversOfTheNameInOrderOfAddition) {
    Center center;
    std::vector<std::string> calls;
    center.addObserver("play", [&] { calls.push_back("first"); });
    center.addObserver("stop", [&] { calls.push_back("other name"); });
    // The id returned here is what removeObserver takes; the other registrations drop theirs
    // because they are never removed.
    const auto second = center.addObserver("play", [&] { calls.push_back("second"); });
    center.addObserver("play", [&] { calls.push_back("third"); });

    center.post("play");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));

    calls.clear();
    center.removeObserver(second);
    center.removeObserver(second); // unknown by now: nothing happens
    center.post("play");
    center.post("nobody listens");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(NotificationCenterTest, ChangesDuringAPostTakeEffectAsTheContractSays) {
    Center center;
    std::vector<std::string> calls;
    // Both ids are captured by reference, so the handler reads the values assigned after
    // addObserver returns; later is assigned before the first post.
    Center::ObserverId self = 0;
    Center::ObserverId later = 0;
    self = center.addObserver("tap", [&] {
        calls.push_back("self");
        center.addObserver("tap", [&] { calls.push_back("added during post"); });
        center.removeObserver(later);
        center.removeObserver(self); // its own handler finishes this run
        calls.push_back("self after removing itself");
    });
    later = center.addObserver("tap", [&] { calls.push_back("removed during post"); });

    center.post("tap");
    // The observer added during the post is not called in that same post, the one removed during
    // it is skipped although it was registered before the post began, and self's own removal takes
    // effect only from the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "self after removing itself"}));

    calls.clear();
    center.post("tap");
    EXPECT_EQ(calls, (std::vector<std::string>{"added during post"}));
}

TEST(NotificationCenterTest, HandlersMayPostAgainFromInsideAPost) {
    Center center;
    std::vector<std::string> calls;
    bool reposted = false;
    center.addObserver("change", [&] {
        calls.push_back("a");
        if (!std::exchange(reposted, true))
            center.post("change");
    });
    center.addObserver("change", [&] {
        calls.push_back("b");
        center.post("follow-up");
    });
    center.addObserver("follow-up", [&] { calls.push_back("follow-up"); });

    center.post("change");
    // Trace: a reposts change, which runs a and then b (b posts follow-up) before the outer post
    // reaches b, which posts follow-up again; reposted stops a second nesting.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b", "follow-up", "b", "follow-up"}));
}

} // namespace
