#include "platform/core/Fatal.h"

#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

void showOnStderr(std::string_view line) {
    std::fprintf(stderr, "shown: %.*s\n", static_cast<int>(line.size()), line.data());
}

// A presenter that fails itself, as a broken alert would.
void failWhileShowing(std::string_view line) {
    showOnStderr(line);
    core::fatalError("while showing");
}

TEST(FatalError, ThePresenterShowsThePrintedLineOnceOnItsOwnThreadOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string printed = "Fatal error: broken: file FatalTest.cpp, line [0-9]+";
    struct Case {
        const char* name;
        core::FatalErrorPresenter presenter;
        std::function<void()> fail;
        testing::Matcher<const std::string&> stderrText;
    };
    const Case cases[] = {
        {"on the presenter's thread", showOnStderr, [] { core::fatalError("broken"); },
         ContainsRegex(printed + "\nshown: " + printed + "\n$")},
        {"on another thread", showOnStderr,
         [] { std::thread([] { core::fatalError("broken"); }).join(); },
         AllOf(ContainsRegex(printed + "\n$"), Not(HasSubstr("shown")))},
        {"from inside the presenter", failWhileShowing, [] { core::fatalError("broken"); },
         ContainsRegex(printed + "\nshown: " + printed +
                       "\nFatal error: while showing: file FatalTest.cpp, line [0-9]+\n$")},
        {"without a presenter", nullptr, [] { core::fatalError("broken"); },
         AllOf(ContainsRegex(printed + "\n$"), Not(HasSubstr("shown")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                core::setFatalErrorPresenter(c.presenter);
                c.fail();
            },
            testing::ExitedWithCode(70), c.stderrText);
    }
}

} // namespace
