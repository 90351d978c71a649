// The test harness: temporary data directory, headless terminal, scripted keys, captured printer.
#include "tests/support/harness.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "install/setup.h"
#include "tests/support/captureddevices.h"

namespace rt::testing {
namespace {

// Makes a fresh directory through mkdtemp, which fills in the XXXXXX in place, and returns its
// "data" subdirectory path; the harness later removes the whole mkdtemp directory through
// parent_path().
std::string makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quimbara-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("harness: cannot make a temporary directory");
  return tmpl + "/data";
}

}  // namespace

// Passes only the terminals and date options on to the installation; on failure `message` carries
// the installation's reason.
bool prepareDataDirectory(const std::string& dir, const HarnessOptions& options, std::string& message) {
  install::SetupOptions setup;
  setup.terminals = options.terminals;
  setup.today = options.today;
  install::SetupResult result = install::createDataDirectory(dir, setup);
  message = result.message;
  return result.ok;
}

Harness::Harness(HarnessOptions options)
    : options_(std::move(options)), clock_(options_.today, options_.secondsOfDay) {
  if (options_.dataDir.empty()) {
    dataDir_ = makeTempDir();
    ownsDir_ = true;
    std::string message;
    if (!prepareDataDirectory(dataDir_, options_, message)) {
      // A constructor that throws runs no destructor, so the temporary directory is removed here
      // before the exception leaves.
      std::filesystem::remove_all(std::filesystem::path(dataDir_).parent_path());
      throw std::runtime_error("harness: " + message);
    }
  } else {
    dataDir_ = options_.dataDir;
  }
  // The raw key pointer is taken before the backend is moved into the terminal; it stays valid
  // only while terminal_ lives.
  auto backend = std::make_unique<term::HeadlessBackend>(clock_, options_.colour);
  keys_ = backend.get();
  terminal_ = std::make_unique<Terminal>(clock_, dataDir_, std::move(backend), printer::DeviceMap{},
                                         options_.rows, *options_.files);
  qbtest::captureDevices(terminal_->printer(), options_.printerReady);
}

// A given dataDir leaves ownsDir_ false, so this harness never removes the directory; it goes with
// `other`.
std::unique_ptr<Harness> Harness::sharing(const Harness& other, HarnessOptions options) {
  options.dataDir = other.dataDir();
  return std::make_unique<Harness>(std::move(options));
}

Harness::~Harness() {
  terminal_.reset();  // closes every table before the directory goes
  if (ownsDir_) {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(dataDir_).parent_path(), ec);
  }
}

// Names the program knows resolve to their actual path, so any case works; an unknown name is
// joined to the data directory as given.
std::string Harness::path(const std::string& name) const {
  auto found = terminal_->names().find(name);
  return found ? *found : dataDir_ + "/" + name;
}

std::string Harness::rowText(int row) const { return terminal_->screen().rowText(row); }
std::string Harness::text(int row, int col, int len) const { return terminal_->screen().text(row, col, len); }
uint8_t Harness::attr(int row, int col) const { return terminal_->screen().cell(row, col).attr; }
std::vector<uint8_t> Harness::rowAttrs(int row) const { return terminal_->screen().rowAttrs(row); }

std::string Harness::dump() const {
  std::string all;
  for (int r = 0; r < terminal_->screen().rows(); ++r) all += rowText(r) + "\n";
  return all;
}

// Reads the backend's displayed cells rather than the screen buffer, one character per column
// across Screen::kColumns.
std::string Harness::shownRowText(int row) const {
  std::string text;
  for (int c = 0; c < Screen::kColumns; ++c) text += static_cast<char>(keys_->shown(row, c).ch);
  return text;
}

uint8_t Harness::shownAttr(int row, int col) const { return keys_->shown(row, col).attr; }

// Bytes accumulate across prints until clearPrinted() empties the captured buffer.
const std::string& Harness::printed() const { return qbtest::captured(terminal_->printer()).bytes; }
void Harness::clearPrinted() { qbtest::captured(terminal_->printer()).bytes.clear(); }

}  // namespace rt::testing
