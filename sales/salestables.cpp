// Opening the sales tables and closing the lotteries whose time has come.
#include "sales/salestables.h"

#include <cerrno>
#include <initializer_list>

#include "dictionary/keys.h"
#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/diskspace.h"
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
#include "store/powercut.h"

namespace sales {

namespace {

bool openIn(shell::Session& s, int area, const std::string& table,
            std::initializer_list<std::string> indexes) {
  s.t.areas().select(area);
  return shell::useIndexed(s, table, indexes);
}

// The closing pass over area 1 in code order: an ILISTAS record for every lottery that has none
// for today and whose closing time has been reached, each with its disk space set aside first.
// 0, or the error of a reservation that failed (ENOSPC: the disk is full), the lotteries after it
// left for the next opening.
int closeLotteriesPastClosing(shell::Session& s, SalesState& st) {
  if (!st.ilistas) return 0;
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& lot = areas.area(area::LOTERIAS);
  rt::WorkArea& il = areas.area(area::ILISTAS);
  const rt::Date today = s.t.clock().today();
  for (lot.goTop(); !lot.eof(); lot.skip()) {
    const std::string code = lot.field("LOTERIA").asText();
    const std::string closing = lot.field("HORA_CIERR").asText();
    if (il.seek(rt::Value::text(dictionary::issuedListKey(today, code)))) continue;
    if (currentTimeKey(s.t.clock()) < rt::expr::IHORA(closing)) continue;
    if (int err = il.reserveAppends(1)) return err;
    if (!il.append()) continue;  // an append that cannot take its lock fails silently
    il.setField("LOTERIA", rt::Value::text(code));
    il.setField("TIPO", rt::Value::text("3"));
    il.setField("FECHA", rt::Value::date(today));
    il.setField("HORA", rt::Value::text("CIERRE LOT"));
    areas.commitAll();
    il.unlock();
  }
  return 0;
}

// The disk lacks the room to open the sales: said until a key.
void tellDiskFull(shell::Session& s) {
  shell::showErrorWindow(s, "Disco lleno: no hay espacio para", 24, "abrir las ventas.", 32, 0);
}

}  // namespace

std::string currentTimeKey(const rt::Clock& clock) {
  const std::string hora = shell::HORA(clock);
  return rt::expr::IHORA(hora.substr(0, 5) + hora.substr(8, 1));
}

bool markClosedLotteries(shell::Session& s) {
  if (!s.t.use("LOTERIAS", rt::OpenMode::Shared)) return false;
  rt::WorkArea& lot = s.t.areas().current();
  for (lot.goTop(); !lot.eof(); lot.skip()) {
    shell::WAITRED(s);
    const bool closed = shell::HCIERRE(lot.field("HORA_CIERR").asText(), s.t.clock());
    lot.setField("CERRADA", rt::Value::text(closed ? "S" : "N"));
  }
  // Moving on writes each changed record; one sync covers them all.
  lot.commit();
  lot.close();
  return true;
}

bool OPEN_DBF(shell::Session& s, SalesState& st) {
  s.t.screen().setCursorShape(rt::CursorShape::Block);
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  if (!openIn(s, area::LOTERIAS, "LOTERIAS", {"LOTERIAS"})) return false;
  if (!openIn(s, area::TIPOLOTE, "TIPOLOTE", {"TIPOLOTE"})) return false;
  if (!openIn(s, area::SERIALES, "SERIALES", {"SERIALES", "FECHA"})) return false;
  rt::WorkArea& serials = areas.area(area::SERIALES);
  serials.goBottom();
  st.ser = serials.field("SERIAL").asNumber() + 1;

  if (!openIn(s, area::DETASERI, "DETASERI", {"DETASERI", "DETAVEND"})) return false;
  if (!openIn(s, area::TODO_POR, "TODO_POR", {"TODO_POR"})) return false;
  if (!openIn(s, area::BS_NUMER, "BS_NUMER", {"BS_NUME2", "BS_NUMER"})) return false;
  if (!openIn(s, area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"})) return false;
  if (!openIn(s, area::DESC_NUM, "DESC_NUM", {"DESC_NUM"})) return false;
  if (!openIn(s, area::BLOQUEO, "BLOQUEO", {})) return false;
  st.ilistas = rt::fs::exists(s.t.names(), "ILISTAS.DBF");
  if (st.ilistas && !openIn(s, area::ILISTAS, "ILISTAS", {"ILISTAS"})) return false;
  if (!openIn(s, area::GRUPOS, "GRUPOS", {"GRUPOS"})) return false;
  if (!openIn(s, area::AGENCIA, "AGENCIA", {})) return false;

  // Opens that name no mode are exclusive from here on.
  areas.setDefaultMode(rt::OpenMode::Exclusive);
  // The work table's index is made anew below, a file written whole: on a full disk the sales are
  // not opened, and nothing is written.
  if (rt::fs::roomForNewFile(s.t.names().dataDir(), 2 * rt::ntx::kPageSize) == ENOSPC) {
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
  work.addOrder(rt::indexorder::NtxOrder::create(work, s.t.names(), s.g.arch_tem,
                                                 "LOTERIA+TIPO+NUMERO",
                                                 rt::expr::Functions::standard()));
  work.setOrder(1);

  areas.select(area::LOTERIAS);
  const int failure = closeLotteriesPastClosing(s, st);
  areas.select(area::LOTERIAS);
  if (failure == ENOSPC) {
    tellDiskFull(s);
    return false;
  }
  return true;
}

bool issuedToday(shell::Session& s, const SalesState& st, const std::string& lottery) {
  if (!st.ilistas) return false;
  rt::WorkArea& il = s.t.areas().area(area::ILISTAS);
  if (!il.isOpen()) return false;
  return il.seek(rt::Value::text(dictionary::issuedListKey(s.t.clock().today(), lottery)));
}

}  // namespace sales
