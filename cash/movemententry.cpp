// The entry of a new cash movement and its storing.
#include "cash/movemententry.h"

#include <utility>

#include "cash/itempick.h"
#include "cash/itemstore.h"
#include "cash/movementlist.h"
#include "runtime/keys/keys.h"
#include "runtime/value/text.h"
#include "shell/keyline.h"
#include "shell/timetexts.h"

namespace cash {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

constexpr const char* kProcedure = "MOV_INGA";
constexpr const char* kCodeKeys =
    "C\xa2" "digo del rengl\xa2n ([Enter] vac\xa1o: la lista de renglones)  [Esc] Vuelve";
constexpr const char* kAmountKeys =
    "Descripci\xa2n y monto  [Enter] Sigue (el monto lo graba)  [Esc] Vuelve al c\xa2" "digo";

}  // namespace

// Rounds the field's number to the cent, so 10.004 becomes 10.00.
rt::Money fieldAmount(const rt::Value& amount) { return rt::Money::nearest(amount.asNumber()); }

bool positiveAmount(shell::Session& s, const rt::Value& amount) {
  // The test is on the rounded amount, so 0.004 fails as well.
  if (fieldAmount(amount) > rt::Money()) return true;
  shell::whyLine(s, "El monto debe ser mayor que 0.");
  return false;
}

bool storeMovement(shell::Session& s, const CashDay& day, const std::string& code,
                   const std::string& description, const std::string& type, rt::Money amount) {
  // Repeats the field check so a caller that skips validation still cannot store 0 or less.
  if (amount <= rt::Money()) return false;
  // The movements area stays selected afterwards, which Stored relies on for its current record.
  s.t.areas().select(kAreaMovements);
  rt::WorkArea& a = s.t.areas().current();
  if (!a.append()) return false;
  // Only exactly "I" is income. Type "G" with 25.00 stores 0 in MONTO_INGR and 25.00 in
  // MONTO_GAST.
  const bool income = type == "I";
  a.setField("FECHA", Value::date(day.fec));
  a.setField("HORA", Value::text(shell::storedTime(s.t.clock())));
  a.setField("VENDEDOR", Value::text(s.g.nomb_ven));
  a.setField("CODIGO", Value::text(code));
  a.setField("DESCRIPCIO", Value::text(description));
  a.setAmount("MONTO_INGR", income ? amount : rt::Money());
  a.setAmount("MONTO_GAST", income ? rt::Money() : amount);
  a.commit();
  a.unlock();
  return true;
}

EntryEnd enterMovement(shell::Session& s, CashDay& day, bool first) {
  rt::forms::FormInput& f = s.t.forms();
  rt::Screen& scr = s.t.screen();
  // The items area is held by number, so its seeks work whichever area is selected.
  rt::WorkArea& items = s.t.areas().area(kAreaItems);
  // The code field starts blank on every entry.
  day.cod = "   ";
  // These live across loop passes, so retyping the code keeps an amount already typed for the same
  // type.
  Value income = Value::number(0, 2);
  Value expense = Value::number(0, 2);
  shell::keyLine(s, kCodeKeys);
  bool picked = false;  // the code was chosen from the pick list: taken as if typed and confirmed
  for (;;) {
    Value code = Value::text(day.cod);
    f.add(Field::over(day.linea, 12, "COD", code, "@!"));
    // std::exchange reads picked and clears it, so 1 is passed only on the pass right after a
    // pick.
    f.readPastAnswered(std::exchange(picked, false) ? 1 : 0, kProcedure);
    day.cod = code.asText();
    const Exit x = f.lastExit();
    if (first && x == Exit::Escape) return EntryEnd::Abandoned;
    // A later row is cleared from column 12 to 56 and linea moves up, for example from 12 to 11,
    // back onto the last listed movement.
    if (!first && (x == Exit::Escape || s.t.keyboard().lastKey() == rt::key::Right)) {
      s.t.areas().select(kAreaMovements);
      scr.setColour(s.g.colvent);
      scr.fill(day.linea, 12, day.linea, 56, ' ', scr.currentAttr());
      scr.setCursor(day.linea, 12);
      --day.linea;
      return EntryEnd::Abandoned;
    }
    // Up on a later row just asks for the code again.
    if (!first && x == Exit::Up) continue;
    if (rt::trim(day.cod).empty()) {
      // The pick list works on the selected area, so the items area is selected first.
      s.t.areas().select(kAreaItems);
      if (items.recCount() == 0) {
        shell::whyLine(s, "No hay renglones: se agregan en CUADRE DE CAJA, Renglones.");
        continue;
      }
      // After Esc, day.cod stays blank and the blank code field is shown again.
      picked = pickLineItem(s, day.cod);
      shell::keyLine(s, kCodeKeys);
      continue;
    }
    // A successful seek leaves the items area on the item whose type and description are read
    // next.
    if (!items.seek(itemKey(day.cod))) {
      shell::whyLine(s, "No hay rengl\xa2n de c\xa2" "digo " + rt::trimRight(day.cod) +
                            " ([Enter] vac\xa1o: la lista).");
      continue;
    }
    const std::string type = items.field("TIPO_MOVIM").asText();
    const bool isIncome = type == "I";
    Value desc = items.field("DESCRIPCIO");
    // amount refers to one of the two values, chosen by the item's type; the field goes in column
    // 34 for income and 46 for expense.
    Value& amount = isIncome ? income : expense;
    f.add(Field::over(day.linea, 18, "DESC", desc, "@!"));
    f.add(Field::over(day.linea, isIncome ? 34 : 46, isIncome ? "MONTO_INGR" : "MONTO_GAST", amount,
                      kListAmount, [&s, &amount] { return positiveAmount(s, amount); }));
    shell::keyLine(s, kAmountKeys);
    f.read(kProcedure);
    shell::keyLine(s, kCodeKeys);
    // Leaving the form goes back to the code field with the typed values kept.
    if (rt::forms::abandons(f.lastExit())) continue;
    // A form left before an amount above 0 was given (Up or PgDn from the description) stores
    // nothing: the code is asked again with what was typed kept.
    if (storeMovement(s, day, day.cod, desc.asText(), type, fieldAmount(amount))) return EntryEnd::Stored;
  }
}

}  // namespace cash
