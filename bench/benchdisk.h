// The file system the benchmarks hand the program: the machine's own, with its data syncs counted
// and timed (what an operation spends waiting for the disk) and its requests for record and index
// locks counted, as the tests' disk counts them (tests/support/countingdisk.h), and the machine's
// boot told as a benchmark wants it (the first start after a power cut).
#pragma once
#include <optional>
#include <string>

#include "tests/support/countingdisk.h"

namespace qbbench {

class BenchDisk : public qbtest::CountingDisk {
 public:
  // The boot the program is to see (nullopt: the machine's own).
  std::optional<std::string> boot;

  std::string bootIdentity() override { return boot ? *boot : base().bootIdentity(); }
};

// The benchmarks' disk (one per process).
inline BenchDisk& disk() {
  static BenchDisk d;
  return d;
}

}  // namespace qbbench
