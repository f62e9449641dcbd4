/*
 * Keeps one sink per thread; the first text to reach a full piece claims it until the scope ends.
 */
#include "base/answer_pieces.hpp"

#include "base/large_buffer.hpp"

namespace tb::answer_pieces {

namespace {
struct Current {
    Sink* sink = nullptr;
    const std::string* text = nullptr;  // the answer text that claimed the sink
};
thread_local Current current;
}  // namespace

Scope::Scope(Sink* sink) { current = Current{sink, nullptr}; }
// Leaves the thread with no sink, even if another was set before this scope.
Scope::~Scope() { current = Current{}; }

bool in_pieces() { return current.sink != nullptr; }

bool pass_on(std::string& out) {
    if (!current.sink || out.size() < kPieceBytes) return true;
    if (!current.text) current.text = &out;
    if (current.text != &out) return true;
    const bool sent = current.sink->take(out);
    out.clear();
    return sent;
}

void ListText::set_room_aside(std::size_t each) {
    if (expected_ <= 1 || in_pieces()) return;
    // With 100 bytes a row and 81 rows: 8000 for the remaining rows, plus 1012 spare for longer
    // ones.
    memory::reserve_large(out_, out_.size() + each * (expected_ - 1) + each * expected_ / 8);
}

}  // namespace tb::answer_pieces
