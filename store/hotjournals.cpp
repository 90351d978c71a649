// Finishing the journals that stopped terminals left.
#include "store/hotjournals.h"

#include <algorithm>
#include <filesystem>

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
                const std::vector<std::string>& tables, bool afterCut, Stuck* stuck = nullptr,
                const HeldBack* heldBack = nullptr) {
  if (readJournalHead(path).state != JournalState::Pending) return Finish::Nothing;
  const bool ending = heldBack && *heldBack && (*heldBack)(name, readJournal(path).subject);
  Journal journal(s.t.names(), name);
  switch (journal.takeOver(ending)) {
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
  if (afterCut && !c.head.boot.empty() && c.head.boot != s.t.names().files().bootIdentity()) rebuildIndexesOf(s, tablesOf(c));
  auto failed = [&](const std::string& met) {
    if (stuck) *stuck = {name, stepOfJournal(name, c.subject), c.head.owner, met};
    return Finish::Failed;
  };
  try {
    replayPlan(s, c);
  } catch (const rt::Error& e) {
    return failed(e.subject().empty() ? e.description()
                                      : e.description() + " " + std::filesystem::path(e.subject()).filename().string());
  }
  return journal.mark(JournalState::Finished, true) ? Finish::Finished : failed("no se pudo marcar el diario");
}

}  // namespace

std::vector<std::string> journalFiles(shell::Session& s) {
  return rt::fs::list(s.t.names(), {"*.JRN", "*.PAG", "*.PRE", "*.ELI", "*.TOT", "*.CIE", "*.CAM"});
}

std::string totalsJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".TOT"; }

std::string changeJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".CAM"; }

Finish finishJournal(shell::Session& s, const std::string& name, bool afterCut) {
  const auto path = s.t.names().find(name);
  return path ? finishIf(s, name, *path, {}, afterCut) : Finish::Nothing;
}

std::optional<Stuck> finishHotJournalsOn(shell::Session& s, const std::vector<std::string>& tables, bool afterCut,
                                         const HeldBack& heldBack) {
  std::optional<Stuck> first;
  const std::vector<std::string> wanted = upper(tables);
  for (const std::string& name : journalFiles(s)) {
    Stuck stuck;
    if (finishIf(s, name, pathOf(s, name), wanted, afterCut, &stuck, &heldBack) == Finish::Failed && !first)
      first = stuck;
  }
  return first;
}

bool finishHotJournals(shell::Session& s, const std::vector<std::string>& tables, bool afterCut) {
  return !finishHotJournalsOn(s, tables, afterCut);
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
    if (readJournalHead(path).state != JournalState::Pending) continue;
    const JournalContents c = readJournal(path);
    if (c.head.state == JournalState::Pending && c.sound && writesOneOf(c, wanted)) return name;
  }
  return "";
}

}  // namespace store
