// Resolving program names: data directory, drives, case-insensitive lookup, refused paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "runtime/fs/fs.h"
#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

using testing::TempDir;

// The name is found whatever its case, and the path given back uses the spelling found on disk,
// not the spelling asked for.
TEST(Names, FindsCaseInsensitively) {
  TempDir data;
  data.put("loterias.dbf");
  data.put("AGENCIA.DBF");
  Names names(data.path());
  // Each case pairs one spelling asked for with the one spelling on disk that it must resolve to.
  const struct { const char* asked; const char* found; } cases[] = {
      {"LOTERIAS.DBF", "loterias.dbf"},
      {"Loterias.Dbf", "loterias.dbf"},
      {"agencia.dbf", "AGENCIA.DBF"},
      {"AGENCIA.DBF", "AGENCIA.DBF"},
  };
  for (const auto& c : cases) {
    auto path = names.find(c.asked);
    ASSERT_TRUE(path) << c.asked;
    // A found path is the data directory joined with the name as it lies on disk.
    EXPECT_EQ(*path, data.file(c.found));
  }
  // A name with no file under any case gives no path.
  EXPECT_FALSE(names.find("USUARIOS.DBF"));
  EXPECT_FALSE(names.find("*.DBF"));  // a pattern is not a file
}

// pathFor keeps the spelling of a file that already exists under any case; for a name with no file
// it upper-cases it, so "caja_1.mem" becomes "CAJA_1.MEM".
TEST(Names, PathForKeepsExistingNameElseUpperCase) {
  TempDir data;
  data.put("acciones.dbf");
  Names names(data.path());
  EXPECT_EQ(*names.pathFor("ACCIONES.DBF"), data.file("acciones.dbf"));
  EXPECT_EQ(*names.pathFor("caja_1.mem"), data.file("CAJA_1.MEM"));
}

// Only a bare file name, with or without a drive letter, is accepted: dot names, the empty name,
// separators, absolute paths, a drive alone or its root, and more than one colon are refused.
TEST(Names, RefusesPathsBeyondADriveRoot) {
  TempDir data, drive;
  Names names(data.path());
  names.mapDrive('A', drive.path());
  const char* refused[] = {"..", ".", "", "../ETC", "SUB/FILE.DBF", "SUB\\FILE.DBF", "\\FILE.DBF",
                           "/etc/passwd", "A:\\SUB\\F.DBF", "A:..", "A:\\..", "A:", "A:\\",
                           "X:Y:Z"};
  for (const char* name : refused) {
    EXPECT_FALSE(names.locate(name)) << name;
    EXPECT_FALSE(names.pathFor(name)) << name;
  }
  // A name with an embedded NUL is refused; the three-byte std::string keeps the NUL that a C
  // string would end at.
  EXPECT_FALSE(names.locate(std::string("A\0B", 3)));
}

// The drive letter's case does not matter, and a backslash, a slash or nothing after the colon all
// reach the mapped directory.
TEST(Names, DrivesMapToDirectories) {
  TempDir data, drive;
  drive.put("ENGVEN.DBF");
  Names names(data.path());
  names.mapDrive('a', drive.path());
  for (const char* name : {"A:\\ENGVEN.DBF", "A:ENGVEN.DBF", "a:engven.dbf", "A:/ENGVEN.DBF"}) {
    auto loc = names.locate(name);
    ASSERT_TRUE(loc) << name;
    EXPECT_EQ(loc->dir, drive.path());
    EXPECT_EQ(*names.find(name), drive.file("ENGVEN.DBF")) << name;
  }
  // A name without a drive is looked up in the data directory only, never in a mapped drive.
  EXPECT_FALSE(names.find("ENGVEN.DBF"));  // not in the data directory
}

// With no mapping made, the environment variable supplies the drive's directory; mapDrive then
// replaces it, whatever the letter's case.
TEST(Names, DriveFromEnvironmentAndOverride) {
  TempDir data, env, other;
  env.put("F.TXT");
  ::setenv("QUIMBARA_DRIVE_Q", env.path().c_str(), 1);
  Names names(data.path());
  EXPECT_EQ(*names.driveDir('Q'), env.path());
  EXPECT_TRUE(exists(names, "Q:F.TXT"));
  names.mapDrive('Q', other.path());
  EXPECT_EQ(*names.driveDir('q'), other.path());
  names.mapDrive('Q', "");  // unmapped overrides the environment
  EXPECT_FALSE(names.driveDir('Q'));
  ::unsetenv("QUIMBARA_DRIVE_Q");
}

TEST(Names, UnmappedOrMissingDriveIsNotReady) {
  TempDir data;
  data.put("ENGVEN.DBF");
  ::unsetenv("QUIMBARA_DRIVE_B");
  Names names(data.path());
  // Mapped, but to a directory that does not exist.
  names.mapDrive('C', data.path() + "/missing");
  for (const char* name : {"B:\\ENGVEN.DBF", "B:ENGVEN.DBF", "C:ENGVEN.DBF"}) {
    EXPECT_FALSE(names.locate(name)) << name;
    EXPECT_FALSE(names.find(name)) << name;
    EXPECT_FALSE(names.pathFor(name)) << name;
    EXPECT_FALSE(exists(names, name)) << name;
    EXPECT_FALSE(touch(names, name)) << name;
    EXPECT_FALSE(erase(names, name)) << name;  // not ready is a failure, not "nothing to erase"
  }
  // A listing on a drive that is not ready is empty instead of failing.
  EXPECT_TRUE(list(names, "B:*.*").empty());
  // '1' is not a drive letter, so it has no directory.
  EXPECT_FALSE(names.driveDir('1'));
}

}  // namespace
}  // namespace rt::fs
