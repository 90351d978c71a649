// The terminal id (the value of CAJA): how wide it is, which ids can name a terminal, and the
// files it names. The installer, the start-up check and the id fields of the tables use this rule.
#pragma once
#include <optional>
#include <string>

namespace dictionary {

// Width of every field that holds a terminal id (the `VENDEDOR`-like fields). Received transfer
// files write the sending agency's 3-character number into the same fields, so ids are 3 wide.
inline constexpr int kTerminalIdWidth = 3;

// True when `id` can name a terminal: 1 to kTerminalIdWidth letters or digits (ASCII), and none of
// the files it names is a file the agency keeps for something else (terminalIdClash).
bool validTerminalId(const std::string& id);

// Why the files of terminal `id` would meet a file the agency keeps for something else (PAS:
// LOTERIA.PAS, the cancellation password; MON: CAJA_MON.MEM, the terminal without an id); nullopt
// when they meet none. The files are those of dictionary/agencyfiles.h.
std::optional<std::string> terminalIdClash(const std::string& id);

// The start-up check of CAJA: empty is allowed (the terminal without an id), else the id must be
// valid (its form, then terminalIdClash). Returns nullopt when it is usable, else the message (CP437) to show before refusing to
// start: it says what is wrong and why it matters (the id names the terminal's files and the work
// table that start-up empties).
std::optional<std::string> terminalIdProblem(const std::string& id);

// The file name of a terminal's ticket work table: "CAJA_" + id + ".DBF" for an id, "TEMPORAL.DBF"
// for the empty id (a terminal without an id). The id is taken as given; see validTerminalId().
std::string workTableFile(const std::string& terminalId);

}  // namespace dictionary
