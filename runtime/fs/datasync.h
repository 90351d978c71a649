// Forcing a file's written data to disk, counted, so that tests and benchmarks can tell how many
// syncs an operation costs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace rt::fs {

// fdatasync(fd), retried when interrupted; false on failure.
bool dataSync(int fd);
// Forces to disk the entry of the directory that holds `path` (a file just made there, or renamed
// into it), so that a power cut cannot take the name away; false on failure.
bool syncDirectoryOf(const std::string& path);
// Starts writing the file's changed pages to disk without waiting (sync_file_range, write only):
// a later dataSync(fd) then waits for less. Only a hint, never a sync: the pages may reach the disk
// in any order, as they may by themselves at any time; a failure is ignored.
void startWriteback(int fd);
// Syncs done by this process so far.
uint64_t dataSyncCount();
// Time spent inside those syncs so far, in nanoseconds (the monotonic clock, read without a
// system call).
uint64_t dataSyncNanos();
// Test hook: called with the descriptor before every sync; empty in the program.
std::function<void(int)>& dataSyncHook();
// Test hook: called with the descriptor at every startWriteback; empty in the program.
std::function<void(int)>& writebackHook();

}  // namespace rt::fs
