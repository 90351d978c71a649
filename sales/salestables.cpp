// Opening the sales tables and closing the lotteries whose time has come.
#include "sales/salestables.h"

#include <cerrno>
#include <initializer_list>
#include <utility>

#include "config/limittables.h"
#include "dictionary/keys.h"
#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/ntx/format.h"
#include "runtime/value/text.h"
#include "sales/limitcheck.h"
#include "shell/errorwindow.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/waitred.h"
#include "store/lotteryclosing.h"
#include "store/powercut.h"

namespace sales {

namespace {

bool openIn(shell::Session& s, int area, const std::string& table,
            std::initializer_list<std::string> indexes) {
  s.t.areas().select(area);
  return shell::useIndexed(s, table, indexes);
}

// The closing pass over area 1 in code order: an ILISTAS record for every lottery that has none
// for today and whose closing time has been reached, each as the step of the issued lists
// (store/lotteryclosing.h: its gates, a second look that would find it had another terminal
// written it meanwhile, its journal), so that no lottery is closed twice and none while a ticket
// of it is being stored. 0, or the error of a write that found no room (ENOSPC: the disk is
// full), the lotteries after it left for the next opening; a journal on ILISTAS that cannot be
// finished is told and leaves them too.
int closeLotteriesPastClosing(shell::Session& s, SalesState& st) {
  if (!st.issuedLists) return 0;
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& lot = areas.area(area::LOTERIAS);
  rt::WorkArea& il = areas.area(area::ILISTAS);
  const rt::Date today = s.t.clock().today();
  for (lot.goTop(); !lot.eof(); lot.skip()) {
    const std::string code = lot.field("LOTERIA").asText();
    const std::string closing = lot.field("HORA_CIERR").asText();
    const rt::Value key = rt::Value::text(dictionary::issuedListKey(today, code));
    if (il.seek(key)) continue;
    if (currentTimeKey(s.t.clock()) < rt::expr::IHORA(closing)) continue;
    const store::Closing c = store::closeForDay(s, il, {today, code, "3", "CIERRE LOT"});
    if (c.stuck) {
      store::tellStuck(s, *c.stuck);
      return 0;
    }
    // A gate or an append that cannot be had is left for the next pass, as one that fails silently.
    if (c.failure == ENOSPC) return c.failure;
  }
  return 0;
}

// The disk lacks the room to open the sales: said until a key.
void tellDiskFull(shell::Session& s) {
  shell::showErrorUntilKey(s, "Disco lleno: no hay espacio para", "abrir las ventas.");
}

// SERIALES (area 3) at its last serial in SERIAL order: st.serial is the serial after it (1 for an
// empty table).
void takeNextSerial(shell::Session& s, SalesState& st) {
  rt::WorkArea& serials = s.t.areas().area(area::SERIALES);
  serials.goBottom();
  st.serial = serials.field("SERIAL").asNumber() + 1;
}

// ILISTAS and NGANADOR, the two sales tables that need not exist yet, opened in their areas when
// they exist and are not open (st.issuedLists set then). False when an open was given up.
bool openMadeSince(shell::Session& s, SalesState& st) {
  rt::WorkAreas& areas = s.t.areas();
  if (!st.issuedLists && rt::fs::exists(s.t.names(), "ILISTAS.DBF")) {
    if (!openIn(s, area::ILISTAS, "ILISTAS", {"ILISTAS"})) return false;
    st.issuedLists = true;
  }
  if (!areas.area(area::NGANADOR).isOpen() && rt::fs::exists(s.t.names(), "NGANADOR.DBF") &&
      !openIn(s, area::NGANADOR, "NGANADOR", {"NGANADOR"}))
    return false;
  return true;
}

// Whether every sales table is open in its area as openSalesTables left it (ILISTAS only when it was
// there then; the work table exclusive with its index).
bool salesTablesOpen(rt::WorkAreas& areas, const SalesState& st) {
  static const std::pair<int, const char*> kShared[] = {
      {area::LOTERIAS, "LOTERIAS"}, {area::TIPOLOTE, "TIPOLOTE"}, {area::SERIALES, "SERIALES"},
      {area::DETASERI, "DETASERI"}, {area::TODO_POR, "TODO_POR"}, {area::BS_NUMER, "BS_NUMER"},
      {area::NUM_JUGA, "NUM_JUGA"}, {area::DESC_NUM, "DESC_NUM"}, {area::BLOQUEO, "BLOQUEO"},
      {area::ILISTAS, "ILISTAS"},   {area::GRUPOS, "GRUPOS"},     {area::AGENCIA, "AGENCIA"}};
  for (const auto& [n, alias] : kShared) {
    if (n == area::ILISTAS && !st.issuedLists) continue;
    const rt::WorkArea& a = areas.area(n);
    if (!a.isOpen() || a.exclusive() || a.alias() != alias) return false;
  }
  const rt::WorkArea& work = areas.area(area::TEMPORAL);
  return work.isOpen() && work.exclusive() && work.orderCount() == 1;
}

// The closing pass with area 1 selected before and after it; false (said) on a full disk.
bool closeDueLotteries(shell::Session& s, SalesState& st) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(area::LOTERIAS);
  const int failure = closeLotteriesPastClosing(s, st);
  areas.select(area::LOTERIAS);
  if (failure == ENOSPC) {
    tellDiskFull(s);
    return false;
  }
  return true;
}

}  // namespace

std::string currentTimeKey(const rt::Clock& clock) {
  return rt::expr::IHORA(shell::closingConventionTime(clock));
}

bool markClosedLotteries(shell::Session& s) {
  if (!s.t.use("LOTERIAS", rt::OpenMode::Shared)) return false;
  rt::WorkArea& lot = s.t.areas().current();
  for (lot.goTop(); !lot.eof(); lot.skip()) {
    shell::lockRecordWaiting(s);
    const bool closed = shell::hasClosed(lot.field("HORA_CIERR").asText(), s.t.clock());
    lot.setField("CERRADA", rt::Value::text(closed ? "S" : "N"));
  }
  // Moving on writes each changed record; one sync covers them all.
  lot.commit();
  lot.close();
  return true;
}

bool openSalesTables(shell::Session& s, SalesState& st) {
  s.t.screen().setCursorShape(rt::CursorShape::Block);
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  if (!openIn(s, area::LOTERIAS, "LOTERIAS", {"LOTERIAS"})) return false;
  if (!openIn(s, area::TIPOLOTE, "TIPOLOTE", {"TIPOLOTE"})) return false;
  if (!openIn(s, area::SERIALES, "SERIALES", {"SERIALES", "FECHA"})) return false;
  takeNextSerial(s, st);

  if (!openIn(s, area::DETASERI, "DETASERI", {"DETASERI", "DETAVEND"})) return false;
  areas.select(area::TODO_POR);
  if (!config::openModeLimits(s)) return false;
  areas.select(area::BS_NUMER);
  if (!config::openNumberLimits(s)) return false;
  if (!openIn(s, area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"})) return false;
  // The indexes a limit is sought in are read whole once here, and refused ("damaged index") with
  // keys out of order anywhere: a look-up checks only the pages it reads.
  for (int n : kLimitAreas) areas.area(n).checkOrdersWhole();
  if (!openIn(s, area::DESC_NUM, "DESC_NUM", {"DESC_NUM"})) return false;
  if (!openIn(s, area::BLOQUEO, "BLOQUEO", {})) return false;
  st.issuedLists = false;
  if (!openMadeSince(s, st)) return false;
  if (!openIn(s, area::GRUPOS, "GRUPOS", {"GRUPOS"})) return false;
  if (!openIn(s, area::AGENCIA, "AGENCIA", {})) return false;

  // Opens that name no mode are exclusive from here on.
  areas.setDefaultMode(rt::OpenMode::Exclusive);
  // The work table's index is made anew below, a file written whole: on a full disk the sales are
  // not opened, and nothing is written.
  if (s.t.names().files().roomForNewFile(s.t.names().dataDir(), 2 * rt::ntx::kPageSize) == ENOSPC) {
    tellDiskFull(s);
    return false;
  }
  areas.select(area::TEMPORAL);
  areas.current().close();  // its own descriptor below must not give up this open's locks
  store::fitWorkTable(s);
  if (!s.t.use(s.g.arch_tem, rt::OpenMode::Exclusive)) return false;
  rt::WorkArea& work = areas.current();
  work.zap();
  work.clearOrders();
  auto order = rt::indexorder::NtxOrder::create(work, s.t.names(), s.g.arch_tem, "LOTERIA+TIPO+NUMERO",
                                                rt::expr::Functions::standard());
  order->setScratch();
  work.addOrder(std::move(order));
  work.setOrder(1);
  return closeDueLotteries(s, st);
}

bool readyForNextTicket(shell::Session& s, SalesState& st) {
  rt::WorkAreas& areas = s.t.areas();
  if (!salesTablesOpen(areas, st)) return openSalesTables(s, st);
  s.t.screen().setCursorShape(rt::CursorShape::Block);
  if (!openMadeSince(s, st)) return false;
  // Each table as an open leaves it: no lock held, its first index in control, at its top. The
  // serials go to their last one below, and the closing pass takes the lotteries from their top
  // itself (when it runs): neither is read at its top first.
  for (int n = area::LOTERIAS; n <= area::NGANADOR; ++n) {
    rt::WorkArea& a = areas.area(n);
    if (!a.isOpen() || n == area::TEMPORAL) continue;
    a.unlock();
    a.setOrder(a.orderCount() > 0 ? 1 : 0);
    if (n == area::SERIALES || (n == area::LOTERIAS && st.issuedLists)) continue;
    a.goTop();
  }
  takeNextSerial(s, st);
  areas.setDefaultMode(rt::OpenMode::Exclusive);
  // The store emptied the work table once the ticket was whole; its index follows every change.
  rt::WorkArea& work = areas.area(area::TEMPORAL);
  work.setOrder(1);
  if (work.recCount() > 0) work.zap();
  return closeDueLotteries(s, st);
}

bool issuedToday(shell::Session& s, const SalesState& st, const std::string& lottery) {
  if (!st.issuedLists) return false;
  rt::WorkArea& il = s.t.areas().area(area::ILISTAS);
  if (!il.isOpen()) return false;
  return il.seek(rt::Value::text(dictionary::issuedListKey(s.t.clock().today(), lottery)));
}

}  // namespace sales
