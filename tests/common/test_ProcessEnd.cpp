#include "common/ProcessEnd.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

namespace {

TEST(ProcessEnd, AReplacedEndingIsCalledWithTheCodeAndReturns)
{
    std::vector<int> codes;
    common::setProcessEndHandler([&codes](int code) { codes.push_back(code); });
    common::endProcess(0);
    common::endProcess(3);
    common::setProcessEndHandler(nullptr);
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
}

// The real ending runs nothing more: no exit handlers, no destructors that might write.
TEST(ProcessEndDeathTest, TheRealEndingExitsAtOnceWithTheCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    common::setProcessEndHandler([](int) {});
    common::setProcessEndHandler(nullptr);
    EXPECT_EXIT(
        {
            // Would change the exit code, had it run.
            std::atexit([] { std::_Exit(9); });
            common::endProcess(7);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
