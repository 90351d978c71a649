// Password files: a salted hash written, typed texts checked against it, blank for none, and the
// old transformed form still read.
#include "shell/passwords.h"

#include <gtest/gtest.h>

#include "runtime/memfile/variables.h"
#include "tempdir.h"

namespace shell {
namespace {

using testsupport::TempDir;

// Replaces each byte b with 255 - b, and applying it twice gives the input back. The tests use it
// to build the old transformed form that password files could hold, and to check that a saved file
// does not hold that form.
std::string flipped(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return out;
}

// passwordText upper-cases the typed text, pads it with spaces to ten and cuts anything past ten,
// so "12345678901" keeps only its first ten digits.
TEST(PasswordText, UpperCasedAndTenWide) {
  struct Case { const char* typed; const char* text; };
  const Case cases[] = {
      {"abc", "ABC       "}, {"", "          "}, {"Clave 1", "CLAVE 1   "}, {"12345678901", "1234567890"}};
  for (const auto& c : cases) EXPECT_EQ(passwordText(c.typed), c.text) << c.typed;
}

// A typed password is stored as an argon2id hash string that holds neither spelling of the text.
TEST(StoredPassword, HashRoundTrip) {
  StoredPassword p = StoredPassword::fromTyped("secreto");
  EXPECT_FALSE(p.isBlank());
  // rfind at position 0 only succeeds when the prefix stands at the very start.
  EXPECT_EQ(p.stored().rfind("$argon2id$", 0), 0u) << p.stored();
  EXPECT_LT(p.stored().size(), 128u);  // fits a named-value text easily
  EXPECT_EQ(p.stored().find("SECRETO"), std::string::npos);
  EXPECT_EQ(p.stored().find("secreto"), std::string::npos);
  struct Case { const char* typed; bool right; };
  // Matching goes through the ten-character upper-case form, so case and trailing spaces do not
  // count. "SECRETO X" still fails, because the X falls inside the ten characters.
  const Case cases[] = {
      {"secreto", true}, {"SECRETO", true}, {"SECRETO   ", true},  // compared as 10 upper-case characters
      {"SECRETA", false}, {"SECRET", false}, {"", false}, {"          ", false}, {"SECRETO X", false}};
  for (const auto& c : cases) EXPECT_EQ(p.matches(c.typed), c.right) << "'" << c.typed << "'";
  // Read back from what a file holds, the hash is the same password.
  EXPECT_TRUE(StoredPassword::fromStored(p.stored()).matches("Secreto"));
  // A fresh salt every time.
  EXPECT_NE(StoredPassword::fromTyped("secreto").stored(), p.stored());
}

// Every way of saying "no password" must come out blank: default, typed empty or spaces, stored
// empty, ten spaces, or the flipped ten spaces. A blank password accepts an empty or all-space
// entry and nothing else.
TEST(StoredPassword, BlankMeansNoPassword) {
  const StoredPassword blanks[] = {StoredPassword(), StoredPassword::fromTyped(""),
                                   StoredPassword::fromTyped("   "), StoredPassword::fromStored(""),
                                   StoredPassword::fromStored("          "),
                                   StoredPassword::fromStored(flipped("          "))};  // old form of none
  for (const auto& p : blanks) {
    EXPECT_TRUE(p.isBlank());
    EXPECT_TRUE(p.matches(""));           // an empty entry equals the blank password
    EXPECT_TRUE(p.matches("          "));
    EXPECT_FALSE(p.matches("X"));
  }
  // A blank typed password is kept as ten spaces rather than hashed.
  EXPECT_EQ(StoredPassword::fromTyped("").stored(), "          ");
}

// The old form is the flipped ten-character upper-case text, and it is compared the same way as a
// typed entry.
TEST(StoredPassword, OldTransformedFormIsRead) {
  StoredPassword p = StoredPassword::fromStored(flipped("CLAVE     "));
  EXPECT_FALSE(p.isBlank());
  struct Case { const char* typed; bool right; };
  const Case cases[] = {{"clave", true}, {"CLAVE", true}, {"CLAVES", false}, {"CLAV", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(p.matches(c.typed), c.right) << c.typed;
  // Kept as it was read: saving it again writes the same old form, never the plain text.
  EXPECT_EQ(p.stored(), flipped("CLAVE     "));
  // A shorter old text is compared padded to 10.
  EXPECT_TRUE(StoredPassword::fromStored(flipped("AB")).matches("ab"));
}

// An unreadable password is neither blank nor matched by anything, so a broken hash cannot be
// opened with an empty entry.
TEST(StoredPassword, UnreadableMatchesNothing) {
  StoredPassword p = StoredPassword::unreadable();
  EXPECT_FALSE(p.isBlank());
  EXPECT_TRUE(p.isUnreadable());
  EXPECT_FALSE(p.matches(""));
  EXPECT_FALSE(p.matches("          "));
  // A hash prefix followed by rubbish behaves as unreadable, not as blank.
  EXPECT_FALSE(StoredPassword::fromStored("$argon2id$broken").matches(""));
}

// Each password file maps to a file name and the variable inside it. Saving and then restoring
// through memfile gives the hash under that variable. The raw bytes hold neither the upper-case
// password nor its flipped form, and loading matches case-blind.
TEST(PasswordFiles, NamesAndVariables) {
  struct Case { PasswordFile which; const char* file; const char* variable; };
  const Case cases[] = {
      {PasswordFile::Gerente, "GERENTE.PAS", "CLAVE_GER"},
      {PasswordFile::Supervisor, "SUPERVIS.PAS", "CLAVE_SUP"},
      {PasswordFile::Extraccion, "EXTRAERT.PAS", "CLAVE_EXT"},
      {PasswordFile::Loteria, "LOTERIA.PAS", "PASSWORD"},
  };
  TempDir dir;
  rt::fs::Names names(dir.path());
  const StoredPassword p = StoredPassword::fromTyped("jefe");
  for (const auto& c : cases) {
    EXPECT_STREQ(passwordFileName(c.which).file, c.file);
    EXPECT_STREQ(passwordFileName(c.which).variable, c.variable);
    ASSERT_TRUE(savePassword(names, c.which, p).ok) << c.file;
    ASSERT_TRUE(dir.has(c.file));
    // The file is a named-value file holding the hash under the variable's name.
    rt::Variables vars;
    ASSERT_TRUE(rt::memfile::restore(names, c.file, vars).ok);
    EXPECT_EQ(vars.get(c.variable).asText(), p.stored()) << c.file;
    // Nothing in it gives the password back.
    const std::string bytes = dir.read(c.file);
    EXPECT_EQ(bytes.find("JEFE"), std::string::npos);
    EXPECT_EQ(bytes.find(flipped("JEFE")), std::string::npos);
    PasswordLoad load = loadPassword(names, c.which);
    EXPECT_TRUE(load.ok) << load.reason;
    EXPECT_TRUE(load.password.matches("Jefe")) << c.file;
    EXPECT_FALSE(load.password.matches("JEFA")) << c.file;
  }
}

// A missing file loads as ok with a blank password.
TEST(PasswordFiles, MissingFileIsNoPassword) {
  TempDir dir;
  PasswordLoad load = loadPassword(rt::fs::Names(dir.path()), PasswordFile::Supervisor);
  EXPECT_TRUE(load.ok);
  EXPECT_TRUE(load.password.isBlank());
}

// A blank password survives a save and load as blank, not as unreadable.
TEST(PasswordFiles, BlankIsWrittenAsBlank) {
  TempDir dir;
  rt::fs::Names names(dir.path());
  ASSERT_TRUE(savePassword(names, PasswordFile::Loteria, StoredPassword::fromTyped("")).ok);
  PasswordLoad load = loadPassword(names, PasswordFile::Loteria);
  EXPECT_TRUE(load.ok);
  EXPECT_TRUE(load.password.isBlank());
}

// The file is written straight through memfile with the flipped text, as an older install left it,
// and loadPassword still accepts it.
TEST(PasswordFiles, OldFileAnInstallationLeft) {
  TempDir dir;
  rt::fs::Names names(dir.path());
  rt::Variables vars;
  vars.set("CLAVE_EXT", rt::Value::text(flipped("EXTRAE    ")));
  ASSERT_TRUE(rt::memfile::save(names, "EXTRAERT.PAS", vars).ok);
  PasswordLoad load = loadPassword(names, PasswordFile::Extraccion);
  EXPECT_TRUE(load.ok);
  EXPECT_TRUE(load.password.matches("extrae"));
  EXPECT_FALSE(load.password.matches("EXTRAER"));
}

// Covers garbage bytes, a cut-off file, an empty file, the wrong variable name and a number
// instead of text. Each must load as not ok, with a reason and a password that is neither blank
// nor matched by an empty entry.
TEST(PasswordFiles, DamagedOrForeignFilesOpenNothing) {
  struct Case { const char* what; rt::Variables vars; std::string raw; };
  rt::Variables wrongName;
  wrongName.set("CLAVE_SUP", rt::Value::text(flipped("X         ")));
  rt::Variables wrongType;
  wrongType.set("CLAVE_GER", rt::Value::number(1234));
  const Case cases[] = {
      {"garbage", {}, "not a named-value file at all"},
      {"truncated", {}, std::string("CLAVE_GER\0\0\xC3", 12)},
      {"empty file", {}, ""},
      {"another variable", wrongName, ""},
      {"a number", wrongType, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    rt::fs::Names names(dir.path());
    // Cases with variables are saved as a proper named-value file. The rest are written raw, and
    // an empty raw string gives the empty file.
    if (c.vars.size() > 0) {
      ASSERT_TRUE(rt::memfile::save(names, "GERENTE.PAS", c.vars).ok);
    } else {
      dir.write("GERENTE.PAS", c.raw);
    }
    PasswordLoad load = loadPassword(names, PasswordFile::Gerente);
    EXPECT_FALSE(load.ok) << c.what;
    EXPECT_FALSE(load.reason.empty()) << c.what;
    EXPECT_FALSE(load.password.isBlank()) << c.what << ": a damaged file must not mean 'no password'";
    EXPECT_FALSE(load.password.matches("")) << c.what;
    // savePassword refuses the unreadable password that such a load returns.
    EXPECT_FALSE(savePassword(names, PasswordFile::Gerente, load.password).ok) << c.what;
  }
}

}  // namespace
}  // namespace shell
