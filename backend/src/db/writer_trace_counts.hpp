#pragma once
// What the thread holding the writer did with its hold, for the writer trace
// (db/writer_trace.hpp): a hold that lasts far longer than its work was spent
// somewhere, and the trace line says where, so that a slow save is told
// apart as the program's or the machine's:
//   "[writer] held 304.4 ms (waited 0.0 ms; on a processor 1.6 ms, ready for
//    one 8.7 ms, asleep 8 times, 12 KB read from the disk) by update_matter"
// - on a processor: the thread's own processor time (on a virtual machine
//   this includes what the host took while the thread ran);
// - ready for one: runnable, waiting for a processor that other work had;
// - asleep: how many times the thread blocked (the disk, a lock);
// - read from the disk: what the kernel read from storage for the thread,
//   such as a log page the page cache had dropped, read back before a
//   write into part of it.
// Only the holds taken through the process's writer (AppState) are counted;
// the others' lines keep the shorter form.
#include <cstdint>
#include <string>

namespace tb::db::writer_trace {

struct ThreadCounts {
    std::uint64_t on_processor_ns = 0, ready_ns = 0, read_bytes = 0;
    long asleep = 0;
};

// This thread's counts now (zeros where the system does not keep one).
ThreadCounts thread_counts();

// Called as this thread takes the writer, while the trace is on: the next
// report on this thread gives the counts since.
void note_taken();

// One trace line, its end a newline. `during`: the counts of the hold, or
// none for a line without them.
std::string hold_text(double held_ms, double waited_ms, const ThreadCounts* during, const char* by);

}  // namespace tb::db::writer_trace
