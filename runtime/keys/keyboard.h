// The keyboard of one running program: the type-ahead buffer, key waits with a time-out on the
// program's clock, the last key, the hot-key registry and the abort key (Alt-C).
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>

#include "runtime/keys/hotkeys.h"
#include "runtime/keys/keys.h"
#include "runtime/keys/keysource.h"
#include "runtime/value/date.h"

namespace rt {

class Keyboard {
 public:
  // Reads keys from `source` and times waits on `clock`; both must outlive the keyboard.
  Keyboard(KeySource& source, Clock& clock) : source_(source), clock_(clock) {}
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Waits for a key up to `seconds` (0 waits for ever; a negative time does not wait) and returns
  // it, or 0 when the time ran out.
  // Keys in the type-ahead buffer come first. A key returned becomes the last key (0 does not).
  int wait(double seconds);
  // Waits for ever for a key typed at the source, leaving the keys of the type-ahead buffer where
  // they are (for the next wait). The key returned becomes the last key.
  int waitTyped();
  // Takes a key that is already there without waiting; 0 when none. A key taken is the last key.
  int inkey();
  // Looks at the next key without taking it and without waiting; 0 when none. A key it finds at
  // the source joins the type-ahead buffer, so the next wait returns it.
  int peek();
  // The key returned by the last wait()/inkey(); forms set it too (setLastKey).
  int lastKey() const { return lastKey_; }
  void setLastKey(int key) { lastKey_ = key; }

  // Appends keys behind those already waiting in the type-ahead buffer (none is ever dropped).
  void stuff(int key) {
    if (key) buffer_.push_back(key);
  }
  // Puts a key taken by a wait back in front of the type-ahead buffer: the next wait returns it.
  void putBack(int key) {
    if (key) buffer_.push_front(key);
  }
  // Appends every byte of a CP437 text as a key ("\r" is Enter); NUL bytes are skipped.
  void stuff(std::string_view bytes);
  // Empties the type-ahead buffer.
  void clearTypeAhead() { buffer_.clear(); }
  std::size_t pending() const { return buffer_.size(); }

  // The abort key: while enabled, Alt-C read from the terminal calls the abort handler at once
  // (the handler ends the program; if it returns, the key is dropped). Disabled by default; with
  // no handler set the key is an ordinary key. Keys put into the type-ahead buffer never abort.
  void setAbortEnabled(bool enabled) { abortEnabled_ = enabled; }
  bool abortEnabled() const { return abortEnabled_; }
  void setAbortHandler(std::function<void()> handler) { onAbort_ = std::move(handler); }

  HotKeys& hotKeys() { return hotKeys_; }
  const HotKeys& hotKeys() const { return hotKeys_; }
  Clock& clock() { return clock_; }

 private:
  // One key from the source within `seconds` (negative: for ever), abort key handled; 0 if none.
  int fromSource(double seconds);

  KeySource& source_;
  Clock& clock_;
  std::deque<int> buffer_;  // the type-ahead buffer, oldest first
  int lastKey_ = 0;
  bool abortEnabled_ = false;
  std::function<void()> onAbort_;
  HotKeys hotKeys_;
};

}  // namespace rt
