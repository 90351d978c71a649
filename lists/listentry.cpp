// The entry of a number list: window, lottery, game mode, amount, header texts, destination.
#include "lists/listentry.h"

#include <vector>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/namedvalues.h"
#include "shell/printercheck.h"
#include "shell/windows.h"

namespace lists {

namespace {

// Work areas of the entry.
constexpr int kLotteries = 1;
// Work area of TIPOLOTE. prepare() puts NUM_JUGA, TOTALES, ILISTAS and LISTDISC in areas 3 to 6 by
// number.
constexpr int kModes = 2;

// What each part of the entry leads to: Back starts again at the lottery field, End ends the
// screen, and Next goes on to the following part. runEntry() loops on these values.
enum class Step { Back, End, Next };

// The literal is split after each hex escape because a hex escape takes every hex digit that
// follows it, and the letter after this one is a hex digit. The prompts below are split the same
// way.
const std::string kTitle = "Lista del d\xa1" "a";

// Selects `area` first, so that the table and its indexes are opened in that work area.
bool openIn(shell::Session& s, int area, const std::string& table, std::initializer_list<std::string> indexes) {
  s.t.areas().select(area);
  return shell::useIndexed(s, table, indexes);
}

// The start of the screen: the window, the names and the page table, the tables, and the answers
// given for the user of an agency of one lottery: its code in the lottery field and, when it has
// one game mode, the next answer too (`answered` counts them). False when the screen ends.
bool prepare(shell::Session& s, ListContext& c, ListFiles& files, std::string& saved, bool& withDate,
             int& answered) {
  // Only a manager's daily list gets a date field. Its window starts two rows higher so that the
  // date can sit at row 10.
  withDate = !c.filtered && rt::substr(s.g.tipo_user, 1, 7) == "GERENTE";
  if (c.filtered) {
    shell::ventWindow(s, 9, 10, 18, 70, kTitle);
  } else if (withDate) {
    shell::ventWindow(s, 7, 10, 17, 70, kTitle);
    s.t.say(10, 12, "        Fecha :");
  } else {
    shell::ventWindow(s, 9, 10, 17, 70, kTitle);
  }
  s.t.say(12, 12, "      Loter\xa1" "a :");
  s.t.say(13, 12, "Modo de Juego :");
  if (c.filtered) s.t.say(16, 12, c.atLeast ? "Montos mayores o iguales a :" : "           Monto menores a :");
  // The viewer text and the page table are taken before any table is opened. When either fails,
  // its message has already been shown and false ends the screen.
  if (!files.takeText()) return false;
  // Saved once the labels are drawn. headerTexts() and destination() restore this empty window
  // when they go back.
  saved = s.t.screen().saveAll();
  if (!files.makePageTable()) return false;

  if (!openIn(s, kLotteries, "LOTERIAS", {"LOTERIAS"})) return false;
  rt::WorkArea& lotteries = s.t.areas().area(kLotteries);
  // An agency with a single lottery gets that lottery's code filled in for the daily list, and it
  // counts as answered. The amount-filtered list always asks for it.
  const bool single = !c.filtered && lotteries.recCount() == 1;
  if (single) {
    lotteries.goTop();
    c.lot = dictionary::lotteryCode(lotteries.field("LOTERIA").asText());
    ++answered;
  }
  if (!openIn(s, kModes, "TIPOLOTE", {"TIPOLOTE"})) return false;
  if (single) {
    rt::WorkArea& modes = s.t.areas().area(kModes);
    int count = 0;
    // The lottery's modes are counted in TIPOLOTE's key order. Exactly one mode also answers the
    // mode menu. No modes at all ends the screen, because there is nothing to list.
    modes.seek(rt::Value::text(dictionary::lotteryPrefix(c.lot)));
    for (; !modes.eof() && modes.field("LOTERIA").asText() == c.lot; modes.skip()) ++count;
    if (count == 1) ++answered;
    if (count == 0) return false;
  }
  if (!openIn(s, 3, "NUM_JUGA", {"NUM_JUGA"})) return false;
  // The amount-filtered list needs no more than NUM_JUGA. The daily list goes on to open TOTALES,
  // ILISTAS and LISTDISC.
  if (c.filtered) return true;
  if (!openIn(s, 4, "TOTALES", {"TOTALES"})) return false;
  // A missing ILISTAS.DBF is not an error. Area 5 is then left without a table.
  if (rt::fs::exists(s.t.names(), "ILISTAS.DBF") && !openIn(s, 5, "ILISTAS", {"ILISTAS"})) return false;
  s.t.areas().select(6);
  return s.t.use("LISTDISC", rt::OpenMode::Shared);
}

// The lottery, the game mode and, for the amount-filtered list, the amount. The first `answered`
// of the manager's date, the lottery and the game mode are taken as they stand, in that order (a
// seller's screen has no date field).
Step lotteryAndMode(shell::Session& s, ListContext& c, bool& withDate, int& answered) {
  rt::forms::FormInput& forms = s.t.forms();
  // The fields edit these Values in place, and their contents are copied back into `c` after the
  // read.
  rt::Value date = rt::Value::date(c.fec);
  rt::Value lot = rt::Value::text(dictionary::lotteryCode(c.lot));
  if (withDate) forms.add(rt::forms::Field::over(10, 28, "FEC", date));
  forms.add(rt::forms::Field::over(12, 28, "LOT", lot, "@!"));
  shell::keyLine(s, withDate ? "Fecha y c\xa2" "digo de la loter\xa1" "a  [Enter] Sigue  [Esc] Sale"
                             : "C\xa2" "digo de la loter\xa1" "a  [Enter] Sigue  [Esc] Sale");
  // The first `answered` fields are passed over as they stand. The count that comes back decides
  // below whether the mode menu is passed over too.
  answered = forms.readPastAnswered(answered, c.filtered ? "LIST_MAY" : "LISTA_SL");
  if (withDate) c.fec = date.asDate();
  // The date is asked only on the first pass. After a Back the loop starts again at the lottery
  // field.
  withDate = false;
  c.lot = dictionary::lotteryCode(lot.asText());
  // Writes the code again in the window's first colour pair, so it stays shown while the mode menu
  // is up.
  s.t.screen().write(12, 28, c.lot, rt::firstPairAttr(s.g.colrvent));
  // Esc at the lottery field ends the whole screen, not just this step.
  if (forms.lastExitKey() == rt::key::Esc) return Step::End;

  rt::WorkArea& lotteries = s.t.areas().area(kLotteries);
  // An unknown lottery code beeps and asks again.
  if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(c.lot)))) {
    shell::doubleBeep(s);
    return Step::Back;
  }
  c.por = lotteries.field("PORC_VENTA").asNumber();
  c.nom = rt::trim(lotteries.field("NOMBRE").asText());

  rt::WorkArea& modes = s.t.areas().area(kModes);
  rt::menus::LightBar bar(s.t.screen(), s.t.keyboard());
  std::vector<std::string> types;
  modes.seek(rt::Value::text(dictionary::lotteryPrefix(c.lot)));
  // Menu rows start at row 13, one row per mode of the lottery. `types` keeps each mode's TIPO at
  // the index that choice - 1 picks.
  for (; !modes.eof() && modes.field("LOTERIA").asText() == c.lot; modes.skip()) {
    bar.add(13 + static_cast<int>(types.size()), 28, modes.field("NOMBRE").asText());
    types.push_back(modes.field("TIPO").asText());
  }
  if (types.empty()) {  // a lottery without game modes: nothing to choose from
    shell::doubleBeep(s);
    return Step::Back;
  }
  shell::keyLine(s, "Modo de juego  [\x18\x19] Mover  [Enter] Elige  [Esc] Vuelve a la loter\xa1" "a");
  int choice = 0;
  // A mode counted as answered is taken through choosePrompt(1) without waiting for a key. With a
  // single mode, that item is the only one.
  if (answered > 0) {
    --answered;
    choice = bar.choosePrompt(1);
  } else {
    choice = bar.choose();
    // A Down key that ends the menu is taken as a return to the lottery field.
    if (s.t.keyboard().lastKey() == rt::key::Down) return Step::Back;
  }
  if (choice == 0) return Step::Back;
  // A blank TIPO still gives one character, which is how ListContext keeps the mode.
  c.modo = rt::padRight(types[static_cast<size_t>(choice - 1)], 1);
  // The scan above left the table past the lottery's modes, so the chosen mode's record is found
  // again by its full key.
  if (!modes.seek(rt::Value::text(dictionary::modeKey(c.lot, c.modo)))) {
    shell::doubleBeep(s);
    return Step::Back;
  }
  c.nmod = rt::trim(modes.field("NOMBRE").asText());
  c.ndig = static_cast<int>(modes.field("NO_DIGITOS").asNumber());
  c.dnu = modes.field("DESC_X_NUM").asLogical();
  if (!c.filtered) return Step::Next;

  c.rmi = static_cast<int>(modes.field("RANGO_MIN").asNumber());
  c.rma = static_cast<int>(modes.field("RANGO_MAX").asNumber());
  // c.xmonto survives the Back loop, so a later pass offers the last amount typed.
  rt::Value amount = rt::Value::number(c.xmonto.number(), 2);
  forms.add(rt::forms::Field::over(16, 39, "XMONTO", amount, "999,999.99"));
  shell::keyLine(s, "Monto  [Enter] Sigue  [Esc] Vuelve");
  forms.read("LIST_MAY");
  if (forms.lastExitKey() == rt::key::Esc) return Step::Back;
  c.xmonto = rt::Money::nearest(amount.asNumber());
  return Step::Next;
}

// The header texts, offered from MEN_LIST.MEM and saved there again.
Step headerTexts(shell::Session& s, ListContext& c, const std::string& saved) {
  shell::ventWindow(s, 10, 15, 17, 65, c.nom);
  rt::Variables& vars = s.t.variables();
  // Without MEN_LIST.MEM both texts start blank. With the file, only the variables it actually
  // holds replace the current texts, each padded to 20.
  if (!rt::fs::exists(s.t.names(), "MEN_LIST.MEM")) {
    c.mensupi = c.mensupd = std::string(20, ' ');
  } else {
    shell::restoreNamedValues(s, "MEN_LIST");
    if (vars.has("MENSUPI")) c.mensupi = rt::padRight(vars.get("MENSUPI").asText(), 20);
    if (vars.has("MENSUPD")) c.mensupd = rt::padRight(vars.get("MENSUPD").asText(), 20);
  }
  rt::forms::FormInput& forms = s.t.forms();
  rt::Value left = rt::Value::text(c.mensupi);
  rt::Value right = rt::Value::text(c.mensupd);
  s.t.say(13, 17, "Mensaje Parte Sup.Izq.:");
  forms.add(rt::forms::Field::over(13, 41, "MENSUPI", left));
  s.t.say(14, 17, "Mensaje Parte Sup.Der.:");
  forms.add(rt::forms::Field::over(14, 41, "MENSUPD", right));
  shell::keyLine(s, "Mensajes del encabezado  [\x18\x19] Mover  [Enter] Sigue  [Esc] Vuelve");
  forms.read(c.filtered ? "LIST_MAY" : "LISTA_SL");
  // Esc drops this window by restoring the saved screen, then goes back to the lottery field.
  if (forms.lastExitKey() == rt::key::Esc) {
    s.t.screen().restoreAll(saved);
    return Step::Back;
  }
  c.mensupi = rt::padRight(left.asText(), 20);
  c.mensupd = rt::padRight(right.asText(), 20);
  vars.set("MENSUPI", rt::Value::text(c.mensupi));
  vars.set("MENSUPD", rt::Value::text(c.mensupd));
  // Saves every variable matching MENSUP?. A write failure is shown but does not stop the list.
  const rt::memfile::Result r = rt::memfile::save(s.t.names(), "MEN_LIST", vars, "MENSUP?");
  if (!r.ok) s.t.errors().show(rt::Error(rt::texts::kWrite, r.reason, false, true));
  return Step::Next;
}

// The destination: the screen, the printer, or a file (the diskette for the daily list).
Step destination(shell::Session& s, ListContext& c, const std::string& saved, const std::function<Third()>& third) {
  s.t.screen().clear(13, 16, 16, 64);
  s.t.say(13, 29, "Donde desea imprimirlo ?");
  rt::menus::LightBar bar(s.t.screen(), s.t.keyboard());
  bar.add(15, 26, " Pantalla ");
  bar.add(15, 37, " Impresora ");
  bar.add(15, 49, c.filtered ? " Archivo " : " Diskette ");
  shell::keyLine(s, "[\x1b\x1a] Mover  [Enter] Elige  [Esc] Vuelve");
  // Esc leaves 0, which falls to the default case and goes back.
  c.ip = bar.choose();
  switch (c.ip) {
    case kScreen: return Step::Next;
    case kPrinter:
      // A printer that is not ready falls through to the restore and goes back.
      if (shell::waitForPrinter(s)) return Step::Next;
      break;
    case kThird:
      switch (third()) {
        case Third::Go: return Step::Next;
        case Third::End: return Step::End;
        case Third::Back: return Step::Back;
      }
      break;
    default: break;
  }
  // Every choice that does not go on ends here, with the entry window restored before the lottery
  // field is asked again.
  s.t.screen().restoreAll(saved);
  return Step::Back;
}

}  // namespace


bool runEntry(shell::Session& s, ListContext& c, ListFiles& files, std::string& saved,
              const std::function<Third()>& third) {
  bool withDate = false;
  int answered = 0;
  // prepare() runs only once. Each Back repeats the loop from the lottery field with the tables
  // already open.
  if (!prepare(s, c, files, saved, withDate, answered)) return false;
  for (;;) {
    Step step = lotteryAndMode(s, c, withDate, answered);
    if (step == Step::End) return false;
    if (step == Step::Back) continue;
    // headerTexts() never ends the screen. Its Back restarts at the lottery field.
    if (headerTexts(s, c, saved) == Step::Back) continue;
    step = destination(s, c, saved, third);
    if (step == Step::End) return false;
    if (step == Step::Next) return true;
  }
}

}  // namespace lists
