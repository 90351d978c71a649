// The printer of one terminal: positioned output to the device or text file the program names,
// with the row and column counters of the print head, page ejects, and the printer-ready test.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/fs/fs.h"
#include "runtime/printer/device_map.h"
#include "runtime/printer/kept_target.h"
#include "runtime/printer/port.h"
#include "runtime/printer/refused_files.h"
#include "runtime/printer/text_line.h"

namespace rt {

// Targets: "LPT1", "LPT2", "COM1", "COM2" are devices, sent to what the device map names (a path
// or "|command"), or, unmapped, appended to "<device>.PRN" in the data directory ("<device>_<tag>.PRN"
// once a tag is set, so that each terminal has a file of its own); any other name is a text file
// in the data directory, created empty when chosen.
// On a device a column left of the head is reached by CR and blanks (the new bytes print over the
// row); in a text file the line is kept until the row changes and overlaid (a blank keeps what is
// under it). A row above the head ejects the page first. The column counter counts every byte.
// Failures throw rt::Error (retry and ignore allowed); the counters then stay as they were.
// While output is held (hold()), the bytes stay in memory and go to the target in one write at
// release(), close(), eject(), a target change, the ready test, or as soon as more than
// kHeldLimit bytes would be held. A failed send keeps the held bytes (the operation tried again
// sends each of them once); dropHeld() forgets them.
class Printer {
 public:
  explicit Printer(const fs::Names& names, printer::DeviceMap devices = printer::DeviceMap::fromEnvironment());
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Chooses the printer target (closing the one in use; the counters stay). A text file is created
  // empty at once, replacing any file of that name; throws rt::Error when it cannot be.
  void setTarget(const std::string& name);
  // The target as named ("LPT1" until one is chosen).
  const std::string& target() const { return target_; }
  // Names the files of the data directory that are never a target (the program's own tables,
  // indexes, journals …). A target path that is such a file, by its name in the data directory or
  // as the same file reached another way (a link, another path to it), is refused before anything
  // is cut or written: output then throws rt::Error (retry and ignore allowed), and ready() is
  // false. Unset, nothing is refused.
  void refuseFiles(std::function<bool(std::string_view name)> isRefused) { refused_.set(std::move(isRefused)); }
  // The tag in the names of the files that stand for unmapped devices ("" for none: "LPT1.PRN");
  // it applies from the next output on.
  void setDeviceFileTag(const std::string& tag);
  // The file name an unmapped device writes to: "LPT1.PRN", or "LPT1_<tag>.PRN".
  std::string deviceFileName(const std::string& device) const;
  // True when the target is a text file (overlaid lines) rather than a device.
  bool targetIsTextFile() const { return !device_; }
  // Sends any line and bytes still held and closes the target; the next output opens it again (a
  // text file then continues at its end). Throws rt::Error when the target reports a failure.
  // A device's plain file stays open for the next job while its name still leads to it unchanged
  // (printer::KeptTarget): the next job and ready test find it as a new open would.
  void close();
  // The printer-ready test: true when the target is open or could be opened for writing now. Held
  // bytes are sent first; false when they cannot be (they stay held).
  bool ready();

  // Why the last ready() found the target unusable when it is one of the files refuseFiles() names
  // ("LPT1 es SERIALES.DBF, un archivo de la agencia"); "" otherwise.
  const std::string& refusal() const { return refusal_; }

  // The bytes held at most before they are sent on their own.
  static constexpr size_t kHeldLimit = 4096;
  // Holds the output from now on until release() (one print job sent in one write).
  void hold() { holding_ = true; }
  // Sends the held bytes in one write and ends the holding. Throws rt::Error when they cannot be
  // sent; they then stay held, and the next send (a release tried again) sends them once.
  void release();
  // Forgets the bytes held and not sent (the user gave up on a failed send); the counters stay.
  void dropHeld() { held_.clear(); }

  // Output device selection: true sends positioned output of the program to the printer, false
  // to the screen. Only recorded here; whoever writes positioned output asks it.
  void selectPrinter(bool on) { printerSelected_ = on; }
  bool printerSelected() const { return printerSelected_; }

  // Positions the head at (row, col) and sends `text` there: a row below the head is reached by
  // CR LF per row; a row above it ejects a page first; a column left of the head on the same row
  // goes back over the row. Negative coordinates count as 0.
  void say(int row, int col, std::string_view text);
  // Sends raw bytes (printer codes, NUL included) at the head's position; they count as columns.
  void send(std::string_view bytes);
  // Form feed; the counters become 0.
  void eject();
  int row() const { return row_; }
  int col() const { return col_; }
  // Sets the counters without sending anything.
  void setPosition(int row, int col);

  // The device targets sent to `devices` from the next output on, in place of what the device map
  // names (text files stay files); its ready test is theirs. nullptr: the device map again.
  void useDevices(std::unique_ptr<printer::Devices> devices);
  printer::Devices* devices() const { return devicesUsed_.get(); }

 private:
  void open();
  void emit(const std::string& bytes);
  void sendNow(const std::string& bytes);  // the held bytes and then `bytes`, in one write
  std::string resolvePath() const;  // the text file's path; throws when the name cannot be used
  std::string filePath() const;     // the path a file port opens ("" for a spooler pipe)
  std::string ownFileText(const std::string& own) const;  // the refusal of the agency's file `own`
  // The data directory's file (by refused_) that `path` names there or that the file of status
  // `target` (nullptr: none) is; "" when it is none of them.
  std::string refusedFile(const std::string& path, const struct stat* target);
  // The device's plain file kept from the last job when its path still leads to it unchanged:
  // the descriptor, its path in `path` and its status in `st`; -1 when none is.
  int keptFile(std::string& path, struct stat& st);

  const fs::Names& names_;
  printer::DeviceMap devices_;
  std::unique_ptr<printer::Devices> devicesUsed_;  // in place of the device map, when set
  printer::RefusedFiles refused_;                  // the data directory's files never written
  printer::KeptTarget kept_;                       // a device's plain file, kept between jobs
  bool portOnKept_ = false;                        // port_ writes to kept_'s descriptor
  std::string refusal_;                            // why the last ready() refused the target
  std::string target_ = "LPT1";
  std::string deviceFileTag_;        // in the names of unmapped devices' files
  bool device_ = true;               // target is a device (else a text file)
  bool truncatePending_ = false;     // the text file has not been created yet
  std::unique_ptr<printer::Port> port_;
  printer::TextLine line_;           // text-file targets: the row being built
  int row_ = 0;
  int col_ = 0;
  bool printerSelected_ = false;
  bool holding_ = false;
  std::string held_;                 // bytes sent while holding, not yet written
};

}  // namespace rt
