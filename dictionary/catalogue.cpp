// The index catalogue.
#include "dictionary/catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/text.h"

namespace dictionary {

namespace {

// The values for IndexEntry::always, named so each row below reads as its rule: kAlways rows are
// built whenever missing, kWithTable rows only beside their table.
constexpr bool kAlways = true;
constexpr bool kWithTable = false;

// "Nº" is 0xA7 in the program's code page, "ú" 0xA3, "ó" 0xA2, "í" 0xA1.
constexpr IndexEntry kCatalogue[] = {
    {"LOTERIAS", "LOTERIAS", "LOTERIA", kAlways, "Creando archivo indice de loterias N\xa7 1 ", false},
    {"HORA", "LOTERIAS", "IHORA(HORA_CIERR)+LOTERIA", kAlways, "Creando archivo indice de loterias N\xa7 1 ", false},
    {"TIPOLOTE", "TIPOLOTE", "LOTERIA+TIPO", kAlways, "Creando archivo indice de loterias N\xa7 2 ", false},
    {"SERIALES", "SERIALES", "SERIAL", kAlways, "Creando archivo indice de seriales N\xa7 1 ", false},
    {"FECHA", "SERIALES", "FECHA", kAlways, "Creando archivo indice de seriales N\xa7 2 ", false},
    {"DETASERI", "DETASERI", "SERIAL", kAlways, "Creando archivo indice de seriales N\xa7 3 ", false},
    {"DETAVEND", "DETASERI", "DTON(FECHA)+VENDEDOR+LOTERIA", kAlways, "Creando archivo indice de seriales N\xa7 4 ",
     false},
    {"NGANADOR", "NGANADOR", "DTOC(FECHA)+NO_LISTA+LOTERIA", kAlways, "Creando archivo indice de n\xa3meros Ganadores",
     false},
    {"NGANADO2", "NGANADOR", "DTOC(FECHA)+LOTERIA+STR(LUGAR,1)", kAlways,
     "Creando archivo indice de n\xa3meros Ganadores 2", false},
    {"NGANADO3", "NGANADOR", "STR(LUGAR,1)+SUBS(NTOS(NUMERO,3),2,  2)+SUBS(NTOS(NUMERO,3),1,1)+LOTERIA", kAlways,
     "Creando archivo indice de estadisticas de terminales", false},
    {"NGANADO4", "NGANADOR", "STR(LUGAR,1)+NTOS(NUMERO,3)+LOTERIA", kAlways,
     "Creando archivo indice de estadisticas de triples", false},
    {"GANADORE", "GANADORE", "SERIAL", kAlways, "Creando archivo indice de Seriales Ganadores", false},
    {"GANADOR2", "GANADORE", "DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", kAlways,
     "Creando archivo indice de Seriales Ganadores 2", false},
    {"GANADOR3", "GANADORE", "DTOC(FECHA)+LOTERIA+TIPO+SIGNO", kAlways, "Creando archivo indice de Seriales Ganadores 3",
     false},
    {"GANADOR4", "GANADORE", "DTOC(FECHA_PAGO)+NTOS(SERIAL,8)", kAlways, "Creando archivo indice de Seriales Ganadores 4",
     false},
    {"FERIADOS", "FERIADOS", "FECHA", kAlways, "Creando archivo indice de Dias Feriados", false},
    {"TODO_POR", "TODO_POR", "LOTERIA+TIPO+SIGNO", kAlways, "Creando archivo indice de Jugadas 1", false},
    {"BS_NUMER", "BS_NUMER", "LOTERIA+TIPO+SIGNO", kAlways, "Creando archivo indice de n\xa3meros bloqueados 1", false},
    {"BS_NUME2", "BS_NUMER", "LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO", kAlways,
     "Creando archivo indice de n\xa3meros bloqueados 2", false},
    {"NUM_JUGA", "NUM_JUGA", "DTOC(FECHA)+NO_LISTA+LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO", kAlways,
     "Creando archivo indice de N\xa3meros Jugados", false},
    {"DESC_NUM", "DESC_NUM", "LOTERIA+TIPO+STR(NUMERO,3)", kAlways,
     "Creando archivo indice de Descripci\xa2n por N\xa3mero", false},
    {"TOTALES", "TOTALES", "DTON(FECHA)+LOTERIA+TIPO+SIGNO", kWithTable, "Creando archivo indice de ventas totales",
     false},
    {"MTOTALES", "MTOTALES", "DTON(FECHA)+VENDEDOR+LOTERIA", kAlways,
     "Creando archivo indice de Totales por Vendedor/Agencia", true},
    {"MTOTALE2", "MTOTALES", "DTON(FECHA)+LOTERIA+VENDEDOR", kAlways,
     "Creando archivo indice de Totales por Vendedor/Agencia 2", true},
    {"USUARIOS", "USUARIOS", "NOMBRE", kWithTable, "Creando archivo indice de tipos de usuarios", false},
    {"TICKELIM", "TICKELIM", "DTON(FECHA_ELIM)+VENDEDOR+NTOS(SERIAL,8)", kWithTable,
     "Creando archivo indice de tickets eliminados", false},
    {"NUM_ELIM", "NUM_ELIM", "NTOS(SERIAL,8)+LOTERIA", kWithTable, "Creando archivo indice de numeros eliminados", false},
    {"ACCIONES", "ACCIONES", "FECHA_PROC", kWithTable, "Creando archivo indice de acciones del d\xa1" "a", false},
    {"ARTICULO", "ARTICULO", "CODIGO", kWithTable, "Creando archivo indice de articulos", false},
    {"VENT_ART", "VENT_ART", "FTON+CODIGO", kWithTable, "Creando archivo indice de ventas de articulos 1", false},
    {"VENT_NTI", "VENT_ART", "NO_TICKET", kWithTable, "Creando archivo indice de ventas de articulos 2", false},
    {"TCODIGO", "TAB_RENG", "CODIGO", kWithTable, "Creando archivo renglodes por codigo", false},
    {"TDESCRIP", "TAB_RENG", "DESCRIPCIO", kWithTable, "Creando archivo renglodes por descripcion", false},
    {"IGFECHA", "INGR_GAS", "DTON(FECHA)+VENDEDOR", kWithTable, "Creando archivo indice de cuadre de caja por fecha",
     false},
    {"TAB_VEND", "TAB_VEND", "NUMERO", kWithTable, "Creando archivo indice de vendedores", false},
    {"ILISTAS", "ILISTAS", "DTON(FECHA)+LOTERIA+TIPO", kWithTable, "Creando archivo indice de listas impresas", false},
    {"TICKDEVO", "TICKDEVO", "DTON(FECHA_DEVO)+LOTERIA+NTOS(SERIAL,8)", kWithTable,
     "Creando archivo indice de tickets devueltos", false},
    {"TICKDEV2", "TICKDEVO", "NTOS(SERIAL,8)+LOTERIA", kWithTable, "Creando archivo indice de tickets devueltos", false},
    {"GRUPOS", "GRUPOS", "GRUPO+STR(PRIORIDAD,1)", kWithTable, "Creando archivo indice de grupos de loterias 1", false},
    {"PRIORIDA", "GRUPOS", "PRIORIDAD", kWithTable, "Creando archivo indice de grupos de loterias 2", false},
    {"ORD_TICK", "ORD_TICK", "LOTERIA+TIPO", kAlways, "Creando archivo indice de N\xa3meros ordenados", false},
    {"TOTALCAJ", "TOTALCAJ", "DTON(FECHA)+VENDEDOR+LOTERIA", kAlways, "Creando archivo indice de Totales por vendedor",
     false},
    {"GUIA_TE1", "GUIA_TEL", "NOMBRE", kAlways, "Creando archivo indice de Guia telefonica por Nombre", false},
    {"GUIA_TE2", "GUIA_TEL", "TELEFONO", kAlways, "Creando archivo indice de Guia telefonica por Nombre", false},
};

// A table name without extension, upper case.
std::string stem(const std::string& table) {
  // The name is upper-cased first so that a lower-case extension matches too: "seriales.dbf"
  // becomes "SERIALES.DBF" and then "SERIALES".
  std::string t = rt::upper(table);
  // The size test needs more than four characters, so a name that is only ".DBF" is kept whole
  // rather than cut to an empty stem; a name with another extension, or none, comes back just
  // upper-cased.
  if (t.size() > 4 && t.compare(t.size() - 4, 4, ".DBF") == 0) t.resize(t.size() - 4);
  return t;
}

}  // namespace

// Only rows with reception set get the branch-reception title; in the table above these are
// MTOTALES and MTOTALE2, and every other row gets the general title.
const char* IndexEntry::windowTitle() const {
  return reception ? "Creando archivos indice de RECEPCION de Suc." : "Creando archivos indice";
}

// The span views the static table itself, so the span and any pointer or reference taken through
// it stay valid for the whole run.
std::span<const IndexEntry> catalogue() { return kCatalogue; }

// The loop checks every row, so the result holds all rows over the table in table order. For
// "seriales.dbf" it returns the SERIALES and FECHA rows, and for "NGANADOR" it returns the
// NGANADOR, NGANADO2, NGANADO3 and NGANADO4 rows. The pointers refer into the static table.
std::vector<const IndexEntry*> indexesOf(const std::string& table) {
  // The stem is made once before the loop; each row's table name, a const char*, is then compared
  // against it without building a string per row.
  const std::string name = stem(table);
  std::vector<const IndexEntry*> out;
  for (const IndexEntry& e : kCatalogue)
    if (name == e.table) out.push_back(&e);
  return out;
}

std::vector<std::string> cataloguedTables() {
  std::vector<std::string> out;
  for (const IndexEntry& e : kCatalogue)
    if (std::find(out.begin(), out.end(), e.table) == out.end()) out.emplace_back(e.table);
  return out;
}

namespace {

// The catalogue as every index open checks a file against it (rt::indexorder::setIndexCatalogue).
std::optional<rt::indexorder::IndexExpectation> expectation(const std::string& file) {
  // The name compared with e.indexFile() in place, no name made for each row.
  const std::string_view ext = ".NTX";
  // No expectation is returned for a name that is not longer than ".NTX" or does not end with it
  // exactly. The comparison is case-sensitive, so "loterias.ntx" gets none.
  if (file.size() <= ext.size() || std::string_view(file).substr(file.size() - ext.size()) != ext) return std::nullopt;
  // The stem is everything before the extension, so a name that carries a directory, such as
  // "DATA\LOTERIAS.NTX", matches no row; only a bare name such as "LOTERIAS.NTX" finds its row.
  const std::string_view stem = std::string_view(file).substr(0, file.size() - ext.size());
  for (const IndexEntry& e : kCatalogue)
    if (stem == e.index) return rt::indexorder::IndexExpectation{e.key, e.table};
  return std::nullopt;
}

// Set before the program's first line runs, wherever the catalogue is linked in.
const bool kCheckedAtEveryOpen = (rt::indexorder::setIndexCatalogue(expectation), true);

}  // namespace

// This is an exact, case-sensitive match on the name without extension, unlike indexesOf, which
// upper-cases and strips its argument; "nganador" or "NGANADOR.NTX" therefore throws. The returned
// reference points into the static table.
const IndexEntry& indexEntry(const std::string& index) {
  for (const IndexEntry& e : kCatalogue)
    if (index == e.index) return e;
  // The message carries the name that was asked for, so the fault shows which name fell outside
  // the table.
  throw std::logic_error("index file not in the catalogue: " + index);
}

}  // namespace dictionary
