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
  device_ = dev.has_value();
  target_ = dev ? *dev : name;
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

std::string Printer::refusedFile(const std::string& path, int fd) const {
  if (!refused_) return {};
  const std::string& dir = names_.dataDir();
  struct stat dirSt, parentSt;
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (::stat(dir.c_str(), &dirSt) == 0 && ::stat(parent.c_str(), &parentSt) == 0 && dirSt.st_dev == parentSt.st_dev &&
      dirSt.st_ino == parentSt.st_ino && refused_(base))
    return base;
  struct stat target;
  if (fd < 0 || ::fstat(fd, &target) != 0 || !S_ISREG(target.st_mode)) return {};
  for (const std::string& name : fs::list(names_, "*")) {
    struct stat st;
    if (refused_(name) && ::stat((dir + "/" + name).c_str(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      return name;
  }
  return {};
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
  const std::string path = filePath();
  if (path.empty()) {
    port_ = printer::openPipePort(devices_.mapping(target_)->substr(1));
  } else {
    // The agency's own files are never printed into: by name before the file is made, by
    // identity once it is open and before it is cut.
    std::string own = refusedFile(path, -1);
    bool refused = false;
    if (own.empty()) {
      port_ = printer::openFilePort(
          path, !device_ && truncatePending_, names_.files(),
          [&](int fd) {
            own = refusedFile(path, fd);
            return own.empty();
          },
          &refused);
    }
    if (!own.empty()) throw Error(kCantOpen, ownFileText(own), true, true);
    if (port_ && !device_) truncatePending_ = false;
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
    const std::string path = filePath();
    if (path.empty()) return devices_.mapping(target_)->size() > 1;
    std::string own = refusedFile(path, -1);
    bool opened = false;
    if (own.empty()) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (fd >= 0) {
        own = refusedFile(path, fd);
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
  devicesUsed_ = std::move(devices);
}

}  // namespace rt
