#pragma once
// The HTTP server of the bridge, guarded against slow or hostile local
// callers.
//
// httplib's own read timeout applies to each read: a client that sends one
// header line every few seconds keeps a worker forever. Here every request
// has a total deadline instead (one for its request line and headers, a
// longer one for its body, counted from when the headers were accepted), its
// headers are limited in size, and connections are served by a pool that
// grows with the number of open connections (up to a high cap) rather than a
// fixed few workers, so the page is answered while slow callers are held.
//
// Include only where httplib is already included (the bridge and its tests).
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>

namespace tb::bridge {

struct Limits {
    // From the first byte of a request to the end of its headers.
    std::chrono::milliseconds header_deadline{10'000};
    // From the accepted headers to the end of the body.
    std::chrono::milliseconds body_deadline{120'000};
    // The request line and all header lines together.
    std::size_t max_header_bytes = 64 * 1024;
    // Connections served at once; more wait for a free worker.
    std::size_t max_workers = 512;
};

// Grows a worker for each connection that finds none idle (up to the cap);
// a worker idle for a minute ends.
class ElasticPool : public httplib::TaskQueue {
public:
    explicit ElasticPool(std::size_t max_workers) : max_(max_workers) {}
    ~ElasticPool() override;
    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

private:
    void work(std::list<std::thread>::iterator self);
    void join_finished_locked(std::unique_lock<std::mutex>& lk);

    const std::size_t max_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> threads_;
    std::vector<std::list<std::thread>::iterator> finished_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(Limits limits);

    const Limits& limits() const { return limits_; }

    // Called by the bridge's gate once a request's headers are accepted: the
    // body now has its own (longer) deadline.
    static void start_body_deadline();
    // Called by the gate when it refuses a request: the connection is closed
    // after the answer, so an unread body is never taken for a next request.
    static void close_after_answer();
    // Called by the gate for a request whose body it lets through: the body
    // is counted as it is read and the request fails past `max_bytes` (a
    // chunked body by the chunks' own sizes, declared before their bytes
    // come), answered 413 and the connection closed. A body of a declared
    // length was checked against the limit before, this holds it to it.
    static void limit_body(std::size_t max_bytes, bool chunked);
    // Sends `bytes` at once on the connection of the request this thread is
    // answering, all of them (false when the caller stopped reading). Used
    // for an answer that goes out while it is being written: from the first
    // such send on, httplib's own answer to the request is dropped.
    static bool send_now(std::initializer_list<std::string_view> parts);
    // What the request's header lines held that the parser passes over or
    // keeps without a word, read from the bytes as they came: a line folded
    // onto the one before (starting with a space or a tab), or a control
    // character (a NUL, a lone carriage return, ...) in a line. Empty when
    // the lines are plain.
    static std::string_view header_fault();

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
};

}  // namespace tb::bridge
