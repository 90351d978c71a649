// The numbered work areas: selection by number, by alias and of a free area, the default open
// mode, close all and commit all.
#include "runtime/workarea/workareas.h"

#include <gtest/gtest.h>

#include "runtime/value/error.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

// Each test gets LOTERIAS.DBF and DETASERI.DBF created in the data directory, and one WorkAreas
// over the fixture's names.
class Areas : public DataDir {
 protected:
  void SetUp() override {
    create("LOTERIAS.DBF");
    create("DETASERI.DBF");
  }
  WorkAreas areas{names};
};

TEST_F(Areas, SelectByNumberAliasAndFreeArea) {
  EXPECT_EQ(areas.selected(), 1);
  ASSERT_TRUE(areas.use("LOTERIAS"));
  areas.select(4);
  ASSERT_TRUE(areas.use("detaseri"));
  EXPECT_EQ(areas.findAlias("DETASERI"), 4);
  EXPECT_EQ(areas.findAlias("nada"), 0);
  EXPECT_TRUE(areas.select("loterias"));
  EXPECT_EQ(areas.selected(), 1);
  EXPECT_FALSE(areas.select("NADA"));
  EXPECT_EQ(areas.selected(), 1);
  // Selecting 0 picks a free area: area 1 holds LOTERIAS, so it lands on 2 here.
  areas.select(0);
  EXPECT_EQ(areas.selected(), 2);
  // Area numbers run from 1 to 250; 251 and -1 throw, and so does area(0).
  EXPECT_THROW(areas.select(251), Error);
  EXPECT_THROW(areas.select(-1), Error);
  EXPECT_NO_THROW(areas.select(250));
  EXPECT_EQ(&areas.current(), &areas.area(250));
  EXPECT_THROW(areas.area(0), Error);
}

TEST_F(Areas, DefaultOpenModeIsSwitchable) {
  EXPECT_EQ(areas.defaultMode(), OpenMode::Shared);
  ASSERT_TRUE(areas.use("LOTERIAS"));
  EXPECT_FALSE(areas.current().exclusive());
  areas.setDefaultMode(OpenMode::Exclusive);
  areas.select(2);
  ASSERT_TRUE(areas.use("DETASERI"));
  EXPECT_TRUE(areas.current().exclusive());
  areas.select(3);
  // The default is now Exclusive, which a file already open shared elsewhere refuses.
  EXPECT_FALSE(areas.use("LOTERIAS"));  // already open shared in area 1
  // An explicit Shared open overrides the default and sits beside area 1's shared open.
  EXPECT_TRUE(areas.use("LOTERIAS", OpenMode::Shared));
}

TEST_F(Areas, CloseAllAndCommitAll) {
  ASSERT_TRUE(areas.use("LOTERIAS"));
  ASSERT_TRUE(areas.current().append());
  areas.current().setField("NUMERO", Value::text("ABC"));
  areas.select(7);
  ASSERT_TRUE(areas.use("DETASERI", OpenMode::Exclusive));
  ASSERT_TRUE(areas.current().append());
  // Area 1's append is written here, so a separate WorkArea sees "ABC" while both areas are still
  // open.
  areas.commitAll();
  WorkArea reader{names};
  ASSERT_TRUE(reader.open("LOTERIAS", OpenMode::Shared));
  EXPECT_EQ(reader.field("NUMERO").asText(), "ABC");
  areas.closeAll();
  EXPECT_EQ(areas.selected(), 1);
  EXPECT_FALSE(areas.area(7).isOpen());
  // Area 7's exclusive hold is gone, so another exclusive open is granted and sees the appended
  // record.
  EXPECT_TRUE(reader.open("DETASERI", OpenMode::Exclusive));
  EXPECT_EQ(reader.recCount(), 1u);
}

}  // namespace
}  // namespace rt::testing
