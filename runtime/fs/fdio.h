// Writing to an open descriptor: every byte, through short writes and interrupted calls.
#pragma once
#include <cstddef>

namespace rt::fs {

// Writes all `size` bytes to `fd`; false on the first error other than an interrupted call.
bool writeFully(int fd, const char* data, size_t size);

}  // namespace rt::fs
