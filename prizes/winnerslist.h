// The winners list of a prize computation: the "Tickets ganadores" window with its counters and
// scrolling detail rows, and the 40-column printed list (header, one line per
// winning pass, footer) when the list flag is "S".
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "prizes/draw.h"
#include "shell/ticketprinter.h"

namespace shell {
struct Session;
}

namespace prizes {

// One winning pass as the list shows it (its texts held by the caller during winningPass()).
struct WinningPass {
  double serial = 0;
  std::string_view tested;   // 3 characters ("12 " for a terminal)
  int64_t stakeCents = 0;
  int64_t lastPrizeCents = 0;
  std::string_view seller;   // VENDEDOR as stored
  std::string_view time;     // hh:mm followed by "A" or "P"
};

class WinnersList {
 public:
  WinnersList(shell::Session& s, const Draw& draw);
  ~WinnersList();

  // Draws the window (cursor hidden) and, with the list flag, prints the header.
  void open();
  // A prize of place k (1..3) recorded by the computation.
  void addPrize(int place, int64_t cents) { placeCents_[static_cast<size_t>(place - 1)] += cents; }
  // The number of winning passes to come, told before the first: the rows of those that would
  // scroll out of the window long before the end are not drawn (the window ends as if they were).
  void expect(size_t winningPasses) { expected_ = winningPasses; }
  // A winning pass, in the list's order: its screen row and printed line.
  void winningPass(const WinningPass& won);
  // The counters as the scan leaves them: the tickets read and the stakes of the lottery's lines
  // (the ticket counter shown when a ticket was read, the stakes and the prize total when any line
  // was).
  void counted(long tickets, int64_t stakesCents, bool anyLine);
  // With the list flag, prints the footer; then shows what was drawn.
  void close();

  int64_t totalCents() const { return placeCents_[0] + placeCents_[1] + placeCents_[2]; }
  long tickets() const { return tickets_; }

 private:
  void showCounters();
  void showRow(const WinningPass& w);
  void printRow(const WinningPass& w);

  shell::Session& s_;
  const Draw& draw_;
  std::unique_ptr<shell::ticket::Output> out_;
  std::array<int64_t, 3> placeCents_{};
  int64_t stakesCents_ = 0;
  long tickets_ = 0;
  int bottom_ = 24;  // the screen's last row
  int detail_ = 15;  // the next detail row
  int margin_ = 2;
  size_t expected_ = 0;  // winning passes to come
  size_t met_ = 0;       // winning passes met
};

}  // namespace prizes
