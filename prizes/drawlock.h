// The lock a terminal holds while it processes one draw (date and lottery), so that two terminals
// never store the results and compute the prizes of the same draw at once.
#pragma once
#include <sys/types.h>

#include <string>

#include "runtime/value/date.h"

namespace prizes {

// Held while alive: a write lock on one byte of NGANADOR.DBF that stands for the draw, taken in
// one attempt on its own descriptor (it holds between processes and between two terminals of one
// process, and goes with the process that dies holding it).
class DrawLock {
 public:
  // `tablePath`: the path of the open NGANADOR table.
  DrawLock(const std::string& tablePath, rt::Date date, const std::string& lottery);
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

}  // namespace prizes
