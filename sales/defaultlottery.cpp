// Choosing the default lottery of the sales screen and reading the agency's ticket texts.
#include "sales/defaultlottery.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/salestables.h"
#include "shell/indexedopen.h"
#include "shell/session.h"

namespace sales {

namespace {

// Work-area numbers shared by both passes; readAgencyTexts reuses area 1 for AGENCIA, which is why
// chooseDefaultLottery closes all areas between steps.
constexpr int kLotteries = 1;
constexpr int kGroups = 2;
constexpr int kIssued = 3;

// With `exists` false the seek is never made, so area 3 need not be open when the lists table is
// absent.
bool issuedFor(rt::WorkArea& issued, bool exists, rt::Date today, const std::string& code) {
  return exists && issued.seek(rt::Value::text(dictionary::issuedListKey(today, code)));
}

// First pass: the lottery groups in priority order.
void byGroups(shell::Session& s, SalesState& st, bool issuedLists) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(kLotteries);
  if (!shell::useIndexed(s, "LOTERIAS", {"LOTERIAS"})) return;
  rt::WorkArea& lot = areas.current();
  lot.goTop();
  // st.layOff comes from the first lottery in LOTERIAS index order, read before any group is
  // tried.
  st.layOff = lot.field("LIMITA_CUP").asLogical();
  const std::string now = currentTimeKey(s.t.clock());
  areas.select(kGroups);
  if (!shell::useIndexed(s, "GRUPOS", {"PRIORIDA"})) return;
  rt::WorkArea& groups = areas.current();
  rt::WorkArea& issued = areas.area(kIssued);
  if (issuedLists) {
    areas.select(kIssued);
    if (!shell::useIndexed(s, "ILISTAS", {"ILISTAS"})) return;
    lot.goTop();
    // With issued lists the first lottery is set here (three blanks when the table is empty), so
    // it stands if no group has a priority above 0.
    st.defaultLottery = lot.eof() ? "   " : lot.field("LOTERIA").asText();
  }
  const rt::Date today = s.t.clock().today();
  for (groups.goTop(); !groups.eof(); groups.skip()) {
    // Groups with priority 0 or below are never offered.
    if (groups.field("PRIORIDAD").asNumber() <= 0) continue;
    st.defaultLottery = dictionary::lotteryCode(groups.field("LOTERIA").asText());
    lot.seek(rt::Value::text(dictionary::lotteryKey(st.defaultLottery)));
    // Both sides are time keys compared as text; a lottery whose closing key is at or before now
    // is passed over.
    if (now >= rt::expr::IHORA(lot.field("HORA_CIERR").asText())) continue;
    // Without issued lists the first open group wins; with them, the first open one with no list
    // issued today.
    if (!issuedLists) return;
    if (!issuedFor(issued, true, today, st.defaultLottery)) return;
  }
}

// Second pass: the lotteries in closing-time order.
void byClosingTime(shell::Session& s, SalesState& st, bool issuedLists) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(kLotteries);
  if (!shell::useIndexed(s, "LOTERIAS", {"HORA"})) return;
  rt::WorkArea& lot = areas.current();
  rt::WorkArea& issued = areas.area(kIssued);
  if (issuedLists) {
    areas.select(kIssued);
    if (!shell::useIndexed(s, "ILISTAS", {"ILISTAS"})) return;
  }
  const std::string now = currentTimeKey(s.t.clock());
  const rt::Date today = s.t.clock().today();
  for (lot.goTop(); !lot.eof(); lot.skip()) {
    st.defaultLottery = lot.field("LOTERIA").asText();
    // The first lottery in closing-time order that is still open and has no list issued today
    // wins; otherwise st.defaultLottery keeps the last lottery read.
    if (now < rt::expr::IHORA(lot.field("HORA_CIERR").asText()) &&
        !issuedFor(issued, issuedLists, today, st.defaultLottery))
      return;
  }
}

}  // namespace

void readAgencyTexts(shell::Session& s, SalesState& st) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(kLotteries);
  if (!s.t.use("AGENCIA", rt::OpenMode::Shared)) return;
  rt::WorkArea& a = areas.current();
  a.goTop();
  auto f = [&a](const char* name) { return a.field(name).asText(); };
  s.g.nom1 = f("NOMBRE1");
  s.g.nom2 = f("NOMBRE2");
  TicketTexts& t = st.texts;
  t.men1 = f("MENSAJE_A1");
  t.men2 = f("MENSAJE_A2");
  t.lin1 = f("MENSAJE_A3");
  t.lin2 = f("MENSAJE_A4");
  t.lin3 = f("MENSAJE_A5");
  t.men3 = f("MENSAJE_B1");
  t.men4 = f("MENSAJE_B2");
  t.lin4 = f("MENSAJE_B3");
  t.men5 = f("MENSAJE_B4");
  t.men6 = f("MENSAJE_B5");
  t.dir1 = f("DIRECCION1");
  t.dir2 = f("DIRECCION2");
}

void chooseDefaultLottery(shell::Session& s, SalesState& st) {
  // The check is made once and passed to both passes, so neither opens ILISTAS when its file is
  // absent.
  const bool issuedLists = rt::fs::exists(s.t.names(), "ILISTAS.DBF");
  rt::WorkAreas& areas = s.t.areas();
  // Three blanks mark "no default lottery" here, in keepDefaultOpen and in
  // resumeWithDefaultLottery.
  st.defaultLottery = "   ";
  byGroups(s, st, issuedLists);
  s.t.forms().setConfirm(true);
  areas.closeAll();
  readAgencyTexts(s, st);
  areas.closeAll();
  // The closing-time pass runs only when the group pass left the marker.
  if (st.defaultLottery == "   ") {
    byClosingTime(s, st, issuedLists);
    areas.closeAll();
  }
  // byClosingTime stores the raw LOTERIA text, so the result is put through lotteryCode here.
  st.defaultLottery = dictionary::lotteryCode(st.defaultLottery);
}

void keepDefaultOpen(shell::Session& s, SalesState& st) {
  if (rt::trim(st.defaultLottery).empty() || !closedNow(s, st, st.defaultLottery)) return;
  // The codes first: closedNow moves the lottery table.
  rt::WorkArea& lot = s.t.areas().area(area::LOTERIAS);
  std::vector<std::pair<std::string, std::string>> byClose;  // closing time key, code
  for (lot.goTop(); !lot.eof(); lot.skip())
    byClose.emplace_back(rt::expr::IHORA(lot.field("HORA_CIERR").asText()), dictionary::lotteryCode(lot.field("LOTERIA").asText()));
  // Sorting the pairs orders by closing key first, then by code, so two lotteries closing together
  // are tried in code order.
  std::sort(byClose.begin(), byClose.end());
  // When every lottery is closed the default stays blank.
  st.defaultLottery = "   ";
  for (const auto& [close, code] : byClose) {
    if (closedNow(s, st, code)) continue;
    st.defaultLottery = code;
    return;
  }
}

void resumeWithDefaultLottery(SalesState& st) {
  // With a blank default st.resume is left as it was.
  if (st.defaultLottery != "   ") st.resume = Resume::Default;
}

}  // namespace sales
