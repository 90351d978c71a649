// Saving and restoring named-value files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/memfile/memfile.h"
#include "runtime/memfile/memformat.h"

namespace rt::memfile {
namespace {

// Each test gets a new temporary directory, removed again when the fixture is destroyed, and a
// Names rooted there that save and restore go through.
class MemFileTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX of the template in place, which is why it is given the string's
  // own buffer.
  MemFileTest() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qbmemXXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~MemFileTest() override { std::error_code ec; std::filesystem::remove_all(dir_, ec); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Reads the whole file as raw bytes; a file that cannot be opened reads as empty.
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // Names in the order decoded; a file that does not decode gives an empty list.
  std::vector<std::string> savedNames(const std::string& file) const {
    std::vector<std::string> out;
    auto entries = decode(read(file), nullptr);
    if (entries) for (const auto& e : *entries) out.push_back(e.first);
    return out;
  }

  std::string dir_;
  // dir_ is only filled in the constructor body, after members are initialised, so names_ starts
  // empty and is rebuilt in SetUp, which gtest runs after construction.
  fs::Names names_{""};
  void SetUp() override { names_ = fs::Names(dir_); }
};

// The .MEM extension is added only when the name holds no dot: "LOTERIA." keeps its bare dot, and
// "A:I_001" still gets the extension because a colon is not a dot.
TEST(MemFileName, DefaultExtensionOnlyWithoutOne) {
  const struct { const char* name; const char* file; } cases[] = {
      {"TIP_TICK", "TIP_TICK.MEM"}, {"ARCHIVO", "ARCHIVO.MEM"},    {"GERENTE.PAS", "GERENTE.PAS"},
      {"IMPRESOR.3", "IMPRESOR.3"}, {"IMPRESOR.DAT", "IMPRESOR.DAT"}, {"LOTERIA.", "LOTERIA."},
      {"CAJA_1.MEM", "CAJA_1.MEM"}, {"A:I_001", "A:I_001.MEM"},
  };
  for (const auto& c : cases) EXPECT_EQ(fileName(c.name), c.file) << c.name;
}

// '?' stands for exactly one character, case is ignored, "*" matches any name, and "FEC.*" does
// not match "FEC".
TEST(MemFileName, PatternMatches) {
  const struct { const char* pattern; const char* name; bool matches; } cases[] = {
      {"INIT_???", "INIT_MAR", true},  {"INIT_???", "INIT_MA", false}, {"INIT_???", "INIT_MARG", false},
      {"init_???", "INIT_PTO", true},  {"MENSUP?", "MENSUPI", true},   {"MENSUP?", "MENSUP", false},
      {"FEC?", "FECX", true},          {"FEC?", "FEC10", false},       {"TIPTIC", "TIPTIC", true},
      {"TIPTIC", "TIPTIC2", false},    {"*", "ANY", true},             {"SER", "SER", true},
      {"FEC.*", "FEC", false},
  };
  for (const auto& c : cases) EXPECT_EQ(nameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(MemFileTest, SaveByPatternWritesOnlyMatchingNames) {
  Variables vars;
  // Set in lower case; the saved names come back in upper case.
  for (const char* n : {"init_pto", "init_mar", "init_ab", "initx_abc", "mensupi", "mensupd", "tiptic"}) {
    vars.set(n, Value::text(n));
  }
  // Expected names are sorted: "INITX_ABC" precedes "INIT_AB" because 'X' (0x58) sorts before '_'
  // (0x5F).
  const struct { const char* file; const char* pattern; std::vector<std::string> names; } cases[] = {
      {"IMPRESOR.3", "INIT_???", {"INIT_MAR", "INIT_PTO"}},
      {"MEN_LIST", "MENSUP?", {"MENSUPD", "MENSUPI"}},
      {"TIP_TICK", "TIPTIC", {"TIPTIC"}},
      {"NADA", "ZZ?", {}},
      {"TODO", "*", {"INITX_ABC", "INIT_AB", "INIT_MAR", "INIT_PTO", "MENSUPD", "MENSUPI", "TIPTIC"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(save(names_, c.file, vars, c.pattern).ok) << c.file;
    EXPECT_EQ(savedNames(fileName(c.file)), c.names) << c.file;
  }
  // A pattern matching nothing still writes a file, holding only the 0x1A end mark.
  EXPECT_EQ(read("NADA.MEM"), "\x1A");
}

TEST_F(MemFileTest, RoundTripEveryTypeThroughAFile) {
  Variables vars;
  vars.set("clave_ger", Value::text("\xBD\xBE\xC0 XYZ   "));
  vars.set("tiptic", Value::number(1));
  vars.set("ser", Value::number(123456789));
  vars.set("init_mar", Value::number(2.75, 2));
  vars.set("fec1", Value::date(Date::fromYmd(2026, 2, 28)));
  vars.set("fec2", Value::date(Date()));
  vars.set("abierta1", Value::logical(true));
  ASSERT_TRUE(save(names_, "LOTERIA.", vars).ok);
  EXPECT_TRUE(std::filesystem::exists(path("LOTERIA.")));
  Variables back;
  // The lower-case name must find the file written as "LOTERIA.", and its trailing dot means no
  // .MEM is added.
  auto r = restore(names_, "loteria.", back);
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(back.size(), vars.size());
  for (const auto& [name, value] : vars) {
    EXPECT_TRUE(back.get(name).identical(value)) << name;
    // Decimals are checked on their own as well, e.g. 2 for init_mar.
    EXPECT_EQ(back.get(name).decimals(), value.decimals()) << name;
  }
}

TEST_F(MemFileTest, RestoreBesideValuesPresent) {
  Variables saved;
  saved.set("tiptic", Value::number(1));
  saved.set("opcion", Value::number(24));
  ASSERT_TRUE(save(names_, "LOTERIA.3", saved).ok);

  Variables vars;
  vars.set("tiptic", Value::text("old"));   // replaced, type and all
  vars.set("nven", Value::text("3"));       // stays
  auto r = restore(names_, "LOTERIA.3", vars);
  ASSERT_TRUE(r.ok) << r.reason;
  // tiptic and opcion from the file plus nven kept: three.
  EXPECT_EQ(vars.size(), 3u);
  EXPECT_EQ(vars.get("TIPTIC").asNumber(), 1);
  EXPECT_EQ(vars.get("OPCION").asNumber(), 24);
  EXPECT_EQ(vars.get("NVEN").asText(), "3");
}

TEST_F(MemFileTest, DamagedTruncatedOrMissingFileRestoresNothing) {
  Variables saved;
  saved.set("a", Value::text("nuevo"));
  saved.set("b", Value::number(7));
  saved.set("c", Value::logical(true));
  ASSERT_TRUE(save(names_, "GOOD", saved).ok);
  std::string good = read("GOOD.MEM");
  std::string badType = good;
  // Entries are written in name order, so the first is "a": a 32-byte header and 6 value bytes
  // ("nuevo" and its NUL), after which the second header's type is its byte 11.
  badType[32 + 6 + 11] = 'X';  // the second variable's type
  const struct { const char* file; std::string bytes; } cases[] = {
      {"CUT.MEM", good.substr(0, good.size() - 3)},
      {"NOEND.MEM", good.substr(0, good.size() - 1)},
      {"BADTYPE.MEM", badType},
      {"EMPTY.MEM", ""},
      {"FOREIGN.MEM", "This is a text file, not named values.\r\n"},
  };
  for (const auto& c : cases) {
    put(c.file, c.bytes);
    Variables vars;
    vars.set("a", Value::text("viejo"));
    auto r = restore(names_, c.file, vars);
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_NE(r.reason.find(c.file), std::string::npos) << r.reason;
    // vars held only "a" before; a refused file must neither add b or c nor change a.
    EXPECT_EQ(vars.size(), 1u) << c.file;  // nothing half-restored
    EXPECT_EQ(vars.get("a").asText(), "viejo") << c.file;
  }
  Variables vars;
  // A missing file fails as well and adds nothing.
  auto r = restore(names_, "MISSING", vars);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(vars.size(), 0u);
}

TEST_F(MemFileTest, SaveReplacesWholeFileAndFailsOnBadPlace) {
  Variables vars;
  vars.set("ser", Value::number(5));
  ASSERT_TRUE(save(names_, "BLOQUEO", vars, "SER").ok);
  vars.erase("ser");
  vars.set("num_fax", Value::text("X"));
  // This save writes only num_fax; ser from the first save is gone, so a save rewrites the file
  // rather than adding to it.
  ASSERT_TRUE(save(names_, "BLOQUEO", vars, "*").ok);
  EXPECT_EQ(savedNames("BLOQUEO.MEM"), std::vector<std::string>{"NUM_FAX"});
  auto r = save(names_, "Q:\\X", vars);  // a drive that is not ready
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.reason.empty());
}

}  // namespace
}  // namespace rt::memfile
