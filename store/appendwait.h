// An append whose new places another terminal holds a moment (their record locks, taken by an
// append of its own not yet done): tried again until it goes through, for a bounded time.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace store {

// How long an append waits for its places before the step gives up.
inline constexpr std::chrono::seconds kAppendPatience{30};

// Calls `attempt` (an append that returns false, appending nothing, when the new records' places
// are locked) until it returns true: again after a growing pause (1 ms up to 50 ms); past a second
// the terminal's lock-wait notice shows (rt::fs::lockWaitNotice), cleared when the wait ends.
// rt::Error (texts::kLock, `path`) once `patience` has passed without the append.
void appendWhenFree(const std::string& path, const std::function<bool()>& attempt,
                    std::chrono::milliseconds patience = kAppendPatience);

}  // namespace store
