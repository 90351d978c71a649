// Whether a directory's last change is old enough for a terminal to keep its listing (and the
// listing's stamp) from one look to the next (rt::fs::KeptListing).
#pragma once
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/fs/keptlisting.h"

namespace qbtest {

inline bool directorySettled(const std::string& dir) {
  struct stat st {};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (::stat(dir.c_str(), &st) != 0) return false;
  auto ns = [](const struct timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return std::max(ns(st.st_mtim), ns(st.st_ctim)) < ns(now) - rt::fs::KeptListing::kSettledNanos;
}

}  // namespace qbtest
