// Test harness: a terminal with a headless screen, scripted keys, a virtual clock and a captured
// printer, on a temporary data directory made by the installation. Two harnesses on one directory
// stand for two sales windows (their locks work against each other like two processes').
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/term/headless.h"
#include "runtime/terminal/terminal.h"
#include "runtime/value/date.h"
#include "tests/support/testdisk.h"

namespace rt::testing {

struct HarnessOptions {
  // Data directory to work on; empty makes a new temporary one through the installation
  // (removed with the harness that made it).
  std::string dataDir;
  // Terminals whose ticket work tables the installation creates (new directories only).
  std::vector<std::string> terminals{"1", "2", "3"};
  Date today = Date::fromYmd(2026, 1, 2);
  int secondsOfDay = 9 * 3600;
  int rows = 25;
  bool colour = true;
  // Whether the printer is ready (the captured printer's ready test answers this).
  bool printerReady = true;
  // The file system the terminal changes its files through; it must outlive the harness.
  rt::fs::FileSystem* files = &qbtest::disk();
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  // A second sales window on `other`'s data directory, with its own clock, screen and keys.
  static std::unique_ptr<Harness> sharing(const Harness& other, HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Terminal& terminal() { return *terminal_; }
  VirtualClock& clock() { return clock_; }
  term::HeadlessBackend& keys() { return *keys_; }
  const std::string& dataDir() const { return dataDir_; }
  // The path of a file of the data directory, named as the program names it (any case).
  std::string path(const std::string& name) const;

  // --- scripted keys
  void press(int key) { keys_->pushKey(key); }
  void press(std::initializer_list<int> keys) { keys_->pushKeys(keys); }
  void type(std::string_view cp437) { keys_->pushText(cp437); }

  // --- reading the screen (the program's cell buffer)
  std::string rowText(int row) const;
  std::string text(int row, int col, int len) const;
  uint8_t attr(int row, int col) const;
  std::vector<uint8_t> rowAttrs(int row) const;
  // Every row joined with "\n", for failure messages.
  std::string dump() const;
  // A row as the display last showed it (at the last key wait or refresh): what the user saw of
  // a box that is gone again once the key was taken.
  std::string shownRowText(int row) const;
  uint8_t shownAttr(int row, int col) const;

  // --- the printer
  const std::string& printed() const;
  void clearPrinted();

 private:
  HarnessOptions options_;
  std::string dataDir_;
  bool ownsDir_ = false;
  VirtualClock clock_;
  term::HeadlessBackend* keys_ = nullptr;  // owned by the terminal
  std::unique_ptr<Terminal> terminal_;
};

// Fills a new data directory the way the installation does.
bool prepareDataDirectory(const std::string& dir, const HarnessOptions& options, std::string& message);

}  // namespace rt::testing
