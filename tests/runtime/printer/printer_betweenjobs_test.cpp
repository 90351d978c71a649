// What happens to a device's file between two print jobs is followed by the next job as a new
// open would find it: a removed file is made again, a file renamed over it is the one written, a
// file made read-only is not ready when it would not open, and a file that has become one of the
// agency's (its name made a link to a table, or a table's name made a link to it) is refused, the
// table untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "runtime/printer/printer.h"
#include "runtime/value/error.h"
#include "tests/runtime/printer/temp_dir.h"

namespace {

bool tableOrJournal(std::string_view name) { return name.ends_with(".DBF") || name.ends_with(".JRN"); }

// One job as a ticket makes it: the ready test, then the text from the top left and the close.
// True when it was printed.
bool printJob(rt::Printer& p, const std::string& text, bool& ready) {
  p.setTarget("LPT1");
  ready = p.ready();
  try {
    p.setPosition(0, 0);
    p.say(0, 0, text);
    p.close();
    return true;
  } catch (const rt::Error&) {
    p.dropHeld();
    return false;
  }
}

bool opensForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST(PrinterBetweenJobs, TheNextJobFindsTheFileAsAnOpenWould) {
  using Dir = qbtest::TempDir;
  struct Case {
    const char* what;
    bool mapped;  // LPT1 mapped to a file outside the data directory, else its stand-in file
    // Changes the printer's file `lp` between the jobs (`data`: the data directory).
    std::function<void(const Dir& data, const Dir& other, const std::string& lp)> between;
    const char* held;     // what `lp` holds after the third job
    const char* refused;  // the agency's file the third job is refused for ("": it prints)
  };
  const Case cases[] = {
      {"nothing changes", true, [](auto&, auto&, auto&) {}, "ABC", ""},
      {"nothing changes (stand-in file)", false, [](auto&, auto&, auto&) {}, "ABC", ""},
      {"the file removed", true, [](auto&, auto&, const std::string& lp) { ASSERT_EQ(::unlink(lp.c_str()), 0); },
       "C", ""},
      {"the stand-in file removed", false,
       [](auto&, auto&, const std::string& lp) { ASSERT_EQ(::unlink(lp.c_str()), 0); }, "C", ""},
      {"another file renamed over it", true,
       [](auto&, const Dir& other, const std::string& lp) {
         other.put("new", "NEW");
         ASSERT_EQ(::rename(other.file("new").c_str(), lp.c_str()), 0);
       },
       "NEWC", ""},
      {"its name made a link to a table", true,
       [](const Dir& data, auto&, const std::string& lp) {
         ASSERT_EQ(::unlink(lp.c_str()), 0);
         ASSERT_EQ(::link(data.file("SERIALES.DBF").c_str(), lp.c_str()), 0);
       },
       "TABLE", "SERIALES.DBF"},
      {"the stand-in file's name made a link to a table", false,
       [](const Dir& data, auto&, const std::string& lp) {
         ASSERT_EQ(::unlink(lp.c_str()), 0);
         ASSERT_EQ(::symlink(data.file("SERIALES.DBF").c_str(), lp.c_str()), 0);
       },
       "TABLE", "SERIALES.DBF"},
      {"a table's name made a link to it", true,
       [](const Dir& data, auto&, const std::string& lp) {
         ASSERT_EQ(::unlink(data.file("SERIALES.DBF").c_str()), 0);
         ASSERT_EQ(::link(lp.c_str(), data.file("SERIALES.DBF").c_str()), 0);
       },
       "AB", "SERIALES.DBF"},
      {"a journal made as a link to it", true,
       [](const Dir& data, auto&, const std::string& lp) {
         ASSERT_EQ(::link(lp.c_str(), data.file("CAJA_1.JRN").c_str()), 0);
       },
       "AB", "CAJA_1.JRN"},
      {"the file made read-only", true,
       [](auto&, auto&, const std::string& lp) { ASSERT_EQ(::chmod(lp.c_str(), 0444), 0); }, nullptr, ""},
  };
  for (const Case& c : cases) {
    Dir data, other;
    data.put("SERIALES.DBF", "TABLE");
    rt::printer::DeviceMap map;
    const std::string lp = c.mapped ? other.file("lp") : data.file("LPT1_1.PRN");
    if (c.mapped) map.set("LPT1", lp);
    rt::fs::Names names(data.path());
    rt::Printer p(names, map);
    p.setDeviceFileTag("1");
    p.refuseFiles(tableOrJournal);
    // The data directory left alone long enough for a look at it to tell every later change.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    bool ready = false;
    ASSERT_TRUE(printJob(p, "A", ready)) << c.what;  // opened
    EXPECT_TRUE(ready) << c.what;
    ASSERT_TRUE(printJob(p, "B", ready)) << c.what;  // the same file, kept
    EXPECT_TRUE(ready) << c.what;
    c.between(data, other, lp);
    // A file made read-only prints as long as it still opens for writing (as root it does).
    const bool opens = c.held || opensForWriting(lp);
    const bool prints = !*c.refused && opens;
    const std::string held = c.held ? c.held : opens ? "ABC" : "AB";
    EXPECT_EQ(printJob(p, "C", ready), prints) << c.what;
    EXPECT_EQ(ready, prints) << c.what;
    if (*c.refused) EXPECT_NE(p.refusal().find(c.refused), std::string::npos) << c.what << ": " << p.refusal();
    std::string got;
    if (FILE* f = std::fopen(lp.c_str(), "rb")) {
      for (int ch; (ch = std::fgetc(f)) != EOF;) got += static_cast<char>(ch);
      std::fclose(f);
    }
    EXPECT_EQ(got, held) << c.what;
    EXPECT_EQ(data.read("SERIALES.DBF").find('C'), std::string::npos) << c.what;
  }
}

}  // namespace
