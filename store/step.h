// A step of a terminal that decides and writes shared tables: what it reads to decide, what it
// writes and the gates it takes, declared once, and the rule every such step keeps through Step.
//
// The rule: a step takes its gates (and any lock of its own, such as a draw's), then finishes the
// hot journals of every table it reads to decide as well as of every table it writes
// (store/hotjournals.h), honours the result (a journal that cannot be finished refuses the step,
// naming the stopped step), and only then checks and writes. A check that decides a write reads
// under the gate that write takes, so that no other terminal changes what it read before the write;
// a stopped step whose journal is finished first cannot change it after. A new step declares its
// StepTables and runs inside a Step: it cannot take its gates without finishing, nor decide on a
// table whose stopped step is not finished.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/gatelock.h"
#include "store/hotjournals.h"

namespace shell {
struct Session;
}

namespace store {

// A gate and the table whose file holds its byte.
struct GateOn {
  std::string table;  // e.g. "NUM_JUGA"
  Gate gate;
};

// What a step declares.
struct StepTables {
  std::vector<GateOn> gates;        // taken in this order, each waited for
  std::vector<std::string> reads;   // the tables it reads to decide (those it writes count too)
  std::vector<std::string> writes;  // the tables it writes
  // Every table whose hot journals the step finishes: its reads and its writes, each once.
  std::vector<std::string> finished() const;
  // Its gates, for a plan written under them (WritePlan::Options::gates).
  std::vector<Gate> held() const;
};

// Locks of its own a step takes right after its gates, before it looks for hot journals (the draws
// a ticket decides on), so that one look serves both: `take` takes them and sets the journals they
// hold back (store/hotjournals.h: HeldBack), false when one could not be had; `letGo` lets them go,
// whenever the step lets its gates go.
struct HeldWithGates {
  std::function<bool(HeldBack& heldBack)> take;
  std::function<void()> letGo;
  // When given: whether what `take` took is on the files at their names, as the step's look for
  // journals made since (its stamp) tells (GateLock::atName); false: let go and taken again.
  std::function<bool(const rt::fs::DirStamp& stamp)> atName;
};

// A step under way: its gates held while alive (on descriptors kept per terminal, the same the
// terminal's other gates use), the hot journals of its tables finished.
class Step {
 public:
  // Takes the gates in order, then finishes the hot journals of the step's tables (a step written
  // in place found there: the gates let go, the steps written in place on the step's tables made
  // durable (settleWrittenOn) and all of it again, once; a second time, it is made durable under
  // the gates), then checks the
  // orders open on those tables in the terminal's work areas against their tables
  // (rt::WorkArea::checkOrders(): rt::Error for an index file that is no longer the one opened or
  // does not match its table, the gates let go). `withGates`: locks taken after the gates each
  // time they are taken, before the journals are looked for, and let go with them.
  Step(shell::Session& s, const StepTables& tables, HeldWithGates withGates = {});
  ~Step();
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

  // True when every gate is held and every hot journal of the step's tables was finished: the step
  // may check and write.
  bool ready() const { return gatesHeld_ && withGatesHeld_ && !stuck_; }
  // False when a gate could not be had (its table could not be opened for writing).
  bool gatesHeld() const { return gatesHeld_; }
  // False when the locks taken with the gates could not be had.
  bool withGatesHeld() const { return withGatesHeld_; }
  // The journal that could not be finished, when one could not.
  const std::optional<Stuck>& stuck() const { return stuck_; }
  // The work areas whose orders the step checked against their tables (those of its tables open
  // in the terminal's work areas): a check made under its gates need not look at their files again.
  const std::vector<int>& ordersChecked() const { return ordersChecked_; }
  // The stamp of the data directory at the step's last look for journals under its gates (id 0
  // when that look promised nothing, or a journal was finished since): the checks of index names
  // the step makes after it are made under it (rt::WorkArea::checkOrders()).
  const rt::fs::DirStamp& namesStamp() const { return namesStamp_; }

  // The hot journals finished again: after a lock the step took since (a draw's), a journal left
  // by a step that held that lock and stopped meanwhile. False (stuck() set) when one could not be.
  bool finishAgain(const HeldBack& heldBack = {});
  // Lets every gate go, and the locks taken with them (the step's writes are done, or it was
  // refused).
  void release();

 private:
  // The gates taken in order, then the locks taken with them; false (none held) when one could not
  // be had.
  bool takeGates(const StepTables& tables);
  // Whether every gate held, and what was taken with the gates, is on the file at its table's
  // name, as the step's last look for journals (namesStamp_) and a look at the name after it tell
  // (GateLock::atName).
  bool gatesAtTheirNames();

  shell::Session& s_;
  std::vector<std::string> tables_;
  std::vector<std::unique_ptr<GateLock>> gates_;
  bool gatesHeld_ = true;
  HeldWithGates withGates_;
  bool withGatesHeld_ = true;
  bool withGatesTaken_ = false;  // they are held now, to be let go
  HeldBack heldBack_;            // the journals the locks taken with the gates hold back
  std::optional<Stuck> stuck_;
  std::vector<int> ordersChecked_;
  rt::fs::DirStamp namesStamp_;
};

// `lines` as a window shows them: one longer than 56 characters goes on over the next lines at a
// space, indented.
std::vector<std::string> windowLines(const std::vector<std::string>& lines);
// What the window below says, a line each.
std::vector<std::string> stuckLines(const Stuck& stuck);
// The error window of a step refused because the journal `stuck` could not be finished: the
// stopped step and the terminal that left it, and what its finishing met, until a key.
void tellStuck(shell::Session& s, const Stuck& stuck);

}  // namespace store
