// The sequence lock over an index's header page, by which a terminal reads the tree without the
// index lock while others change it: the marks a change puts on the header while its pages are
// being written, and how long equal header bytes may be taken for no change.
//
// Every shared change writes the header marked busy (or pending, journalled) before its first page
// and the header with the new version, still marked, after its last one; the marks then come off
// in a write of their own. A change rolled back ends with a new version too. A read that saw the
// header unmarked at its start and sees the same bytes, still unmarked, at its end saw no page
// write: one it saw would have had its marked header, or a new version, seen at the end.
//
// The version is a 16-bit counter that comes round after 65,536 changes: equal bytes say "no
// change" only while fewer changes than that can have been made. Why that holds for what is
// accepted: header bytes are taken for no change only when the coarse clock (monotonic, one tick a
// jiffy: 10 ms at most, at HZ=100) read when they were first seen and read again is less than
// kVersionTrust (5 ms) apart, so that at most 15 ms went by. Every change takes the index lock and
// gives it back (two fcntl calls) and writes the header at least three times (marked, the new
// version, the marks off: three pwrite calls, one page more for any change of a page): five
// system calls at least, one after the other, under a lock the changes of all terminals share, so
// that no two changes overlap. 65,536 changes are then 327,680 system calls in turn; at 100 ns
// each, below the cost of taking a file lock or of copying a page into the page cache on any
// processor of these years, they take 33 ms, more than twice the longest time accepted. Measured
// such a call costs a microsecond or more: a margin of some twenty times more.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rt::ntx {

// While a shared change writes its pages, the header carries this mark at kBusyAt (bytes the
// format leaves zero): a reader without the lock then knows that pages may be half-written. The
// final header of every change comes without it; one left by a writer that was killed only sends
// such readers to the lock until the next change.
constexpr size_t kBusyAt = 1016;
constexpr char kBusyMark[4] = {'Q', 'B', 'W', '1'};

// Whether `header` (a header page) carries `mark` at `at`.
bool marked(const unsigned char* header, size_t at, const char (&mark)[4]);
// Whether `header` shows a change being written: marked busy or pending (journal.h).
bool changeUnderWay(const unsigned char* header);

// Waits a little, without system calls, for the header page mapped at `headMap` to lose the marks
// of the change being written (its writer is done in microseconds, unless it was killed); false
// when they stay.
bool waitUnmarked(const unsigned char* headMap);

// Whether header bytes seen at `since` and again equal at `now` (both read from the coarse clock
// of the index's file system, FileSystem::coarseNanos()) may be taken for no change: less than
// kVersionTrust apart (see above).
bool versionTrusted(int64_t since, int64_t now);

}  // namespace rt::ntx
