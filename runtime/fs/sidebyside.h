// A few threads kept asleep for the process that run the parts of one job side by side, the
// calling thread taking a part itself: made once, since making a thread costs more than the
// short jobs they serve (a scan of a table's records in parts).
#pragma once
#include <functional>

namespace rt::fs {

// Runs part(0) … part(n - 1) side by side, part(0) on the calling thread and each other part on a
// kept thread of its own (started the first time it is wanted), and returns when every part has
// ended: true. False, with nothing run, when the kept threads are busy with another job or a
// thread cannot be started. `part` throws nothing (a part keeps its own failure). A child process
// made by fork gets threads of its own. The kept threads block every signal sent to the process.
bool runOnKeptThreads(unsigned n, const std::function<void(unsigned)>& part);
// Starts the kept threads of a job of n parts ahead of it, for a caller that knows one comes soon:
// they sleep until it. Nothing when another job has them.
void readyKeptThreads(unsigned n);
// The kept threads this process has started so far: 0 before the first job that wanted one, and
// in a child process of a fork (the parent's are not there).
unsigned keptThreads();

}  // namespace rt::fs
