// The terminal id (the value of CAJA): how wide it is, which ids can name a terminal, and the
// files it names. The installer, the start-up check and the id fields of the tables use this rule.
#pragma once
#include <optional>
#include <string>

namespace dictionary {

// Width of every field that holds a terminal id (the `VENDEDOR`-like fields). Received transfer
// files write the sending agency's 3-character number into the same fields, so ids are 3 wide.
inline constexpr int kTerminalIdWidth = 3;

// True when `id` can name a terminal: 1 to kTerminalIdWidth letters or digits (ASCII).
bool validTerminalId(const std::string& id);

// The start-up check of CAJA: empty is allowed (the terminal without an id), else the id must be
// valid. Returns nullopt when it is usable, else the message (CP437) to show before refusing to
// start: it says what is wrong and why it matters (the id names the terminal's files and the work
// table that start-up empties).
std::optional<std::string> terminalIdProblem(const std::string& id);

// The file name of a terminal's ticket work table: "CAJA_" + id + ".DBF" for an id, "TEMPORAL.DBF"
// for the empty id (a terminal without an id). The id is taken as given; see validTerminalId().
std::string workTableFile(const std::string& terminalId);

}  // namespace dictionary
