// The stopped-terminal tests' day and its terminals: a data directory where tickets were sold,
// cancelled, drawn, paid and drawn again (records marked deleted included), with a diskette's
// transfer file beside it; the terminals' steps each run as the program runs them; what terminal 2
// does between a stop and the restart (sells, pays, compacts) with what must stay of it; what must
// hold whatever the steps (sold amounts equal their lines, prizes their totals, no journal
// pending); every index of the saved tables read by Perl's XBase::Index.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/compact.h"
#include "dictionary/keys.h"
#include "dictionary/terminalid.h"
#include "exchange/transferfile.h"
#include "fixture.h"
#include "lists/dailylistscreen.h"
#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "prizes/recovery.h"
#include "exchange/receive.h"
#include "reports/daytotals.h"
#include "reports/terminaldaytotals.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "sales/ticketsave.h"
#include "settings/tablebrowser.h"
#include "store/journal.h"
#include "store/hotjournals.h"
#include "store/storerecovery.h"
#include "store/ticketstore.h"
#include "tests/sales/storecheck.h"
#include "tests/support/records.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "tests/support/captureddevices.h"

using namespace rt::literals;

namespace stoppedtest {

namespace fs = std::filesystem;

inline constexpr const char* kTransferFile = "A:\\AT001CAR.DBF";
inline constexpr const char* kLocalCopy = "RECI0001.DBF";

// The tickets of the day, sold at terminal 3 before the test: 1 AUR 123 1.00; 2 AUR 789 1.00; 3 AUR
// 456 2.00; 4 AUR 123 0.50 and 555 1.00; 5 AUR 12* 0.10; 6 BRA 777 1.00; 7 to 9 below. Ticket 2
// was cancelled. AUR
// was drawn with 123, 300 and 047 (tickets 1, 4 and 5 won 500.00, 250.00 and 50.00), ticket 1 was
// paid and the draw run again with the same numbers: the tables hold deleted records, which a
// compaction takes away, moving the records after them. CAR, never drawn, is the lottery that
// terminals 1 and 2 sell during the test, as no lottery sells once its draw is entered; the
// diskette's file, of agency 001, holds CAR 456 1.00 and CAR 999 0.50.
// DOM and EME are the other terminal's own: 7 DOM 321 1.00 and 8 DOM 654 1.00, DOM drawn with 321
// (ticket 7 won 500.00); 9 EME 111 1.00, EME never drawn.
enum Ticket { kPaid = 1, kCancelled = 2, kUncancelled = 3, kUnpaid = 4, kRun = 5, kUndrawn = 6, kDomFirst = 7,
              kDomAgain = 8, kEme = 9 };

// A data directory and the diskette beside it.
struct Dirs {
  std::string data, drive;
};

// --- the terminals, each a session on the data directory ---

// A session of terminal `id` (its work table CAJA_<id>), the manager's, agency 002, drive A on the
// diskette.
inline std::unique_ptr<qbtest::Window> terminal(const Dirs& d, int id) {
  rt::testing::HarnessOptions o;
  o.dataDir = d.data;
  auto w = std::make_unique<qbtest::Window>(
      o, qbtest::WindowSetup{.edgesLeave = true, .nven = std::to_string(id), .user = "GERENTE", .allIndexes = false});
  w->s.g.arch_tem = "CAJA_" + std::to_string(id);
  w->s.g.no_agencia = "002";
  w->s.g.init_mar = 2;
  w->s.g.init_sal = 1;
  w->s.t.printer().setTarget("LPT1");
  qbtest::captureDevices(w->s.t.printer(), true);
  w->s.t.names().mapDrive('A', d.drive);
  return w;
}

// F2 (or F8) at terminal `id` for `bets`; the serial it stored, 0 when it did not store. With
// `durable`, the ticket's tables then made durable as the sales screen does before its next key.
inline double sell(const Dirs& d, int id, const std::vector<shell::Bet>& bets, bool print, bool durable = false) {
  auto t = salestest::terminalOn(d.data, id);
  if (!t) return 0;
  t->s.g.arch_tem = "CAJA_" + std::to_string(id);
  t->st.ticket = bets;
  const bool stored = print ? sales::storeAndPrintTicket(t->s, t->st) == sales::TicketOutcome::Stored
                            : sales::storeTicketUnprinted(t->s, t->st);
  if (stored && durable) store::settleWritten(t->s, store::ticketJournal(t->s));
  t->s.t.areas().closeAll();
  return stored ? t->st.serial : 0;
}

inline bool pay(const Dirs& d, int id, double ser) {
  auto t = terminal(d, id);
  if (!prizes::pay::openTables(t->s)) return false;
  const prizes::pay::Marked m = prizes::pay::markTicketPaid(t->s, ser);
  if (m.records > 0) prizes::pay::receiptDone(t->s);
  t->s.t.areas().closeAll();
  return m.failure == 0 && !m.busy;
}

inline bool cancel(const Dirs& d, int id, double ser) {
  auto t = terminal(d, id);
  if (!prizes::cancel::openTables(t->s)) return false;
  const prizes::cancel::Outcome o = prizes::cancel::cancelTicket(t->s, ser).outcome;
  t->s.t.areas().closeAll();
  return o == prizes::cancel::Outcome::Done;
}

// The results screen at terminal `id`: the draw of `lottery` entered with `first`, 300 and 047,
// its re-run message passed when `rerun`, then the screen left.
inline bool draw(const Dirs& d, int id, const std::string& lottery, const std::string& first, bool rerun = false) {
  rt::testing::HarnessOptions o;
  o.dataDir = d.data;
  prizetest::Day m(o);
  m.s.g.arch_tem = "CAJA_" + std::to_string(id);
  m.s.g.nven = std::to_string(id);
  m.enter(lottery, first, "300", "047");
  if (rerun) m.harness().press(rt::key::Enter);
  m.harness().press({rt::key::Enter, rt::key::Esc});
  m.run();
  return true;
}

// Terminal `id`'s start-up recovery: its interrupted steps finished (or found finished) and told,
// an owed payment receipt printed.
inline void startUp(const Dirs& d, int id) {
  auto t = terminal(d, id);
  t->h.press(rt::key::Enter);  // " Sí " to a receipt offered again
  store::recoverInterruptedStore(t->s);
  exchange::recoverReceiptAtStartup(t->s);
  try {
    prizes::recoverInterruptedWrites(t->s);
  } catch (const rt::term::KeysExhausted&) {
  }
  t->s.t.areas().closeAll();
}

// The diskette's file received at terminal `id`.
inline bool receive(const Dirs& d, int id) {
  auto t = terminal(d, id);
  const rt::fs::Names& names = t->s.t.names();
  if (!rt::fs::exists(names, kLocalCopy) && !rt::fs::copy(names, kTransferFile, kLocalCopy)) return false;
  rt::WorkArea file(names);
  const exchange::TransferContents c = exchange::readTransfer(file, names, kLocalCopy);
  file.close();
  if (c.status != exchange::ReadStatus::Ok || !exchange::openReceivingTables(t->s)) return false;
  double serial = 0;
  std::string refusal;
  const exchange::StoreOutcome out =
      exchange::storeReceived(t->s, kTransferFile, kLocalCopy, c, "10:00:00AM", serial, refusal);
  t->s.t.areas().closeAll();
  return out == exchange::StoreOutcome::Stored;
}

// Terminal `id` as a seller (the user type the login leaves for one: blank).
inline std::unique_ptr<qbtest::Window> seller(const Dirs& d, int id) {
  rt::testing::HarnessOptions o;
  o.dataDir = d.data;
  auto w = std::make_unique<qbtest::Window>(
      o, qbtest::WindowSetup{.edgesLeave = true, .nven = std::to_string(id), .user = "", .allIndexes = false});
  w->s.g.arch_tem = "CAJA_" + std::to_string(id);
  w->s.g.init_l01 = "";
  w->s.g.init_l02 = "";
  w->s.t.printer().setTarget("LPT1");
  qbtest::captureDevices(w->s.t.printer(), true);
  w->s.t.names().mapDrive('A', d.drive);
  return w;
}

// `lottery`'s daily list printed at terminal `id` by a seller: its issued-list record written.
inline bool printList(const Dirs& d, int id, const std::string& lottery = "EME") {
  auto t = seller(d, id);
  t->h.type(lottery);
  t->h.press({rt::key::Enter, rt::key::Enter, rt::key::Enter});
  t->h.type("I");
  try {
    lists::showDailyList(t->s);
  } catch (const rt::term::KeysExhausted&) {
    return false;
  }
  t->s.t.areas().closeAll();
  return true;
}

// The day totals of today at terminal `id`, as the manager's "Totales del día" runs them.
inline bool dayTotals(const Dirs& d, int id) {
  auto t = terminal(d, id);
  if (!reports::openDayTotalTables(t->s)) return false;
  const reports::DayTotals day = reports::computeDayTotals(t->s, t->s.t.clock().today(), "");
  store::settleWritten(t->s, store::totalsJournal(t->s));  // as the screen does with the figures shown
  t->s.t.areas().closeAll();
  return !day.refused;
}

// A terminal's day totals of every lottery at terminal `id`, as its screen runs them (printed).
inline bool terminalTotals(const Dirs& d, int id) {
  auto t = terminal(d, id);
  t->s.g.init_pto = "LPT1";
  t->h.press(rt::key::Enter);  // every lottery
  try {
    reports::printTerminalDayTotals(t->s);
  } catch (const rt::term::KeysExhausted&) {
    return false;
  }
  t->s.t.areas().closeAll();
  return true;
}

// The manager at terminal `id` changes, in the table browser, the terminal of ticket 2's
// cancellation record (TICKELIM's first record, by terminal 3) to 9: a key of the index TICKELIM.
inline bool browserChange(const Dirs& d, int id) {
  auto t = terminal(d, id);
  t->h.type("TICKELIM");
  t->h.press({rt::key::Enter, rt::key::Enter, rt::key::End, rt::key::Enter});
  t->h.type("9");
  t->h.press({rt::key::Enter, rt::key::Esc});
  try {
    settings::browseTable(t->s);
  } catch (const rt::term::KeysExhausted&) {
    return false;
  }
  t->s.t.areas().closeAll();
  return true;
}

// `step` run in a process of its own, held at its first write to its journal (the file whose name
// ends with `journal`) until the test tells it to go on: it tells 'h' there, then 'd' when the step
// was done or 'r' when it was not.
inline qbtest::Child heldAtJournal(const std::string& journal, std::function<bool()> step) {
  return qbtest::Child([journal, step = std::move(step)](const qbtest::Child::Link& line) {
    bool told = false;
    qbtest::disk().watch = [&](const qbtest::FileChange& c) {
      if (told || !qbtest::endsWith(c, journal) || c.kind != qbtest::ChangeKind::Write) return;
      told = true;
      line.tell('h');
      line.heard();  // until the test lets it go
    };
    const bool done = step();
    qbtest::disk().watch = nullptr;
    line.tell(done ? 'd' : 'r');
    return 0;
  });
}

// --- what the tables hold ---

using Rows = std::vector<std::map<std::string, rt::Value>>;

// The live records of `table`, fields by name.
inline Rows live(const std::string& dir, const std::string& table) { return qbtest::tableRecords(rt::fs::Names(dir), table, false); }

inline std::string text(const std::map<std::string, rt::Value>& r, const char* f) { return rt::trim(r.at(f).asText()); }
inline int64_t cents(const std::map<std::string, rt::Value>& r, const char* f) { return rt::toCents(r.at(f).asNumber()); }
inline double number(const std::map<std::string, rt::Value>& r, const char* f) { return r.at(f).asNumber(); }

// The lines of each seller, as "serial lottery number amount" texts.
inline std::multiset<std::string> linesOf(const std::string& dir, const std::string& seller) {
  std::multiset<std::string> out;
  for (const auto& r : live(dir, "DETASERI"))
    if (text(r, "VENDEDOR") == seller)
      out.insert(rt::expr::NTOS(number(r, "SERIAL"), 0) + " " + text(r, "LOTERIA") + " " + text(r, "NUMERO") + " " +
                 std::to_string(cents(r, "BOLIVARES")));
  return out;
}

// The prizes of ticket `ser`: "paid by <terminal>" or "unpaid", one a record.
inline std::multiset<std::string> prizesOf(const std::string& dir, double ser) {
  std::multiset<std::string> out;
  for (const auto& r : live(dir, "GANADORE"))
    if (number(r, "SERIAL") == ser) out.insert(r.at("PAGADO").asLogical() ? "paid by " + text(r, "PAGADO_POR") : "unpaid");
  return out;
}

// The draw's winning numbers, by place.
inline std::string numbersOf(const std::string& dir, const std::string& lottery) {
  std::map<int, int> byPlace;
  for (const auto& r : live(dir, "NGANADOR"))
    if (text(r, "LOTERIA") == lottery) byPlace[static_cast<int>(number(r, "LUGAR"))] = static_cast<int>(number(r, "NUMERO"));
  std::string out;
  for (const auto& [place, n] : byPlace) out += std::to_string(n) + " ";
  return out;
}

// Whether the file `path` is a step's journal, by its extension.
inline bool isJournal(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".JRN" || ext == ".PAG" || ext == ".PRE" || ext == ".ELI" || ext == ".TOT" || ext == ".CIE" || ext == ".CAM";
}

// What must hold whatever the steps: every day's sold amount is what its live lines cover, no
// serial twice, the prizes of each draw equal its day totals and its terminal totals, a draw is
// entered with its three numbers or not at all, no live record blank, no journal pending.
inline std::string invariants(const std::string& dir) {
  std::string problems;
  std::map<std::string, int64_t> covered, sold;
  for (const auto& r : live(dir, "DETASERI")) {
    const std::string n = text(r, "NUMERO");
    for (int k = 0; k < (n.find('*') == std::string::npos ? 1 : 10); ++k) {
      std::string v = n;
      if (v.find('*') != std::string::npos) v[v.find('*')] = static_cast<char>('0' + k);
      covered[text(r, "LOTERIA") + text(r, "TIPO") + std::to_string(std::stoi(v))] += cents(r, "BOLIVARES");
    }
  }
  for (const auto& r : live(dir, "NUM_JUGA")) {
    if (text(r, "LOTERIA").empty()) problems += "a blank sold-amount record; ";
    const int64_t c = cents(r, "BOLIVARES");
    if (c) sold[text(r, "LOTERIA") + text(r, "TIPO") + std::to_string(static_cast<int>(number(r, "NUMERO")))] += c;
  }
  if (sold != covered) problems += "sold amounts differ from their lines; ";
  std::set<double> serials;
  for (const auto& r : live(dir, "SERIALES"))
    if (!serials.insert(number(r, "SERIAL")).second) problems += "serial " + rt::expr::NTOS(number(r, "SERIAL"), 0) + " twice; ";
  for (const char* lottery : {"AUR", "BRA", "DOM", "EME"}) {
    int64_t prizes = 0, day = 0, terminals = 0;
    for (const auto& r : live(dir, "GANADORE")) {
      if (text(r, "LOTERIA").empty()) problems += "a blank prize record; ";
      if (text(r, "LOTERIA") == lottery) prizes += cents(r, "MONTO_PAGA");
    }
    for (const auto& r : live(dir, "TOTALES"))
      if (text(r, "LOTERIA") == lottery) day += cents(r, "PREMIOS");
    for (const auto& r : live(dir, "TOTALCAJ"))
      if (text(r, "LOTERIA") == lottery) terminals += cents(r, "PREMIOS");
    if (prizes != day || prizes != terminals)
      problems += std::string(lottery) + " prizes " + std::to_string(prizes) + ", day totals " + std::to_string(day) +
                  ", terminal totals " + std::to_string(terminals) + "; ";
    const std::string numbers = numbersOf(dir, lottery);
    if (!numbers.empty() && std::count(numbers.begin(), numbers.end(), ' ') != 3)
      problems += std::string(lottery) + " drawn with " + numbers + "; ";
    if (numbers.empty() && prizes) problems += std::string(lottery) + " has prizes and no numbers; ";
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    if (isJournal(e.path()) && store::readJournalHead(e.path().string()).state == store::JournalState::Pending)
      problems += e.path().filename().string() + " pending; ";
  }
  return problems;
}

// What the journals of `dir` tell after a terminal's start-up: its own journal `own` ("CAJA_1.JRN")
// cleared (or never begun), and no journal of a step whose tables were written unreadable, which
// no kill can leave (every finisher would refuse it as "diario ilegible").
inline std::string journalProblems(const std::string& dir, const std::string& own) {
  std::string problems;
  const store::JournalState mine = store::readJournalHead(dir + "/" + own).state;
  if (mine != store::JournalState::None && mine != store::JournalState::Cleared)
    problems += own + " left " + std::string(1, static_cast<char>(mine)) + " at the start-up; ";
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!isJournal(e.path())) continue;
    const store::JournalContents c = store::readJournal(e.path().string());
    const store::JournalState state = c.head.state;
    if (!c.sound && (state == store::JournalState::Written || state == store::JournalState::WrittenEnded ||
                     state == store::JournalState::Complete || state == store::JournalState::Finished))
      problems += e.path().filename().string() + " unreadable; ";
  }
  return problems;
}

// What terminal 2 does between the stop and the restart, in a process of its own, and whether it
// stays done ("" when it does). `serialFile` keeps the serial of the ticket it printed.
struct Between {
  const char* name;
  std::function<bool(const Dirs&, const std::string& serialFile)> act;
  std::function<std::string(const std::string& dir, const std::string& serialFile)> stays;
};

inline const Between kSells{"sells CAR 456 3.00",
                            [](const Dirs& d, const std::string& serialFile) {
                              const double ser = sell(d, 2, {{"CAR", "3", "456", 3.00_bs, " "}, {"CAR", "3", "123", 0.10_bs, " "}}, true);
                              std::ofstream(serialFile) << rt::expr::NTOS(ser, 0);
                              return ser > 0;
                            },
                            [](const std::string& dir, const std::string& serialFile) -> std::string {
                              std::ifstream in(serialFile);
                              const std::string ser((std::istreambuf_iterator<char>(in)), {});
                              const std::multiset<std::string> want{ser + " CAR 123 10", ser + " CAR 456 300"};
                              return linesOf(dir, "2") == want ? "" : "terminal 2's printed ticket " + ser + " lost its lines";
                            }};
inline const Between kPays{"pays ticket 5", [](const Dirs& d, const std::string&) { return pay(d, 2, kRun); },
                           [](const std::string& dir, const std::string&) -> std::string {
                             for (const std::string& p : prizesOf(dir, kRun))
                               if (p != "paid by 2") return "ticket 5's prize " + p;
                             return "";
                           }};
inline const Between kCompacts{"compacts",
                               [](const Dirs& d, const std::string&) {
                                 auto t = terminal(d, 2);
                                 datafiles::compactTables(t->s);
                                 // Compacted: no record marked deleted is left.
                                 const rt::fs::Names names(d.data);
                                 rt::WorkArea lines(names);
                                 if (!lines.open("DETASERI", rt::OpenMode::Shared)) return false;
                                 for (uint32_t r = 1; r <= lines.recCount(); ++r) {
                                   lines.goTo(r);
                                   if (lines.deleted()) return false;
                                 }
                                 return true;
                               },
                               [](const std::string&, const std::string&) -> std::string { return ""; }};
inline const Between kNothing{"nothing", [](const Dirs&, const std::string&) { return true; },
                              [](const std::string&, const std::string&) -> std::string { return ""; }};

// The grosses of terminal `seller` in TOTALCAJ today, by lottery, with what its live lines sold.
inline std::string terminalGrossProblems(const std::string& dir, const std::string& seller) {
  std::map<std::string, int64_t> lines, stored;
  for (const auto& r : live(dir, "DETASERI"))
    if (text(r, "VENDEDOR") == seller) lines[text(r, "LOTERIA")] += cents(r, "BOLIVARES") * (text(r, "NUMERO").find('*') == std::string::npos ? 1 : 10);
  for (const auto& r : live(dir, "TOTALCAJ"))
    if (text(r, "VENDEDOR") == seller && cents(r, "VENTA_BRUT") != 0) stored[text(r, "LOTERIA")] = cents(r, "VENTA_BRUT");
  return lines == stored ? "" : "terminal " + seller + "'s day totals differ from its lines; ";
}

// Terminal 2 sells CAR 888 and cancels that ticket.
inline const Between kCancels{"cancels a ticket",
                              [](const Dirs& d, const std::string& serialFile) {
                                const double ser = sell(d, 2, {{"CAR", "3", "888", 1.00_bs, " "}}, false);
                                std::ofstream(serialFile) << rt::expr::NTOS(ser, 0);
                                return ser > 0 && cancel(d, 2, ser);
                              },
                              [](const std::string& dir, const std::string&) -> std::string {
                                return linesOf(dir, "2").empty() ? "" : "terminal 2's cancelled ticket has lines";
                              }};
// Terminal 2 computes EME (ticket 9 wins).
inline const Between kComputes{"computes EME", [](const Dirs& d, const std::string&) { return draw(d, 2, "EME", "111"); },
                               [](const std::string& dir, const std::string&) -> std::string {
                                 if (numbersOf(dir, "EME") != "111 300 47 ") return "EME drawn with " + numbersOf(dir, "EME");
                                 return prizesOf(dir, kEme) == std::multiset<std::string>{"unpaid"} ? "" : "ticket 9 lost its prize";
                               }};
// Terminal 2 runs DOM again with 654 (ticket 8 wins instead of ticket 7).
inline const Between kReruns{"re-runs DOM",
                             [](const Dirs& d, const std::string&) { return draw(d, 2, "DOM", "654", true); },
                             [](const std::string& dir, const std::string&) -> std::string {
                               if (numbersOf(dir, "DOM") != "654 300 47 ") return "DOM drawn with " + numbersOf(dir, "DOM");
                               if (!prizesOf(dir, kDomFirst).empty()) return "ticket 7 kept its prize";
                               return prizesOf(dir, kDomAgain) == std::multiset<std::string>{"unpaid"} ? "" : "ticket 8 has no prize";
                             }};
// Terminal 2 receives the diskette (stored once, whoever receives it).
inline const Between kReceives{"receives the diskette",
                               [](const Dirs& d, const std::string&) {
                                 return receive(d, 2) || fs::exists(d.data + "/DISCOREC.TXT");
                               },
                               [](const std::string& dir, const std::string&) -> std::string {
                                 return linesOf(dir, "001").size() == 2 ? "" : "the diskette is not stored once";
                               }};
inline const Between kRunsDayTotals{"runs the day totals",
                                    [](const Dirs& d, const std::string&) { return dayTotals(d, 2); },
                                    [](const std::string&, const std::string&) -> std::string { return ""; }};
inline const Between kRunsTerminalTotals{"sells and runs its terminal's totals",
                                         [](const Dirs& d, const std::string&) {
                                           return sell(d, 2, {{"CAR", "3", "333", 0.50_bs, " "}}, false) > 0 &&
                                                  terminalTotals(d, 2);
                                         },
                                         [](const std::string& dir, const std::string&) -> std::string {
                                           return terminalGrossProblems(dir, "2");
                                         }};

// Whether `lottery`'s list of the day is issued: how many live issued-list records it has.
inline size_t issuedLists(const std::string& dir, const std::string& lottery) {
  size_t n = 0;
  for (const auto& r : live(dir, "ILISTAS")) n += text(r, "LOTERIA") == lottery;
  return n;
}
// Terminal 2 prints EME's daily list (issued once, whoever issues it).
inline const Between kIssuesList{"prints EME's list", [](const Dirs& d, const std::string&) { return printList(d, 2); },
                                 [](const std::string& dir, const std::string&) -> std::string {
                                   return issuedLists(dir, "EME") == 1 ? "" : "EME's list is not issued once";
                                 }};

// The terminal of ticket 2's cancellation records, one a record.
inline std::multiset<std::string> cancellersOf2(const std::string& dir) {
  std::multiset<std::string> out;
  for (const auto& r : live(dir, "TICKELIM"))
    if (number(r, "SERIAL") == static_cast<double>(kCancelled)) out.insert(text(r, "VENDEDOR"));
  return out;
}
// What is wrong with the index TICKELIM as ticket 2's cancellation records are concerned: each is
// found under the key of what it holds, and none under the key of the other terminal it may hold
// (3 before the browser's change, 9 after it).
inline std::string cancellationKeyProblems(const std::string& dir) {
  const rt::fs::Names names(dir);
  rt::WorkArea a(names);
  if (!a.open("TICKELIM", rt::OpenMode::Shared)) return "TICKELIM does not open; ";
  std::string problems;
  try {
    a.addOrder(rt::indexorder::NtxOrder::open(a, names, "TICKELIM", rt::expr::Functions::standard()));
    for (const auto& r : live(dir, "TICKELIM")) {
      if (number(r, "SERIAL") != static_cast<double>(kCancelled)) continue;
      const rt::Date day = r.at("FECHA_ELIM").asDate();
      const std::string holds = text(r, "VENDEDOR");
      if (!a.seek(rt::Value::text(dictionary::cancelledDayKey(day, rt::padRight(holds, dictionary::kTerminalIdWidth), kCancelled))) ||
          a.field("SERIAL").asNumber() != static_cast<double>(kCancelled))
        problems += "ticket 2's cancellation not found under terminal " + holds + "; ";
      const std::string other = holds == "9" ? "3" : "9";
      if (a.seek(rt::Value::text(dictionary::cancelledDayKey(day, rt::padRight(other, dictionary::kTerminalIdWidth), kCancelled))))
        problems += "ticket 2's cancellation found under terminal " + other + "; ";
    }
  } catch (const rt::Error& e) {
    problems += std::string("TICKELIM's index: ") + e.what() + "; ";
  }
  return problems;
}

// Terminal 2's manager changes ticket 2's cancellation in the table browser.
inline const Between kBrowses{"changes a cancellation in the table browser",
                              [](const Dirs& d, const std::string&) { return browserChange(d, 2); },
                              [](const std::string& dir, const std::string&) -> std::string {
                                if (cancellersOf2(dir) != std::multiset<std::string>{"9"})
                                  return "ticket 2's cancellation lost the browser's change";
                                return cancellationKeyProblems(dir);
                              }};

// --- the day ---

// The day as the test begins, made once per process and copied for every round.
inline const Dirs& madeDay() {
  static qbtest::TempDir* scratch = new qbtest::TempDir;
  static const Dirs made = [] {
    const Dirs d{scratch->path() + "/data", scratch->path() + "/drive"};
    fs::create_directories(d.drive);
    {
      prizetest::Day m;
      for (const char* lottery : {"AUR", "BRA", "CAR", "DOM", "EME"}) {
        m.add("LOTERIAS", {"LOTERIAS", "HORA"},
              {{"LOTERIA", prizetest::txt(lottery)}, {"NOMBRE", prizetest::txt(std::string("LOTERIA ") + lottery)},
               {"HORA_APERT", prizetest::txt("06:00A")}, {"HORA_CIERR", prizetest::txt("11:00P")},
               {"CERRADA", prizetest::txt("N")}});
        m.mode(lottery, "3");
        m.add("TODO_POR", {"TODO_POR"},
              {{"LOTERIA", prizetest::txt(lottery)}, {"TIPO", prizetest::txt("3")}, {"SIGNO", prizetest::txt(" ")},
               {"BOLIVARES2", prizetest::num(999)}, {"BOLIVARES1", prizetest::num(0)}});
      }
      m.s.t.areas().closeAll();
      fs::copy(m.harness().dataDir(), d.data, fs::copy_options::recursive);
    }
    const std::vector<std::vector<shell::Bet>> tickets{
        {{"AUR", "3", "123", 1.00_bs, " "}},
        {{"AUR", "3", "789", 1.00_bs, " "}},
        {{"AUR", "3", "456", 2.00_bs, " "}},
        {{"AUR", "3", "123", 0.50_bs, " "}, {"AUR", "3", "555", 1.00_bs, " "}},
        {{"AUR", "3", "12*", 0.10_bs, " "}},
        {{"BRA", "3", "777", 1.00_bs, " "}},
        {{"DOM", "3", "321", 1.00_bs, " "}},
        {{"DOM", "3", "654", 1.00_bs, " "}},
        {{"EME", "3", "111", 1.00_bs, " "}}};
    for (const auto& bets : tickets) EXPECT_GT(sell(d, 3, bets, false), 0);
    EXPECT_TRUE(cancel(d, 3, kCancelled));
    draw(d, 3, "AUR", "123");
    EXPECT_TRUE(pay(d, 3, kPaid));
    draw(d, 3, "AUR", "123", true);
    draw(d, 3, "DOM", "321");
    auto t = terminal(d, 3);
    rt::WorkArea templ(t->s.t.names());
    EXPECT_TRUE(templ.open("ENGLOBE.AT", rt::OpenMode::Shared));
    rt::WorkArea out(t->s.t.names());
    exchange::TransferWriter w(out, t->s.t.names());
    EXPECT_TRUE(w.begin(templ));
    const rt::Date today = t->s.t.clock().today();
    EXPECT_TRUE(w.add({today, 1, "CAR", 3, 456, rt::Money::ofCents(100)}));
    EXPECT_TRUE(w.add({today, 1, "CAR", 3, 999, rt::Money::ofCents(50)}));
    EXPECT_TRUE(w.finish({today, 1, "CAR", 0, 2, rt::Money::ofCents(150)}, kTransferFile));
    return d;
  }();
  return made;
}

// A fresh copy of the day (or of `made`) under `scratch`.
inline Dirs copyOfDay(const std::string& scratch, const Dirs& made = madeDay()) {
  const Dirs d{scratch + "/data", scratch + "/drive"};
  fs::copy(made.data, d.data, fs::copy_options::recursive);
  fs::copy(made.drive, d.drive, fs::copy_options::recursive);
  return d;
}

// Every index of every snapshot read by Perl's XBase::Index against its table.
inline void expectIndexesAgree(const std::string& scratch, const std::string& snapshots) {
  if (!qbtest::haveProgram("/usr/bin/perl")) GTEST_SKIP() << "/usr/bin/perl missing: the index reader did not run";
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch, qbtest::kIndexCheck, snapshots);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

// The tables and indexes of `dir` copied into `snapshot` (made), for the index reader.
inline void saveSnapshot(const std::string& dir, const std::string& snapshot) {
  fs::create_directories(snapshot);
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".DBF" || ext == ".NTX") fs::copy_file(e.path(), snapshot + "/" + e.path().filename().string());
  }
}

}  // namespace stoppedtest
