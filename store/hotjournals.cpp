// Finishing the journals that stopped terminals left.
#include "store/hotjournals.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

#include "dictionary/catalogue.h"
#include "runtime/fs/fs.h"
#include "runtime/fs/openfile.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/journal.h"
#include "store/powercut.h"
#include "store/plancodec.h"
#include "store/planreplay.h"
#include "store/writeplan.h"

namespace store {

namespace {

bool writesOneOf(const JournalContents& c, const std::vector<std::string>& tables) {
  if (tables.empty()) return true;
  for (const std::string& t : tablesOf(c))
    if (std::find(tables.begin(), tables.end(), rt::upper(t)) != tables.end()) return true;
  return false;
}

std::vector<std::string> upper(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) out.push_back(rt::upper(n));
  return out;
}

// The path of the journal file `name` found in the data directory's listing.
std::string pathOf(const shell::Session& s, const std::string& name) { return s.t.names().dataDir() + "/" + name; }

// The files a journal made durable later names (every file of its tables, each with every index
// file of it, when it names none).
std::vector<std::string> filesOf(const JournalContents& c) {
  std::vector<std::string> out;
  std::istringstream named(subjectValue(c.subject, kFilesWritten));
  for (std::string f; named >> f;) out.push_back(f);
  if (!out.empty()) return out;
  for (const std::string& table : tablesOf(c)) {
    out.push_back(table + ".DBF");
    for (const dictionary::IndexEntry* e : dictionary::indexesOf(rt::upper(table))) out.push_back(e->indexFile());
  }
  return out;
}

// Forces `files` (beside the tables) to disk as they are now: what a step wrote in place, at
// whichever terminal of this machine, is in the machine's cache, whichever descriptor forces it.
// Every file is started towards the disk before the first sync, so that the syncs mostly wait for
// writes already under way. "" when done, else what failed, with the file.
std::string forceToDisk(shell::Session& s, const std::vector<std::string>& files) {
  std::vector<std::pair<std::string, rt::fs::OpenFile>> open;
  for (const std::string& name : files) {
    const std::optional<std::string> path = s.t.names().find(name);
    if (!path) {
      if (rt::upper(name).ends_with(".NTX")) continue;  // an index the table does not have (any more)
      return "no se hall\xa2 " + name;
    }
    rt::fs::OpenFile f;
    if (!f.open(*path, rt::fs::OpenFile::Mode::Read, s.t.names().files())) return "no se pudo llevar al disco " + name;
    f.startWriteback();
    open.emplace_back(name, std::move(f));
  }
  // An index file's sync is told to the file system, whose views of index files ask whether their
  // file was synced since they last wrote it (FileSystem::syncedSince); a table's is never asked.
  for (auto& [name, f] : open)
    if ((rt::upper(name).ends_with(".NTX") ? f.sync() : f.syncUnasked()) != 0)
      return "no se pudo llevar al disco " + name;
  return "";
}

bool writtenInPlace(JournalState state) {
  return state == JournalState::Written || state == JournalState::WrittenEnded;
}

// Which journals a pass finishes.
enum class Pass {
  All,          // hot pending ones, and those written in place (made durable)
  LeaveWritten, // hot pending ones; those written in place only told (Finish::Written)
  WrittenOnly,  // only those written in place
};

// `headFd`: a descriptor of the journal to read its head through (the kept listing's), or -1.
// `path`: the journal's file, or "" for the file its name leads to. `ownJournal`: the terminal's
// own journal, whose file it keeps open between its steps (Journal::keepOpen; with `headFd` -1).
Finish finishIf(shell::Session& s, const std::string& name, std::string path, int headFd,
                const std::vector<std::string>& tables, bool afterCut, Stuck* stuck = nullptr,
                const HeldBack* heldBack = nullptr, Pass pass = Pass::All, bool ownJournal = false) {
  // Whether a journal in `state` is left to the caller, or is none of this pass's.
  auto notThisPass = [&](JournalState state) {
    return writtenInPlace(state) ? pass == Pass::LeaveWritten : state != JournalState::Pending || pass == Pass::WrittenOnly;
  };
  auto leftOrNothing = [&](const JournalContents& c) {
    return writtenInPlace(c.head.state) && writesOneOf(c, tables) ? Finish::Written : Finish::Nothing;
  };
  // Made only for a journal to take over: most steps look at several journals with nothing to do.
  std::optional<Journal> journal;
  if (headFd < 0) {
    journal.emplace(s.t.names(), name);
    if (ownJournal) journal->keepOpen();
  }
  // Without the listing's descriptor, the open its takeover would lock serves the looks before it.
  const bool own = journal && journal->open();
  if (own) {
    path = journal->path();
  } else if (path.empty()) {
    const std::optional<std::string> found = s.t.names().find(name);
    if (!found) return Finish::Nothing;
    path = *found;
  }
  auto whole = [&] { return own ? journal->contents() : readJournal(path); };
  if (const JournalState state =
          (headFd >= 0 ? readJournalHead(headFd) : own ? journal->head() : readJournalHead(path)).state;
      notThisPass(state))
    return writtenInPlace(state) ? leftOrNothing(whole()) : Finish::Nothing;
  const bool ending = heldBack && *heldBack && (*heldBack)(name, whole().subject);
  if (!journal) journal.emplace(s.t.names(), name);
  switch (journal->takeOver(ending)) {
    case Journal::Takeover::Gone: return Finish::Nothing;
    case Journal::Takeover::Live: return Finish::Live;
    case Journal::Takeover::Held: break;
  }
  // Read at its name again under the locks: a journal erased meanwhile is no longer there to finish
  // (the descriptor held read while it is still the file at the name).
  const JournalContents c = own ? journal->contentsAtName() : readJournal(path);
  if (notThisPass(c.head.state)) return leftOrNothing(c);  // finished meanwhile, or written since
  const bool written = writtenInPlace(c.head.state);
  auto failed = [&](const std::string& met) {
    if (stuck) *stuck = {name, stepOfJournal(name, c.subject), c.head.owner, met};
    return Finish::Failed;
  };
  if (!c.sound) {
    // Written in place, so it was whole once: the file was damaged since.
    if (written) return failed("diario ilegible");
    // Never synced whole, so no table was written after it.
    journal->mark(JournalState::Void, false);
    return Finish::Voided;
  }
  if (!writesOneOf(c, tables)) return Finish::Nothing;
  const bool sameBoot = !c.head.boot.empty() && c.head.boot == s.t.names().files().bootIdentity();
  if (written && sameBoot) {
    // Every record is in the machine's cache: the tables forced to disk, then the journal's state,
    // synced, before any later step on them can be made durable.
    if (const std::string met = forceToDisk(s, filesOf(c)); !met.empty()) return failed(met);
    const bool ended = c.head.state == JournalState::WrittenEnded;
    return journal->mark(ended ? JournalState::Cleared : JournalState::Complete, true) ? Finish::Finished
                                                                                       : failed("no se pudo marcar el diario");
  }
  if (afterCut && !c.head.boot.empty() && c.head.boot != s.t.names().files().bootIdentity()) rebuildIndexesOf(s, tablesOf(c));
  try {
    replayPlan(s, c);
  } catch (const rt::Error& e) {
    return failed(e.subject().empty() ? e.description()
                                      : e.description() + " " + std::filesystem::path(e.subject()).filename().string());
  }
  // A step written in place whose terminal owed nothing more is done with once on disk.
  const JournalState done = c.head.state == JournalState::WrittenEnded ? JournalState::Cleared : JournalState::Finished;
  return journal->mark(done, true) ? Finish::Finished : failed("no se pudo marcar el diario");
}

// Every journal of `tables` finished as `pass` says; the first that could not be, and whether one
// written in place was left (Pass::LeaveWritten).
// `namesSeen` as finishHotJournalsOn() gives it.
std::optional<Stuck> finishEach(shell::Session& s, const std::vector<std::string>& tables, bool afterCut,
                                const HeldBack& heldBack, Pass pass, bool* writtenLeft = nullptr,
                                rt::fs::DirStamp* namesSeen = nullptr) {
  std::optional<Stuck> first;
  const std::vector<std::string> wanted = upper(tables);
  rt::fs::KeptListing& kept = s.t.names().keptListing();
  const std::vector<std::string> names = journalFiles(s);
  if (namesSeen) *namesSeen = kept.stamp();
  for (const std::string& name : names) {
    Stuck stuck;
    // Listed just now: the journal at the name is the one the kept listing keeps open, if it does.
    const Finish f = finishIf(s, name, pathOf(s, name), kept.keptFile(name), wanted, afterCut, &stuck, &heldBack, pass);
    if (f == Finish::Failed && !first) first = stuck;
    if (f == Finish::Written && writtenLeft) *writtenLeft = true;
    if (namesSeen && (f == Finish::Finished || f == Finish::Voided || f == Finish::Failed)) namesSeen->id = 0;
  }
  return first;
}

}  // namespace

std::vector<std::string> journalFiles(shell::Session& s) {
  // Every step lists them, most often with nothing changed in the directory since the last.
  rt::fs::Names& names = s.t.names();
  return names.keptListing().list(names, {"*.JRN", "*.PAG", "*.PRE", "*.ELI", "*.TOT", "*.CIE", "*.CAM"});
}

std::string totalsJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".TOT"; }

std::string changeJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".CAM"; }

Finish finishJournal(shell::Session& s, const std::string& name, bool afterCut) {
  return finishIf(s, name, "", -1, {}, afterCut);
}

std::optional<Stuck> finishHotJournalsOn(shell::Session& s, const std::vector<std::string>& tables, bool afterCut,
                                         const HeldBack& heldBack, rt::fs::DirStamp* namesSeen) {
  return finishEach(s, tables, afterCut, heldBack, Pass::All, nullptr, namesSeen);
}

std::optional<Stuck> finishHotJournalsLeavingWritten(shell::Session& s, const std::vector<std::string>& tables,
                                                     bool& writtenLeft, const HeldBack& heldBack,
                                                     rt::fs::DirStamp* namesSeen) {
  writtenLeft = false;
  return finishEach(s, tables, false, heldBack, Pass::LeaveWritten, &writtenLeft, namesSeen);
}

std::optional<Stuck> settleWrittenOn(shell::Session& s, const std::vector<std::string>& tables) {
  return finishEach(s, tables, false, {}, Pass::WrittenOnly);
}

Finish settleWritten(shell::Session& s, const std::string& name) {
  return finishIf(s, name, "", -1, {}, false, nullptr, nullptr, Pass::WrittenOnly, true);
}

std::optional<Salvaged> salvageJournal(shell::Session& s, const std::string& name) {
  const auto path = s.t.names().find(name);
  if (!path || readJournalHead(*path).state != JournalState::Pending) return std::nullopt;
  Journal journal(s.t.names(), name);
  if (journal.takeOver() != Journal::Takeover::Held) return std::nullopt;
  const JournalContents c = readJournal(*path);
  if (c.head.state != JournalState::Pending) return std::nullopt;
  if (!c.sound) {
    journal.mark(JournalState::Void, false);
    return Salvaged{};
  }
  try {
    Salvaged out = salvagePlan(s, c);
    if (!journal.mark(JournalState::Finished, true)) return std::nullopt;
    return out;
  } catch (const rt::Error&) {
    return std::nullopt;
  }
}

std::string stepOfJournal(const std::string& name, const std::vector<std::string>& subject) {
  const std::string upperName = rt::upper(name);
  const std::string ext = upperName.size() > 4 ? upperName.substr(upperName.size() - 4) : "";
  const std::string ticket = subjectValue(subject, "TICKET");
  const std::string ofTicket = ticket.empty() ? "" : " del ticket N\xa7 " + ticket;
  if (ext == ".PRE") return "el c\xa0lculo de premios " + subjectValue(subject, "SORTEO");
  if (ext == ".PAG") return "el pago" + ofTicket;
  if (ext == ".ELI") return "la eliminaci\xa2n" + ofTicket;
  if (ext == ".TOT") return "los totales del d\xa1" "a";
  if (ext == ".CIE") return "el cierre de la loter\xa1" "a " + subjectValue(subject, "LOTERIA");
  if (ext == ".CAM") return "el cambio de la tabla " + subjectValue(subject, "TABLA");
  if (!subjectValue(subject, "ARCHIVO").empty()) return "la recepci\xa2n de ventas" + ofTicket;
  return "la grabaci\xa2n" + ofTicket;
}

std::optional<CutStep> cutStep(shell::Session& s, const std::string& name, bool afterCut) {
  finishJournal(s, name, afterCut);
  const auto path = s.t.names().find(name);
  if (!path) return std::nullopt;
  JournalContents c = readJournal(*path);
  const JournalState state = c.head.state;
  if (state != JournalState::Complete && state != JournalState::Finished && state != JournalState::Void)
    return std::nullopt;
  return CutStep{state != JournalState::Void, std::move(c.subject)};
}

std::string pendingJournalOn(shell::Session& s, const std::vector<std::string>& tables) {
  const std::vector<std::string> wanted = upper(tables);
  for (const std::string& name : journalFiles(s)) {
    const std::string path = pathOf(s, name);
    // a step written in place is made durable (those three then hold the tables as they are)
    if (writtenInPlace(readJournalHead(path).state) &&
        finishIf(s, name, path, -1, wanted, false, nullptr, nullptr, Pass::WrittenOnly) == Finish::Failed)
      return name;
    if (readJournalHead(path).state != JournalState::Pending) continue;
    const JournalContents c = readJournal(path);
    if (c.head.state == JournalState::Pending && c.sound && writesOneOf(c, wanted)) return name;
  }
  return "";
}

}  // namespace store
