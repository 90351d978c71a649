// The store journal of a terminal: while a ticket is being stored, a small file beside the
// terminal's ticket work table names the ticket's serial and, step by step, what each write found
// before it changed anything, so that a terminal stopped in the middle can finish the ticket.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {
struct Session;
}

namespace sales {

// One step of a ticket's store as the journal keeps it, written before the step's write.
struct JournalStep {
  char kind = 0;      // 'R' ticket record, 'L' line, 'T' counters, 'S' sold amount, 'A' new sold record
  int64_t value = 0;  // R, L, A: the table's record count before the append; T: ACUM_JUEGO before
                      // (-1: no counters record); S: BOLIVARES before, in cents
};

struct JournalContents {
  bool present = false;   // the file exists
  bool sound = false;     // its first line could be read
  double serial = 0;
  std::string date;       // dd/mm/yyyy of the store
  std::string hora;       // HORA text of the store
  std::vector<std::string> subject;  // what the store works from, beside the tables (given to begin)
  std::vector<JournalStep> steps;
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
  // A new journal for ticket `serial`, naming the `subject` lines (file names without line ends)
  // in the same single write as its first line; false when the file cannot be written.
  bool begin(double serial, const std::string& date, const std::string& hora,
             const std::vector<std::string>& subject = {});
  // Goes on writing a journal that read() found (recovery).
  bool reopen();
  void step(const JournalStep& st);
  void markComplete();
  // Erases the file (the ticket is stored and its work table emptied).
  void remove();
  bool writable() const { return fd_ >= 0; }

 private:
  void line(const std::string& text);
  std::string path_;
  int fd_ = -1;
};

// Test hook: called after every single write of a ticket's store (journal lines, appends, record
// writes, commits). The kill tests end the process from it; empty in the program.
std::function<void()>& storeWriteHook();
inline void writePoint() {
  if (storeWriteHook()) storeWriteHook()();
}

}  // namespace sales
