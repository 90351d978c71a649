// The refusal when the table is held by another process (another sales window's program), not
// only by a second terminal inside this one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "datafiles/deletesales.h"
#include "datafiles/reindex.h"
#include "fixture.h"
#include "inodes.h"

namespace {

using datafilestest::Fixture;

// A child process that opens `table` shared and keeps it open until told to end.
class OtherProgram {
 public:
  OtherProgram(const std::string& dataDir, const char* table) {
    if (::pipe(ready_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      rt::fs::Names names(dataDir);
      rt::WorkArea a(names);
      char c = a.open(table, rt::OpenMode::Shared) ? 'y' : 'n';
      (void)!::write(ready_[1], &c, 1);
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    opened_ = ::read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  ~OtherProgram() {
    if (pid_ <= 0) return;
    char c = 'x';
    (void)!::write(done_[1], &c, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) ::close(fd);
  }
  bool opened() const { return opened_; }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool opened_ = false;
};

TEST(OtherProcess, ReindexAndDeletionChangeNothingWhileItHoldsATable) {
  Fixture f;
  f.fillCatalogueTables();
  datafiles::RE_INDEX(f.s);
  OtherProgram other(f.h.dataDir(), "DETASERI");
  ASSERT_TRUE(other.opened());
  const auto before = datafilestest::contents(f.names);
  datafiles::RE_INDEX(f.s);
  EXPECT_FALSE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2030, 1, 1)));
  EXPECT_EQ(datafilestest::contents(f.names), before);
  EXPECT_NE(f.h.shownRowText(12).find("El archivo DETASERI.DBF est\xa0 en uso en otra caja"), std::string::npos)
      << f.h.dump();
}

}  // namespace
