// Line items written under the code gate and the record lock.
#include "cash/itemstore.h"

#include "dictionary/keys.h"
#include "runtime/value/text.h"
#include "shell/waitred.h"
#include "store/gatelock.h"

namespace cash {
namespace {

// Writes into whatever record is current, so callers append or position first.
void put(rt::WorkArea& a, const ItemValues& v) {
  a.setField("CODIGO", rt::Value::text(v.code));
  a.setField("DESCRIPCIO", rt::Value::text(v.description));
  a.setField("TIPO_MOVIM", rt::Value::text(v.type));
}

}  // namespace

// The code is padded to 3 characters first, so "A" and "A  " seek the same key.
rt::Value itemKey(const std::string& code) { return rt::Value::text(dictionary::fieldKey(rt::padRight(code, 3))); }

ItemWrite addItem(shell::Session& s, const ItemValues& v) {
  rt::WorkArea& a = s.t.areas().current();
  // The seek and the append both happen while gate is in scope.
  store::GateLock gate(a.path(), store::Gate::LineItemCode);
  if (!gate.held()) return ItemWrite::Failed;
  if (a.seek(itemKey(v.code))) return ItemWrite::CodeTaken;
  if (!a.append()) return ItemWrite::Failed;
  put(a, v);
  a.commit();
  a.unlock();
  return ItemWrite::Written;
}

ItemWrite changeItem(shell::Session& s, uint32_t recno, const ItemValues& v) {
  rt::WorkArea& a = s.t.areas().current();
  store::GateLock gate(a.path(), store::Gate::LineItemCode);
  if (!gate.held()) {
    // The record is put back even on failure, because callers rely on recno being current.
    a.goTo(recno);
    return ItemWrite::Failed;
  }
  // The seek moves the pointer, hence the goTo before any write. Finding the record itself, such
  // as record 5 keeping its own code, does not count as taken.
  const bool taken = a.seek(itemKey(v.code)) && a.recno() != recno;
  a.goTo(recno);
  if (taken) return ItemWrite::CodeTaken;
  shell::lockRecordWaiting(s);
  put(a, v);
  a.commit();
  a.unlock();
  return ItemWrite::Written;
}

}  // namespace cash
