// Whether an open file lives on a local filesystem, where a shared mapping of it stays coherent
// with every other process's reads and writes (not so between the machines of a network share);
// and the opens that map nothing.
#pragma once

namespace rt::fs {

// True only for the local filesystems known to keep every reader's view coherent with every
// writer's (ext2/3/4, XFS, Btrfs, tmpfs); false for network filesystems (NFS, SMB/CIFS and the
// like), for any other kind, and when it cannot be told.
bool onLocalFilesystem(int fd);
// The same told from the filesystem's type (statfs f_type).
bool coherentFilesystemType(unsigned long type);

// While one lives on a thread, the tables and indexes opened on that thread map nothing and read
// their files with plain reads, as on a network share: for a job that opens many tables to read a
// few records of each, where mapping a file, faulting its pages in and taking the map down again
// cost more than the reads. An open keeps what it chose until it is closed.
class PlainReads {
 public:
  PlainReads();
  ~PlainReads();
  PlainReads(const PlainReads&) = delete;
  PlainReads& operator=(const PlainReads&) = delete;
};

// True while a PlainReads lives on this thread.
bool plainReads();

}  // namespace rt::fs
