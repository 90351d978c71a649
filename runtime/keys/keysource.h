// Where keys come from: a terminal backend, or a script of keys in tests. The keyboard (and its
// type-ahead buffer, waits and time-outs) sits on top of one of these.
#pragma once

namespace rt {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits up to `seconds` for one key (0 looks without waiting; a negative value waits for ever)
  // and returns its key code (keys.h), or 0 when none came. A source that waits on the program's
  // clock lets that clock run for the time it waited, so a virtual clock advances in tests.
  virtual int poll(double seconds) = 0;
};

}  // namespace rt
