// The printer of one terminal: targets, counters, overprinting and ejects.
#include "runtime/printer/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/value/error.h"

namespace rt {
namespace {

const char kCantOpen[] = "No se puede usar la impresora";
const char kCantWrite[] = "No se puede escribir en la impresora";

}  // namespace

Printer::Printer(const fs::Names& names, printer::DeviceMap devices)
    : names_(names), devices_(std::move(devices)) {}

Printer::~Printer() {
  try {
    close();
  } catch (...) {
  }
}

void Printer::setTarget(const std::string& name) {
  close();
  auto dev = printer::DeviceMap::canonicalDevice(name);
  const std::string chosen = dev ? *dev : name;
  if (chosen != target_ || dev.has_value() != device_) kept_.drop();
  device_ = dev.has_value();
  target_ = chosen;
  truncatePending_ = !device_;
  if (!device_) open();
}

std::string Printer::resolvePath() const {
  if (!device_) {
    auto path = names_.pathFor(target_);
    if (!path) throw Error(kCantOpen, target_, true, true);
    return *path;
  }
  auto path = names_.pathFor(deviceFileName(target_));
  if (!path) throw Error(kCantOpen, target_, true, true);
  return *path;
}

void Printer::setDeviceFileTag(const std::string& tag) {
  close();
  if (tag != deviceFileTag_) kept_.drop();
  deviceFileTag_ = tag;
}

std::string Printer::deviceFileName(const std::string& device) const {
  return deviceFileTag_.empty() ? device + ".PRN" : device + "_" + deviceFileTag_ + ".PRN";
}

std::string Printer::filePath() const {
  if (device_) {
    if (auto mapped = devices_.mapping(target_)) return !mapped->empty() && (*mapped)[0] == '|' ? "" : *mapped;
  }
  return resolvePath();
}

std::string Printer::refusedFile(const std::string& path, const struct stat* target) {
  std::string own = refused_.byName(names_, path);
  if (own.empty() && target) own = refused_.byIdentity(names_, *target);
  return own;
}

int Printer::keptFile(std::string& path, struct stat& st) {
  if (!kept_.kept()) return -1;
  // The path the device's file is opened at, found without a look at the disk: the look that
  // confirms the file kept is the look the path would take (the stand-in file's exact name is
  // the one found first when it is there).
  std::optional<std::string> at;
  if (device_ && !devicesUsed_) {
    if (auto mapped = devices_.mapping(target_))
      at = !mapped->empty() && (*mapped)[0] != '|' ? mapped : std::nullopt;
    else
      at = names_.exactPath(deviceFileName(target_));
  }
  if (!at) {
    kept_.drop();
    return -1;
  }
  const int fd = kept_.confirmed(*at, st);
  if (fd >= 0) path = *at;
  return fd;
}

std::string Printer::ownFileText(const std::string& own) const {
  return target_ + " es " + own + ", un archivo de la agencia";
}

void Printer::open() {
  if (port_) return;
  if (device_ && devicesUsed_) {
    port_ = devicesUsed_->open(target_);
    if (!port_) throw Error(kCantOpen, target_, true, true);
    return;
  }
  std::string path;
  struct stat st;
  if (const int fd = keptFile(path, st); fd >= 0) {
    if (const std::string own = refusedFile(path, &st); !own.empty()) {
      kept_.drop();
      throw Error(kCantOpen, ownFileText(own), true, true);
    }
    port_ = printer::descriptorPort(fd, names_.files(), false);
    portOnKept_ = true;
    return;
  }
  path = filePath();
  if (path.empty()) {
    port_ = printer::openPipePort(devices_.mapping(target_)->substr(1));
  } else {
    // The agency's own files are never printed into: by name before the file is made, by
    // identity once it is open and before a text file is cut.
    if (const std::string own = refusedFile(path, nullptr); !own.empty())
      throw Error(kCantOpen, ownFileText(own), true, true);
    const int fd = names_.files().createFile(path, O_WRONLY | O_NOCTTY | O_APPEND);
    if (fd < 0) throw Error(kCantOpen, target_, true, true);
    const bool seen = ::fstat(fd, &st) == 0;
    if (const std::string own = seen ? refusedFile(path, &st) : std::string(); !own.empty()) {
      ::close(fd);
      throw Error(kCantOpen, ownFileText(own), true, true);
    }
    if (!device_ && truncatePending_ && seen && S_ISREG(st.st_mode) && names_.files().setSize(fd, 0) != 0) {
      ::close(fd);
      throw Error(kCantOpen, target_, true, true);
    }
    if (!device_) truncatePending_ = false;
    // A device's plain file on a file system that shows every change is kept for the next job;
    // anything else (a device node, a network share, a text file) is opened for each job.
    const bool keep = device_ && seen && S_ISREG(st.st_mode) && names_.files().coherentFile(fd);
    if (keep) kept_.keep(path, fd, st);
    port_ = printer::descriptorPort(fd, names_.files(), !keep);
    portOnKept_ = keep;
  }
  if (!port_) throw Error(kCantOpen, target_, true, true);
}

void Printer::emit(const std::string& bytes) {
  if (bytes.empty()) return;
  if (holding_ && held_.size() + bytes.size() <= kHeldLimit) {
    held_ += bytes;
    return;
  }
  sendNow(bytes);
}

void Printer::sendNow(const std::string& bytes) {
  if (held_.empty() && bytes.empty()) return;
  const std::string joined = held_.empty() ? std::string() : held_ + bytes;
  const std::string& all = held_.empty() ? bytes : joined;
  open();
  if (!port_->write(all)) {
    port_.reset();
    if (portOnKept_) kept_.drop();  // opened again for the next try
    portOnKept_ = false;
    throw Error(kCantWrite, target_, true, true);
  }
  held_.clear();
}

void Printer::release() {
  holding_ = false;
  sendNow({});
}

void Printer::close() {
  if (!line_.empty() || !held_.empty()) {
    sendNow(line_.bytes());
    line_.clear();
  }
  if (!port_) return;
  bool ok = port_->close();
  port_.reset();
  if (portOnKept_) kept_.written();
  portOnKept_ = false;
  if (!ok) throw Error(kCantWrite, target_, true, true);
}

bool Printer::ready() {
  if (!held_.empty()) {
    try {
      sendNow({});
    } catch (const Error&) {
      return false;
    }
  }
  if (device_ && devicesUsed_) return devicesUsed_->ready(target_);
  if (port_) return true;
  refusal_.clear();
  try {
    std::string path;
    struct stat st;
    if (keptFile(path, st) >= 0) {
      // The file kept is the file at the path as the last job left it: it opens as it did then.
      if (const std::string own = refusedFile(path, &st); !own.empty()) {
        kept_.drop();
        refusal_ = ownFileText(own);
        return false;
      }
      return true;
    }
    path = filePath();
    if (path.empty()) return devices_.mapping(target_)->size() > 1;
    std::string own = refusedFile(path, nullptr);
    bool opened = false;
    if (own.empty()) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (fd >= 0) {
        if (::fstat(fd, &st) == 0) own = refusedFile(path, &st);
        ::close(fd);
        opened = true;  // writable: the open pathWritable would make has just been made
      }
    }
    if (!own.empty()) refusal_ = ownFileText(own);
    return own.empty() && (opened || printer::pathWritable(path));
  } catch (const Error&) {
    return false;
  }
}

void Printer::say(int row, int col, std::string_view text) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  if (row < row_) eject();
  int r = row_, c = col_;
  if (device_) {
    const size_t newLines = static_cast<size_t>(std::max(row - r, 0));
    if (newLines > 0) c = 0;
    const bool back = col < c;
    if (back) c = 0;
    const size_t blanks = static_cast<size_t>(col - c);
    // The new lines, the return, the blanks up to the column and the text; while held and within
    // the bound, put straight after the bytes held.
    auto put = [&](std::string& to) {
      for (size_t k = 0; k < newLines; ++k) to += "\r\n";
      if (back) to += '\r';
      to.append(blanks, ' ');
      to.append(text);
    };
    if (holding_ && held_.size() + 2 * newLines + (back ? 1 : 0) + blanks + text.size() <= kHeldLimit) {
      put(held_);
    } else {
      std::string bytes;
      put(bytes);
      emit(bytes);
    }
  } else if (r < row) {
    std::string bytes = line_.bytes();
    for (; r < row; ++r) bytes += "\r\n";
    emit(bytes);
    line_.clear();
  }
  if (!device_) line_.put(col, text);
  row_ = row;
  col_ = col + static_cast<int>(text.size());
}

void Printer::send(std::string_view bytes) { say(row_, col_, bytes); }

void Printer::eject() {
  sendNow(line_.bytes() + "\f");
  line_.clear();
  row_ = 0;
  col_ = 0;
}

void Printer::setPosition(int row, int col) {
  row_ = std::max(row, 0);
  col_ = std::max(col, 0);
}

void Printer::useDevices(std::unique_ptr<printer::Devices> devices) {
  close();
  kept_.drop();
  devicesUsed_ = std::move(devices);
}

}  // namespace rt
