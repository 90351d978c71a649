// Key waits on the program's clock over a key source, with the type-ahead buffer in front.
#include "runtime/keys/keyboard.h"

namespace rt {

int Keyboard::fromSource(double seconds) {
  int k = source_.poll(seconds);
  // Only keys read from the source can abort, and buffered keys never come through here; if the
  // handler returns, the key is reported as 0.
  if (k == key::AltC && abortEnabled_ && onAbort_) {
    onAbort_();
    return 0;
  }
  return k;
}

int Keyboard::wait(double seconds) {
  if (!buffer_.empty()) return inkey();
  if (seconds < 0) return inkey();
  if (seconds == 0) {
    // The loop is needed because a dropped abort key comes back as 0, and a wait for ever must
    // keep going.
    for (;;) {
      int k = fromSource(-1);
      if (k) return lastKey_ = k;
    }
  }
  // Each poll gets only the time left before one fixed deadline, so a dropped abort key never
  // stretches the total wait.
  const double deadline = clock_.monotonic() + seconds;
  for (;;) {
    double left = deadline - clock_.monotonic();
    if (left <= 0) return 0;
    int k = fromSource(left);
    if (k) return lastKey_ = k;
  }
}

int Keyboard::waitTyped() {
  std::deque<int> ahead;
  // The buffer is set aside so that wait(0) reads the source. The saved keys go back in front on
  // both the normal and the exception path, ahead of any key buffered during the wait.
  ahead.swap(buffer_);
  int k = 0;
  try {
    k = wait(0);
  } catch (...) {
    buffer_.insert(buffer_.begin(), ahead.begin(), ahead.end());
    throw;
  }
  buffer_.insert(buffer_.begin(), ahead.begin(), ahead.end());
  return k;
}

int Keyboard::inkey() {
  int k;
  if (!buffer_.empty()) {
    k = buffer_.front();
    buffer_.pop_front();
  } else {
    k = fromSource(0);
  }
  if (k) lastKey_ = k;
  return k;
}

int Keyboard::peek() {
  if (!buffer_.empty()) return buffer_.front();
  int k = fromSource(0);
  // The buffer is empty at this point, so the key becomes its front, and the next wait or inkey
  // takes it.
  if (k) buffer_.push_back(k);
  return k;
}

void Keyboard::stuff(std::string_view bytes) {
  for (unsigned char b : bytes)
    if (b) buffer_.push_back(b);
}

}  // namespace rt
