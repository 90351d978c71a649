// Where the printer's bytes end up: a device node or file, a spooler command fed through a pipe,
// or whatever the devices handed to the printer open. A port is opened once, written in order and
// closed; it never reinterprets bytes.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "runtime/fs/filesystem.h"

namespace rt::printer {

class Port {
 public:
  virtual ~Port() = default;
  Port() = default;
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Sends every byte (NUL included); false when the target refused them (nothing is retried).
  virtual bool write(std::string_view bytes) = 0;
  // Ends the output; false when the target reports a failure (a spooler that exited with an error).
  // Writing after close is not allowed.
  virtual bool close() = 0;
};

// What stands behind the device names ("LPT1", "LPT2", "COM1", "COM2") in place of the device
// map's targets, handed to a printer by whoever makes it (a test reads what was printed from it).
class Devices {
 public:
  virtual ~Devices() = default;
  // The port that takes the bytes sent to `device`; nullptr when it cannot be opened.
  virtual std::unique_ptr<Port> open(const std::string& device) = 0;
  // The printer-ready test of `device`.
  virtual bool ready(const std::string& device) = 0;
};

// A port over `fd`, open for writing on a file or device node: bytes appended through `files`,
// which must outlive the port. `closes`: the port closes the descriptor at close(); otherwise the
// descriptor stays open at close(), its holder's.
std::unique_ptr<Port> descriptorPort(int fd, fs::FileSystem& files, bool closes);

// Starts `/bin/sh -c command` with its standard input fed by the port and its standard output and
// error sent to /dev/null (so a spooler's chatter never reaches the screen). nullptr when the
// command cannot be started. The command text comes from the machine's owner, never from data.
std::unique_ptr<Port> openPipePort(const std::string& command);

// True when `path` can be opened for writing now (an existing file or device), or, when it does not
// exist, its directory accepts new files. Creates nothing.
bool pathWritable(const std::string& path);

}  // namespace rt::printer
