// A file a step makes or renames, and then relies on, is durable at its name once the step has it:
// on a file system that commits names only with their directory, a power cut right after leaves
// it there with what was synced of it (the changes made through the test disk, replayed with none
// of the unsynced ones kept).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/ntx/builder.h"
#include "store/journal.h"
#include "store/receivedtickets.h"
#include "tests/support/crashimage.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdisk.h"

namespace store {
namespace {

struct Step {
  const char* name;
  std::vector<std::string> kept;  // the names the step made or renamed to
  std::vector<std::string> gone;  // the names it renamed away
  void (*setUp)(const rt::fs::Names& names);
  std::function<void(const rt::fs::Names& names)> run;
};

void nothing(const rt::fs::Names&) {}

TEST(NewFileNames, AFileAStepMakesOrRenamesIsAtItsNameAfterACutRightAfterTheStep) {
  const Step steps[] = {
      {"a terminal's first journal", {"CAJA_7.JRN"}, {}, nothing,
       [](const rt::fs::Names& names) {
         Journal j(names, "CAJA_7.JRN");
         ASSERT_EQ(j.begin("7", {"T 1"}, "W a\n", 1), 0);
         j.close();
       }},
      {"the register of received files, its first line", {kReceivedRegister}, {}, nothing,
       [](const rt::fs::Names& names) { ASSERT_TRUE(registerReceived(names, "20260102001A", 12)); }},
      {"an index built", {"NUM.NTX"}, {}, nothing,
       [](const rt::fs::Names& names) {
         rt::ntx::Builder b(6, rt::ntx::Builder::kMemory, names.files());
         for (uint32_t r = 1; r <= 50; ++r) b.add(std::to_string(100000 + r * 7 % 50), r);
         b.finish(*names.pathFor("NUM.NTX"), "NUMERO", 0, true);
       }},
      {"an index built again over the old one", {"NUM.NTX"}, {},
       [](const rt::fs::Names& names) {
         rt::ntx::Builder b(6, rt::ntx::Builder::kMemory, names.files());
         b.add("100001", 1);
         b.finish(*names.pathFor("NUM.NTX"), "NUMERO", 0, true);
       },
       [](const rt::fs::Names& names) {
         rt::ntx::Builder b(6, rt::ntx::Builder::kMemory, names.files());
         for (uint32_t r = 1; r <= 3; ++r) b.add(std::to_string(200000 + r), r);
         b.finish(*names.pathFor("NUM.NTX"), "NUMERO", 0, true);
       }},
      {"a file renamed", {"NUEVO.TXT"}, {"VIEJO.TXT"},
       [](const rt::fs::Names& names) { ASSERT_TRUE(rt::fs::writeAll(names, "VIEJO.TXT", "uno")); },
       [](const rt::fs::Names& names) { ASSERT_TRUE(rt::fs::rename(names, "VIEJO.TXT", "NUEVO.TXT")); }},
      {"a file written whole", {"NOTA.TXT"}, {}, nothing,
       [](const rt::fs::Names& names) { ASSERT_TRUE(rt::fs::writeAll(names, "NOTA.TXT", "dos")); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    qbtest::TempDir dir;
    const rt::fs::Names names(dir.path(), qbtest::disk());
    step.setUp(names);
    const crashimage::Files before = crashimage::snapshot(dir.path());
    std::vector<crashimage::Op> ops;
    {
      crashimage::Recorder rec(dir.path());
      step.run(names);
      ops = std::move(rec.ops);
    }
    if (::testing::Test::HasFatalFailure()) return;
    const crashimage::Files after = crashimage::snapshot(dir.path());
    const crashimage::Disk disk = crashimage::replay(before, ops, ops.size());
    const crashimage::Files cut = crashimage::materialize(disk, {crashimage::Policy::Nothing, 0, true});
    for (const std::string& name : step.kept) {
      if (!cut.count(name)) ADD_FAILURE() << name << " lost with the cut";
      else EXPECT_TRUE(cut.at(name) == after.at(name)) << name << " not as the step left it";
    }
    for (const std::string& name : step.gone) EXPECT_FALSE(cut.count(name)) << name << " back after the cut";
  }
}

}  // namespace
}  // namespace store
