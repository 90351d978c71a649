// A few threads kept asleep for the process that run the parts of one job side by side, the
// calling thread taking a part itself: made once, since making a thread costs more than the
// short jobs they serve (the writes of one step to its several tables).
#pragma once
#include <functional>

namespace rt::fs {

// Runs part(0) … part(n - 1) side by side, part(0) on the calling thread and each other part on a
// kept thread of its own (started the first time it is wanted), and returns when every part has
// ended. When the kept threads are busy with another job, or a thread cannot be started, every
// part runs here, one after the other in their order; so does a job of one part. `part` throws
// nothing (a part keeps its own failure). A child process made by fork gets threads of its own.
void runSideBySide(unsigned n, const std::function<void(unsigned)>& part);

}  // namespace rt::fs
