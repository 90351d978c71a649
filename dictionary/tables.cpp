// The record layouts of the installation's tables. Where a width is the installation's choice, the
// comment beside the field says what it must hold.
#include "dictionary/tables.h"

#include "runtime/value/text.h"

namespace dictionary {
namespace {

using rt::dbf::FieldDef;
using rt::dbf::Layout;

FieldDef C(const char* name, int length) { return {name, 'C', length, 0}; }
FieldDef N(const char* name, int length, int decimals = 0) { return {name, 'N', length, decimals}; }
FieldDef D(const char* name) { return {name, 'D', 8, 0}; }
FieldDef L(const char* name) { return {name, 'L', 1, 0}; }

// A terminal id (also the 3-character agency number of received sales).
FieldDef terminal(const char* name) { return C(name, kTerminalIdWidth); }

// Amounts that add up (day totals of a number, of a lottery, prizes): 999,999,999.99 fits, more
// than the seven integer digits the prize screens show.
FieldDef total(const char* name) { return N(name, 12, 2); }

// Serials are written with at most 8 digits.
FieldDef serial() { return N("SERIAL", 8); }

std::vector<TableDef> build() {
  std::vector<TableDef> t;

  // --- Application shell -------------------------------------------------------------------
  t.push_back({"USUARIOS.DBF",
               {C("NOMBRE", 10),       // "SUPERVISOR" is the longest type name
                C("NO_ACCESO1", 20),   // bar positions 1 to 6: "1,2,3,4,5,6," takes 12
                C("NO_ACCESO2", 250)},  // every item code of the main menu with its comma fits
               Kind::Data});
  t.push_back({"ACCIONES.DBF",
               {C("DESCRIPCIO", 70), N("SERIAL", 8), C("HORA_PROC", 10), D("FECHA_PROC"),
                terminal("VENDEDOR"), C("TIPO_USUAR", 10)},
               Kind::Data});
  t.push_back({"R_PARAM.DBF",
               {C("AGE_RECEP", 3),
                C("DIR_RECEP", 40),   // a directory name; nothing reads it
                C("DIR_ENVIO", 40)},  // likewise
               Kind::Data});
  t.push_back({"GUIA_TEL.DBF",
               {C("NOMBRE", 40), C("TELEFONO", 20),
                C("DIRECCION1", 60),   // address lines are shown from column 10 of 80
                C("DIRECCION2", 60)},
               Kind::Data});
  // The help table shown in the table browser; the program names none of its fields. A topic and
  // a line of text fit side by side in the browser's 75 columns.
  t.push_back({"AYUDA.DBF", {C("TEMA", 20), C("TEXTO", 50)}, Kind::Data});

  // --- Index-only tables -------------------------------------------------------------------
  t.push_back({"FERIADOS.DBF", {D("FECHA")}, Kind::Data});
  t.push_back({"ORD_TICK.DBF", {C("LOTERIA", 3), C("TIPO", 1)}, Kind::Data});
  t.push_back({"TICKDEVO.DBF", {D("FECHA_DEVO"), C("LOTERIA", 3), serial()}, Kind::Data});

  // --- Lottery and agency configuration ----------------------------------------------------
  t.push_back({"LOTERIAS.DBF",
               {C("LOTERIA", 3), C("NOMBRE", 30), N("PORC_VENTA", 3), N("PORC_DESCA", 3),
                C("HORA_APERT", 6), C("HORA_CIERR", 6), C("HORA_CIER1", 6), L("BLOQUEADO"),
                L("LIMITA_CUP"), C("LUNES", 1), C("MARTES", 1), C("MIERCOLES", 1), C("JUEVES", 1),
                C("VIERNES", 1), C("SABADO", 1), C("DOMINGO", 1), C("CERRADA", 1)},
               Kind::Data});
  t.push_back({"TIPOLOTE.DBF",
               {C("LOTERIA", 3), C("TIPO", 1), C("NOMBRE", 30), N("NO_DIGITOS", 1),
                N("CADUCA_DIA", 2), N("NO_LUGARES", 1), N("POR_CADA1", 4, 2), N("POR_CADA2", 4, 2),
                N("POR_CADA3", 4, 2), N("PAGAN_BS1", 6, 2), N("PAGAN_BS2", 6, 2),
                N("PAGAN_BS3", 6, 2), N("PAGAN_APR1", 6, 2), N("PAGAN_APR2", 6, 2),
                N("PAGAN_APR3", 6, 2), L("MAYOR_1"), L("MENOR_1"), N("RANGO_MIN", 3),
                N("RANGO_MAX", 3), L("DESC_X_NUM"),
                N("ACUM_JUEGO", 10),     // lines stored since DESDE: never reset
                N("ACUM_MONTO", 14, 2),  // their amounts: grows without bound
                D("DESDE"),
                N("ACUM_PAGAD", 14, 2)},  // prizes paid: grows without bound
               Kind::Data});
  t.push_back({"DESC_NUM.DBF",
               {C("LOTERIA", 3), C("TIPO", 1), N("NUMERO", 3),
                C("NOMBRE", 11),  // the 40-column ticket puts " x " and the amount 14 columns on
                C("NOMB01", 10), C("NOMB02", 10), C("NOMB03", 10), C("NOMB04", 10),
                C("NOMB05", 10), C("NOMB06", 10), C("NOMB07", 10), C("NOMB08", 10),
                C("NOMB09", 10), C("NOMB10", 10), C("NOMB11", 10), C("NOMB12", 10),
                C("NOMB13", 10)},
               Kind::Data});
  t.push_back({"TODO_POR.DBF",
               {C("LOTERIA", 3), C("TIPO", 1), C("SIGNO", 1), N("BOLIVARES2", 6, 2),
                N("BOLIVARES1", 6, 2)},
               Kind::Data});
  t.push_back({"BS_NUMER.DBF",
               {C("LOTERIA", 3), C("TIPO", 1), N("NUMERO", 3), C("SIGNO", 1),
                N("BOLIVARES", 6, 2)},
               Kind::Data});
  t.push_back({"GRUPOS.DBF", {C("GRUPO", 1), C("LOTERIA", 3), N("PRIORIDAD", 1)}, Kind::Data});
  // The fifteen ticket texts: the ticket is 40 columns wide, and 41 fit on the design screen.
  t.push_back({"AGENCIA.DBF",
               {C("NOMBRE1", 40), C("NOMBRE2", 40), C("VENDEDOR", 40), C("MENSAJE_A1", 40),
                C("MENSAJE_A2", 40), C("MENSAJE_A3", 40), C("MENSAJE_A4", 40),
                C("DIRECCION1", 40), C("DIRECCION2", 40), C("MENSAJE_A5", 40),
                C("MENSAJE_B3", 40), C("MENSAJE_B1", 40), C("MENSAJE_B2", 40),
                C("MENSAJE_B4", 40), C("MENSAJE_B5", 40), C("NOMBRE_L1", 20), C("NOMBRE_L2", 20),
                L("ACCESO")},
               Kind::Data});

  // --- Sales -------------------------------------------------------------------------------
  t.push_back({"SERIALES.DBF", {serial(), D("FECHA"), C("HORA", 10)}, Kind::Data});
  t.push_back({"DETASERI.DBF",
               {D("FECHA"), serial(), C("NO_LISTA", 1), C("NUMERO", 3), C("LOTERIA", 3),
                C("TIPO", 1),
                total("BOLIVARES"),  // a received file stores a number's whole day here
                terminal("VENDEDOR"), C("SIGNO", 1)},
               Kind::Data});
  t.push_back({"NUM_JUGA.DBF",
               {D("FECHA"), C("NO_LISTA", 1), C("LOTERIA", 3), C("TIPO", 1), N("NUMERO", 3),
                C("SIGNO", 1), total("BOLIVARES")},  // a day's total of one number
               Kind::Data});
  t.push_back({"ILISTAS.DBF", {D("FECHA"), C("HORA", 10), C("LOTERIA", 3), C("TIPO", 1)},
               Kind::Data});
  // Sellers; the program only indexes the table. NUMERO is a terminal id.
  t.push_back({"TAB_VEND.DBF", {terminal("NUMERO"), C("NOMBRE", 30)}, Kind::Data});
  // The template of the ticket work tables CAJA_<id> and TEMPORAL.
  t.push_back({"PORAL.DBF",
               {C("LOTERIA", 3), C("TIPO", 1), C("NUMERO", 3),
                N("MONTO", 10, 2),  // one bet's amount
                C("SIGNO", 1), C("ORDEN", 1)},
               Kind::Template});

  // --- Prizes, payment and cancellation ----------------------------------------------------
  t.push_back({"NGANADOR.DBF",
               {D("FECHA"), C("NO_LISTA", 1), C("LOTERIA", 3), N("LUGAR", 1), N("NUMERO", 3)},
               Kind::Data});
  t.push_back({"BLOQUEO.DBF", {D("FECHA"), C("LOTERIA", 3), N("NUMERO", 3)}, Kind::Data});
  t.push_back({"GANADORE.DBF",
               {D("FECHA"), D("FECHA_PROC"), C("NO_LISTA", 1), serial(), C("LOTERIA", 3),
                C("TIPO", 1), N("LUGAR", 1), N("NUMERO", 3), C("SIGNO", 1), L("PAGADO"),
                total("JUGADO_POR"),  // as wide as the line's BOLIVARES
                total("MONTO_PAGA"), terminal("VENDIDO"), D("FECHA_PAGO"), C("HORA_PAGO", 10),
                terminal("PAGADO_POR")},
               Kind::Data});
  t.push_back({"MTOTALES.DBF",
               {D("FECHA"), terminal("VENDEDOR"), C("LOTERIA", 3), total("PREMIOS"),
                total("MONTO_D"), total("MONTO_F")},
               Kind::Data});
  t.push_back({"TICKELIM.DBF",
               {serial(), D("FECHA_ELIM"), C("HORA_ELIM", 10), total("MONTO"),
                terminal("VENDEDOR")},
               Kind::Data});
  t.push_back({"NUM_ELIM.DBF",
               {D("FECHA"), serial(), C("LOTERIA", 3), C("NUMERO", 3), total("MONTO")},
               Kind::Data});

  // --- Number lists ------------------------------------------------------------------------
  // Page table of the six-column list: numbers of up to 3 digits, amounts of one number's day.
  t.push_back({"LISTA3.DBF",
               {C("NUM_COL_01", 3), total("MON_COL_01"), C("NUM_COL_02", 3), total("MON_COL_02"),
                C("NUM_COL_03", 3), total("MON_COL_03"), C("NUM_COL_04", 3), total("MON_COL_04"),
                C("NUM_COL_05", 3), total("MON_COL_05"), C("NUM_COL_06", 3), total("MON_COL_06")},
               Kind::Template});
  t.push_back({"PLUVESKA.DBF", {C("COD_LOT", 1), C("NUMERO", 3), total("MONTO")}, Kind::Template});
  // Opened alongside the daily list and never read.
  t.push_back({"LISTDISC.DBF", {D("FECHA"), C("LOTERIA", 3), C("TIPO", 1)}, Kind::Data});
  // The export needs this table on the diskette; the program reads nothing of it.
  t.push_back({"ENGVEN.DBF", {N("NRO_AGE", 3)}, Kind::Diskette});

  // --- Sales exchange ----------------------------------------------------------------------
  t.push_back({"ENGLOBE.AT",
               {D("FECHA"),
                N("NRO_AGE", 3),  // the 3-digit agency number as a number
                C("COD_LOT", 3), N("TIP_JUG", 1),
                N("NRO_JUG", 4),  // a number up to 999, or the summary's count up to 1,100
                total("MON_JUG")},
               Kind::Template});
  t.push_back({"TELEFONO.DBF", {C("NUMERO", 44), C("DESCRIPCIO", 20)}, Kind::Data});

  // --- Reports -----------------------------------------------------------------------------
  t.push_back({"TOTALES.DBF",
               {D("FECHA"), C("LOTERIA", 3), C("TIPO", 1), C("SIGNO", 1), total("VENTA_BRUT"),
                total("VENTA_DESC"), N("PORC_NORMA", 3), N("PORC_DESCA", 3), total("VENTA_NETA"),
                total("PREMIOS"), total("TOTAL_VENT")},
               Kind::Data});
  t.push_back({"TOTALCAJ.DBF",
               {D("FECHA"), terminal("VENDEDOR"), C("LOTERIA", 3), total("VENTA_BRUT"),
                total("PREMIOS")},
               Kind::Data});
  t.push_back({"COMISION.DBF",
               {D("FECHA"), C("LOTERIA", 3), total("VENTA_BRUT"), total("PREMIOS")},
               Kind::Template});

  // --- Cash reconciliation -----------------------------------------------------------------
  t.push_back({"TAB_RENG.DBF", {C("CODIGO", 3), C("DESCRIPCIO", 15), C("TIPO_MOVIM", 1)},
               Kind::Data});
  t.push_back({"INGR_GAS.DBF",
               {D("FECHA"), C("HORA", 10), terminal("VENDEDOR"), C("CODIGO", 3),
                C("DESCRIPCIO", 15), N("MONTO_INGR", 10, 2), N("MONTO_GAST", 10, 2)},
               Kind::Data});

  // --- Settings ----------------------------------------------------------------------------
  // Colours: two pairs of at most 7 characters and a comma fit in 15.
  t.push_back({"LOTERIA.CLR",
               {C("MONITOR", 1), C("COLOR_VENT", 15), C("COLOR_TITL", 15), C("COLOR_MENU", 15),
                C("COLOR_FOND", 15), C("COLOR_PROM", 15), C("COLOR_RVEN", 15),
                C("COLOR_TMEN", 15), C("COLOR_ESTA", 15), C("COLOR_VAUX", 15),
                C("COLOR_BVEN", 15),
                C("BORDE_VENT", 8),  // the seven frame characters of a window
                N("CHAR_FONDO", 3), C("FUENTE_001", 10), C("FUENTE_002", 10)},
               Kind::Data});
  // Printer codes are expression texts, as long as the set-up strings.
  t.push_back({"IMPRESOR.DBF",
               {C("IMPRESORA", 25), C("INIT_LIN01", 30), C("INIT_LIN02", 30),
                C("PUERTO", 4),  // "LPT1", "LPT2", "COM1", "COM2"
                L("TICKETS"), C("LET_NORMAL", 30), C("LET_NEGRA", 30), C("LET_GRANDE", 30),
                C("LET_XGRAND", 30)},
               Kind::Data});
  return t;
}

}  // namespace

const std::vector<TableDef>& tables() {
  static const std::vector<TableDef> all = build();
  return all;
}

const TableDef* findTable(const std::string& file) {
  const std::string wanted = rt::upper(file);
  for (const TableDef& def : tables()) {
    if (def.file == wanted) return &def;
  }
  return nullptr;
}

const rt::dbf::Layout& workTableLayout() { return findTable("PORAL.DBF")->layout; }

}  // namespace dictionary
