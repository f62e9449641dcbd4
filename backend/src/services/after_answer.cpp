#include "services/after_answer.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/long_work.hpp"

namespace tb {

namespace {

thread_local AnswerFirst* t_scope = nullptr;

// One thread, so pieces run one at a time and in the order they were left.
// Never destroyed: a command may still hand work over while the process ends.
struct Worker {
    std::mutex m;
    std::condition_variable more, done;
    std::deque<std::function<void()>> queue;
    bool running = false;  // a piece taken from the queue is under way
    bool started = false;

    void post(std::vector<std::function<void()>> pieces) {
        std::lock_guard lk(m);
        for (auto& p : pieces) queue.push_back(std::move(p));
        if (!started) {
            started = true;
            std::thread([this] { loop(); }).detach();
        }
        more.notify_one();
    }

    void loop() {
        // Every piece here is background work: a save answered meanwhile
        // must not wait for the processor behind the vault's copies.
        const LongWork background;
        std::unique_lock lk(m);
        while (true) {
            more.wait(lk, [&] { return !queue.empty(); });
            auto piece = std::move(queue.front());
            queue.pop_front();
            running = true;
            lk.unlock();
            try {
                piece();
            } catch (...) {
                // Work after an answer never changes the answer given.
            }
            lk.lock();
            running = false;
            if (queue.empty()) done.notify_all();
        }
    }

    void finish() {
        std::unique_lock lk(m);
        done.wait(lk, [&] { return queue.empty() && !running; });
    }
};

Worker& worker() {
    static Worker* w = new Worker;
    return *w;
}

}  // namespace

AnswerFirst::AnswerFirst() : previous_(t_scope) { t_scope = this; }

AnswerFirst::~AnswerFirst() {
    t_scope = previous_;
    if (!left_.empty()) worker().post(std::move(left_));
}

bool leave_for_after_answer(std::function<void()>& action) {
    if (!t_scope) return false;
    t_scope->left_.push_back(std::move(action));
    return true;
}

void finish_work_left_after_answers() { worker().finish(); }

}  // namespace tb
