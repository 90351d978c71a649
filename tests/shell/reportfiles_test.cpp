// The first free report or temporary file name, taken by creating the file.
#include "shell/reportfiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tempdir.h"

namespace shell {
namespace {

using testsupport::TempDir;

// Each case starts from a fresh directory holding the listed files. The counter is zero-padded to
// fill eight characters with the prefix, so "LISTA" leaves three digits (LISTA001) and "TEMP"
// leaves four (TEMP0001).
TEST(Temp, FirstFreeName) {
  struct Case {
    std::vector<std::string> present;
    const char* prefix;
    const char* ext;
    const char* name;
  };
  const Case cases[] = {
      {{}, "LISTA", "TXT", "LISTA001.TXT"},
      {{"LISTA001.TXT"}, "LISTA", "TXT", "LISTA002.TXT"},
      {{"LISTA002.TXT"}, "LISTA", "TXT", "LISTA001.TXT"},
      {{"lista001.txt", "Lista002.Txt"}, "LISTA", "TXT", "LISTA003.TXT"},  // names compare without case
      {{"LISTA001.DBF"}, "LISTA", "TXT", "LISTA001.TXT"},                 // another extension is no clash
      {{}, "TEMP", "DBF", "TEMP0001.DBF"},
      {{"TEMP0001.DBF"}, "TEMP", "NTX", "TEMP0001.NTX"},
      {{}, "ABCDEFGH", "TXT", "ABCDEFGH1.TXT"},  // no room for digits: the counter written whole
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const auto& f : c.present) dir.write(f, "x");
    rt::fs::Names names(dir.path());
    auto name = createNumberedFile(names, c.prefix, c.ext);
    ASSERT_TRUE(name.has_value()) << c.name;
    EXPECT_EQ(*name, c.name);
    // The file is created empty, and the files already present are not written to.
    EXPECT_TRUE(dir.has(c.name)) << "the name is taken by creating the file";
    EXPECT_EQ(dir.read(c.name), "") << c.name;
    for (const auto& f : c.present) EXPECT_EQ(dir.read(f), "x") << "untouched: " << f;
  }
}

// Each call creates its file, so the next call finds that name taken and moves on. No other file
// appears.
TEST(Temp, TwoCallsGiveTwoNames) {
  TempDir dir;
  rt::fs::Names names(dir.path());
  EXPECT_EQ(createNumberedFile(names, "LISTA", "TXT"), "LISTA001.TXT");
  EXPECT_EQ(createNumberedFile(names, "LISTA", "TXT"), "LISTA002.TXT");
  EXPECT_EQ(createNumberedFile(names, "TEMP", "DBF"), "TEMP0001.DBF");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"LISTA001.TXT", "LISTA002.TXT", "TEMP0001.DBF"}));
}

// With LISTA001 to LISTA999 present, 1000 no longer fits in three digits and is written whole,
// giving nine characters before the dot.
TEST(Temp, CounterPastItsDigits) {
  TempDir dir;
  for (int i = 1; i <= 999; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "LISTA%03d.TXT", i);
    dir.write(name, "x");
  }
  rt::fs::Names names(dir.path());
  EXPECT_EQ(createNumberedFile(names, "LISTA", "TXT"), "LISTA1000.TXT");
}

// A directory under the first name counts as taken, not as a file to use.
TEST(Temp, ADirectoryOfThatNameIsPassedOver) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir.path() + "/LISTA001.TXT").c_str(), 0755), 0);
  rt::fs::Names names(dir.path());
  EXPECT_EQ(createNumberedFile(names, "LISTA", "TXT"), "LISTA002.TXT");
}

TEST(Temp, FailsWithoutCreatingAnything) {
  TempDir dir;
  rt::fs::Names names(dir.path());
  // A prefix or extension that would leave the data directory names no file at all.
  EXPECT_FALSE(createNumberedFile(names, "../LISTA", "TXT").has_value());
  EXPECT_FALSE(createNumberedFile(names, "LISTA", "TXT/../../X").has_value());
  // A refused prefix or extension leaves nothing behind in the directory.
  EXPECT_TRUE(dir.names().empty());
  // A data directory that cannot be written.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(createNumberedFile(names, "LISTA", "TXT").has_value());
    ::chmod(dir.path().c_str(), 0755);
  }
  // A data directory that does not exist gives no name either.
  rt::fs::Names missing(dir.path() + "/none");
  EXPECT_FALSE(createNumberedFile(missing, "LISTA", "TXT").has_value());
}

}  // namespace
}  // namespace shell
