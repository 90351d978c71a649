// The store journal of a terminal: while a ticket is being stored, a small file beside the
// terminal's ticket work table names the ticket's serial, its bets and every step of its store
// with what each write finds before it changes anything, so that a terminal stopped in the middle
// (or a machine that lost power) can finish the ticket.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bettexts.h"

namespace shell {
struct Session;
}

namespace store {

// One step of a ticket's store as the journal keeps it, on disk before the step's write.
struct JournalStep {
  char kind = 0;      // 'R' ticket record, 'L' line, 'T' counters, 'S' sold amount, 'A' new sold record
  int64_t value = 0;  // R, L, A: the table's record count before the append; T: ACUM_JUEGO before
                      // (-1: no counters record); S: BOLIVARES before, in cents
};

struct JournalContents {
  bool present = false;   // the file holds the journal of a store that has not ended
  bool sound = false;     // its first line could be read
  double serial = 0;
  std::string date;       // dd/mm/yyyy of the store
  std::string hora;       // HORA text of the store
  bool planned = false;   // the journal holds the whole plan, on disk before the first table
                          // write (older journals note each step just before its write; a plan
                          // cut short was never synced: no table was written)
  std::string boot;       // the machine's boot identity at the store ("" when unknown or older)
  std::vector<std::string> subject;  // what the store works from, beside the tables (given to begin)
  bool hasBets = false;   // the journal holds the ticket's bets (older journals leave them to the
                          // ticket work table)
  std::vector<shell::Bet> bets;
  std::vector<JournalStep> steps;
  size_t done = 0;        // steps whose end the store marked (in plan order)
  bool resumed = false;   // a recovery has begun on this journal
  bool complete = false;  // every step written and committed
};

class StoreJournal {
 public:
  // The journal of the terminal whose ticket work table is `workTable` (arch_tem); any other name
  // beside the tables gives a journal of its own (NAME.JRN).
  StoreJournal(shell::Session& s, const std::string& workTable);
  ~StoreJournal();
  StoreJournal(const StoreJournal&) = delete;
  StoreJournal& operator=(const StoreJournal&) = delete;

  JournalContents read() const;
  // A new journal for ticket `serial`: its first line (with the machine's boot identity), the
  // `subject` lines (file names without line ends), the `bets` when given and every step of
  // `plan`, in one write, then forced to disk, with room set aside for every later line; false
  // when the file cannot be written or synced, or the disk lacks the room (failure()).
  bool begin(double serial, const std::string& date, const std::string& hora,
             const std::vector<std::string>& subject, const std::vector<shell::Bet>* bets,
             const std::vector<JournalStep>& plan);
  // Goes on writing a journal that read() found (recovery).
  bool reopen();
  void step(const JournalStep& st);
  // Marks the end of the store's next step (not synced).
  void stepDone();
  // Notes that a recovery begins: from now on the done marks no longer tell what was written.
  void beginRecovery();
  void markComplete();
  // Erases the file (a store that could not begin, a recovery's end).
  void remove();
  // Ends the journal of a store that ended (the ticket is whole or void, its work table emptied):
  // its head is cleared and the file stays, for the next store to write its journal after it;
  // read() then finds no journal. Erases the file when that write fails.
  void clear();
  bool writable() const { return fd_ >= 0; }
  // Why the last begin() failed: ENOSPC when the disk had no room for the journal.
  int failure() const { return failure_; }

 private:
  void line(const std::string& text);
  void mark(char letter);
  void mapRoom();
  void unmapRoom();
  std::string path_;
  int fd_ = -1;
  int failure_ = 0;
  uint64_t start_ = 0;  // where this store's journal begins in the file
  uint64_t end_ = 0;    // where its next line goes
  uint64_t roomEnd_ = 0;  // where the room it left for its marks ends
  char* map_ = nullptr;   // the pages of that room, mapped (null: marks are written)
  uint64_t mapAt_ = 0;
  size_t mapLen_ = 0;
};

// The journal of the last store the file at `path` holds.
JournalContents readJournalFile(const std::string& path);

// The head a cleared journal starts with, in place of "QBJ3".
inline constexpr char kClearedHead[] = "QBJ0";

// The whole of the file at `path`; nothing when it cannot be opened.
std::optional<std::string> readJournalBytes(const std::string& path);

// A journal's first write, to go at `start` in its file and to be followed by a line end, made
// such that the line after it never starts a disk sector (a space added to its last line when it
// would): the sector of its end then holds that line too, so that a power cut leaving the next
// sector as it was cannot make that line.
void keepNextLineInItsSector(std::string& text, uint64_t start);

// Writes a cleared journal's head `head` at `at` in the journal open on `fd` (not synced: a
// journal found complete holds nothing to do); false when the write fails.
bool writeClearedHead(int fd, uint64_t at, std::string_view head);

// Appends `text` and a line end to the journal open on `fd` in one write (a stop leaves the line
// whole or absent; a torn last line is ignored by its reader): at the end of the file, or at `*at`,
// moved past it; a write that fails closes `fd` (-1) and returns its error (ENOSPC for a short
// write), 0 otherwise.
int appendJournalLine(int& fd, const std::string& text, uint64_t* at = nullptr);

// Test hook: called after every single write of a ticket's store (the journal's plan and lines,
// appends, record writes, commits). The kill tests end the process from it; empty in the program.
std::function<void()>& storeWriteHook();
inline void writePoint() {
  if (storeWriteHook()) storeWriteHook()();
}

}  // namespace store
