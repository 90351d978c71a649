// What we write, a third-party DBF reader (Debian's python3-dbfread) reads exactly: field list,
// values of every type, the deleted mark. Skipped where that reader is not installed.
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/child.h"

namespace rt::dbf {
namespace {

// Exits with 77 when dbfread cannot be imported. Strict cp437 decoding makes any undecodable byte
// fail the run. It prints one line of fields, one line per listed record as repr values joined by
// '|', then the deleted count.
const char* kReader = R"(
import sys
try:
    import dbfread
except ImportError:
    sys.exit(77)
t = dbfread.DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict')
print(';'.join('%s %s %d %d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print('|'.join(repr(v) for v in r.values()))
print('deleted %d' % len(list(t.deleted)))
)";

// Runs the reader on `path`; exit code in `code` (77: no reader), its output returned.
std::string runReader(const std::string& path, int* code) {
  // With no python3 at that path, the reader counts as not installed, and the test is skipped.
  if (::access("/usr/bin/python3", X_OK) != 0) { *code = 77; return ""; }
  qbtest::Program python;
  python.argv = {"/usr/bin/python3", "-c", kReader, path};
  qbtest::Child reader(python);
  const std::string text = reader.output();
  const qbtest::Ending e = reader.wait();
  *code = e.exited ? e.code : 126;
  return text;
}

TEST(Interop, ThirdPartyReaderReadsWhatWeWrite) {
  testing::Scratch dir;
  const Layout layout = {{"LOTERIA", 'C', 3, 0}, {"NOMBRE", 'C', 12, 0}, {"MONTO", 'N', 10, 2},
                         {"SERIAL", 'N', 8, 0},  {"FECHA", 'D', 8, 0},   {"ACTIVA", 'L', 1, 0}};
  createTable(dir.file("MIXTA.DBF"), layout, Date::fromYmd(2026, 12, 13));
  {
    auto t = Table::open(dir.file("MIXTA.DBF"), Access::Shared);
    struct Row {
      char flag;
      Value v[6];
    } rows[] = {
        {' ', {Value::text("ZUL"), Value::text("ZULIA A"), Value::number(1234.5, 2), Value::number(7),
               Value::date(Date::fromYmd(2024, 12, 13)), Value::logical(true)}},
        {' ', {Value::text("TAC"), Value::text("T\xA5" "A"), Value::number(-12.25, 2), Value::number(0),
               Value::date(Date()), Value::logical(false)}},
        {'*', {Value::text("DEL"), Value::text("BORRADA"), Value::number(5, 2), Value::number(1),
               Value::date(Date::fromYmd(2024, 1, 1)), Value::logical(false)}},
    };
    for (const Row& row : rows) {
      // Starts from spaces, sets the deletion flag at byte 0, then encodes each value at its
      // field's offset.
      std::string rec(t->recordLength(), ' ');
      rec[0] = row.flag;
      for (size_t i = 0; i < layout.size(); ++i) encodeField(layout[i], row.v[i], rec.data() + t->offsetOf(i));
      ASSERT_NE(t->append(rec.data()), 0u);
    }
    t->flush(true);
  }
  int code = 0;
  std::string out = runReader(dir.file("MIXTA.DBF"), &code);
  if (code == 77) GTEST_SKIP() << "python3-dbfread is not installed";
  ASSERT_EQ(code, 0) << out;
  // The deleted row is not among the listed rows but is counted in the last line, and the blank
  // date comes back as None.
  EXPECT_EQ(out,
            "LOTERIA C 3 0;NOMBRE C 12 0;MONTO N 10 2;SERIAL N 8 0;FECHA D 8 0;ACTIVA L 1 0\n"
            "'ZUL'|'ZULIA A'|1234.5|7|datetime.date(2024, 12, 13)|True\n"
            "'TAC'|'T\xC3\x91" "A'|-12.25|0|None|False\n"
            "deleted 1\n");
}

}  // namespace
}  // namespace rt::dbf
