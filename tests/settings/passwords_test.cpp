// The three password dialogues: a first password asked twice and stored as a salted hash, the
// current one asked before a change, a wrong one ending the dialogue, a mismatch asked again, an
// old-form file still read, a blank password removing the password, and Esc changing nothing.
#include "settings/passwordscreens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "shell/passwords.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;
using shell::PasswordFile;

std::string flipped(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return out;
}

shell::StoredPassword fileValue(Fixture& f, PasswordFile which) {
  shell::PasswordLoad load = shell::loadPassword(f.s.t.names(), which);
  EXPECT_TRUE(load.ok) << load.reason;
  return load.password;
}

std::string fileBytes(Fixture& f, const std::string& name) {
  std::ifstream in(f.h.path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A password file in the old form, as an installation may have left it.
void saveOldForm(Fixture& f, PasswordFile which, const std::string& text) {
  rt::Variables vars;
  vars.set(shell::passwordFileName(which).variable, rt::Value::text(flipped(shell::passwordText(text))));
  ASSERT_TRUE(rt::memfile::save(f.s.t.names(), shell::passwordFileName(which).file, vars).ok);
}

void typeLine(Fixture& f, const std::string& text) {
  f.h.type(text);
  f.h.press(key::Enter);
}

struct Screen {
  void (*fn)(shell::Session&);
  PasswordFile file;
  const char* name;
  const char* title;
  shell::StoredPassword shell::Globals::*global;
};

const Screen kScreens[] = {
    {settings::changeManagerPassword, PasswordFile::Gerente, "GERENTE.PAS", "Cambiar del Gerente",
     &shell::Globals::clave_ger},
    {settings::changeSupervisorPassword, PasswordFile::Supervisor, "SUPERVIS.PAS", "Cambiar del Supervisor",
     &shell::Globals::clave_sup},
    {settings::changeAccessPassword, PasswordFile::Loteria, "LOTERIA.PAS", "Cambiar de Clave de Acceso",
     &shell::Globals::password},
};

TEST(Passwords, FirstPasswordAskedTwiceStoredAsHashInEachFile) {
  for (const Screen& sc : kScreens) {
    Fixture f;
    ASSERT_FALSE(rt::fs::exists(f.s.t.names(), sc.name));
    typeLine(f, "clave1");
    typeLine(f, "CLAVE1");
    ASSERT_TRUE(f.run(sc.fn)) << sc.name;
    EXPECT_NE(f.h.shownRowText(10).find(sc.title), std::string::npos) << f.h.dump();
    EXPECT_EQ(f.shown(13, 27, 22), "   Deme su nueva clave");
    EXPECT_EQ(f.shown(15, 27, 25), "Tipee nuevamente la clave");
    EXPECT_EQ(f.shown(14, 35, 10), "\xb1\xb1\xb1\xb1\xb1\xb1    ");  // never the text itself
    // Read back: a hash that the typed text (any case) matches; the clear text is nowhere.
    shell::StoredPassword p = fileValue(f, sc.file);
    EXPECT_EQ(p.stored().rfind("$argon2id$", 0), 0u) << p.stored();
    EXPECT_EQ(p.stored(), (f.s.g.*sc.global).stored());
    if (sc.file == PasswordFile::Gerente) {  // each check costs a slow hash: once is enough
      EXPECT_TRUE(p.matches("clave1"));
      EXPECT_FALSE(p.matches("CLAVE2"));
    }
    const std::string bytes = fileBytes(f, sc.name);
    EXPECT_EQ(bytes.find("CLAVE1"), std::string::npos);
    EXPECT_EQ(bytes.find(flipped("CLAVE1")), std::string::npos);
    // The screen never shows the typed letters.
    EXPECT_EQ(f.h.dump().find("CLAVE1"), std::string::npos);
  }
}

TEST(Passwords, MismatchBeepsWipesTheRepetitionAndAsksBothAgain) {
  Fixture f;
  typeLine(f, "UNO");
  typeLine(f, "DOS");
  f.h.press(rt::key::Enter);  // the key "Las dos claves no son iguales." waits for
  ASSERT_FALSE(f.run(settings::changeSupervisorPassword));
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
  EXPECT_EQ(f.shown(15, 27, 25), std::string(25, ' '));  // wiped before the new question
  EXPECT_EQ(f.shown(16, 27, 25), std::string(25, ' '));
  EXPECT_FALSE(rt::fs::exists(f.s.t.names(), "SUPERVIS.PAS"));
  typeLine(f, "TRES");
  typeLine(f, "TRES");
  ASSERT_TRUE(f.run(settings::changeSupervisorPassword));
  EXPECT_TRUE(fileValue(f, PasswordFile::Supervisor).matches("TRES"));
}

TEST(Passwords, CurrentPasswordAskedThenChanged) {
  Fixture f;
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), PasswordFile::Gerente, shell::StoredPassword::fromTyped("VIEJA")).ok);
  typeLine(f, "vieja");
  typeLine(f, "NUEVA");
  typeLine(f, "NUEVA");
  ASSERT_TRUE(f.run(settings::changeManagerPassword));
  EXPECT_EQ(f.shown(12, 27, 27), "Deme clave actual de acceso");
  EXPECT_EQ(f.shown(14, 27, 22), "   Deme su nueva clave");
  EXPECT_EQ(f.shown(16, 27, 25), "Tipee nuevamente la clave");
  EXPECT_TRUE(fileValue(f, PasswordFile::Gerente).matches("NUEVA"));
  EXPECT_FALSE(fileValue(f, PasswordFile::Gerente).matches("VIEJA"));
  EXPECT_TRUE(f.s.g.clave_ger.matches("NUEVA"));
}

TEST(Passwords, WrongCurrentPasswordBeepsAndEndsWithNothingChanged) {
  Fixture f;
  saveOldForm(f, PasswordFile::Supervisor, "BUENA");
  const std::string before = fileBytes(f, "SUPERVIS.PAS");
  typeLine(f, "MALA");
  f.h.press(rt::key::Enter);  // the key "La clave no es correcta." waits for
  ASSERT_TRUE(f.run(settings::changeSupervisorPassword));  // not asked again
  EXPECT_EQ(f.tones(), (std::vector<double>{700, 1200}));
  EXPECT_EQ(fileBytes(f, "SUPERVIS.PAS"), before);
}

TEST(Passwords, OldFormFileIsReadAndReplacedByAHash) {
  Fixture f;
  saveOldForm(f, PasswordFile::Loteria, "ANTIGUA");
  typeLine(f, "antigua");
  typeLine(f, "OTRA");
  typeLine(f, "OTRA");
  ASSERT_TRUE(f.run(settings::changeAccessPassword));
  shell::StoredPassword p = fileValue(f, PasswordFile::Loteria);
  EXPECT_TRUE(p.matches("OTRA"));
  EXPECT_EQ(p.stored().rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(f.s.g.password.matches("OTRA"));
}

TEST(Passwords, BlankNewPasswordRemovesThePassword) {
  Fixture f;
  saveOldForm(f, PasswordFile::Gerente, "JEFE");
  typeLine(f, "JEFE");
  f.h.press({key::Enter, key::Enter});
  ASSERT_TRUE(f.run(settings::changeManagerPassword));
  EXPECT_TRUE(fileValue(f, PasswordFile::Gerente).isBlank());
  EXPECT_EQ(fileValue(f, PasswordFile::Gerente).stored(), std::string(10, ' '));
  EXPECT_TRUE(f.s.g.clave_ger.isBlank());
  // The next visit asks no current password.
  f.h.keys().clearSounds();
  ASSERT_FALSE(f.run(settings::changeManagerPassword));
  EXPECT_EQ(f.shown(13, 27, 22), "   Deme su nueva clave");
  EXPECT_EQ(f.shown(12, 27, 27), std::string(27, ' '));
}

TEST(Passwords, EscAtEveryEntryChangesNothing) {
  for (int at = 0; at < 3; ++at) {
    Fixture f;
    saveOldForm(f, PasswordFile::Gerente, "JEFE");
    const std::string before = fileBytes(f, "GERENTE.PAS");
    if (at > 0) typeLine(f, "JEFE");
    if (at > 1) typeLine(f, "NUEVA");
    f.h.type("X");
    f.h.press(key::Esc);
    ASSERT_TRUE(f.run(settings::changeManagerPassword)) << at;
    EXPECT_EQ(fileBytes(f, "GERENTE.PAS"), before) << at;
    EXPECT_TRUE(f.s.g.clave_ger.matches("JEFE")) << at;
    EXPECT_TRUE(f.tones().empty()) << at;
  }
}

TEST(Passwords, ScreenReadsTheFileOnEntryWhateverTheGlobalHeld) {
  Fixture f;
  f.s.g.password = shell::StoredPassword::fromStored(flipped("STALE     "));
  // No file: no password is asked, whatever the global held.
  typeLine(f, "A");
  typeLine(f, "A");
  ASSERT_TRUE(f.run(settings::changeAccessPassword));
  EXPECT_TRUE(f.s.g.password.matches("A"));
}

}  // namespace
