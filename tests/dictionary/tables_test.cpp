// The schema's layouts: valid for the table engine, and consistent with what the index keys, the
// sales tables and the terminal ids need.
#include "dictionary/tables.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/dbf/format.h"
#include "runtime/value/text.h"

namespace dictionary {
namespace {

// Looks a field up by exact name in layout order, returning the first match or nullptr when the
// table has no such field.
const rt::dbf::FieldDef* field(const TableDef& t, const std::string& name) {
  for (const auto& f : t.layout) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Each layout must pass the table engine's validation. The set's insert reports false for a file
// already seen, catching a duplicate, and each name must already equal its upper-case form.
TEST(Schema, EveryLayoutIsValidAndEveryFileNamedOnce) {
  std::set<std::string> files;
  for (const TableDef& t : tables()) {
    SCOPED_TRACE(t.file);
    EXPECT_NO_THROW(rt::dbf::validateLayout(t.layout));
    EXPECT_TRUE(files.insert(t.file).second);
    EXPECT_EQ(t.file, rt::upper(t.file)) << "file names are upper case";
  }
}

// The fields each index key reads, with the type the key needs (C text, N number, D date).
struct KeyFields {
  // The file name as findTable takes it, with extension.
  const char* table;
  // Pairs of a field name and the type letter the key needs.
  std::vector<std::pair<const char*, char>> fields;
};

// An ASSERT failure in a TEST body ends the whole test, so the first table missing from the schema
// stops the remaining checks. A missing field ends the test the same way.
TEST(Schema, IndexKeysFindTheirFieldsWithTheirTypes) {
  const std::vector<KeyFields> keys = {
      {"LOTERIAS.DBF", {{"LOTERIA", 'C'}, {"HORA_CIERR", 'C'}}},
      {"TIPOLOTE.DBF", {{"LOTERIA", 'C'}, {"TIPO", 'C'}}},
      {"SERIALES.DBF", {{"SERIAL", 'N'}, {"FECHA", 'D'}}},
      {"DETASERI.DBF", {{"SERIAL", 'N'}, {"FECHA", 'D'}, {"VENDEDOR", 'C'}, {"LOTERIA", 'C'}}},
      {"NGANADOR.DBF",
       {{"FECHA", 'D'}, {"NO_LISTA", 'C'}, {"LOTERIA", 'C'}, {"LUGAR", 'N'}, {"NUMERO", 'N'}}},
      {"GANADORE.DBF",
       {{"SERIAL", 'N'}, {"FECHA", 'D'}, {"NO_LISTA", 'C'}, {"LOTERIA", 'C'}, {"TIPO", 'C'},
        {"SIGNO", 'C'}, {"FECHA_PAGO", 'D'}}},
      {"FERIADOS.DBF", {{"FECHA", 'D'}}},
      {"TODO_POR.DBF", {{"LOTERIA", 'C'}, {"TIPO", 'C'}, {"SIGNO", 'C'}}},
      {"BS_NUMER.DBF", {{"LOTERIA", 'C'}, {"TIPO", 'C'}, {"SIGNO", 'C'}, {"NUMERO", 'N'}}},
      {"NUM_JUGA.DBF",
       {{"FECHA", 'D'}, {"NO_LISTA", 'C'}, {"LOTERIA", 'C'}, {"TIPO", 'C'}, {"NUMERO", 'N'},
        {"SIGNO", 'C'}}},
      {"DESC_NUM.DBF", {{"LOTERIA", 'C'}, {"TIPO", 'C'}, {"NUMERO", 'N'}}},
      {"TOTALES.DBF", {{"FECHA", 'D'}, {"LOTERIA", 'C'}, {"TIPO", 'C'}, {"SIGNO", 'C'}}},
      {"MTOTALES.DBF", {{"FECHA", 'D'}, {"VENDEDOR", 'C'}, {"LOTERIA", 'C'}}},
      {"USUARIOS.DBF", {{"NOMBRE", 'C'}}},
      {"TICKELIM.DBF", {{"FECHA_ELIM", 'D'}, {"VENDEDOR", 'C'}, {"SERIAL", 'N'}}},
      {"NUM_ELIM.DBF", {{"SERIAL", 'N'}, {"LOTERIA", 'C'}}},
      {"ACCIONES.DBF", {{"FECHA_PROC", 'D'}}},
      {"TAB_RENG.DBF", {{"CODIGO", 'C'}, {"DESCRIPCIO", 'C'}}},
      {"INGR_GAS.DBF", {{"FECHA", 'D'}, {"VENDEDOR", 'C'}}},
      {"TAB_VEND.DBF", {{"NUMERO", 'C'}}},
      {"ILISTAS.DBF", {{"FECHA", 'D'}, {"LOTERIA", 'C'}, {"TIPO", 'C'}}},
      {"TICKDEVO.DBF", {{"FECHA_DEVO", 'D'}, {"LOTERIA", 'C'}, {"SERIAL", 'N'}}},
      {"GRUPOS.DBF", {{"GRUPO", 'C'}, {"PRIORIDAD", 'N'}}},
      {"ORD_TICK.DBF", {{"LOTERIA", 'C'}, {"TIPO", 'C'}}},
      {"TOTALCAJ.DBF", {{"FECHA", 'D'}, {"VENDEDOR", 'C'}, {"LOTERIA", 'C'}}},
      {"GUIA_TEL.DBF", {{"NOMBRE", 'C'}, {"TELEFONO", 'C'}}},
      {"PORAL.DBF", {{"LOTERIA", 'C'}, {"TIPO", 'C'}, {"NUMERO", 'C'}}},
  };
  for (const KeyFields& k : keys) {
    SCOPED_TRACE(k.table);
    const TableDef* t = findTable(k.table);
    ASSERT_NE(t, nullptr);
    for (const auto& [name, type] : k.fields) {
      const rt::dbf::FieldDef* f = field(*t, name);
      ASSERT_NE(f, nullptr) << name;
      EXPECT_EQ(f->type, type) << name;
    }
  }
}

// Codes are shared by every table: one width each wherever the field appears.
TEST(Schema, SharedCodesHaveOneWidthEverywhere) {
  // A length of -1 leaves that field's width unchecked: COD_LOT is checked only for type and
  // decimals.
  struct Rule { const char* name; char type; int length; int decimals; };
  const std::vector<Rule> rules = {
      {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0},      {"SIGNO", 'C', 1, 0},
      {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0},    {"COD_LOT", 'C', -1, 0},
      {"HORA", 'C', 10, 0},   {"HORA_PROC", 'C', 10, 0}, {"HORA_PAGO", 'C', 10, 0},
      {"HORA_ELIM", 'C', 10, 0}, {"HORA_APERT", 'C', 6, 0}, {"HORA_CIERR", 'C', 6, 0},
      {"HORA_CIER1", 'C', 6, 0}, {"LUGAR", 'N', 1, 0},    {"PRIORIDAD", 'N', 1, 0},
  };
  // Counts each field, in each table, that a rule matched. Requiring more than 40 keeps the test
  // from passing with nothing checked, for example with an empty table list.
  int seen = 0;
  for (const TableDef& t : tables()) {
    for (const Rule& r : rules) {
      const rt::dbf::FieldDef* f = field(t, r.name);
      if (!f) continue;
      ++seen;
      SCOPED_TRACE(t.file + " " + r.name);
      EXPECT_EQ(f->type, r.type);
      if (r.length > 0) {
        EXPECT_EQ(f->length, r.length);
      }
      EXPECT_EQ(f->decimals, r.decimals);
    }
  }
  EXPECT_GT(seen, 40);
}

// Every listed terminal-id field is text of kTerminalIdWidth characters, and that width is itself
// pinned at 3.
TEST(Schema, TerminalIdFieldsHoldThreeCharacters) {
  const std::vector<std::pair<const char*, const char*>> idFields = {
      {"ACCIONES.DBF", "VENDEDOR"}, {"DETASERI.DBF", "VENDEDOR"}, {"GANADORE.DBF", "VENDIDO"},
      {"GANADORE.DBF", "PAGADO_POR"}, {"MTOTALES.DBF", "VENDEDOR"}, {"TICKELIM.DBF", "VENDEDOR"},
      {"TOTALCAJ.DBF", "VENDEDOR"}, {"INGR_GAS.DBF", "VENDEDOR"}, {"TAB_VEND.DBF", "NUMERO"},
  };
  for (const auto& [file, name] : idFields) {
    SCOPED_TRACE(std::string(file) + " " + name);
    const rt::dbf::FieldDef* f = field(*findTable(file), name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, 'C');
    EXPECT_EQ(f->length, kTerminalIdWidth);
  }
  EXPECT_EQ(kTerminalIdWidth, 3);
}

// Field order matters where records are read by position or copied whole.
TEST(Schema, OrderedLayoutsKeepTheirOrder) {
  // The field names of a table in layout order. The order is compared exactly, since a reordered
  // layout changes which value a position reads.
  auto names = [](const char* file) {
    std::vector<std::string> out;
    for (const auto& f : findTable(file)->layout) out.push_back(f.name);
    return out;
  };
  EXPECT_EQ(names("NGANADOR.DBF"),
            (std::vector<std::string>{"FECHA", "NO_LISTA", "LOTERIA", "LUGAR", "NUMERO"}));
  EXPECT_EQ(names("BLOQUEO.DBF"), (std::vector<std::string>{"FECHA", "LOTERIA", "NUMERO"}));
  EXPECT_EQ(names("PORAL.DBF"),
            (std::vector<std::string>{"LOTERIA", "TIPO", "NUMERO", "MONTO", "SIGNO", "ORDEN"}));
  EXPECT_EQ(names("TELEFONO.DBF"), (std::vector<std::string>{"NUMERO", "DESCRIPCIO"}));
  EXPECT_EQ(names("TOTALCAJ.DBF"), (std::vector<std::string>{"FECHA", "VENDEDOR", "LOTERIA",
                                                             "VENTA_BRUT", "PREMIOS"}));
  // TIPOLOTE must keep 24 fields, with POR_CADA1 seventh (index 6). GANADORE must keep 16, with
  // PAGADO_POR last.
  const auto tipolote = names("TIPOLOTE.DBF");
  ASSERT_EQ(tipolote.size(), 24u);
  EXPECT_EQ(tipolote.front(), "LOTERIA");
  EXPECT_EQ(tipolote[6], "POR_CADA1");
  EXPECT_EQ(tipolote.back(), "ACUM_PAGAD");
  EXPECT_EQ(names("GANADORE.DBF").size(), 16u);
  EXPECT_EQ(names("GANADORE.DBF")[15], "PAGADO_POR");
}

TEST(Schema, WidthsHoldTheValuesWritten) {
  const TableDef& acc = *findTable("ACCIONES.DBF");
  // A description must hold a terminal id plus 56 more characters, so at least 59 for the
  // three-wide id.
  EXPECT_GE(field(acc, "DESCRIPCIO")->length, kTerminalIdWidth + 56);  // login texts
  EXPECT_GE(field(*findTable("USUARIOS.DBF"), "NOMBRE")->length, 10);
  EXPECT_EQ(field(*findTable("DESC_NUM.DBF"), "NOMBRE")->length, 11);
  const TableDef& eng = *findTable("ENGLOBE.AT");
  EXPECT_GE(field(eng, "NRO_JUG")->length, 4);  // the summary's count reaches 1,100
  EXPECT_EQ(field(eng, "TIP_JUG")->length, 1);
  // Amounts that the prize screens show need seven integer digits.
  for (const char* name : {"JUGADO_POR", "MONTO_PAGA"}) {
    const auto* f = field(*findTable("GANADORE.DBF"), name);
    // Integer digits are the width less the decimals and one place for the point. For example,
    // width 10 with 2 decimals leaves 7.
    EXPECT_GE(f->length - f->decimals - 1, 7) << name;
    EXPECT_EQ(f->decimals, 2) << name;
  }
}

// findTable ignores case, so "loteria.clr" returns the entry stored as "LOTERIA.CLR". A name
// without its extension is not found, and neither is a per-terminal work table file.
// workTableLayout must be the very layout object of PORAL.DBF, not a copy.
TEST(Schema, LookUpIgnoresCaseAndMissesUnknownNames) {
  ASSERT_NE(findTable("loteria.clr"), nullptr);
  EXPECT_EQ(findTable("loteria.clr")->file, "LOTERIA.CLR");
  EXPECT_EQ(findTable("Englobe.At")->kind, Kind::Template);
  EXPECT_EQ(findTable("ENGVEN.DBF")->kind, Kind::Diskette);
  EXPECT_EQ(findTable("LOTERIAS"), nullptr);
  EXPECT_EQ(findTable("CAJA_1.DBF"), nullptr);
  EXPECT_EQ(&workTableLayout(), &findTable("PORAL.DBF")->layout);
}

// An id gives CAJA_<id>.DBF; an empty id gives TEMPORAL.DBF instead.
TEST(Schema, WorkTableNames) {
  EXPECT_EQ(workTableFile("1"), "CAJA_1.DBF");
  EXPECT_EQ(workTableFile("A12"), "CAJA_A12.DBF");
  EXPECT_EQ(workTableFile(""), "TEMPORAL.DBF");
}

// Ids of one to three ASCII letters or digits are accepted in either case. Refused ids include an
// empty id, a four-character one, one with a space at either end, path separators or dots, a minus
// sign, a byte above 127, and the two-byte "1" followed by NUL, which the length argument keeps in
// the string.
TEST(Schema, TerminalIds) {
  struct Case { std::string id; bool valid; };
  const std::vector<Case> cases = {
      {"1", true},     {"12", true},    {"123", true},  {"A1", true},   {"abc", true},
      {"", false},     {"1234", false}, {"1 ", false},  {" 1", false},  {"../", false},
      {"1/2", false},  {"a.b", false},  {"-1", false},  {"\xA4", false}, {std::string("1\0", 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(validTerminalId(c.id), c.valid) << "[" << c.id << "]";
}

}  // namespace
}  // namespace dictionary
