#pragma once
// Work a served command leaves for after its answer.
//
// Some work must follow a command's commit but need not hold up its
// answer: the vault's readable copies of a save, flushed to disk, which on a
// busy disk take longer than the save itself. Such work is asked for with
// `after_writer_released`. Run in this process alone (a test, `tollbrae
// call`) it runs before the command returns; served over the bridge, the
// bridge opens an `AnswerFirst` scope around the command, and the work goes
// to a worker thread of its own while the answer is sent, one piece after
// another in the order the commands left them.
#include <functional>
#include <vector>

namespace tb {

class AnswerFirst {
public:
    AnswerFirst();
    // Hands what the command left to the worker.
    ~AnswerFirst();
    AnswerFirst(const AnswerFirst&) = delete;
    AnswerFirst& operator=(const AnswerFirst&) = delete;

private:
    friend bool leave_for_after_answer(std::function<void()>& action);
    AnswerFirst* previous_;
    std::vector<std::function<void()>> left_;
};

// Moves `action` into the scope open on this thread; false (leaving it to
// the caller) when none is open.
bool leave_for_after_answer(std::function<void()>& action);

// Waits until the worker has run everything handed to it (the bridge, as it
// stops: nothing a command left is lost when the process ends).
void finish_work_left_after_answers();

}  // namespace tb
