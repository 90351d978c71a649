// Whether an open file lives on a local filesystem, where a shared mapping of it stays coherent
// with every other process's reads and writes (not so between the machines of a network share).
#pragma once

namespace rt::fs {

// True only for the local filesystems known to keep every reader's view coherent with every
// writer's (ext2/3/4, XFS, Btrfs, tmpfs); false for network filesystems (NFS, SMB/CIFS and the
// like), for any other kind, and when it cannot be told.
bool onLocalFilesystem(int fd);
// The same told from the filesystem's type (statfs f_type).
bool coherentFilesystemType(unsigned long type);

}  // namespace rt::fs
