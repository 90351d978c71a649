// The journal of a step that writes several records: a file beside the tables that holds, before
// any table is written, everything the step will write, so that whoever comes after a stop can
// finish it. One format serves every step (a ticket's store, a diskette's receipt, a cancellation,
// a payment, a prize computation); what the lines of a step say is its user's (store/writeplan.h).
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/fs/dirstamp.h"
#include "runtime/fs/fs.h"
#include "runtime/fs/keptfiles.h"
#include "runtime/fs/openfile.h"

namespace store {

// Where a journal stands: one byte of its head, in the file's first disk sector, rewritten in
// place (and synced where it must be), so that no later write of the file can undo it.
enum class JournalState : char {
  None = 0,         // no journal: the file is missing, empty, unreadable or of another kind
  Pending = 'P',    // the step may have written some of its records (or none, or all)
  Complete = 'C',   // every record written and on disk; what its terminal does after it is left
  Written = 'W',    // every record written in place (every terminal sees it), not yet all on disk;
                    // what its terminal does after it is left (it becomes Complete once on disk)
  WrittenEnded = 'D',  // the same, with nothing left for its terminal (it becomes Cleared once on
                       // disk)
  Finished = 'F',   // finished by a terminal other than its writer; its terminal not yet told
  Void = 'V',       // its plan never reached the disk whole (nothing of the step was written);
                    // its terminal not yet told
  Cleared = '0',    // nothing is left to do
};

struct JournalHead {
  JournalState state = JournalState::None;
  std::string owner;  // the terminal that wrote it: its ticket work table's name ("CAJA_1")
  std::string boot;   // the machine's boot identity when it was written ("" when unknown)
};

// A journal as read back.
struct JournalContents {
  std::string path;
  JournalHead head;
  bool sound = false;                // its lines are there whole, as written (their sum matches)
  std::vector<std::string> subject;  // what the step works on, as its user wrote it
  std::vector<std::string> lines;    // the step's lines (empty when not sound)
};

// The head of the journal file at `path` (state None when there is none).
JournalHead readJournalHead(const std::string& path);
// The head of the journal file open at `fd` for reading (state None when it holds none).
JournalHead readJournalHead(int fd);
// The whole journal file at `path`.
JournalContents readJournal(const std::string& path);
// The text after "KEY " of the subject line that starts with it ("" when none).
std::string subjectValue(const std::vector<std::string>& subject, const std::string& key);

class Journal {
 public:
  // The journal file `name` beside the tables of `names` (created by begin()).
  Journal(const rt::fs::Names& names, const std::string& name);
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  ~Journal() { close(); }

  // The terminal's own journal: its file kept open once this object lets it go
  // (rt::fs::KeptFiles), for the terminal's next Journal of the same name, and the one kept
  // used here when there is one, found at its name first. `seen`, when given: the stamp of a look
  // at the directory made before the file is wanted (rt::fs::KeptListing::stamp()); a file found
  // at its name after a look under the same stamp is still at it, and its name is not looked at.
  void keepOpen(const rt::fs::DirStamp* seen = nullptr) {
    keep_ = true;
    seen_ = seen;
  }

  // Where the name leads (before the file is first opened, the name as given in the data
  // directory: the open finds out whether that is where it leads, Names::pathFor).
  const std::string& path() const { return path_; }
  // Opens the file (reading and writing, no lock taken) for a look at it before takeOver(), which
  // then locks this same open; false when there is no file to open.
  bool open();
  // The head as the file holds it now, read through the descriptor this object holds (as
  // readJournalHead() reads it at the path: state None when the file is not open here).
  JournalHead head();
  // The whole journal as the file holds it now, read through the same descriptor (as readJournal()
  // reads it at the path: state None when the file is not open here).
  JournalContents contents();
  // The same, read through the file kept for this journal (keepOpen()) while it is still the file
  // at the journal's name, else read at the name (as readJournal() reads it).
  JournalContents contentsAtName();

  // A step's journal written over the start of the file, made when missing: the head (Pending,
  // `owner`, the machine's boot identity, a number of this journal alone), the `subject` lines
  // and `lines` (each without a line end, none starting "S " or "E ") with their sum, in one
  // write, its disk space set aside first, then synced. From the first write until close() the
  // object holds the writer's lock: another terminal finishes the journal only once it is free.
  // 0, or the error (ENOSPC: the disk lacks the space; EBUSY: the file holds a step written in
  // place whose tables are not yet on disk, left as it is); nothing is pending then (the head
  // cleared, or the file erased, on disk). `beforeSync`, when given, is called once the journal is
  // written, right before its sync, with the journal's descriptor.
  int begin(const std::string& owner, const std::vector<std::string>& subject, std::string lines,
            size_t lineCount, const std::function<void(int)>& beforeSync = {});
  // The journal's state rewritten, forced to disk when `sync`; false when the write or the sync
  // failed. The journal must be this object's (begin() or takeOver()).
  bool mark(JournalState state, bool sync);
  // Ends the journal: its head cleared, or the file erased when that write fails; then closed.
  // Opens the file first when this object does not hold it. Not synced by default (whatever a
  // power cut leaves of it, the state before it told that nothing was left to do); with `sync`
  // the cleared head forced to disk, or the file's erasure when that fails. False when the
  // journal could be neither cleared nor erased (and, with `sync`, neither of them forced to disk).
  bool clear(bool sync = false);
  // Lets go of the file and its locks.
  void close();

  // Another terminal's journal (or the one a stop left at this one), taken for finishing.
  enum class Takeover {
    Gone,  // no file
    Live,  // its writer is running and holds it (or, not waiting for its finisher, another terminal
           // is finishing it): not to be touched
    Held,  // this object holds it until close(): read it again and finish it
  };
  // Waits until no other terminal is finishing the journal (only tries, without
  // `waitForFinisher`), then tries its writer's lock; with `waitForWriter` waits for it (for a
  // writer that is known to be ending: a step whose lock the caller now holds, which its process
  // let go of first as it died). The locks are taken on the open this object holds (open()), or
  // on one made now.
  Takeover takeOver(bool waitForWriter = false, bool waitForFinisher = true);

 private:
  // Opens the file at the journal's name, for reading and writing (`create`: made when missing, as
  // OpenFile::Mode::Create makes it); `st` what the open file's status tells, or, for a kept file
  // found at its name (no status asked), st_size the least its size can be and st_blocks -1.
  bool openAtName(bool create, struct stat& st);
  // The file kept for this journal, lent and found at its name; false when there is none.
  bool lendKept();
  // The file as this object holds it: the kept one lent, or its own open.
  rt::fs::OpenFile& file() { return kept_ ? kept_->file : own_; }
  // The stamp id of the last look at the directory when it covers the journal's path (else 0).
  uint64_t lastLook() const;
  // The kept file given back (its locks let go first), or this object's own kept in its place;
  // either closed when that fails.
  void letGo();
  // Forgets the file without keeping it: the kept one closed and forgotten.
  void drop();

  const rt::fs::Names& names_;
  std::string name_;
  std::string path_;
  bool resolved_ = false;  // path_ is where the name leads (Names::pathFor), looked up
  rt::fs::OpenFile own_;
  // The terminal's own journal, its file kept between its steps (keepOpen())
  bool keep_ = false;
  const rt::fs::DirStamp* seen_ = nullptr;
  rt::fs::KeptFiles::Kept* kept_ = nullptr;  // the kept file lent to this object
  uint64_t ownFoundUnder_ = 0;  // own_: the stamp id of the last look made before it was opened
  uint64_t sizeAtLeast_ = 0;    // the least the file's size is, as opened and written here
  bool writeLocked_ = false;    // the locks this object took
  bool finishLocked_ = false;
};

// Clears the journal `name` beside the tables of `names` (Journal::clear).
void clearJournal(const rt::fs::Names& names, const std::string& name);
// Ends the journal `name` whose step's terminal has done what follows it (a ticket printed): one
// written in place whose tables are not yet on disk (Written) marked WrittenEnded (not synced), to be
// cleared once they are; any other cleared (Journal::clear). Under its finisher's lock, so that
// a terminal making it durable meanwhile is waited for; without `wait`, false (nothing done) while
// another terminal holds that lock, for the caller to end it later. True once it is ended.
bool endKeptJournal(const rt::fs::Names& names, const std::string& name, bool wait = true);

}  // namespace store
