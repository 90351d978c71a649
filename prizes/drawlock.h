// The lock a terminal holds while it processes one draw (date and lottery), so that two terminals
// never store the results and compute the prizes of the same draw at once, and the shared hold a
// payment or a cancellation takes on the draws of its ticket, so that no computation of those
// draws runs under it.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/value/date.h"

namespace shell {
struct Session;
}

namespace prizes {

// Held while alive: a lock on one byte of NGANADOR.DBF that stands for the draw, on its own
// descriptor (it holds between processes and between two terminals of one process, and goes with
// the process that dies holding it). A computation takes it for writing: it waits about a second
// for payments and cancellations of the draw to end, then gives up. A payment or a cancellation
// takes it for reading in one attempt.
class DrawLock {
 public:
  // `tablePath`: the path of the NGANADOR table.
  DrawLock(const std::string& tablePath, rt::Date date, const std::string& lottery,
           rt::fs::LockKind kind = rt::fs::LockKind::Write);
  ~DrawLock();
  DrawLock(const DrawLock&) = delete;
  DrawLock& operator=(const DrawLock&) = delete;

  // False when another terminal is processing the draw (or the file could not be opened).
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  off_t offset_ = 0;
  bool held_ = false;
};

// One draw: its date and lottery code.
using DrawId = std::pair<rt::Date, std::string>;

// Read holds on several draws while alive; held() is false when one of them is being computed (all
// others are then let go at once). Without a NGANADOR table no draw can be computed: nothing is
// held and held() is true.
class DrawsHeld {
 public:
  DrawsHeld(shell::Session& s, const std::vector<DrawId>& draws);
  bool held() const { return held_; }

 private:
  std::vector<std::unique_ptr<DrawLock>> locks_;
  bool held_ = true;
};

// Adds the draw to the list when it is not there yet.
void addDraw(std::vector<DrawId>& draws, rt::Date date, const std::string& lottery);

}  // namespace prizes
