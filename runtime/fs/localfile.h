// Whether an open file lives on a local filesystem, where a shared mapping of it stays coherent
// with every other process's reads and writes (not so between the machines of a network share).
#pragma once

namespace rt::fs {

// False for network filesystems (NFS, SMB/CIFS, and the like) and when it cannot be told.
bool onLocalFilesystem(int fd);

}  // namespace rt::fs
