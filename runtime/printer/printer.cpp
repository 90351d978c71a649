// The printer of one terminal: targets, counters, overprinting and ejects.
#include "runtime/printer/printer.h"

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

void Printer::open() {
  if (port_ || (capture_ && device_)) return;
  if (device_) {
    if (auto mapped = devices_.mapping(target_)) {
      if (!mapped->empty() && (*mapped)[0] == '|')
        port_ = printer::openPipePort(mapped->substr(1));
      else
        port_ = printer::openFilePort(*mapped, false);
    } else {
      port_ = printer::openFilePort(resolvePath(), false);
    }
  } else {
    port_ = printer::openFilePort(resolvePath(), truncatePending_);
    if (port_) truncatePending_ = false;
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
  if (capture_ && device_) {
    captured_ += all;
    held_.clear();
    return;
  }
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
  if (capture_ && device_) return captureReady_;
  if (port_) return true;
  if (device_) {
    if (auto mapped = devices_.mapping(target_)) {
      if (!mapped->empty() && (*mapped)[0] == '|') return mapped->size() > 1;
      return printer::pathWritable(*mapped);
    }
  }
  try {
    return printer::pathWritable(resolvePath());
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
    std::string bytes;
    for (; r < row; ++r) {
      bytes += "\r\n";
      c = 0;
    }
    if (col < c) {
      bytes += '\r';
      c = 0;
    }
    bytes.append(static_cast<size_t>(col - c), ' ');
    bytes.append(text);
    emit(bytes);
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

void Printer::captureDevices(bool ready) {
  capture_ = true;
  captureReady_ = ready;
}

}  // namespace rt
