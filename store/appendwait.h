// An append whose new places another terminal holds a moment (their record locks, taken by an
// append of its own not yet done): tried again each time they are let go, for a bounded time.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "runtime/workarea/workarea.h"

namespace store {

// How long an append waits for its places before the step gives up.
inline constexpr std::chrono::seconds kAppendPatience{30};

// Calls `attempt` (an append of `places` records to `area` that returns false, appending nothing,
// when the new records' places are locked) until it returns true: between two attempts the
// terminal sleeps until the places are let go (rt::fs::LockWaiter); past a second
// the terminal's lock-wait notice shows (rt::fs::lockWaitNotice), cleared when the wait ends.
// rt::Error (texts::kLock, the table's path) once `patience` has passed without the append.
void appendWhenFree(rt::WorkArea& area, uint32_t places, const std::function<bool()>& attempt,
                    std::chrono::milliseconds patience = kAppendPatience);

}  // namespace store
