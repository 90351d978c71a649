// File operations on program names: exists, erase, rename, copy, touch, read, write, list.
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
