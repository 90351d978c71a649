// The identity of the machine's current boot: a journal that records it tells, at the next
// start-up, whether the machine went down since (what was only in the page cache is then lost).
#pragma once
#include <optional>
#include <string>

namespace rt::fs {

// The current boot's identity (Linux: /proc/sys/kernel/random/boot_id, without its line end);
// "" when it cannot be read. A set override is returned instead.
std::string bootIdentity();
// Test override of bootIdentity(); nullopt (the default) reads the machine's.
std::optional<std::string>& bootIdentityOverride();

}  // namespace rt::fs
