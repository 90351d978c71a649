// The yardstick of the benchmarks of jobs over tables: one plain read of the same files, every
// byte read once through one buffer, timed in the same run (the best of a few, so that a loaded
// machine weighs on it as on the job).
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/scratch.h"

namespace qbbench {

// Reads every byte of the files at `paths` once through `buffer`; the bytes read.
inline size_t plainRead(const std::vector<std::string>& paths, std::string& buffer) {
  size_t total = 0;
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + path);
    size_t at = 0;
    for (ssize_t n; (n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(at))) > 0;)
      at += static_cast<size_t>(n);
    ::close(fd);
    total += at;
  }
  return total;
}

// The seconds of the best of `rounds` plain reads of the files at `paths`.
inline double plainReadSeconds(const std::vector<std::string>& paths, int rounds = 5) {
  std::string buffer(1 << 17, '\0');
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto t = Clock::now();
    benchmark::DoNotOptimize(plainRead(paths, buffer));
    best = std::min(best, secondsSince(t));
  }
  return best;
}

}  // namespace qbbench
