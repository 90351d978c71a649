// The printer devices of a test: every byte sent to a device target kept in memory, and the
// printer-ready test answered as the test says.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/printer/port.h"
#include "runtime/printer/printer.h"

namespace qbtest {

class CapturedDevices : public rt::printer::Devices {
 public:
  // Every byte sent to any device since the capture began (or was cleared).
  std::string bytes;
  // What the printer-ready test answers.
  bool printerReady = true;
  // The device of every printer-ready test made, in order.
  std::vector<std::string> readyAsked;

  std::unique_ptr<rt::printer::Port> open(const std::string&) override { return std::make_unique<Kept>(bytes); }
  bool ready(const std::string& device) override {
    readyAsked.push_back(device);
    return printerReady;
  }

 private:
  class Kept : public rt::printer::Port {
   public:
    explicit Kept(std::string& into) : into_(into) {}
    bool write(std::string_view b) override {
      into_.append(b);
      return true;
    }
    bool close() override { return true; }

   private:
    std::string& into_;
  };
};

// `printer`'s devices captured from now on; the printer ready or not as `ready` says.
inline CapturedDevices& captureDevices(rt::Printer& printer, bool ready = true) {
  auto devices = std::make_unique<CapturedDevices>();
  devices->printerReady = ready;
  CapturedDevices& kept = *devices;
  printer.useDevices(std::move(devices));
  return kept;
}

// The capture of `printer`'s devices (captureDevices() must have been called on it).
inline CapturedDevices& captured(rt::Printer& printer) { return static_cast<CapturedDevices&>(*printer.devices()); }

}  // namespace qbtest
