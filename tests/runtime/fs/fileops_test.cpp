// File operations on program names: exists, erase, rename, copy, touch, the drive probe, read,
// write, list.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

using testing::TempDir;

TEST(FileOps, ListSortedByNameWithPatterns) {
  TempDir data, drive;
  for (const char* n : {"USUARIOS.DBF", "agencia.dbf", "AT001VEN.DBF", "AT01VEN.DBF", "TEMP01.NTX",
                        "TEMP0", "TEMP1.NTX", "LOTERIA.CLR", "NOTES"}) {
    data.put(n);
  }
  std::filesystem::create_directory(data.file("DIR.DBF"));  // directories are not listed
  data.put(".QB1_0.TMP");                                  // nor hidden temporaries
  drive.put("AT002LOT.DBF");
  drive.put("README");
  Names names(data.path());
  names.mapDrive('A', drive.path());
  using V = std::vector<std::string>;
  const struct { const char* pattern; V names; } cases[] = {
      {"*.DBF", V{"agencia.dbf", "AT001VEN.DBF", "AT01VEN.DBF", "USUARIOS.DBF"}},
      {"AT??????.DBF", V{"AT001VEN.DBF"}},
      {"TEMP0*.*", V{"TEMP0", "TEMP01.NTX"}},
      {"*.*", V{"agencia.dbf", "AT001VEN.DBF", "AT01VEN.DBF", "LOTERIA.CLR", "NOTES", "TEMP0",
                "TEMP01.NTX", "TEMP1.NTX", "USUARIOS.DBF"}},
      {"*.XYZ", V{}},
      {"A:\\AT??????.DBF", V{"AT002LOT.DBF"}},
      {"A:*.*", V{"AT002LOT.DBF", "README"}},
      {"..", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(list(names, c.pattern), c.names) << c.pattern;
}

// Several patterns at once: the same names and the same order as one "*.*" listing filtered by
// them; names equal but for case in byte order; a pattern of another directory matches nothing.
TEST(FileOps, ListOfSeveralPatternsKeepsTheOrderOfTheWholeListing) {
  TempDir data, drive;
  for (const char* n : {"v07.jrn", "V07.JRN", "P01.PAG", "SERIALES.DBF", "C.ELI", "b.pre", "X.JRN.BAK",
                        "JRN", "A.PRE"}) {
    data.put(n);
  }
  drive.put("Z.JRN");
  Names names(data.path());
  names.mapDrive('A', drive.path());
  const std::vector<std::string> patterns{"*.JRN", "*.PAG", "*.PRE", "*.ELI", "A:*.JRN"};
  std::vector<std::string> filtered;
  for (const std::string& n : list(names, "*.*")) {
    for (size_t i = 0; i + 1 < patterns.size(); ++i)
      if (wildcardMatch(patterns[i], n)) {
        filtered.push_back(n);
        break;
      }
  }
  EXPECT_EQ(filtered, (std::vector<std::string>{"A.PRE", "b.pre", "C.ELI", "P01.PAG", "V07.JRN", "v07.jrn"}));
  EXPECT_EQ(list(names, patterns), filtered);
  EXPECT_EQ(list(names, std::vector<std::string>{"A:*.JRN", "*.JRN"}), (std::vector<std::string>{"Z.JRN"}));
  EXPECT_TRUE(list(names, std::vector<std::string>{}).empty());
}

TEST(FileOps, EraseMissingIsNothingAndEraseRemoves) {
  TempDir data;
  data.put("listA001.txt");
  Names names(data.path());
  EXPECT_TRUE(erase(names, "NADA.TXT"));
  EXPECT_TRUE(erase(names, "LISTA001.TXT"));
  EXPECT_FALSE(data.has("listA001.txt"));
  EXPECT_FALSE(exists(names, "LISTA001.TXT"));
}

TEST(FileOps, RenameRefusedWhenTargetExistsOrSourceMissing) {
  TempDir data;
  data.put("A.DBF", "a");
  data.put("b.dbf", "b");
  Names names(data.path());
  EXPECT_FALSE(rename(names, "A.DBF", "B.DBF"));  // target exists (other case)
  EXPECT_FALSE(rename(names, "A.DBF", "a.dbf"));  // same file
  EXPECT_FALSE(rename(names, "C.DBF", "D.DBF"));  // source missing
  EXPECT_FALSE(rename(names, "A.DBF", "../A.DBF"));
  EXPECT_EQ(data.read("A.DBF"), "a");
  EXPECT_EQ(data.read("b.dbf"), "b");
  EXPECT_TRUE(rename(names, "a.dbf", "c.dbf"));
  EXPECT_FALSE(data.has("A.DBF"));
  EXPECT_EQ(data.read("C.DBF"), "a");
}

TEST(FileOps, CopyCreatesAndReplaces) {
  TempDir data, drive;
  data.put("PORAL.DBF", std::string("\x03poral\0bytes", 12));
  data.put("temporal.dbf", "old and longer content");
  Names names(data.path());
  names.mapDrive('A', drive.path());
  EXPECT_TRUE(copy(names, "PORAL.DBF", "TEMPORAL.DBF"));
  EXPECT_EQ(data.read("temporal.dbf"), std::string("\x03poral\0bytes", 12));
  EXPECT_TRUE(copy(names, "PORAL.DBF", "A:\\AT001VEN.DBF"));
  EXPECT_EQ(drive.read("AT001VEN.DBF"), data.read("PORAL.DBF"));
  EXPECT_FALSE(copy(names, "MISSING.DBF", "X.DBF"));
  EXPECT_FALSE(data.has("X.DBF"));
  EXPECT_FALSE(copy(names, "PORAL.DBF", "poral.dbf"));  // onto itself
  EXPECT_FALSE(copy(names, "PORAL.DBF", "B:X.DBF"));    // drive not ready
  EXPECT_EQ(list(names, "*.*"), (std::vector<std::string>{"PORAL.DBF", "temporal.dbf"}));
}

TEST(FileOps, TouchCreatesEmptyFile) {
  TempDir data, drive;
  Names names(data.path());
  names.mapDrive('A', drive.path());
  EXPECT_TRUE(touch(names, "A:\\PRUEBA.$$$"));
  EXPECT_TRUE(drive.has("PRUEBA.$$$"));
  EXPECT_EQ(drive.read("PRUEBA.$$$"), "");
  names.mapDrive('A', drive.path() + "/none");
  EXPECT_FALSE(touch(names, "A:\\PRUEBA.$$$"));
}

TEST(FileOps, CopyGoesBlockByBlockAndRefusesASourceLongerThanItsBound) {
  TempDir data;
  std::string big;
  for (int k = 0; big.size() < 200000; ++k) big += std::to_string(k) + ",";  // several blocks
  data.put("BIG.DBF", big);
  Names names(data.path());
  EXPECT_TRUE(copy(names, "BIG.DBF", "COPIA.DBF"));
  EXPECT_EQ(data.read("COPIA.DBF"), big);
  EXPECT_TRUE(sameContents(names, "BIG.DBF", "COPIA.DBF"));
  // A sparse file of a gigabyte is refused before a byte is written.
  std::filesystem::resize_file(data.file("BIG.DBF"), 1ull << 30);
  EXPECT_FALSE(copy(names, "BIG.DBF", "COPIA.DBF", big.size()));
  EXPECT_EQ(data.read("COPIA.DBF"), big);  // the target as it was
  EXPECT_FALSE(sameContents(names, "BIG.DBF", "COPIA.DBF"));
  EXPECT_TRUE(copy(names, "COPIA.DBF", "OTRA.DBF", big.size()));  // exactly the bound
  data.put("OTRA.DBF", big.substr(0, big.size() - 1) + "#");  // same length, last byte differs
  EXPECT_FALSE(sameContents(names, "COPIA.DBF", "OTRA.DBF"));
  EXPECT_FALSE(sameContents(names, "COPIA.DBF", "NADA.DBF"));
  EXPECT_EQ(list(names, "*.*").size(), 3u);  // no temporary left behind
}

// The drive probe never writes through a name that is already on the drive, whatever it is, and
// leaves nothing there.
TEST(FileOps, TheDriveProbeLeavesNothingAndNeverFollowsALink) {
  TempDir data, drive;
  data.put("SERIALES.DBF", "the day's tickets");
  Names names(data.path());
  names.mapDrive('A', drive.path());
  EXPECT_TRUE(probeDrive(names, 'A'));
  EXPECT_TRUE(drive.names().empty()) << drive.listing();
  // Links named as the old probe file, to a table, and one to a file that does not exist.
  ASSERT_EQ(::symlink(data.file("SERIALES.DBF").c_str(), drive.file("x").c_str()), 0);
  ASSERT_EQ(::symlink(data.file("NUEVO.DBF").c_str(), drive.file("X").c_str()), 0);
  // Links under every name the probe could choose for itself, to the table as well.
  for (int k = 0; k < 100; ++k) {
    const std::string own = ".QBPROBE" + std::to_string(::getpid()) + "_" + std::to_string(k);
    if (k % 2 == 0) {
      ASSERT_EQ(::symlink(data.file("SERIALES.DBF").c_str(), drive.file(own).c_str()), 0);
    }
  }
  EXPECT_TRUE(probeDrive(names, 'A'));
  EXPECT_EQ(data.read("SERIALES.DBF"), "the day's tickets");
  EXPECT_FALSE(data.has("NUEVO.DBF"));
  EXPECT_EQ(drive.names().size(), 52u);  // the links, and nothing else
  // A drive that cannot be written, one that is not mapped, a letter that names no drive.
  ::chmod(drive.path().c_str(), 0555);
  if (::geteuid() != 0) {
    EXPECT_FALSE(probeDrive(names, 'A'));
  }
  ::chmod(drive.path().c_str(), 0755);
  EXPECT_FALSE(probeDrive(names, 'B'));
  EXPECT_FALSE(probeDrive(names, '1'));
}

TEST(FileOps, ReadAllAndWriteAll) {
  TempDir data;
  std::string bytes = std::string("L\xA5nea 1\r\n\0\x1A", 11);
  data.put("tickelim.txt", bytes);
  Names names(data.path());
  EXPECT_EQ(*readAll(names, "TICKELIM.TXT"), bytes);
  EXPECT_FALSE(readAll(names, "NADA.TXT"));
  EXPECT_TRUE(writeAll(names, "TICKELIM.TXT", "nuevo"));
  EXPECT_EQ(data.read("tickelim.txt"), "nuevo");  // the existing name is kept
  EXPECT_TRUE(writeAll(names, "men_list.mem", ""));
  EXPECT_TRUE(data.has("MEN_LIST.MEM"));
  EXPECT_FALSE(writeAll(names, "SUB/X.MEM", "x"));
  EXPECT_EQ(list(names, "*.*").size(), 2u);  // no temporary left behind
}

}  // namespace
}  // namespace rt::fs
