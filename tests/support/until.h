// Waiting in a test for what another process or thread does, by looking at what can be seen of
// it, with a deadline: never a fixed pause that hopes the other side got there.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

namespace qbtest {

// Looks at `seen` until it holds, at most `timeout`; whether it came to hold.
inline bool waitUntil(const std::function<bool()>& seen,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (auto pause = std::chrono::microseconds(100);; pause = std::min(pause * 2, std::chrono::microseconds(5000))) {
    if (seen()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    ::usleep(static_cast<useconds_t>(pause.count()));
  }
}

// True when some process waits in the kernel for a lock on the file at `path` (a request queued
// behind a lock another holds: a terminal waiting for it).
inline bool lockQueuedOn(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (line.find(" -> ") != std::string::npos && line.find(inode) != std::string::npos) return true;
  return false;
}

}  // namespace qbtest
