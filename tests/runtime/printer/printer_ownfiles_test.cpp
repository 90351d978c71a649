// The files the printer is told to refuse (the program's tables, journals …) are never printed
// into, whichever way the target reaches them: by name in the data directory, by a path from
// elsewhere, through a symbolic or a hard link, as the stand-in file of an unmapped device, or as
// a text-file target that would be cut. The file stays as it was, nothing new is made, the output
// fails with the file named, and the ready test says no.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "runtime/printer/printer.h"
#include "runtime/value/error.h"
#include "tests/runtime/printer/temp_dir.h"

namespace {

bool tableOrJournal(std::string_view name) {
  return name.ends_with(".DBF") || name.ends_with(".JRN");
}

TEST(PrinterOwnFiles, EveryWayToATableOrJournalIsRefused) {
  struct Case {
    const char* what;
    // Sets the printer's target up in `data` (the data directory) and `other`.
    std::function<void(const qbtest::TempDir& data, const qbtest::TempDir& other, rt::printer::DeviceMap& map)> setUp;
    const char* textTarget;  // a text-file target ("" for LPT1)
    const char* named;       // the refused file the message names
  };
  const Case cases[] = {
      {"a device mapped to the table's path",
       [](auto& data, auto&, auto& map) { map.set("LPT1", data.file("SERIALES.DBF")); }, "", "SERIALES.DBF"},
      {"a device mapped to a symbolic link to the table",
       [](auto& data, auto& other, auto& map) {
         ASSERT_EQ(::symlink(data.file("SERIALES.DBF").c_str(), other.file("lp").c_str()), 0);
         map.set("LPT1", other.file("lp"));
       },
       "", "SERIALES.DBF"},
      {"a device mapped to a hard link to the table",
       [](auto& data, auto& other, auto& map) {
         ASSERT_EQ(::link(data.file("SERIALES.DBF").c_str(), other.file("lp").c_str()), 0);
         map.set("LPT1", other.file("lp"));
       },
       "", "SERIALES.DBF"},
      {"an unmapped device whose stand-in file links to the table",
       [](auto& data, auto&, auto&) {
         ASSERT_EQ(::symlink(data.file("SERIALES.DBF").c_str(), data.file("LPT1_1.PRN").c_str()), 0);
       },
       "", "SERIALES.DBF"},
      {"a text-file target naming the table", [](auto&, auto&, auto&) {}, "seriales.dbf", "SERIALES.DBF"},
      {"a device mapped to a journal not yet written",
       [](auto& data, auto&, auto& map) { map.set("LPT1", data.file("CAJA_9.JRN")); }, "", "CAJA_9.JRN"},
  };
  for (const Case& c : cases) {
    qbtest::TempDir data, other;
    data.put("SERIALES.DBF", "TABLE");
    rt::printer::DeviceMap map;
    c.setUp(data, other, map);
    const auto before = data.names();
    rt::fs::Names names(data.path());
    rt::Printer p(names, map);
    p.setDeviceFileTag("1");
    p.refuseFiles(tableOrJournal);
    try {
      if (*c.textTarget) p.setTarget(c.textTarget);
      EXPECT_FALSE(p.ready()) << c.what;
      EXPECT_NE(p.refusal().find(c.named), std::string::npos) << c.what << ": " << p.refusal();
      p.say(0, 0, "TICKET");
      p.close();
      ADD_FAILURE() << c.what << ": printed";
    } catch (const rt::Error& e) {
      EXPECT_NE(e.subject().find(c.named), std::string::npos) << c.what << ": " << e.subject();
    }
    EXPECT_EQ(data.read("SERIALES.DBF"), "TABLE") << c.what;
    EXPECT_EQ(data.names(), before) << c.what;
  }
}

TEST(PrinterOwnFiles, OtherFilesStillPrint) {
  qbtest::TempDir data, other;
  data.put("SERIALES.DBF", "TABLE");
  rt::printer::DeviceMap map;
  map.set("LPT2", other.file("printer.out"));
  rt::fs::Names names(data.path());
  rt::Printer p(names, map);
  p.refuseFiles(tableOrJournal);
  EXPECT_TRUE(p.ready());
  EXPECT_EQ(p.refusal(), "");
  p.say(0, 0, "A");
  p.setTarget("LPT2");
  p.say(0, 0, "B");
  p.setTarget("LISTA001.TXT");
  p.say(0, 0, "C");
  p.close();
  EXPECT_EQ(data.read("LPT1.PRN"), "A");
  EXPECT_NE(other.read("printer.out").find('B'), std::string::npos);
  EXPECT_NE(data.read("LISTA001.TXT").find('C'), std::string::npos);
  EXPECT_EQ(data.read("SERIALES.DBF"), "TABLE");
}

}  // namespace
