// The tables one gate orders: every step that writes one holds its gate (the table browser takes the
// gates of those steps), and a plan run under that gate writes it without the locks that order its
// writers, while a writer without the gate, a change that moves a key and a table the gate does not
// order keep taking them.
#include "store/gatedtables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "prizes/cancelwrite.h"
#include "prizes/drawrecords.h"
#include "prizes/paymentmark.h"
#include "prizes/prizeplan.h"
#include "reports/daytotals.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "store/lotteryclosing.h"
#include "store/step.h"
#include "store/ticketstore.h"
#include "store/writeplan.h"
#include "tests/support/testdisk.h"
#include "tests/support/window.h"

namespace {

using store::Gate;

// Every step that writes shared tables (store/hotjournals.h lists them; the table browser's change
// takes the gates of those that write its table, and the cash line items' gate, which orders no
// table here).
const std::vector<const store::StepTables*>& writerSteps() {
  static const std::vector<const store::StepTables*> steps{
      &store::kTicketStep,        &store::kReceiptStep,         &prizes::cancel::kCancellationStep,
      &prizes::pay::kPaymentStep, &prizes::kComputationStep,    &reports::kDayTotalsStep,
      &prizes::kTerminalTotalsStep, &store::kClosingStep};
  return steps;
}

bool holds(const store::StepTables& step, Gate gate) {
  return std::any_of(step.gates.begin(), step.gates.end(), [&](const store::GateOn& g) { return g.gate == gate; });
}

TEST(GatedTables, EveryStepThatWritesOneHoldsItsGate) {
  for (const store::GatedTable& t : store::kGatedTables) {
    int writers = 0;
    for (const store::StepTables* step : writerSteps()) {
      if (std::find(step->writes.begin(), step->writes.end(), t.table) == step->writes.end()) continue;
      ++writers;
      EXPECT_TRUE(holds(*step, t.gate)) << t.table;
    }
    EXPECT_GT(writers, 0) << t.table;
  }
  // a ticket's store runs under either step (store::storeBets)
  EXPECT_TRUE(holds(store::kTicketStep, Gate::SoldAmounts));
  EXPECT_TRUE(holds(store::kReceiptStep, Gate::SoldAmounts));
  // a sale and a payment change one TIPOLOTE record under different gates
  EXPECT_FALSE(store::writersGate("TIPOLOTE"));
  EXPECT_FALSE(holds(prizes::pay::kPaymentStep, Gate::SoldAmounts));
  EXPECT_TRUE(store::soleWriter("NUM_JUGA", {Gate::Cancellation, Gate::SoldAmounts}));
  EXPECT_FALSE(store::soleWriter("NUM_JUGA", {Gate::Payment}));
  EXPECT_FALSE(store::soleWriter("TIPOLOTE", {Gate::SoldAmounts}));
}

// One write of a plan and the locks it asked for.
struct Case {
  const char* what;
  const char* table;
  const char* field;  // the field changed ("" for a new record)
  std::vector<Gate> gates;
  uint64_t recordLocks;
  uint64_t headerLocks;
};

TEST(GatedTables, APlanUnderTheGateTakesNoLockItsGateMakesNeedless) {
  const std::vector<Case> cases{
      {"a sold amount under the gate", "NUM_JUGA", "BOLIVARES", {Gate::SoldAmounts}, 0, 0},
      {"a sold amount without a gate", "NUM_JUGA", "BOLIVARES", {}, 1, 0},
      {"a sold amount under another gate", "NUM_JUGA", "BOLIVARES", {Gate::Payment}, 1, 0},
      {"a key moved under the gate", "NUM_JUGA", "NUMERO", {Gate::SoldAmounts}, 1, 0},
      {"a counter under the sale's gate", "TIPOLOTE", "ACUM_JUEGO", {Gate::SoldAmounts}, 1, 0},
      {"a new record under the gate", "NUM_JUGA", "", {Gate::SoldAmounts}, 1, 0},
      {"a new record without a gate", "NUM_JUGA", "", {}, 1, 1},
      {"a new counter record under the sale's gate", "TIPOLOTE", "", {Gate::SoldAmounts}, 1, 1},
  };
  qbtest::Window w(rt::testing::HarnessOptions{}, qbtest::WindowSetup{.allIndexes = true});
  auto other = rt::testing::Harness::sharing(w.h);
  for (const Case& c : cases) {
    const std::string table = c.table;
    const std::string index = table;  // NUM_JUGA.NTX, TIPOLOTE.NTX
    if (table == "NUM_JUGA")
      w.add(table, {index},
            {{"FECHA", rt::Value::date(w.today())}, {"NO_LISTA", rt::Value::text("2")}, {"LOTERIA", rt::Value::text("AAA")},
             {"TIPO", rt::Value::text("2")}, {"NUMERO", rt::Value::number(7, 0)}, {"SIGNO", rt::Value::text(" ")},
             {"BOLIVARES", rt::Value::number(2, 2)}});
    else
      w.add(table, {index}, {{"LOTERIA", rt::Value::text("AAA")}, {"TIPO", rt::Value::text("2")}});
    w.s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(w.s, table, {index})) << c.what;
    rt::WorkArea& a = w.s.t.areas().current();
    const uint32_t last = a.recCount();  // the record just added
    store::WritePlan plan(w.s);
    if (*c.field) {
      std::string& rec = plan.change(a, last);
      store::WritePlan::setField(a, rec, c.field, rt::Value::number(9, 0));
    } else {
      std::string& rec = plan.append(a);
      store::WritePlan::setField(a, rec, "LOTERIA", rt::Value::text("BBB"));
    }
    store::WritePlan::Options options;
    options.gates = c.gates;
    const uint64_t records = qbtest::disk().recordLockRequests(), headers = qbtest::disk().headerLockRequests();
    ASSERT_TRUE(plan.run("CAJA_1.CAM", {"PRUEBA"}, options)) << c.what;
    EXPECT_EQ(qbtest::disk().recordLockRequests() - records, c.recordLocks) << c.what;
    EXPECT_EQ(qbtest::disk().headerLockRequests() - headers, c.headerLocks) << c.what;
    // written whole either way, and every lock let go
    a.goTo(*c.field ? last : last + 1);
    if (*c.field) EXPECT_EQ(a.field(c.field).asNumber(), 9.0) << c.what;
    EXPECT_EQ(rt::trimRight(a.field("LOTERIA").asText()), *c.field ? "AAA" : "BBB") << c.what;
    rt::WorkArea b(other->terminal().names());
    ASSERT_TRUE(b.open(table, rt::OpenMode::Shared));
    for (uint32_t r = 1; r <= b.recCount(); ++r) {
      b.goTo(r);
      EXPECT_TRUE(b.lock()) << c.what << " record " << r;
    }
    b.close();
    w.s.t.areas().closeAll();
  }
}

}  // namespace
