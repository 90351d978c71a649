// The plain file a printer device writes to (its stand-in file, or the file its mapping names),
// kept open from one print job to the next, as long as its name still leads to it unchanged.
// Device nodes, pipes and text-file targets are never kept: they are opened for every job.
#pragma once
#include <sys/stat.h>

#include <string>

namespace rt::printer {

class KeptTarget {
 public:
  KeptTarget() = default;
  ~KeptTarget() { drop(); }
  KeptTarget(const KeptTarget&) = delete;
  KeptTarget& operator=(const KeptTarget&) = delete;

  // Takes `fd`, open for appending on the plain file at `path` whose status is `st`, to keep (a
  // file kept before is closed).
  void keep(const std::string& path, int fd, const struct stat& st);
  // The kept descriptor when it is kept for `path` and the path still leads to it as it was left:
  // the same file, neither written nor changed in any other way (its permissions, its links) by
  // anyone since (its change time the same); `st` then holds the path's status. Otherwise -1, and
  // the file kept (if any) is closed: the caller opens the path as for the first job.
  int confirmed(const std::string& path, struct stat& st);
  // After a job written through the kept descriptor: its file's status as this job left it.
  void written();
  // Closes the file kept, if any.
  void drop();
  bool kept() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
  struct stat left_ {};  // the file's status when it was last opened or written
};

}  // namespace rt::printer
