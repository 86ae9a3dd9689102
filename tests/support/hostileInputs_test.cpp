// The hostile-row harness on children that break one bound each: a bound that cannot fail would
// let every hostile row pass whatever the program does.
#include "hostileInputs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

namespace {

// A child run as a hostile row, and the one failure its check reports.
struct HarnessRow {
  std::string program;
  HostileRow row;
  std::string failure;  // a fragment of the failure's message; empty: the row passes
};

void PrintTo(const HarnessRow& row, std::ostream* os) { *os << row.row.name; }

// python3 spinning until its CPU time, start-up included, reaches seconds, then ending with 0.
HostileRun spinUntil(double seconds) {
  return {{"-c", "import time\nwhile time.process_time() < " + std::to_string(seconds) + ": pass"}, ""};
}

const HarnessRow kRows[] = {
    // Past its bound, short of the CPU limit at twice the bound: only the comparison sees it.
    {python3Path(), {"CpuTimePastItsBound", [](const ScratchDir&) { return spinUntil(1.5); }, 0, "", 1.0},
     "CPU time over its bound"},
    // Killed by the limit (SIGKILL at 1 s) long before it would end by itself at 5 s.
    {python3Path(),
     {"CpuLimitStopsASpin", [](const ScratchDir&) { return spinUntil(5); }, 128 + SIGKILL, "", 0.5},
     "CPU time over its bound"},
    // Far more than its bound whatever the test program's own memory.
    {python3Path(),
     {"PeakMemoryPastItsBound",
      [](const ScratchDir&) { return HostileRun{{"-c", "b = b'x' * (128 << 20)"}, ""}; }, 0, "", kHangGuardSeconds,
      32 * 1024},
     "peak memory over its bound"},
    {"sleep",
     {"WaitPastItsBound", [](const ScratchDir&) { return HostileRun{{"5"}, ""}; }, 0, "", kHangGuardSeconds, 0,
      nullptr, 0, 0, 0.5},
     "still ran after"},
    {"/bin/sh",
     {"WithinItsBounds", [](const ScratchDir&) { return HostileRun{{"-c", "echo within"}, ""}; }, 0, "within",
      1.0, kSmallPeakKb, nullptr, 0, 0, kWaitSeconds},
     ""},
};

class HostileRowChecks : public ::testing::TestWithParam<HarnessRow> {};

TEST_P(HostileRowChecks, ReportTheBoundTheChildBroke) {
  const HarnessRow& param = GetParam();
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    expectHostileRow(param.program, param.row);
  }
  std::string messages;
  for (int i = 0; i < failures.size(); ++i) messages += std::string(failures.GetTestPartResult(i).message()) + "\n";
  if (param.failure.empty()) {
    EXPECT_EQ(failures.size(), 0) << messages;
  } else {
    ASSERT_EQ(failures.size(), 1) << messages;
    EXPECT_NE(messages.find(param.failure), std::string::npos) << "wanted: " << param.failure << "\ngot:\n" << messages;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileRowChecks, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return info.param.row.name; });

}  // namespace
