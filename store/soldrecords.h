// The sold-amount records a ticket's final limit check found, by key, for the store that follows
// it under the same sold-amount gate: no other terminal adds a sold-amount record or moves one
// while that gate is held, so the store plans its changes on them without seeking their keys again.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace store {

// Sold-amount key (dictionary::soldAmountKey) -> the NUM_JUGA record it found; 0 when none.
using SoldRecords = std::unordered_map<std::string, uint32_t>;

}  // namespace store
