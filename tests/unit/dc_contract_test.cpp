// The drawing context's contract on the recording context the view's tests paint through.
#include "platform/testing/testing_backend.h"
#include "tests/support/dc_contract.h"

#include <vector>

namespace {

struct RecordingMaker {
    static constexpr const char* kName = "RecordingDC";
    CDC& Dc() { return dc; }
    std::vector<testing_backend::DrawOp> ops;
    testing_backend::RecordingDC dc{&ops, testing_backend::DcMetrics{}};
};

using Makers = ::testing::Types<RecordingMaker>;
INSTANTIATE_TYPED_TEST_SUITE_P(Recording, DcContract, Makers, DcContractNames);

} // namespace
