// One case fails and one skips. Registered as the end-to-end programs are, with WILL_FAIL: the
// entry passes only if the failure comes through as a failure. Were a skipped case to mark the
// whole entry skipped, the failure would be hidden and this entry would read as skipped.
#include "tests/e2e/e2e_main.h"

#include <gtest/gtest.h>

TEST(SkipMasking, ThisCaseSkips) {
    GTEST_SKIP() << "this case skips on purpose, beside one that fails";
}

TEST(SkipMasking, ThisCaseFails) {
    ADD_FAILURE() << "this case fails on purpose: the entry must read as failed";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return e2e::RunAllCases();
}
