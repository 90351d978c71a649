// A standard third-party DBF reader (Debian's python3-dbfread) opens every table of a new data
// directory and sees exactly the schema's fields and the seed records.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "dictionary/tables.h"
#include "install/demo.h"
#include "install/seed.h"
#include "install/setup.h"
#include "tests/install/process.h"
#include "tests/install/testdir.h"

namespace install {
namespace {

using testsupport::ProcessResult;
using testsupport::runProgram;
using testsupport::TempDir;

// The interpreter is called by absolute path; both tests skip when it cannot import the reader
// library, so a host without it reports a skip instead of a failure.
const char* kPython = "/usr/bin/python3";

// Prints, per table: "T|file|record count", then "F|file|name|type|length|decimals" per field,
// then "R|file|" and each record's values (ASCII-escaped) per record.
const char* kScript = R"PY(
import os, sys, dbfread
d = sys.argv[1]
for name in sys.argv[2:]:
    t = dbfread.DBF(os.path.join(d, name), encoding='cp437', char_decode_errors='strict',
                    load=True, lowernames=False)
    print('T|%s|%d' % (name, len(t.records)))
    for f in t.fields:
        print('F|%s|%s|%s|%d|%d' % (name, f.name, f.type, f.length, f.decimal_count))
    for r in t.records:
        print('R|%s|%s' % (name, ascii(list(r.values()))))
)PY";

// Runs a one-line import in the scratch directory; only exit status 0 counts as available.
bool dbfreadAvailable(const std::string& scratch) {
  return runProgram({kPython, "-c", "import dbfread"}, scratch).exitCode == 0;
}

TEST(ThirdPartyReader, OpensEveryTableWithTheExactLayout) {
  TempDir tmp;
  if (!dbfreadAvailable(tmp.path())) {
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread (Debian package python3-dbfread)";
  }
  const std::string dir = tmp / "data";
  SetupOptions o;
  o.terminals = {"1", "22"};
  // A fixed date keeps the created tables independent of the day the test runs.
  o.today = rt::Date::fromYmd(2026, 5, 6);
  ASSERT_TRUE(createDataDirectory(dir, o).ok);

  // Maps each file name to the layout it must have; tables of kind Diskette are left out. Because
  // std::map orders by file name, the script's arguments and the later checks follow that same
  // order.
  std::map<std::string, const rt::dbf::Layout*> expected;
  for (const dictionary::TableDef& t : dictionary::tables()) {
    if (t.kind != dictionary::Kind::Diskette) expected[t.file] = &t.layout;
  }
  // One work table per entry of o.terminals ("1" gives CAJA_1.DBF, "22" gives CAJA_22.DBF) plus
  // TEMPORAL.DBF, all with the work-table layout; assigning here replaces any dictionary entry of
  // the same name.
  for (const char* f : {"CAJA_1.DBF", "CAJA_22.DBF", "TEMPORAL.DBF"}) expected[f] = &dictionary::workTableLayout();

  const std::string script = tmp / "read_tables.py";
  // The temporary ofstream is flushed and closed at the end of this full expression, so the script
  // is complete on disk before Python runs it.
  std::ofstream(script) << kScript;
  // The script reads the data directory as sys.argv[1] and each requested file name after it.
  std::vector<std::string> argv = {kPython, script, dir};
  for (const auto& [file, layout] : expected) argv.push_back(file);
  ProcessResult run = runProgram(argv, tmp.path());
  // With char_decode_errors='strict', any byte the code page cannot decode raises inside the
  // script and ends up here as a non-zero exit, with the traceback shown from stderr.
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::map<std::string, std::vector<std::string>> fields;  // file -> "NAME|T|len|dec"
  std::map<std::string, int> counts;
  std::map<std::string, std::vector<std::string>> records;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first two '|' only: "F|X.DBF|N|C|10|0" gives kind "F", file "X.DBF" and rest
    // "N|C|10|0". A line without any '|' fails the assertion, because a + 1 wraps to 0 and the
    // second search also finds nothing.
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    const std::string kind = line.substr(0, a), file = line.substr(a + 1, b - a - 1);
    const std::string rest = line.substr(b + 1);
    // Every other kind is an "R" line, whose rest is the ascii() form of the record's value list.
    if (kind == "T") counts[file] = std::stoi(rest);
    else if (kind == "F") fields[file].push_back(rest);
    else records[file].push_back(rest);
  }

  // The keys of counts come from the "T" lines, so equal sizes mean the reader opened and counted
  // every requested file.
  ASSERT_EQ(counts.size(), expected.size());
  for (const auto& [file, layout] : expected) {
    SCOPED_TRACE(file);
    std::vector<std::string> want;
    // Builds the same "NAME|T|len|dec" strings from the layout in field order, so the comparison
    // also checks the order of the fields, not just which fields are present.
    for (const auto& f : *layout) {
      want.push_back(f.name + "|" + f.type + "|" + std::to_string(f.length) + "|" +
                     std::to_string(f.decimals));
    }
    EXPECT_EQ(fields[file], want);
    int seeded = 0;
    // Tables with no seed records must read back with zero records.
    for (const SeedRecord& r : seedRecords()) seeded += r.file == file ? 1 : 0;
    EXPECT_EQ(counts[file], seeded);
  }

  // Spot checks on values in their ascii() form: strings are quoted, and a trailing empty field
  // appears as ''.
  ASSERT_EQ(records["USUARIOS.DBF"].size(), 4u);
  EXPECT_EQ(records["USUARIOS.DBF"][0], "['GERENTE', '', '']");
  EXPECT_EQ(records["USUARIOS.DBF"][2].rfind("['VENDEDOR', '1,4,5,', '11,12,14,15,17,", 0), 0u)
      << records["USUARIOS.DBF"][2];
  ASSERT_EQ(records["AGENCIA.DBF"].size(), 1u);
  EXPECT_NE(records["AGENCIA.DBF"][0].find("'AGENCIA DE LOTERIAS'"), std::string::npos);
  // ascii() of a list ends with "]", so "False]" shows that the last field was read as a logical
  // false.
  EXPECT_NE(records["AGENCIA.DBF"][0].find("False]"), std::string::npos) << "ACCESO is last, false";
  ASSERT_EQ(records["LOTERIA.CLR"].size(), 2u);
  // ascii() escapes every non-ASCII character, so this match shows the stored bytes decoded under
  // cp437 to exactly these characters.
  EXPECT_NE(records["LOTERIA.CLR"][0].find("'\\u2588\\u2580\\u2588\\u2588\\u2584\\u2588\\u2588'"),
            std::string::npos)
      << records["LOTERIA.CLR"][0];
  // A bare 176 between commas is a numeric field returned as a number, not as text.
  EXPECT_NE(records["LOTERIA.CLR"][0].find(", 176,"), std::string::npos);
}

// Told no encoding, the reader takes the code page from the tables' mark: the demo's lottery
// names, with their box-drawing separator, read right, and every other table reads too.
TEST(ThirdPartyReader, ReadsTheDemoWithoutBeingToldTheCodePage) {
  TempDir tmp;
  if (!dbfreadAvailable(tmp.path())) {
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread (Debian package python3-dbfread)";
  }
  const std::string dir = tmp / "demo";
  SetupOptions o;
  o.today = rt::Date::fromYmd(2026, 5, 6);
  // No terminals are set here; the demo is created with its own defaults.
  ASSERT_TRUE(createDemoDirectory(dir, o).ok);
  const char* script = R"PY(
import glob, os, sys, dbfread
d = sys.argv[1]
t = dbfread.DBF(os.path.join(d, 'LOTERIAS.DBF'), char_decode_errors='strict')
print('E|' + t.encoding)
for r in t:
    print('N|' + ascii(r['NOMBRE']))
for path in sorted(glob.glob(os.path.join(d, '*.DBF'))):
    n = len(list(dbfread.DBF(path, char_decode_errors='strict')))
    print('T|%s|%d' % (os.path.basename(path), n))
)PY";
  // With -c the script text is the program, so sys.argv[1] is the directory.
  ProcessResult run = runProgram({kPython, "-c", script, dir}, tmp.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The trailing "\n" anchors each match to a whole output line, so a longer encoding name that
  // merely starts with "cp437" would not pass.
  EXPECT_NE(run.out.find("E|cp437\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("N|'TRIPLE AURORA \\u2502SORTEO DIARIO'\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("N|'ZODIACAL      \\u2502CON SIGNOS'\n"), std::string::npos) << run.out;
  // The script prints a "T" line only after a strict read of that table has succeeded, so a
  // failing table would end the run and fail the exit-code check.
  EXPECT_NE(run.out.find("T|DESC_NUM.DBF|1100\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace install
