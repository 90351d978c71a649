// The fcntl request of an open-file-description lock (filelock.cpp, lockwaiter.cpp).
#pragma once
#include <fcntl.h>

#include "runtime/fs/filelock.h"

namespace rt::fs {

inline struct flock lockRequest(off_t offset, off_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;  // required by open-file-description locks
  return fl;
}

inline short lockType(LockKind kind) { return kind == LockKind::Read ? F_RDLCK : F_WRLCK; }

}  // namespace rt::fs
