// A printer port over a file descriptor: a device node (/dev/lp0, /dev/ttyS0) or a plain file.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/printer/port.h"

namespace rt::printer {
namespace {

class FilePort : public Port {
 public:
  // `closes` false: the descriptor belongs to the caller and close() only forgets it.
  FilePort(fs::FileSystem& files, int fd, bool closes) : files_(files), fd_(fd), closes_(closes) {}
  ~FilePort() override { close(); }

  bool write(std::string_view bytes) override {
    return fd_ >= 0 && files_.append(fd_, bytes.data(), bytes.size()) == 0;
  }

  // Setting fd_ to -1 makes a second close, including the destructor's, return true without
  // closing again, and makes write() fail afterwards.
  bool close() override {
    if (fd_ < 0) return true;
    const int rc = closes_ ? ::close(fd_) : 0;
    fd_ = -1;
    return rc == 0;
  }

 private:
  fs::FileSystem& files_;
  int fd_;
  bool closes_;
};

// Worked cases: "lp0" gives ".", "/lp0" gives "/", "/dev/lp0" gives "/dev".
std::string parentDir(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::unique_ptr<Port> descriptorPort(int fd, fs::FileSystem& files, bool closes) {
  return std::make_unique<FilePort>(files, fd, closes);
}

bool pathWritable(const std::string& path) {
  // O_NONBLOCK keeps the test open from waiting, e.g. on a FIFO that has no reader.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Only a missing file falls back to the directory test; any other failure counts as not
  // writable.
  if (errno != ENOENT) return false;
  return ::access(parentDir(path).c_str(), W_OK) == 0;
}

}  // namespace rt::printer
