// The exit status of an end-to-end program. Each program runs many cases in one ctest entry,
// and ctest reads exit status 77 as "skipped" (SKIP_RETURN_CODE): the program says so only
// when every case that ran skipped and none failed. One failing case fails the entry, whatever
// else skipped beside it.
#pragma once

#include <gtest/gtest.h>

namespace e2e {

inline constexpr int kEveryCaseSkipped = 77;

// RUN_ALL_TESTS, with its result read the way ctest is told to read it.
inline int RunAllCases() {
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (status != 0 || !run.Passed()) return status != 0 ? status : 1;
    const int ran = run.test_to_run_count();
    if (ran > 0 && run.skipped_test_count() == ran) return kEveryCaseSkipped;
    return 0;
}

} // namespace e2e
