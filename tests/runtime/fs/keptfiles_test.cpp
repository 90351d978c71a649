// The files a terminal keeps open between its steps: each use is given the file at its name, a
// gate's file is shared and the others lent, and a forked process uses none of its parent's.
#include "runtime/fs/keptfiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

using testing::TempDir;

ino_t inodeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeAt(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The file kept for `use` at `path`, as a step first finds it: opened here, or (a journal) opened
// by its user and handed over.
KeptFiles::Kept* firstGiven(KeptFiles& kept, KeptFor use, const std::string& path, const DirStamp* seen) {
  bool unconfirmed = false;
  if (use == KeptFor::Journals) {
    EXPECT_EQ(kept.give(path, {use, seen}, unconfirmed), nullptr);  // none kept yet
    OpenFile own;
    EXPECT_TRUE(own.open(path, OpenFile::Mode::Write));
    kept.keep(use, path, std::move(own), seen && seen->covers(path) ? seen->id : 0, 0);
  }
  KeptFiles::Kept* const k = kept.give(path, {use, seen}, unconfirmed);
  EXPECT_FALSE(unconfirmed);
  return k;
}

// What happens at the file's name between two steps, and what the second step is given.
TEST(KeptFiles, EachUseIsGivenTheFileAtItsName) {
  enum class Between { Nothing, Replaced, Erased };
  enum class Given { Same, New, None, Unconfirmed };
  struct Case {
    const char* what;
    KeptFor use;
    Between between;
    AtName atName;
    bool promised;  // the second step gives the stamp of the look the first found it under
    Given given;
  };
  const Case cases[] = {
      {"gates, nothing happens", KeptFor::Gates, Between::Nothing, AtName::Looked, false, Given::Same},
      {"gates, another file put at the name", KeptFor::Gates, Between::Replaced, AtName::Looked, false, Given::New},
      {"gates, the file erased", KeptFor::Gates, Between::Erased, AtName::Looked, false, Given::None},
      {"gates, replaced, confirmed later", KeptFor::Gates, Between::Replaced, AtName::Later, false, Given::Unconfirmed},
      {"gates, a look under the same stamp promises the name", KeptFor::Gates, Between::Nothing, AtName::Looked, true,
       Given::Same},
      {"draws, another file put at the name", KeptFor::Draws, Between::Replaced, AtName::Looked, false, Given::New},
      {"draws, replaced, confirmed later", KeptFor::Draws, Between::Replaced, AtName::Later, false, Given::Unconfirmed},
      {"journals, nothing happens", KeptFor::Journals, Between::Nothing, AtName::Looked, false, Given::Same},
      {"journals, another file put at the name", KeptFor::Journals, Between::Replaced, AtName::Looked, false,
       Given::None},
      {"journals, the file erased", KeptFor::Journals, Between::Erased, AtName::Looked, false, Given::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.path() + "/TABLA.DBF";
    writeFile(path, "first");
    const DirStamp look{dir.path(), 7};
    KeptFiles kept;
    KeptFiles::Kept* const first = firstGiven(kept, c.use, path, &look);
    ASSERT_NE(first, nullptr);
    const ino_t before = inodeOf(first->file.fd());
    kept.giveBack(*first);
    switch (c.between) {
      case Between::Nothing: break;
      case Between::Replaced:
        writeFile(path + ".new", "second");
        std::filesystem::rename(path + ".new", path);
        break;
      case Between::Erased: std::filesystem::remove(path); break;
    }
    bool unconfirmed = false;
    KeptFiles::Kept* const next = kept.give(path, {c.use, c.promised ? &look : nullptr, nullptr, c.atName}, unconfirmed);
    EXPECT_EQ(unconfirmed, c.given == Given::Unconfirmed);
    switch (c.given) {
      case Given::Same:
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(inodeOf(next->file.fd()), before);
        break;
      case Given::New:
        ASSERT_NE(next, nullptr);
        EXPECT_NE(inodeOf(next->file.fd()), before);
        EXPECT_EQ(inodeOf(next->file.fd()), inodeAt(path));
        break;
      case Given::None: EXPECT_EQ(next, nullptr); break;
      case Given::Unconfirmed: {
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(inodeOf(next->file.fd()), before);  // the lock taken on it before the look
        EXPECT_FALSE(kept.confirm(*next, path, DirStamp{dir.path(), 8}));
        kept.giveBack(*next);
        // Taken again: its name looked at first, and the file at it opened.
        KeptFiles::Kept* const again = kept.give(path, {c.use, nullptr, nullptr, AtName::Later}, unconfirmed);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(unconfirmed);
        EXPECT_EQ(inodeOf(again->file.fd()), inodeAt(path));
        break;
      }
    }
  }
}

// A gate's file serves every gate of its terminal at once; a draws' or a journal's file is lent
// to one user until given back.
TEST(KeptFiles, AGatesFileIsSharedTheOthersLent) {
  struct Case {
    KeptFor use;
    bool shared;
  };
  for (const Case c : {Case{KeptFor::Gates, true}, Case{KeptFor::Draws, false}, Case{KeptFor::Journals, false}}) {
    SCOPED_TRACE(static_cast<int>(c.use));
    TempDir dir;
    const std::string path = dir.path() + "/TABLA.DBF";
    writeFile(path, "x");
    KeptFiles kept;
    KeptFiles::Kept* const first = firstGiven(kept, c.use, path, nullptr);
    ASSERT_NE(first, nullptr);
    bool unconfirmed = false;
    KeptFiles::Kept* const second = kept.give(path, {c.use}, unconfirmed);
    EXPECT_EQ(second, c.shared ? first : nullptr);
    kept.giveBack(*first);
    EXPECT_EQ(kept.give(path, {c.use}, unconfirmed), first);
    // Each use its own descriptor of the file.
    for (const KeptFor other : {KeptFor::Gates, KeptFor::Draws})
      if (other != c.use) {
        KeptFiles::Kept* const theirs = kept.give(path, {other}, unconfirmed);
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(theirs, first);
        EXPECT_NE(theirs->file.fd(), first->file.fd());
      }
  }
}

// A process made by fork() shares its parent's open file descriptions, and with them their locks:
// it opens files of its own, and a lock its parent holds keeps it out.
TEST(KeptFiles, AForkedProcessUsesNoneOfItsParentsFiles) {
  TempDir dir;
  const std::string path = dir.path() + "/TABLA.DBF";
  writeFile(path, "x");
  KeptFiles kept;
  KeptFiles::Kept* const gates = firstGiven(kept, KeptFor::Gates, path, nullptr);
  KeptFiles::Kept* const journal = firstGiven(kept, KeptFor::Journals, path, nullptr);
  ASSERT_TRUE(gates && journal);
  kept.giveBack(*journal);
  ASSERT_TRUE(gates->file.tryLock(1000, LockKind::Write));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool unconfirmed = false;
    if (kept.give(path, {KeptFor::Journals}, unconfirmed)) ::_exit(1);  // the parent's journal
    KeptFiles::Kept* const own = kept.give(path, {KeptFor::Gates}, unconfirmed);
    if (!own) ::_exit(2);
    ::_exit(own->file.tryLock(1000, LockKind::Write) ? 3 : 0);  // granted: the parent's description
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's files still its own.
  bool unconfirmed = false;
  EXPECT_EQ(kept.give(path, {KeptFor::Gates}, unconfirmed), gates);
  EXPECT_EQ(kept.give(path, {KeptFor::Journals}, unconfirmed), journal);
}

}  // namespace
}  // namespace rt::fs
