// Settings variables by name, and named-value files restored into them.
#include "shell/namedvalues.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/memfile/memfile.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/printervalues.h"
#include "shell/windows.h"

namespace shell {

namespace {

// One settings variable: its name and how a value of the right type is put into it; for a
// printer value, also whether a value is refused (and what the variable becomes then).
struct Slot {
  const char* name;
  std::function<bool(Globals&, const rt::Value&)> assign;
  std::function<bool(Globals&, const rt::Value&)> refuse = {};
};

template <typename Member>
Slot textSlot(const char* name, Member member) {
  return {name, [member](Globals& g, const rt::Value& v) {
            if (!v.isText()) return false;
            g.*member = v.asText();
            return true;
          }};
}
template <typename Member>
Slot numberSlot(const char* name, Member member) {
  return {name, [member](Globals& g, const rt::Value& v) {
            if (!v.isNumber()) return false;
            g.*member = v.asNumber();
            return true;
          }};
}
template <typename Member>
Slot logicalSlot(const char* name, Member member) {
  return {name, [member](Globals& g, const rt::Value& v) {
            if (!v.isLogical()) return false;
            g.*member = v.asLogical();
            return true;
          }};
}
template <typename Member>
Slot dateSlot(const char* name, Member member) {
  return {name, [member](Globals& g, const rt::Value& v) {
            if (!v.isDate()) return false;
            g.*member = v.asDate();
            return true;
          }};
}

// A printer code text: one outside the code language is refused and the code left blank, so that
// nothing is sent for it.
Slot codeSlot(const char* name, std::string Globals::*member) {
  Slot slot = textSlot(name, member);
  slot.refuse = [member](Globals& g, const rt::Value& v) {
    if (!v.isText() || isPrinterCode(v.asText())) return false;
    (g.*member).clear();
    return true;
  };
  return slot;
}

// The printer port: a name that is no known port is refused and the port in use kept.
Slot portSlot(const char* name, std::string Globals::*member) {
  Slot slot = textSlot(name, member);
  slot.refuse = [](Globals&, const rt::Value& v) { return v.isText() && !isKnownPort(v.asText()); };
  return slot;
}

std::vector<Slot> slots() {
  return {
      textSlot("COLVENT", &Globals::colvent),     textSlot("COLTITLE", &Globals::coltitle),
      textSlot("COLMENUP", &Globals::colmenup),   textSlot("COLFONDO", &Globals::colfondo),
      textSlot("COLPROMT", &Globals::colpromt),   textSlot("COLRVENT", &Globals::colrvent),
      textSlot("COLTMENU", &Globals::coltmenu),   textSlot("COLESTAD", &Globals::colestad),
      textSlot("COLVAUXI", &Globals::colvauxi),   textSlot("COLBVENT", &Globals::colbvent),
      textSlot("BORDVENT", &Globals::bordvent),   textSlot("COLGET", &Globals::colget),
      numberSlot("NCHR", &Globals::nchr),
      portSlot("INIT_PTO", &Globals::init_pto),   textSlot("INIT_IMP", &Globals::init_imp),
      codeSlot("INIT_L01", &Globals::init_l01),   codeSlot("INIT_L02", &Globals::init_l02),
      codeSlot("INIT_NOR", &Globals::init_nor),   codeSlot("INIT_NEG", &Globals::init_neg),
      codeSlot("INIT_GRA", &Globals::init_gra),   codeSlot("INIT_XGR", &Globals::init_xgr),
      numberSlot("INIT_MAR", &Globals::init_mar), numberSlot("INIT_SAL", &Globals::init_sal),
      logicalSlot("INIT_TIC", &Globals::init_tic),
      numberSlot("TIPTIC", &Globals::tiptic),     logicalSlot("COD_BARRAS", &Globals::cod_barras),
      textSlot("NVEN", &Globals::nven),           textSlot("NO_AGENCIA", &Globals::no_agencia),
      textSlot("TAQUILLA", &Globals::taquilla),   textSlot("NOM1", &Globals::nom1),
      textSlot("NOM2", &Globals::nom2),           textSlot("ARCH_TEM", &Globals::arch_tem),
      textSlot("ZORRO", &Globals::zorro),         textSlot("IMPRESOR", &Globals::impresor),
      textSlot("NOMB_VEN", &Globals::nomb_ven),   textSlot("DVEN", &Globals::dven),
      textSlot("DESC_LIST1", &Globals::desc_list1), textSlot("DESC_LIST2", &Globals::desc_list2),
      numberSlot("OPCION", &Globals::opcion),     textSlot("ENTRO", &Globals::entro),
      textSlot("ABIERTA1", &Globals::abierta1),   numberSlot("ABIERTA2", &Globals::abierta2),
      textSlot("ABIERTA3", &Globals::abierta3),   dateSlot("ABIERTA4", &Globals::abierta4),
      textSlot("ABIERTA5", &Globals::abierta5),   textSlot("ABIERTA6", &Globals::abierta6),
      textSlot("TITULO", &Globals::titulo),
  };
}

bool oneOf(std::string_view key, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (key == n) return true;
  return false;
}

// What a file never sets: who the user is, what is blocked for them, and the passwords.
bool isProtected(std::string_view key) {
  return oneOf(key, {"TIPO_USER", "NO_ACC1", "NO_ACC2", "CLAVE_GER", "CLAVE_SUP", "CLAVE_EXT", "PASSWORD", "PASSWORDD"});
}

// What the program alone decides, so that no file can change which records are checked and stored:
// the sales list of every sale.
bool isProgramsOwn(std::string_view key) { return key == "NOLISTA"; }

bool isSettingsVariable(const std::vector<Slot>& all, std::string_view key) {
  for (const Slot& slot : all)
    if (key == slot.name) return true;
  return false;
}

// What a return-state file may give: the state the screens come back to (the menu's option and
// entry, the colours, title and list names shown) and values of no settings variable. Never the
// session's identity, the sales list, the user and passwords, nor what another file gives (printer
// settings, ticket type, agency data, the power-off marker's record).
bool returnStateHolds(std::string_view key) {
  if (isProgramsOwn(key) || isProtected(key)) return false;
  if (!isSettingsVariable(slots(), key)) return true;
  return oneOf(key, {"COLVENT", "COLTITLE", "COLMENUP", "COLFONDO", "COLPROMT", "COLRVENT", "COLTMENU", "COLESTAD",
                     "COLVAUXI", "COLBVENT", "BORDVENT", "COLGET", "NCHR", "DESC_LIST1", "DESC_LIST2", "OPCION",
                     "ENTRO", "TITULO"});
}

// Which values the named-value file `name` may hold, by the kind of file its name says it is.
std::function<bool(std::string_view)> mayHold(const std::string& name) {
  const std::string file = rt::memfile::fileName(name);
  auto is = [&file](const char* pattern) { return rt::fs::wildcardMatch(pattern, file); };
  if (is("IMPRESOR.*"))  // the printer settings, IMPRESOR.DAT or IMPRESOR.<id>
    return [](std::string_view k) {
      return oneOf(k, {"INIT_PTO", "INIT_IMP", "INIT_L01", "INIT_L02", "INIT_NOR", "INIT_NEG", "INIT_GRA",
                       "INIT_XGR", "INIT_MAR", "INIT_SAL", "INIT_TIC"});
    };
  if (is("CAJA_*.MEM"))  // a power-off marker: one pending activity record
    return [](std::string_view k) {
      return oneOf(k, {"ABIERTA1", "ABIERTA2", "ABIERTA3", "ABIERTA4", "ABIERTA5", "ABIERTA6"});
    };
  if (is("TIP_TICK.MEM")) return [](std::string_view k) { return k == "TIPTIC"; };
  if (is("DES_LIST.MEM")) return [](std::string_view k) { return oneOf(k, {"DESC_LIST1", "DESC_LIST2"}); };
  if (is("MEN_LIST.MEM")) return [](std::string_view k) { return oneOf(k, {"MENSUPI", "MENSUPD"}); };
  if (is("ARCHIVO.MEM")) return [](std::string_view k) { return k == "NUM_FAX"; };
  if (is("LOTERIA.*")) return returnStateHolds;  // a return-state file
  return [](std::string_view) { return false; };
}

// Shows, over the screen and for a few seconds or until a key, the names of the file `file` that
// it does not hold and that were not taken.
void sayForeignValues(Session& s, const std::string& file, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
  attentionNotice(s, 13, {"Valores que " + file + " no guarda, no tomados:", list});
}

}  // namespace

int assignNamedValues(Session& s, const rt::Variables& values, std::vector<std::string>* refused,
                      const std::function<bool(std::string_view)>& allowed, std::vector<std::string>* foreign) {
  const std::vector<Slot> all = slots();
  int taken = 0;
  for (const auto& [key, value] : values) {
    if (allowed && !allowed(key)) {
      if (foreign) foreign->push_back(key);
      continue;
    }
    if (isProtected(key) || isProgramsOwn(key)) continue;
    bool known = false;
    for (const Slot& slot : all) {
      if (key != slot.name) continue;
      known = true;
      if (slot.refuse && slot.refuse(s.g, value)) {
        if (refused) refused->push_back(slot.name);
      } else if (slot.assign(s.g, value)) {
        ++taken;
      }
      break;
    }
    if (!known) {
      s.t.variables().set(key, value);
      ++taken;
    }
  }
  return taken;
}

bool restoreNamedValues(Session& s, const std::string& name) {
  for (;;) {
    rt::Variables values;
    rt::memfile::Result read = rt::memfile::restore(s.t.names(), name, values);
    if (read.ok) {
      std::vector<std::string> refused, foreign;
      assignNamedValues(s, values, &refused, mayHold(name), &foreign);
      if (!refused.empty()) sayRefusedPrinterValues(s, name, refused);
      if (!foreign.empty()) sayForeignValues(s, name, foreign);
      return true;
    }
    rt::ErrorChoice choice =
        s.t.errors().show(rt::Error("Archivo de valores da\xa4" "ado", read.reason, /*canRetry=*/true, /*canIgnore=*/true));
    if (choice != rt::ErrorChoice::Retry) return false;
  }
}

}  // namespace shell
