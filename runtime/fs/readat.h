// Reading a stretch of an open file by its descriptor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rt::fs {

// At most `n` bytes of the file open at `fd` from `offset` (fewer at its end); nullopt on a read
// error, errno telling which.
std::optional<std::string> readAt(int fd, uint64_t offset, size_t n);

}  // namespace rt::fs
