// The transfer-file layer: names formed and taken apart, the agency check, the field-list check,
// reading damaged or foreign files, and a writer that leaves nothing when it is not finished.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/transferfile.h"
#include "fixture.h"

namespace exchangetest {
namespace {

using exchange::parseTransferName;
using exchange::ReadStatus;
using exchange::transferFileName;
using exchange::validAgency;
using rt::literals::operator""_bs;

// Each row gives an agency and a lottery, the name transferFileName must form from them, and
// whether validAgency accepts the agency by itself. For example, "001" and "V  " form
// "AT001V__.DBF": the prefix AT, the three-digit agency, the lottery with each blank turned into
// '_', then .DBF. The last row shows that a valid agency still forms no name when the lottery is
// not three characters long.
TEST(TransferName, AgencyAndLotteryWithBlanksAsUnderscores) {
  struct Case {
    const char* agency;
    const char* lottery;
    const char* name;  // "" when no name may be formed
    bool validAgency;
  };
  const Case cases[] = {
      {"001", "V  ", "AT001V__.DBF", true}, {"001", "ABC", "AT001ABC.DBF", true},
      {"123", " A ", "AT123_A_.DBF", true}, {"", "ABC", "", false},
      {"01", "ABC", "", false},             {"0012", "ABC", "", false},
      {"A01", "ABC", "", false},            {" 01", "ABC", "", false},
      {"001", "AB", "", true},
  };
  for (const Case& c : cases) {
    auto name = transferFileName(c.agency, c.lottery);
    // value_or("") lets an absent name compare equal to the rows that expect "".
    EXPECT_EQ(name.value_or(""), c.name) << c.agency << "|" << c.lottery;
    EXPECT_EQ(validAgency(c.agency), c.validAgency) << c.agency;
  }
}

// The agency comes from the three characters after AT and the lottery from the next three.
// Underscores come back as blanks, and a lowercase name is accepted with the lottery's case kept.
TEST(TransferName, ReadersTakeAgencyAndLotteryFromTheirPlaces) {
  auto n = parseTransferName("AT001V__.DBF");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->agency, "001");
  EXPECT_EQ(n->lottery, "V  ");
  n = parseTransferName("at002abc.dbf");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->agency, "002");
  EXPECT_EQ(n->lottery, "abc");
  // These are refused: a lottery part that is too short, a wrong extension, a wrong prefix, a
  // lottery part that is too long, and the empty name.
  for (const char* bad : {"AT001V.DBF", "AT001VEN.NTX", "XT001VEN.DBF", "AT001VENE.DBF", ""})
    EXPECT_FALSE(parseTransferName(bad)) << bad;
}

TEST(TransferRead, ForeignAndDamagedFilesAreReportedNotRead) {
  Fixture f;
  const qbtest::TempDir& dir = f.mapDrive('A');
  // Forty bytes of 'x' are not a table, so the read must report Damaged, and the work area must
  // not stay open afterwards.
  dir.put("AT001GAR.DBF", std::string(40, 'x'));  // not a table
  rt::WorkArea area(f.s.t.names());
  auto c = exchange::readSummary(area, f.s.t.names(), "A:\\AT001GAR.DBF");
  EXPECT_EQ(c.status, ReadStatus::Damaged);
  EXPECT_FALSE(area.isOpen());

  // A sound table with another field list (the lottery table under a transfer file's name).
  std::filesystem::copy_file(f.h.path("LOTERIAS.DBF"), dir / "AT001LOT.DBF");
  // A sound table whose field list differs is also Damaged, and the problem text must name the
  // field FECHA.
  c = exchange::readTransfer(area, f.s.t.names(), "A:\\AT001LOT.DBF");
  EXPECT_EQ(c.status, ReadStatus::Damaged);
  EXPECT_NE(c.problem.find("FECHA"), std::string::npos) << c.problem;

  // A name that is absent on a mapped drive, and a path on drive B, which this fixture does not
  // map, both come back as Missing, not as Damaged.
  EXPECT_EQ(exchange::readSummary(area, f.s.t.names(), "A:\\AT001NON.DBF").status, ReadStatus::Missing);
  EXPECT_EQ(exchange::readSummary(area, f.s.t.names(), "B:\\AT001NON.DBF").status, ReadStatus::Missing);
}

TEST(TransferWrite, AnUnfinishedWriterLeavesNothingAndFinishedFilesReadBack) {
  Fixture f;
  rt::WorkArea templ(f.s.t.names());
  // The ENGLOBE.AT table, opened shared, is the template that begin takes its fields from.
  ASSERT_TRUE(templ.open("ENGLOBE.AT", rt::OpenMode::Shared));
  rt::WorkArea out(f.s.t.names());
  {
    exchange::TransferWriter w(out, f.s.t.names());
    ASSERT_TRUE(w.begin(templ));
    ASSERT_TRUE(w.add({kDay, 1, "V  ", 3, 5, 2.50_bs}));
  }
  // The writer left scope without finish, so nothing matching ENVIO*.* remains and
  // f.transferFiles() lists nothing.
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "ENVIO*.*").empty());
  EXPECT_TRUE(f.transferFiles().empty());

  exchange::TransferWriter w(out, f.s.t.names());
  ASSERT_TRUE(w.begin(templ));
  ASSERT_TRUE(w.add({kDay, 1, "V  ", 3, 5, 2.50_bs}));
  // finish writes the summary row (tipJug 0, nroJug 1) under its final name. Reading it back gives
  // that summary and exactly the one number row that was added.
  ASSERT_TRUE(w.finish({kDay, 1, "V  ", 0, 1, 2.50_bs}, "AT001V__.DBF"));
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "ENVIO*.*").empty());
  auto c = exchange::readTransfer(out, f.s.t.names(), "AT001V__.DBF");
  ASSERT_EQ(c.status, ReadStatus::Ok);
  EXPECT_EQ(c.summary.nroJug, 1);
  EXPECT_EQ(c.summary.tipJug, 0);
  ASSERT_EQ(c.numbers.size(), 1u);
  EXPECT_EQ(c.numbers[0].tipJug, 3);
  EXPECT_EQ(c.numbers[0].nroJug, 5);
  EXPECT_EQ(c.numbers[0].monJug, 2.50_bs);
}

}  // namespace
}  // namespace exchangetest
