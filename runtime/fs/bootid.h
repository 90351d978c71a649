// The identity of the machine's current boot: a journal that records it tells, at the next
// start-up, whether the machine went down since (what was only in the page cache is then lost).
// And when that boot began: a file last changed before it was last changed by a boot that is over.
#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace rt::fs {

// The current boot's identity (Linux: /proc/sys/kernel/random/boot_id, without its line end);
// "" when it cannot be read. A set override is returned instead.
std::string bootIdentity();
// Test override of bootIdentity(); nullopt (the default) reads the machine's.
std::optional<std::string>& bootIdentityOverride();

// When the current boot began, in seconds since the epoch (Linux: "btime" of /proc/stat, which
// follows the clock when it is set); 0 when it cannot be read. A set override is returned instead.
std::time_t bootTime();
// Test override of bootTime(); nullopt (the default) reads the machine's.
std::optional<std::time_t>& bootTimeOverride();

}  // namespace rt::fs
