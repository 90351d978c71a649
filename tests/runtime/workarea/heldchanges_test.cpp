// Index changes held back over a run of writes: every order of every area held, and released once
// on every way out of the run (its end, an exception, a failed release of another area).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "runtime/workarea/heldchanges.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"
#include "tests/runtime/workarea/map_order.h"

namespace rt::testing {
namespace {

// An order that counts the holds and releases it is asked for; one may fail its release.
class HoldingOrder : public MapOrder {
 public:
  explicit HoldingOrder(bool failRelease = false)
      : MapOrder("H", [](const WorkArea& a) { return a.field("NUMERO").asText(); }), failRelease_(failRelease) {}
  void holdChanges() override { ++holds; }
  void releaseChanges() override {
    ++releases;
    if (failRelease_) throw std::runtime_error("cannot write index");
  }
  int holds = 0;
  int releases = 0;

 private:
  bool failRelease_;
};

class HeldChanges : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
  HoldingOrder* add(WorkArea& a, bool failRelease = false) {
    auto o = std::make_unique<HoldingOrder>(failRelease);
    HoldingOrder* raw = o.get();
    a.addOrder(std::move(o));
    return raw;
  }
};

TEST_F(HeldChanges, EveryOrderIsHeldAndReleasedOnceOnEveryWayOut) {
  WorkArea a{names}, b{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(b.open("VENTAS", OpenMode::Shared));
  HoldingOrder* a1 = add(a);
  HoldingOrder* a2 = add(a);
  HoldingOrder* b1 = add(b);
  {
    HeldIndexChanges held({&a, &b});
    for (HoldingOrder* o : {a1, a2, b1}) EXPECT_EQ(o->holds, 1);
    held.release();
    held.release();  // nothing held any more
    for (HoldingOrder* o : {a1, a2, b1}) EXPECT_EQ(o->releases, 1);
    held.hold();  // held again (a wait for another terminal's record lock in between)
  }
  for (HoldingOrder* o : {a1, a2, b1}) {
    EXPECT_EQ(o->holds, 2);
    EXPECT_EQ(o->releases, 2);
  }
  EXPECT_THROW(
      {
        HeldIndexChanges held({&a});
        throw std::runtime_error("a failed write of the run");
      },
      std::runtime_error);
  EXPECT_EQ(a1->releases, 3);
  EXPECT_EQ(b1->releases, 2);
}

TEST_F(HeldChanges, AFailedReleaseStillReleasesTheOthersAndIsReported) {
  WorkArea a{names}, b{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(b.open("VENTAS", OpenMode::Shared));
  HoldingOrder* failing = add(a, true);
  HoldingOrder* after = add(a);
  HoldingOrder* other = add(b);
  {
    HeldIndexChanges held({&a, &b});
    EXPECT_THROW(held.release(), std::runtime_error);
    EXPECT_NO_THROW(held.release());
  }
  for (HoldingOrder* o : {failing, after, other}) EXPECT_EQ(o->releases, 1);
  {
    HeldIndexChanges held({&a});  // a failure at its end, swallowed: the way out was elsewhere
  }
  EXPECT_EQ(failing->releases, 2);
  EXPECT_EQ(after->releases, 2);
}

}  // namespace
}  // namespace rt::testing
