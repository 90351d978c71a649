// The sold amounts of one date, list, lottery and mode as the lists read them: the index range's
// records read in record order in runs, each row in its place in key order. The same rows as a seek
// and its steps with a read of each record give, for ranges at the start and end of the index, an
// empty day, deleted records, a range spread over many runs and one spread over the whole file; a
// damaged index gets its message and no row.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "listfixture.h"
#include "lists/grouping.h"
#include "lists/soldrows.h"
#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"
#include "runtime/errors/program_exit.h"
#include "runtime/ntx/index.h"
#include "runtime/value/number.h"

namespace liststest {
namespace {

using Row = std::tuple<std::string, int, std::string, int64_t>;  // tipo, numero, signo, cents

std::vector<Row> rowsOf(const std::vector<lists::SoldRow>& sold) {
  std::vector<Row> out;
  for (const lists::SoldRow& r : sold) out.emplace_back(r.tipo, r.numero, r.signo, r.bolivares.cents());
  return out;
}

// The rows by a seek and next() steps, each record read by itself.
std::vector<Row> stepped(const std::string& dir, const std::string& prefix) {
  auto t = rt::dbf::Table::open(dir + "/NUM_JUGA.DBF", rt::dbf::Access::Shared);
  rt::ntx::Index ix(dir + "/NUM_JUGA.NTX", true);
  auto field = [&](const char* name) {
    for (size_t i = 0; i < t->fields().size(); ++i)
      if (t->fields()[i].name == name) return i;
    throw std::runtime_error(name);
  };
  const size_t tipo = field("TIPO"), numero = field("NUMERO"), signo = field("SIGNO"), bolivares = field("BOLIVARES");
  auto value = [&](const std::string& rec, size_t i) {
    return rt::dbf::decodeField(t->fields()[i], std::string_view(rec).substr(t->offsetOf(i), t->fields()[i].length));
  };
  std::vector<Row> out;
  std::string rec(t->recordLength(), ' ');
  for (auto e = ix.seek(prefix); e && e->key.compare(0, prefix.size(), prefix) == 0; e = ix.next(*e)) {
    t->read(e->recno, rec.data());
    if (rec[0] == '*') continue;
    out.emplace_back(value(rec, tipo).asText(), static_cast<int>(value(rec, numero).asNumber()), value(rec, signo).asText(),
                     rt::toCents(value(rec, bolivares).asNumber()));
  }
  return out;
}

// NUM_JUGA filled straight (no index kept on the way), then its index built as the start-up does.
class Sold : public Lists {
 public:
  void fill() {
    rt::WorkAreas& areas = s.t.areas();
    areas.select(30);
    ASSERT_TRUE(s.t.use("NUM_JUGA", rt::OpenMode::Exclusive));
    rt::WorkArea& a = areas.current();
    const rt::Date yesterday = today().plusDays(-1), before = today().plusDays(-2);
    auto put = [&](rt::Date date, const char* lot, const char* tipo, int n, char sign, double amount) {
      ASSERT_TRUE(a.append());
      a.setField("FECHA", rt::Value::date(date));
      a.setField("NO_LISTA", txt("2"));
      a.setField("LOTERIA", txt(lot));
      a.setField("TIPO", txt(tipo));
      a.setField("NUMERO", num(n, 0));
      a.setField("SIGNO", txt(std::string(1, sign)));
      a.setField("BOLIVARES", num(amount));
    };
    put(before, "ZZZ", "3", 1, ' ', 1.25);  // a range spread over the whole file: its first record
    // Yesterday's MMM triples under nine signs, each followed by an AAA row of the same day: a range
    // of 9,000 records over 18,000, more than one run; a block of other rows in the middle.
    for (int n = 0; n < 1000; ++n) {
      for (char sign : std::string(" 12345678")) {
        put(yesterday, "MMM", "3", n, sign, (n * 7 % 300) / 4.0 + 0.01);
        put(yesterday, "AAA", "3", n, sign, 0.5);
      }
      if (n == 500)
        for (int k = 0; k < 200; ++k) put(before, "AAA", "2", k % 100, ' ', 2.0);
    }
    put(before, "ZZZ", "3", 500, '1', 2.5);
    for (int n = 0; n < 30; ++n) put(today(), "MMM", "2", n, ' ', n + 0.75);
    put(before, "ZZZ", "3", 999, ' ', 3.75);  // ... and its last
    // Deleted records, among them the first and last of a range.
    for (uint32_t r : {2u, 3u, 1001u, 9999u, 18000u, 18001u}) {
      a.goTo(r);
      a.markDeleted();
    }
    a.goTo(18203);
    a.markDeleted();  // the first of today's MMM "2"
    areas.closeAll();
    rt::fs::erase(s.t.names(), "NUM_JUGA.NTX");
    buildIndexFiles({"NUM_JUGA"});
  }
};

TEST(SoldRows, AreWhatASeekAndItsStepsGive) {
  Sold l;
  l.fill();
  const std::string dir = l.harness().dataDir();
  const rt::Date yesterday = l.today().plusDays(-1), before = l.today().plusDays(-2);
  struct Range {
    rt::Date date;
    const char* lottery;
    const char* mode;
    size_t atLeast;  // rows expected at least (0: none)
  };
  const Range ranges[] = {
      {yesterday, "MMM", "3", 8990},  // over many runs, deleted records among them
      {yesterday, "AAA", "3", 8990},
      {yesterday, "MMM", "", 8990},   // every mode
      {before, "ZZZ", "3", 3},         // three records spread over the file
      {before, "AAA", "2", 200},
      {l.today(), "MMM", "2", 29},
      {l.today(), "AAA", "3", 0},      // an empty day
      {yesterday, "MMM", "2", 0},
      {before, "AAA", "", 200},
      {l.today(), "ZZZ", "", 0},
  };
  // The ranges at the very start and the very end of the index are among them.
  rt::ntx::Index ix(dir + "/NUM_JUGA.NTX", true);
  const std::string first = ix.first()->key, last = ix.last()->key;
  bool start = false, end = false;
  for (const Range& r : ranges) {
    const std::string prefix = lists::soldKeyPrefix(r.date, "2", r.lottery, r.mode);
    start = start || first.compare(0, prefix.size(), prefix) == 0;
    end = end || last.compare(0, prefix.size(), prefix) == 0;
  }
  EXPECT_TRUE(start);
  EXPECT_TRUE(end);
  for (const Range& r : ranges) {
    const std::string prefix = lists::soldKeyPrefix(r.date, "2", r.lottery, r.mode);
    SCOPED_TRACE(prefix);
    std::vector<lists::SoldRow> got;
    rt::dbf::Layout fields;
    EXPECT_EQ(lists::readSoldRows(l.s, prefix, got, fields), r.atLeast > 0);
    const std::vector<Row> want = stepped(dir, prefix);
    EXPECT_GE(want.size(), r.atLeast);
    EXPECT_EQ(rowsOf(got), want);
    if (r.atLeast > 0) {
      EXPECT_FALSE(fields.empty());
    }
  }
}

TEST(SoldRows, ADamagedIndexGetsItsMessageAndNoRow) {
  Sold l;
  l.fill();
  const std::string path = l.harness().dataDir() + "/NUM_JUGA.NTX";
  std::string b;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    b = all.str();
  }
  // The root's second child made the first one: a page met twice by a walk of the whole index.
  auto get16 = [&](size_t at) { return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8); };
  auto get32 = [&](size_t at) { return get16(at) | (static_cast<uint32_t>(get16(at + 2)) << 16); };
  const uint32_t root = get32(4);
  const size_t slot0 = root + get16(root + 2), slot1 = root + get16(root + 4);
  b.replace(slot1, 4, b.substr(slot0, 4));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
  l.press({rt::key::Enter});  // the box's first choice
  std::vector<lists::SoldRow> got;
  rt::dbf::Layout fields;
  bool ended = false;
  try {
    EXPECT_FALSE(lists::readSoldRows(l.s, "", got, fields));
  } catch (const rt::ProgramExit&) {
    ended = true;
  }
  bool shown = false;
  for (int row = 0; row < 25; ++row) shown = shown || l.shown(row, 0, 80).find("da\xa4" "ado") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(got.empty());
  (void)ended;  // the box offers only the ways out for damage: either is fine here
}

}  // namespace
}  // namespace liststest
