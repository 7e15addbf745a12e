/*
 * Compares whole reports as text, for attempts made up by At around a fixed time, so that no
 * result depends on the clock.
 */
#include "fleet/bench_report.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

constexpr int64_t kNow = 1'800'000'000'000;

// The default lease ends after kNow, so an attempt without an outcome counts as under way unless a
// test passes an earlier end.
Attempt At(const std::string& bench, const std::string& unit, Outcome outcome,
           int64_t lease_until = kNow + kLeaseMs) {
  Attempt a;
  a.bench = bench;
  a.unit = unit;
  a.port = "/dev/ttyUSB0";
  a.outcome = outcome;
  a.lease_until = lease_until;
  return a;
}

TEST(BenchReportTest, OneBenchNeedsNoSection) {
  EXPECT_EQ(
      BenchReport({At("B1", "A-01", Outcome::Ok), At("B1", "A-02", Outcome::None)}, "B1", kNow),
      "");
}

// Each bench counts its latest attempt at each unit; a lapsed lease is
// interrupted; names reach the terminal escaped.
TEST(BenchReportTest, EachBenchWithItsUnitsByStanding) {
  std::vector<Attempt> attempts = {
      At("B2", "A-01", Outcome::Failed),
      At("B1", "A-02", Outcome::Ok),
      At("B2", "A-01", Outcome::Ok),
      At("B2", "A-03", Outcome::None),
      At("B1", "A-04", Outcome::None, kNow - 1),
      At("B1", "", Outcome::Refused),
      At("C\x1b]0;x\x07", "A-05", Outcome::Cancelled),
  };
  // "B9" made none of the attempts, so A-04 is interrupted through its lease, which ended one
  // millisecond before kNow. A-01 failed first and succeeded later, and only the success counts.
  EXPECT_EQ(BenchReport(attempts, "B9", kNow),
            "by bench:\n"
            "  B1: 1 done, 1 interrupted, 1 refused\n"
            "    done: A-02\n"
            "    interrupted: A-04\n"
            "  B2: 1 done, 1 under way\n"
            "    done: A-01\n"
            "    under way: A-03 on /dev/ttyUSB0\n"
            "  C\\x1b]0;x\\x07: 0 done, 1 cancelled\n"
            "    cancelled: A-05\n");
}

}  // namespace
}  // namespace lmr
