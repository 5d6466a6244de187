#pragma once

#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

// Tests of timed work: the main run loop on the virtual clock. Times are taken relative to the
// clock at the start of each test, so the tests also hold when run one after another in a process.
class VirtualClockTest : public testing::Test {
protected:
    void SetUp() override {
        core::RunLoop::useVirtualClock();
        startSeconds = loop().nowSeconds();
    }
    static core::RunLoop& loop() { return core::RunLoop::main(); }
    double elapsed() const { return loop().nowSeconds() - startSeconds; }

    double startSeconds = 0;
};
