// The id of this process, asked of the system once: the gates' and the journals' marks ask it at
// every step.
#pragma once
#include <sys/types.h>

namespace rt::fs {

// What getpid() gives, kept from the first call; a child made by fork() asks again.
pid_t processId();

}  // namespace rt::fs
