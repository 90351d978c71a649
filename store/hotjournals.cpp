// Finishing the journals that stopped terminals left.
#include "store/hotjournals.h"

#include <algorithm>

#include "runtime/fs/bootid.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/journal.h"
#include "store/powercut.h"
#include "store/plancodec.h"
#include "store/planreplay.h"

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

Finish finishIf(shell::Session& s, const std::string& name, const std::string& path,
                const std::vector<std::string>& tables, bool afterCut) {
  if (readJournalHead(path).state != JournalState::Pending) return Finish::Nothing;
  Journal journal(s.t.names(), name);
  switch (journal.takeOver()) {
    case Journal::Takeover::Gone: return Finish::Nothing;
    case Journal::Takeover::Live: return Finish::Live;
    case Journal::Takeover::Held: break;
  }
  const JournalContents c = readJournal(path);
  if (c.head.state != JournalState::Pending) return Finish::Nothing;  // finished meanwhile
  if (!c.sound) {
    // Never synced whole, so no table was written after it.
    journal.mark(JournalState::Void, false);
    return Finish::Voided;
  }
  if (!writesOneOf(c, tables)) return Finish::Nothing;
  if (afterCut && !c.head.boot.empty() && c.head.boot != rt::fs::bootIdentity()) rebuildIndexesOf(s, tablesOf(c));
  try {
    replayPlan(s, c);
  } catch (const rt::Error&) {
    return Finish::Failed;
  }
  return journal.mark(JournalState::Finished, true) ? Finish::Finished : Finish::Failed;
}

}  // namespace

std::vector<std::string> journalFiles(shell::Session& s) {
  return rt::fs::list(s.t.names(), {"*.JRN", "*.PAG", "*.PRE", "*.ELI"});
}

Finish finishJournal(shell::Session& s, const std::string& name, bool afterCut) {
  const auto path = s.t.names().find(name);
  return path ? finishIf(s, name, *path, {}, afterCut) : Finish::Nothing;
}

bool finishHotJournals(shell::Session& s, const std::vector<std::string>& tables, bool afterCut) {
  bool all = true;
  const std::vector<std::string> wanted = upper(tables);
  for (const std::string& name : journalFiles(s))
    if (finishIf(s, name, pathOf(s, name), wanted, afterCut) == Finish::Failed) all = false;
  return all;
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
    if (readJournalHead(path).state != JournalState::Pending) continue;
    const JournalContents c = readJournal(path);
    if (c.head.state == JournalState::Pending && c.sound && writesOneOf(c, wanted)) return name;
  }
  return "";
}

}  // namespace store
