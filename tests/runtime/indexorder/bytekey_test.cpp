// Keys built straight from record bytes against the expression engine: for a table of key texts
// and a table of records with odd bytes (blank, impossible and torn dates; numbers with signs,
// decimals, leading zeros, blanks alone or too many digits; bytes outside ASCII), every key the
// bytes give is the engine's, byte for byte; the texts that need the engine get no byte key.
#include <gtest/gtest.h>

#include "runtime/dbf/table.h"
#include "runtime/indexorder/bytekey.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/indexorder/record_scope.h"
#include "runtime/ntx/builder.h"
#include "runtime/ntx/keycodec.h"
#include "tests/support/tempdir.h"

namespace qbtest {
namespace {

using rt::indexorder::ByteKey;

// One record's fields, each as its bytes: FECHA, NO_LISTA, SERIAL, NUMERO, LOTERIA, TIPO, SIGNO,
// MONTO, LUGAR.
struct Record {
  std::string fecha = "20260102", lista = "2", serial = "    1234", numero = "512", loteria = "ZUL", tipo = "3",
              signo = " ", monto = "      1.50", lugar = "1";
  char flag = ' ';
  std::string bytes() const {
    return flag + fecha + lista + serial + numero + loteria + tipo + signo + monto + lugar;
  }
};

std::vector<Record> records() {
  std::vector<Record> out(1);
  auto with = [&](auto change) {
    Record r;
    change(r);
    out.push_back(r);
  };
  for (const char* d : {"        ", "20260230", "2026011 ", "00000000", "99991231", "00010101", "20240229", "20230229",
                        "2026-1-2", "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5"})
    with([&](Record& r) { r.fecha = d; });
  for (const char* s : {"00001234", "       0", "        ", "   -1234", "    +12 ", "  12.5  ", "99999999", "12a34   ",
                        "  12 34 ", "1234    ", "       7", "00000000"})
    with([&](Record& r) { r.serial = s; });
  for (const char* n : {"  7", "007", "   ", " -5", "999"}) with([&](Record& r) { r.numero = n; });
  with([](Record& r) { r.loteria = std::string("\xA5\0Z", 3); });
  with([](Record& r) { r.lugar = " "; });
  with([](Record& r) { r.flag = '*'; });
  return out;
}

class ByteKeyTest : public testing::Test {
 protected:
  ByteKeyTest() : names(dir.path()) {
    rt::dbf::createTable(dir.file("PREMIOS.DBF"),
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'N', 3, 0},
                          {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0}, {"SIGNO", 'C', 1, 0}, {"MONTO", 'N', 10, 2},
                          {"LUGAR", 'N', 1, 0}},
                         rt::Date::fromYmd(2026, 1, 2));
    area.open("PREMIOS", rt::OpenMode::Exclusive);
    area.append();
  }

  // The key the expression engine gives the record in the area's buffer, as an index keeps it.
  std::string engineKey(const std::string& text, size_t keySize, int decimals) {
    rt::indexorder::RecordScope scope(area);
    const rt::expr::Expression e = rt::expr::Expression::compile(text, functions, scope);
    if (e.type() == rt::Type::Text) {
      std::string out;
      e.appendText(scope, out);
      out.resize(keySize, ' ');
      return out;
    }
    return rt::ntx::valueKey(e.eval(scope), keySize, decimals);
  }

  TempDir dir;
  rt::fs::Names names;
  rt::WorkArea area{names};
  rt::expr::Functions functions = rt::expr::Functions::standard();
};

TEST_F(ByteKeyTest, EveryKeyFromTheBytesIsTheEngines) {
  struct Case {
    const char* text;
    size_t keySize;
    int decimals;
  };
  const Case cases[] = {
      {"SERIAL", 8, 0},
      {"SERIAL", 10, 2},
      {"FECHA", 8, 0},
      {"LOTERIA", 3, 0},
      {"DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", 24, 0},
      {"DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", 20, 0},  // an index with a shorter key
      {"DTON(FECHA)+LOTERIA+TIPO+SIGNO", 13, 0},
      {"DTON(FECHA)+LOTERIA+TIPO+SIGNO", 16, 0},  // ... and a longer one
      {"DTOC(FECHA)+NTOS(SERIAL,8)", 18, 0},
      {"STR(LUGAR,1)+NTOS(NUMERO,3)+LOTERIA", 7, 0},
      {"STR(SERIAL,5)+LOTERIA", 8, 0},
      {"STR(SERIAL,0)+LOTERIA", 3, 0},
      {"ntos( serial , 3 ) + dtoc(fecha)", 13, 0},
  };
  const std::vector<Record> all = records();
  for (const Case& c : cases) {
    const auto key = ByteKey::compile(c.text, area, functions, c.keySize, c.decimals);
    ASSERT_TRUE(key) << c.text;
    size_t built = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string bytes = all[i].bytes();
      area.setRecordBytes(bytes);
      std::string out;
      if (!key->build(bytes, out)) continue;
      ++built;
      EXPECT_EQ(out, engineKey(c.text, c.keySize, c.decimals)) << c.text << " record " << i;
    }
    EXPECT_GE(built, all.size() / 2) << c.text;  // most records take the byte key
  }
}

// Two records alike in every field a key reads have the engine's same key, whatever else differs
// in them (the key is not built to tell); bytes of another length are never taken as alike.
TEST_F(ByteKeyTest, RecordsAlikeInTheKeysFieldsHaveTheSameKey) {
  struct Case {
    const char* text;
    size_t keySize;
  };
  const Case cases[] = {
      {"SERIAL", 8},
      {"FECHA", 8},
      {"DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", 24},
      {"DTON(FECHA)+LOTERIA+TIPO+SIGNO", 13},
      {"STR(LUGAR,1)+NTOS(NUMERO,3)+LOTERIA", 7},
  };
  const std::vector<Record> all = records();
  for (const Case& c : cases) {
    const auto key = ByteKey::compile(c.text, area, functions, c.keySize, 0);
    ASSERT_TRUE(key) << c.text;
    std::vector<std::string> engine;
    for (const Record& r : all) {
      area.setRecordBytes(r.bytes());
      engine.push_back(engineKey(c.text, c.keySize, 0));
    }
    size_t alikeApart = 0;  // pairs of other bytes taken as alike
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = 0; j < all.size(); ++j) {
        const std::string a = all[i].bytes(), b = all[j].bytes();
        if (!key->sameFields(a, b)) continue;
        EXPECT_EQ(engine[i], engine[j]) << c.text << " records " << i << " and " << j;
        alikeApart += a != b;
      }
    EXPECT_GT(alikeApart, 0u) << c.text;
    const std::string a = all[0].bytes();
    EXPECT_TRUE(key->sameFields(a, a)) << c.text;
    EXPECT_FALSE(key->sameFields(a, a + " ")) << c.text;
    EXPECT_FALSE(key->sameFields(a.substr(1), a.substr(1))) << c.text;
  }
}

TEST_F(ByteKeyTest, TextsThatNeedTheEngineGetNoByteKey) {
  rt::expr::Functions other = rt::expr::Functions::standard();
  other.add("DTOC", "D", 1, rt::Type::Text, [](std::span<const rt::Value>) { return rt::Value::text("x"); });
  for (const char* text : {"MONTO", "NTOS(MONTO,10)", "SUBS(LOTERIA,1,2)", "LOTERIA+\"X\"", "DTOC(LOTERIA)",
                           "NTOS(SERIAL,LUGAR)", "NTOS(SERIAL,300)", "STR(SERIAL)", "STR(SERIAL,5,1)", "SERIAL+LUGAR",
                           "LOTERIA-TIPO", "DTOC(FECHA+1)", "NTOS(SERIAL,8", "NOHAY", "FECHA+LOTERIA", ""})
    EXPECT_FALSE(ByteKey::compile(text, area, functions, 10, 0)) << text;
  EXPECT_FALSE(ByteKey::compile("DTOC(FECHA)+LOTERIA", area, other, 13, 0));
}

// An order's key of any record, a byte key or not, is the engine's.
TEST_F(ByteKeyTest, AnOrderGivesTheEnginesKeyOfEveryRecord) {
  for (const Record& r : records()) {
    area.append();
    area.setRecordBytes(r.bytes());
  }
  area.commit();
  const char* text = "DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO";
  auto order = rt::indexorder::NtxOrder::create(area, names, "PREMIOS2", text, functions);
  for (uint32_t r = 1; r <= area.recCount(); ++r) {
    area.goTo(r);
    EXPECT_EQ(order->keyOf(area), engineKey(text, 24, 0)) << "record " << r;
  }
}

// An index built over a table (its records read in runs, each key from the record's bytes where
// the key allows it) is the file the engine's key of every record gives, sorted in memory: for
// keys of numbers, dates and texts, keys the engine alone can build, equal keys, records out of
// order, and tables whose keys go beyond the builder's memory (sorted in runs on a scratch file).
TEST_F(ByteKeyTest, ABuiltIndexIsTheFileOfTheEnginesKeys) {
  const std::vector<Record> all = records();
  auto fill = [&](uint32_t count) {
    area.zap();
    for (uint32_t i = 0; i < count; ++i) {
      area.append();
      area.setRecordBytes(all[(i * 7 + i / all.size()) % all.size()].bytes());  // out of order, every key many times
    }
    area.commit();
  };
  auto engineFile = [&](const std::string& text, size_t keySize, int decimals) {
    rt::indexorder::RecordScope scope(area);
    const rt::expr::Expression e = rt::expr::Expression::compile(text, functions, scope);
    rt::ntx::Builder b(keySize, size_t{1} << 30);
    for (uint32_t r = 1; r <= area.recCount(); ++r) {
      area.goTo(r);
      if (e.type() == rt::Type::Text) {
        std::string k;
        e.appendText(scope, k);
        b.add(k, r);
      } else {
        b.add(rt::ntx::valueKey(e.eval(scope), keySize, decimals), r);
      }
    }
    const std::string path = dir.file("ENGINE.NTX");
    b.finish(path, text, decimals);
    return dir.read("ENGINE.NTX");
  };
  struct Case {
    const char* text;
    uint32_t records;
  };
  const uint32_t beyond = 600000;  // keys of 19 bytes and more: beyond the builder's 12 MB
  static_assert(600000 * (19 + 4) > rt::ntx::Builder::kMemory);
  const Case cases[] = {
      {"SERIAL", 200},
      {"FECHA", 200},
      {"MONTO", 200},
      {"DTON(FECHA)+LOTERIA+TIPO+SIGNO", 200},
      {"DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", 200},
      {"DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", beyond},
      {"DTOC(FECHA)+SUBS(LOTERIA,1,2)+NTOS(SERIAL,8)+SIGNO", beyond},
  };
  uint32_t filled = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " over " + std::to_string(c.records));
    if (filled != c.records) fill(filled = c.records);
    auto order = rt::indexorder::NtxOrder::create(area, names, "BUILT", c.text, functions);
    const size_t keySize = order->index().keySize();
    const int decimals = order->index().decimals();
    order.reset();
    EXPECT_TRUE(dir.read("BUILT.NTX") == engineFile(c.text, keySize, decimals));
  }
}

}  // namespace
}  // namespace qbtest
