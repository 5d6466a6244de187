/*
 * Checks, through gtest death tests, what core::fatalError prints and calls before the process
 * exits with code 70. Each case runs in a child process that sets a presenter (and, in the second
 * test, an exit handler), then fails on the main thread, on another thread, or from inside the
 * callback itself. The child's whole stderr is matched against a pattern anchored at its end, so
 * the order, the number of lines and any missing or extra line all count. The expected output
 * shows the presenter running only for a failure on the thread that set it, and the exit handler
 * running after it on whichever thread failed.
 */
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
    // %.*s with an explicit length, because a string_view need not end in a null character.
    std::fprintf(stderr, "shown: %.*s\n", static_cast<int>(line.size()), line.data());
}

// A presenter that fails itself, as a broken alert would.
void failWhileShowing(std::string_view line) {
    showOnStderr(line);
    // A second fatal error while the first is being shown: the expected output has its line once,
    // no second "shown" line, and the exit code stays 70.
    core::fatalError("while showing");
}

TEST(FatalError, ThePresenterShowsThePrintedLineOnceOnItsOwnThreadOnly) {
    // The threadsafe style runs the child by re-executing the test binary, which the cases that
    // start a thread need.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // [0-9]+ accepts any line number, so the pattern does not depend on where fatalError is
    // called.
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

void handleExit() {
    std::fprintf(stderr, "exit handler ran\n");
}

// A handler that fails itself: the program still ends, and the handler does not run again.
void failWhileHandling() {
    handleExit();
    // A fatal error from inside the exit handler: the expected output ends with its line, and
    // "exit handler ran" appears only once.
    core::fatalError("while handling");
}

TEST(FatalError, TheExitHandlerRunsOnceAfterThePresenterOnTheFailingThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string printed = "Fatal error: broken: file FatalTest.cpp, line [0-9]+";
    struct Case {
        const char* name;
        core::FatalExitHandler handler;
        std::function<void()> fail;
        testing::Matcher<const std::string&> stderrText;
    };
    const Case cases[] = {
        {"on the presenter's thread", handleExit, [] { core::fatalError("broken"); },
         ContainsRegex(printed + "\nshown: " + printed + "\nexit handler ran\n$")},
        {"on another thread", handleExit,
         [] { std::thread([] { core::fatalError("broken"); }).join(); },
         ContainsRegex(printed + "\nexit handler ran\n$")},
        {"from inside the handler", failWhileHandling, [] { core::fatalError("broken"); },
         ContainsRegex(printed + "\nshown: " + printed +
                       "\nexit handler ran\nFatal error: while handling: file FatalTest.cpp, "
                       "line [0-9]+\n$")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                core::setFatalErrorPresenter(showOnStderr);
                core::setFatalExitHandler(c.handler);
                c.fail();
            },
            testing::ExitedWithCode(70), c.stderrText);
    }
}

} // namespace
