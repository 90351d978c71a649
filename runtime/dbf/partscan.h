// A table's records read from its file in contiguous parts on a few threads at once (threads kept
// asleep from one scan to the next), each thread through a buffer of its own, in large reads of whole
// records: for the jobs that sum fields over every record of a big table.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/dbf/table.h"

namespace rt::dbf {

// The parts a scan of `records` records of `recordLength` bytes is split into when nothing else
// is asked: one for every megabyte of records, at most as many as the processors the process may
// run on and never more than four.
unsigned scanParts(uint32_t records, size_t recordLength);

// Starts the threads of a scan in `parts` parts (see readInParts) ahead of it, for a caller that
// knows one comes soon: starting a thread costs more than waking it. They sleep until the scan.
void readyParts(unsigned parts);

// Reads records 1 … `count` of `table` in `parts` contiguous ranges (one for an exclusive open) of
// about the same size (part 0 the first records) on the calling thread and as many others as the
// parts (never more than scanParts() allows), the calling thread reading part 0 at once, each thread
// then taking the next part not yet taken until none is left (a thread that starts late or runs
// slow takes fewer), each through its own buffer of
// `buffers` (one per thread, kept by the caller for the next scan) in reads of about 256 KB. Calls
// run(part, records, n) with every run of n records read: the runs of one part in record order, on
// one thread. The first error of any part (an unreadable run, or one thrown by `run`) stops the
// other parts at their next run and is thrown here once every part has ended.
void readInParts(Table& table, uint32_t count, unsigned parts, std::vector<std::string>& buffers,
                 const std::function<void(unsigned part, const char* records, uint32_t n)>& run);
// The same for records `first` … `first + count - 1`, the parts cut from that range. With `beside`,
// that work is done at the same time on one more thread (work the scan need not wait for, such as
// a walk of an index of the table), which then takes the parts left once it has ended; the calling
// thread reads the first part at once, so that the reading never waits for a thread to wake, and
// does that work itself, after the parts, when its thread has not begun it by then (a thread slow
// to wake on a busy machine is not waited for) or none can be had. An exclusive open runs it
// first, then the parts. Its error is thrown here, once every part has ended, before any of theirs.
void readInParts(Table& table, uint32_t first, uint32_t count, unsigned parts, std::vector<std::string>& buffers,
                 const std::function<void(unsigned part, const char* records, uint32_t n)>& run,
                 const std::function<void()>& beside = {});

}  // namespace rt::dbf
