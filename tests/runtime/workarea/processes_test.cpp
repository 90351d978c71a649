// Two terminals as two real processes on one directory: concurrent appends lose nothing, a
// record lock is refused then granted, exclusive and shared opens refuse each other, erase is
// refused while the table is open.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

// A child process running `body`; its exit code is body's result (99 when it threw).
class Child {
 public:
  explicit Child(const std::function<int()>& body) {
    pid_ = ::fork();
    if (pid_ == 0) {
      int code = 99;
      try {
        code = body();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "child failed: %s\n", e.what());
      }
      ::_exit(code);
    }
  }
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  }

 private:
  pid_t pid_;
};

// A one-way channel of single bytes between the two processes.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fd_), 0); }
  ~Pipe() { ::close(fd_[0]); ::close(fd_[1]); }
  void send(char c) { EXPECT_EQ(::write(fd_[1], &c, 1), 1); }
  char receive() {
    char c = 0;
    return ::read(fd_[0], &c, 1) == 1 ? c : '\0';
  }

 private:
  int fd_[2];
};

class Processes : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
};

TEST_F(Processes, ConcurrentAppendsLoseNothing) {
  constexpr int kEach = 2000;
  auto appender = [&](int who) {
    return [&, who] {
      fs::Names own(dir.path());
      WorkArea a{own};
      if (!a.open("VENTAS", OpenMode::Shared)) return 1;
      for (int i = 0; i < kEach; ++i) {
        if (!a.append()) return 2;
        a.setField("SERIAL", Value::number(who * 100000 + i));
        a.setField("NUMERO", Value::text(who == 1 ? "AAA" : "BBB"));
        a.unlock();
      }
      a.close();
      return 0;
    };
  };
  Child first(appender(1)), second(appender(2));
  ASSERT_EQ(first.wait(), 0);
  ASSERT_EQ(second.wait(), 0);

  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_EQ(a.recCount(), 2u * kEach);
  std::set<int> serials;
  int last[3] = {0, -1, -1};
  for (a.goTop(); !a.eof(); a.skip(1)) {
    int s = static_cast<int>(a.field("SERIAL").asNumber());
    int who = s / 100000;
    ASSERT_TRUE(who == 1 || who == 2) << s;
    EXPECT_EQ(a.field("NUMERO").asText(), who == 1 ? "AAA" : "BBB");
    EXPECT_EQ(s % 100000, last[who] + 1);  // each terminal's records in its own order
    last[who] = s % 100000;
    serials.insert(s);
  }
  EXPECT_EQ(serials.size(), 2u * kEach);
  a.close();
  std::string bytes = dir.read("VENTAS.DBF");
  EXPECT_EQ(bytes.size(), 32u + 32 * 5 + 1 + 2 * kEach * 31 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(Processes, RecordLockRefusedThenGrantedWhenReleased) {
  {
    WorkArea a{names};
    ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
    fill(a, {"001", "002"});
  }
  Pipe locked, release;
  Child holder([&] {
    fs::Names own(dir.path());
    WorkArea a{own};
    if (!a.open("VENTAS", OpenMode::Shared) || !a.lock()) return 1;
    locked.send('L');
    release.receive();
    a.unlock();
    locked.send('U');
    release.receive();
    return 0;
  });
  ASSERT_EQ(locked.receive(), 'L');
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  EXPECT_FALSE(a.lock());
  a.skip(1);
  EXPECT_TRUE(a.lock());  // another record is free
  a.goTop();
  release.send('g');
  a.waitLock();  // returns once the other process released it
  EXPECT_TRUE(a.isLocked(1));
  EXPECT_EQ(locked.receive(), 'U');
  release.send('e');
  EXPECT_EQ(holder.wait(), 0);
}

TEST_F(Processes, ExclusiveAndSharedOpensRefuseEachOther) {
  for (OpenMode held : {OpenMode::Shared, OpenMode::Exclusive}) {
    Pipe opened, done;
    Child other([&] {
      fs::Names own(dir.path());
      WorkArea a{own};
      if (!a.open("VENTAS", held)) return 1;
      opened.send('o');
      done.receive();
      return 0;
    });
    ASSERT_EQ(opened.receive(), 'o');
    WorkArea a{names};
    EXPECT_FALSE(a.open("VENTAS", OpenMode::Exclusive));
    EXPECT_EQ(a.open("VENTAS", OpenMode::Shared), held == OpenMode::Shared);
    a.close();
    EXPECT_FALSE(fs::erase(names, "VENTAS.DBF"));  // open in the other process
    done.send('d');
    EXPECT_EQ(other.wait(), 0);
    EXPECT_TRUE(a.open("VENTAS", OpenMode::Exclusive));
  }
  EXPECT_TRUE(fs::erase(names, "VENTAS.DBF"));
}

}  // namespace
}  // namespace rt::testing
