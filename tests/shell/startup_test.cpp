// Start-up: the settings loaded with and without each optional file, the work table template,
// the index files built before the login, the power-off marker, the return-state file, the
// session's identity that no settings file gives, and the refusal of an unusable terminal id.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dictionary/agencyfiles.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "shell/namedvalues.h"
#include "startupfixture.h"

namespace {

using startuptest::StartupFixture;
using rt::Value;

TEST(Startup, FreshDirectoryGivesTheDefaultsAndEndsThroughTheExit) {
  StartupFixture f;
  f.erase("TEMPORAL.DBF");
  // The three start-up values are the terminal id and the agency (they come back as nven and
  // no_agencia below) and a third one. runAndExit queues the keys that leave the main menu before
  // running, so 0 means the menu was reached and left; a script that ran out would give -1.
  EXPECT_EQ(f.runAndExit({"1", "007", "VENDEDOR"}), 0);
  const shell::Globals& g = f.s.g;
  // Colours of the colour record of LOTERIA.CLR (the installation's equal the built-in set).
  EXPECT_EQ(g.colvent, "W/B,W+/R");
  EXPECT_EQ(g.colget, "W+/R");
  EXPECT_EQ(g.bordvent, "\xdb\xdf\xdb\xdb\xdc\xdb\xdb");
  EXPECT_EQ(g.nchr, 176);
  // Printer defaults, ticket type, list names, passwords.
  EXPECT_EQ(g.init_pto, "LPT1");
  EXPECT_EQ(g.init_l01, "CHR(27)+'@'");
  EXPECT_EQ(g.init_l02, "CHR(18)");
  EXPECT_EQ(g.init_sal, 10);
  EXPECT_EQ(g.init_mar, 2);
  EXPECT_FALSE(g.init_tic);
  EXPECT_EQ(g.init_nor, "");
  EXPECT_EQ(g.init_xgr, "");
  EXPECT_EQ(g.tiptic, 2);
  EXPECT_EQ(g.nolista, 2);
  EXPECT_EQ(g.desc_list1, std::string(20, ' '));
  EXPECT_EQ(g.desc_list2, std::string(20, ' '));
  EXPECT_TRUE(g.clave_ger.isBlank());
  EXPECT_TRUE(g.clave_sup.isBlank());
  EXPECT_TRUE(g.clave_ext.isBlank());
  EXPECT_TRUE(g.password.isBlank());
  EXPECT_TRUE(g.passwordd.isBlank());
  // Terminal, agency and the per-terminal names.
  EXPECT_EQ(g.nven, "1");
  EXPECT_EQ(g.no_agencia, "007");
  // Each per-terminal name is built from the id: with "1" the marker is CAJA_1.MEM, the printer
  // settings IMPRESOR.1 and the work table CAJA_1. An empty id gives CAJA_MON.MEM, IMPRESOR.DAT
  // and TEMPORAL instead.
  EXPECT_EQ(g.zorro, "CAJA_1.MEM");
  EXPECT_EQ(g.impresor, "IMPRESOR.1");
  EXPECT_EQ(g.arch_tem, "CAJA_1");
  EXPECT_EQ(rt::trimRight(g.nom1), "AGENCIA DE LOTERIAS");
  EXPECT_EQ(rt::trimRight(g.taquilla), "");
  EXPECT_FALSE(g.cod_barras);
  EXPECT_EQ(g.nomb_ven, std::string(20, ' '));
  EXPECT_EQ(g.titulo, "Quimbara");
  // The work table of a terminal without an id, and the index files built at start-up.
  for (const char* file : {"TEMPORAL.DBF", "USUARIOS.NTX", "ACCIONES.NTX", "LOTERIAS.NTX", "NGANADOR.NTX"})
    EXPECT_TRUE(f.has(file)) << file;
  // Equal bytes show TEMPORAL.DBF was copied from the template PORAL.DBF, because the test erased
  // it first.
  EXPECT_EQ(rt::fs::readAll(rt::fs::Names(f.h.dataDir()), "TEMPORAL.DBF"),
            rt::fs::readAll(rt::fs::Names(f.h.dataDir()), "PORAL.DBF"));
}

TEST(Startup, TerminalWithoutIdUsesTheSharedNames) {
  StartupFixture f;
  EXPECT_EQ(f.runAndExit({"", "", ""}), 0);
  EXPECT_EQ(f.s.g.nven, "");
  EXPECT_EQ(f.s.g.zorro, "CAJA_MON.MEM");
  EXPECT_EQ(f.s.g.impresor, "IMPRESOR.DAT");
  EXPECT_EQ(f.s.g.arch_tem, "TEMPORAL");
  // With no id the return-state file still gets the dot and nothing after it; with id "1" it is
  // LOTERIA.1.
  EXPECT_EQ(shell::returnStateFile(f.s), "LOTERIA.");
  // No key of the exit script is left over, so start-up used up exactly the keys the fixture
  // queued.
  EXPECT_EQ(f.h.terminal().keyboard().pending(), 0u);
  // Without an id the printer writes to the port's own name; with id "2" the id is added, as the
  // next test shows.
  EXPECT_EQ(f.s.t.printer().deviceFileName("LPT1"), "LPT1.PRN");
}

// The files start-up names after the terminal id are those the terminal-id rule checks.
TEST(Startup, TheTerminalsFilesAreThoseTheIdRuleChecks) {
  StartupFixture f;
  EXPECT_EQ(f.runAndExit({"2", "", ""}), 0);
  // The files start-up uses must each appear in the list the id rule is built on. Otherwise an id
  // could pass the check and still name a file the rule never looked at.
  const std::vector<std::string> files = dictionary::terminalFiles("2");
  for (const std::string& name : {f.s.g.zorro, f.s.g.impresor, shell::returnStateFile(f.s), f.s.g.arch_tem + ".DBF",
                                  f.s.g.arch_tem + ".JRN", f.s.g.arch_tem + ".LCK"})
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
}

TEST(Startup, ATerminalPrintsToAFileOfItsOwnByDefault) {
  StartupFixture f;
  EXPECT_EQ(f.runAndExit({"2", "", ""}), 0);
  EXPECT_EQ(f.s.t.printer().deviceFileName("LPT1"), "LPT1_2.PRN");
  EXPECT_EQ(f.s.t.printer().deviceFileName("COM1"), "COM1_2.PRN");
}

// One optional file present (or the colour table changed) and what start-up takes from it.
struct OptionalFileCase {
  // Used both by PrintTo and as the suffix of the generated test name, so each must be a valid,
  // distinct test-name word.
  const char* name;
  // The terminal id passed as the first start-up value; it decides which per-terminal files are
  // read.
  std::string caja;
  // Copied into HarnessOptions.colour, which picks between the colour and the monochrome colour
  // sets.
  bool colourDisplay;
  // Changes the data directory before start-up runs; an empty body leaves the installation's files
  // as they are.
  std::function<void(StartupFixture&)> prepare;
  std::function<void(const shell::Globals&)> check;
};

// Lets googletest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const OptionalFileCase& c, std::ostream* os) { *os << c.name; }

class OptionalFiles : public ::testing::TestWithParam<OptionalFileCase> {};

TEST_P(OptionalFiles, AreReadOrGiveTheirDefaults) {
  const OptionalFileCase& c = GetParam();
  rt::testing::HarnessOptions options;
  options.colour = c.colourDisplay;
  StartupFixture f(options);
  c.prepare(f);
  // ASSERT so that check never runs on a session whose start-up did not finish; the dump shows the
  // screen on failure.
  ASSERT_EQ(f.runAndExit({c.caja, "", "VENDEDOR"}), 0) << f.h.dump();
  c.check(f.s.g);
}

const OptionalFileCase kOptionalFiles[] = {
    {"NoColourTableColourDisplay", "1", true, [](StartupFixture& f) { f.erase("LOTERIA.CLR"); },
     [](const shell::Globals& g) {
       // No colour table on a colour display falls back to the built-in colour set.
       EXPECT_EQ(g.colmenup, "N*/W,W+*/R");
       EXPECT_EQ(g.colget, "W+/R");
       EXPECT_EQ(g.nchr, 176);
     }},
    {"NoColourTableMonochrome", "1", false, [](StartupFixture& f) { f.erase("LOTERIA.CLR"); },
     [](const shell::Globals& g) {
       EXPECT_EQ(g.colvent, "N/W,W+/N");
       EXPECT_EQ(g.coltitle, "N*/W");
       EXPECT_EQ(g.colget, "W+/N");
     }},
    {"ColourTableMonochromeRecord", "1", false, [](StartupFixture&) {},
     [](const shell::Globals& g) {
       // The table is present, but a monochrome display takes the monochrome record rather than
       // the colour one.
       EXPECT_EQ(g.colvent, "N/W,W+/N");
       EXPECT_EQ(g.colrvent, "W/W");
       EXPECT_EQ(g.colget, "W+/N");
     }},
    {"ColourTableWithoutTheKindsRecord", "1", true,
     [](StartupFixture& f) {
       // Every record's MONITOR is set to "X", so no record matches either display kind. The
       // colours then come out blank and nchr is 0, with no built-in fallback.
       rt::fs::Names names(f.h.dataDir());
       rt::WorkArea a(names);
       a.open("LOTERIA.CLR", rt::OpenMode::Exclusive);
       a.replaceWhere([] { return true; }, [&a] { a.setField("MONITOR", Value::text("X")); });
       a.close();
     },
     [](const shell::Globals& g) {
       EXPECT_EQ(rt::trimRight(g.colvent), "");
       EXPECT_EQ(g.nchr, 0);
       EXPECT_EQ(rt::trimRight(g.colget), "");
     }},
    {"ColourWithoutComma", "1", true,
     [](StartupFixture& f) {
       rt::fs::Names names(f.h.dataDir());
       rt::WorkArea a(names);
       a.open("LOTERIA.CLR", rt::OpenMode::Exclusive);
       // Only the record whose MONITOR is "C" is changed, and its window colour gets no comma.
       // colget then takes the whole text instead of the part after a comma.
       a.replaceWhere([&a] { return rt::textEquals(a.field("MONITOR").asText(), "C"); },
                      [&a] { a.setField("COLOR_VENT", Value::text("GR+/BG")); });
       a.close();
     },
     [](const shell::Globals& g) { EXPECT_EQ(g.colget, "GR+/BG"); }},
    {"TicketType", "1", true, [](StartupFixture& f) { f.saveValues("TIP_TICK.MEM", {{"TIPTIC", Value::number(1)}}); },
     [](const shell::Globals& g) { EXPECT_EQ(g.tiptic, 1); }},
    {"ListNames", "1", true,
     [](StartupFixture& f) {
       // Padded to the 20 characters the defaults are made of (20 blanks).
       f.saveValues("DES_LIST.MEM", {{"DESC_LIST1", Value::text("MANANA              ")},
                                     {"DESC_LIST2", Value::text("TARDE               ")}});
     },
     [](const shell::Globals& g) {
       EXPECT_EQ(g.desc_list1, "MANANA              ");
       EXPECT_EQ(g.desc_list2, "TARDE               ");
     }},
    {"PrinterSettingsOfTheTerminal", "1", true,
     [](StartupFixture& f) {
       f.saveValues("IMPRESOR.1", {{"INIT_PTO", Value::text("LPT2")},
                                   {"INIT_SAL", Value::number(4)},
                                   {"INIT_TIC", Value::logical(true)},
                                   {"INIT_NEG", Value::text("CHR(27)+'E'")},
                                   {"INIT_IMP", Value::text("EPSON")}});
     },
     [](const shell::Globals& g) {
       EXPECT_EQ(g.init_pto, "LPT2");
       EXPECT_EQ(g.init_sal, 4);
       EXPECT_TRUE(g.init_tic);
       EXPECT_EQ(g.init_neg, "CHR(27)+'E'");
       EXPECT_EQ(g.init_imp, "EPSON");
       // A name missing from a settings file leaves its default untouched rather than clearing it.
       EXPECT_EQ(g.init_mar, 2);  // not in the file: the default stays
     }},
    {"PrinterSettingsOfAnotherTerminalOnly", "3", true,
     [](StartupFixture& f) { f.saveValues("IMPRESOR.DAT", {{"INIT_PTO", Value::text("COM1")}}); },
     [](const shell::Globals& g) { EXPECT_EQ(g.init_pto, "LPT1"); }},
    {"PrinterSettingsWithoutId", "", true,
     [](StartupFixture& f) { f.saveValues("IMPRESOR.DAT", {{"INIT_PTO", Value::text("COM1")}}); },
     [](const shell::Globals& g) { EXPECT_EQ(g.init_pto, "COM1"); }},
    {"PasswordFiles", "1", true,
     [](StartupFixture& f) {
       // No manager file is saved, so clave_ger stays blank.
       f.savePassword(shell::PasswordFile::Supervisor, "sup");
       f.savePassword(shell::PasswordFile::Extraccion, "ext");
       f.savePassword(shell::PasswordFile::Loteria, "anula");
     },
     [](const shell::Globals& g) {
       EXPECT_TRUE(g.clave_ger.isBlank());
       // The supervisor password was saved as "sup" and matches "SUP". The lottery one, "anula",
       // likewise matches "ANULA", while the extraction one is checked with the text as typed.
       EXPECT_TRUE(g.clave_sup.matches("SUP"));
       EXPECT_TRUE(g.clave_ext.matches("ext"));
       EXPECT_TRUE(g.password.matches("ANULA"));
       EXPECT_FALSE(g.password.matches("SUP"));
     }},
    {"OldFormPasswordFile", "1", true,
     [](StartupFixture& f) {
       std::string old;
       // The old form stores each byte as 255 minus its value, padded to ten characters: 'E' (69)
       // is stored as 186.
       for (char c : std::string("EXTRA     ")) old += static_cast<char>(255 - static_cast<unsigned char>(c));
       f.saveValues("EXTRAERT.PAS", {{"CLAVE_EXT", Value::text(old)}});
     },
     [](const shell::Globals& g) { EXPECT_TRUE(g.clave_ext.matches("extra")); }},
};

// The last argument names each instantiated test after its case, as in
// Startup/OptionalFiles.NoColourTableMonochrome.
INSTANTIATE_TEST_SUITE_P(Startup, OptionalFiles, ::testing::ValuesIn(kOptionalFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, DamagedPasswordFileIsReportedAndMatchesNothing) {
  StartupFixture f;
  f.writeFile("GERENTE.PAS", "damaged");
  // Queued before the run: the damaged file raises an error box, and 'I' answers it so start-up
  // goes on.
  f.h.press('I');  // the error box: ignore
  ASSERT_EQ(f.runAndExit({"1", "", ""}), 0) << f.h.dump();
  EXPECT_TRUE(f.s.g.clave_ger.isUnreadable());
  // An unreadable password matches nothing, not even the empty text a blank one would match.
  EXPECT_FALSE(f.s.g.clave_ger.matches(""));
  EXPECT_TRUE(f.s.g.clave_sup.isBlank());
  EXPECT_EQ(*rt::fs::readAll(rt::fs::Names(f.h.dataDir()), "GERENTE.PAS"), "damaged");  // left as it was
}

TEST(Startup, PrinterValuesOutsideTheRulesInTheSettingsFileAreNeitherSentNorUsed) {
  StartupFixture f;
  // The INIT_L01 expression and the port "ZZ9" are both refused and a message is shown, which the
  // Enter below answers. INIT_NEG is valid and is taken.
  f.saveValues("IMPRESOR.1", {{"INIT_L01", Value::text("'<'+STR(42)+'>'")},
                              {"INIT_PTO", Value::text("ZZ9")},
                              {"INIT_NEG", Value::text("CHR(27)+'E'")}});
  f.h.press(rt::key::Enter);  // the message read
  ASSERT_EQ(f.runAndExit({"1", "", ""}), 0) << f.h.dump();
  // A refused command is left empty rather than set back to its default.
  EXPECT_EQ(f.s.g.init_l01, "");        // nothing is sent for it
  EXPECT_EQ(f.s.g.init_l02, "CHR(18)");  // the defaults of the rest stay
  EXPECT_EQ(f.s.g.init_pto, "LPT1");
  EXPECT_EQ(f.s.g.init_neg, "CHR(27)+'E'");
  // A refused port never turns into a file name in the data directory.
  EXPECT_FALSE(f.has("ZZ9"));
}

TEST(Startup, WorkTableTemplateIsNotCopiedOverAnExistingOne) {
  StartupFixture f;
  const std::string before = *rt::fs::readAll(rt::fs::Names(f.h.dataDir()), "TEMPORAL.DBF");
  // With the template gone, an existing work table must still be left byte for byte as it was. The
  // copy happens only when the table is missing.
  f.erase("PORAL.DBF");
  ASSERT_EQ(f.runAndExit({"1", "", ""}), 0);
  EXPECT_EQ(*rt::fs::readAll(rt::fs::Names(f.h.dataDir()), "TEMPORAL.DBF"), before);
}

TEST(Startup, PowerOffMarkerIsReplayedIntoTheLogAndErased) {
  StartupFixture f;
  // The marker of terminal 2: its six ABIERTA values become the fields of one log record, in the
  // order description, serial, time, date, seller, user kind.
  f.saveValues("CAJA_2.MEM", {{"ABIERTA1", Value::text("SE APAGO LA COMPUTADORA GRABANDO")},
                              {"ABIERTA2", Value::number(1234)},
                              {"ABIERTA3", Value::text("08:15:02AM")},
                              {"ABIERTA4", Value::date(rt::Date::fromYmd(2026, 1, 1))},
                              {"ABIERTA5", Value::text("2")},
                              {"ABIERTA6", Value::text("VENDEDOR")}});
  ASSERT_EQ(f.runAndExit({"2", "", ""}), 0);
  EXPECT_FALSE(f.has("CAJA_2.MEM"));
  const auto log = f.log();
  // The replayed record comes first, then the entry record of this login and the exit record.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].descripcio, "SE APAGO LA COMPUTADORA GRABANDO");
  EXPECT_EQ(log[0].serial, 1234);
  EXPECT_EQ(log[0].hora, "08:15:02AM");
  EXPECT_EQ(log[0].fecha, rt::Date::fromYmd(2026, 1, 1));
  EXPECT_EQ(log[0].vendedor, "2");
  EXPECT_EQ(log[0].tipo, "VENDEDOR");
  EXPECT_EQ(log[1].descripcio, "2 ENTRADA A VENDEDOR");
  EXPECT_EQ(log[2].descripcio, "SALIDA DEL PROGRAMA");
}

TEST(Startup, MarkerOfAnotherTerminalStays) {
  StartupFixture f;
  // Terminal 2 only reads CAJA_2.MEM, so terminal 3's marker is neither replayed nor erased, and
  // the log holds just the usual two records.
  f.saveValues("CAJA_3.MEM", {{"ABIERTA1", Value::text("X")}});
  ASSERT_EQ(f.runAndExit({"2", "", ""}), 0);
  EXPECT_TRUE(f.has("CAJA_3.MEM"));
  EXPECT_EQ(f.log().size(), 2u);
}

TEST(Startup, DamagedMarkerIsReportedAndNothingIsLogged) {
  StartupFixture f;
  // Not a named-value file, so reading it raises the error box that the 'I' key ignores; no
  // partial record reaches the log.
  f.writeFile("CAJA_2.MEM", "not a named-value file");
  f.h.press('I');  // the error box: ignore
  ASSERT_EQ(f.runAndExit({"2", "", ""}), 0) << f.h.dump();
  const auto d = f.descriptions();
  EXPECT_EQ(d, (std::vector<std::string>{"2 ENTRADA A VENDEDOR", "SALIDA DEL PROGRAMA"}));
}

TEST(Startup, ReturnStateFileIsRestoredErasedAndNeverChangesTheUser) {
  StartupFixture f;
  // LOTERIA.1 is the return-state file of terminal "1". Most of its names are ones start-up must
  // not let it change. EXTRA is a name no global holds.
  f.saveValues("LOTERIA.1", {{"TITULO", Value::text("Otro")},
                             {"DESC_LIST1", Value::text("RESTAURADA")},
                             {"TIPO_USER", Value::text("GERENTE")},
                             {"NO_ACC1", Value::text("")},
                             {"NO_ACC2", Value::text("")},
                             {"CLAVE_GER", Value::text("          ")},
                             {"EXTRA", Value::number(7)}});
  f.h.press(rt::key::Enter);  // the names not taken read
  ASSERT_EQ(f.runAndExit({"1", "", ""}), 0);
  EXPECT_FALSE(f.has("LOTERIA.1"));
  EXPECT_EQ(f.s.g.desc_list1, "RESTAURADA");
  EXPECT_EQ(f.s.g.titulo, "Quimbara");  // the menu sets it on every entry
  // TIPO_USER from the file is not taken: the user kind stays the login's.
  EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
  // The blank NO_ACC1 in the file does not remain.
  EXPECT_EQ(rt::trimRight(f.s.g.no_acc1), "1,4,5,");
  // A name with no global of its own lands in the terminal's variables, with its value as saved.
  EXPECT_EQ(f.h.terminal().variables().get("EXTRA").asNumber(), 7);
  EXPECT_EQ(f.log().back().tipo, "VENDEDOR");
}

// A settings file gives only the values of its kind: the session's identity (the seller, the work
// table, the agency, the files the program erases or writes) put into the terminal's printer
// settings or its return-state file is not taken, and the tables those names lead to stay whole.
TEST(Startup, SettingsFilesNeverGiveTheSessionsIdentity) {
  StartupFixture f;
  const rt::fs::Names names(f.h.dataDir());
  // The bytes of two tables are kept so the test can prove that names pointing at them did not
  // cause them to be erased or written.
  const std::string serials = rt::fs::readAll(names, "SERIALES.DBF").value();
  const std::string sold = rt::fs::readAll(names, "NUM_JUGA.DBF").value();
  f.saveValues("IMPRESOR.1", {{"ZORRO", Value::text("SERIALES.DBF")},
                              {"NVEN", Value::text("2")},
                              {"ARCH_TEM", Value::text("NUM_JUGA")},
                              {"NO_AGENCIA", Value::text("999")},
                              {"IMPRESOR", Value::text("GERENTE.PAS")},
                              {"TIPTIC", Value::number(1)},
                              {"INIT_PTO", Value::text("LPT2")}});
  f.saveValues("LOTERIA.1", {{"NVEN", Value::text("3")},
                             {"ZORRO", Value::text("NUM_JUGA.DBF")},
                             {"DESC_LIST1", Value::text("RESTAURADA")}});
  // One message for each of the two files, listing the names it gave that were not taken.
  f.h.press({rt::key::Enter, rt::key::Enter});  // the two messages read
  ASSERT_EQ(f.runAndExit({"1", "001", "VENDEDOR"}), 0) << f.h.dump();
  EXPECT_EQ(rt::fs::readAll(names, "SERIALES.DBF"), serials);
  EXPECT_EQ(rt::fs::readAll(names, "NUM_JUGA.DBF"), sold);
  EXPECT_EQ(f.s.g.nven, "1");
  EXPECT_EQ(f.s.g.arch_tem, "CAJA_1");
  EXPECT_EQ(f.s.g.zorro, "CAJA_1.MEM");
  EXPECT_EQ(f.s.g.impresor, "IMPRESOR.1");
  EXPECT_EQ(f.s.g.no_agencia, "001");
  EXPECT_EQ(f.s.g.tiptic, 2);           // the ticket type is TIP_TICK.MEM's, not the printer's
  EXPECT_EQ(f.s.g.init_pto, "LPT2");    // the printer's own value is taken
  EXPECT_EQ(f.s.g.desc_list1, "RESTAURADA");
  EXPECT_FALSE(f.has("LOTERIA.1"));
  // Every log record, the entry and the exit, carries the login's seller, not the "2" or "3" the
  // files held.
  for (const auto& r : f.log()) EXPECT_EQ(r.vendedor, "1") << r.descripcio;
}

// The names a file does not hold are said, and the terminal id typed ahead is kept for the screen
// that follows.
TEST(Startup, NamesAFileDoesNotHoldAreSaid) {
  rt::testing::Harness h;
  shell::Session s{h.terminal(), {}};
  rt::Variables vars;
  vars.set("ZORRO", Value::text("SERIALES.DBF"));
  vars.set("NVEN", Value::text("2"));
  vars.set("INIT_SAL", Value::number(4));
  rt::memfile::save(rt::fs::Names(h.dataDir()), "IMPRESOR.1", vars);
  // A key typed ahead before the message box comes up.
  s.t.keyboard().stuff("1");
  // Called directly, without start-up, so only this file's handling is seen on the screen.
  ASSERT_TRUE(shell::restoreNamedValues(s, "IMPRESOR.1"));
  EXPECT_EQ(s.g.init_sal, 4);
  // NVEN is a name IMPRESOR.1 does not hold, so it stays empty rather than becoming "2".
  EXPECT_EQ(s.g.nven, "");
  // The heading starts at column 7 of row 10, and the refused names follow on row 11, separated by
  // a space.
  EXPECT_EQ(h.shownRowText(10).find("Valores que IMPRESOR.1 no guarda, no tomados:"), 7u) << h.dump();
  EXPECT_NE(h.shownRowText(11).find("NVEN ZORRO"), std::string::npos) << h.dump();
  // The box was not answered with the typed-ahead key: it is still the one pending key.
  ASSERT_EQ(s.t.keyboard().pending(), 1u);
  EXPECT_EQ(s.t.keyboard().inkey(), '1');
}

TEST(Startup, UnusableTerminalIdIsRefusedBeforeAnythingIsTouched) {
  // Each id is refused: a path, four characters, a space, and names that collide with names
  // already in use. For example "MON" would make CAJA_MON.MEM, the marker name of a terminal
  // without an id, and "clr" would make the return-state file LOTERIA.clr beside the colour table
  // LOTERIA.CLR.
  for (const char* id : {"../1", "1234", "A B", "PAS", "clr", "DBF", "MON"}) {
    StartupFixture f;
    f.erase("TEMPORAL.DBF");
    // startupRefusal only returns the reason text, empty when the id is usable. startProgram
    // throws rt::Error for the same ids.
    EXPECT_FALSE(shell::startupRefusal({id, "", ""}).empty()) << id;
    EXPECT_THROW(shell::startProgram(f.s, {id, "", ""}), rt::Error) << id;
    // Refused before the template copy or any index build: neither the work table nor ACCIONES.NTX
    // appears.
    EXPECT_FALSE(f.has("TEMPORAL.DBF")) << id;
    EXPECT_FALSE(f.has("ACCIONES.NTX")) << id;
  }
  // Two characters are within the limit; the empty id is the shared-names case.
  EXPECT_TRUE(shell::startupRefusal({"12", "", ""}).empty());
  EXPECT_TRUE(shell::startupRefusal({"", "", ""}).empty());
}

}  // namespace
