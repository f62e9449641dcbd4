#include "lib/guarded_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::bridge {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kWriteTimeout{5'000};
constexpr std::chrono::milliseconds kIdleWorker{60'000};
// How long the rest of a refused body is read and dropped before its
// connection closes.
constexpr std::chrono::milliseconds kLinger{2'000};
// How often a connection waiting for its next request looks whether the
// server is stopping.
constexpr int kIdleSliceMs = 200;

bool wait_for(int sock, short events, std::chrono::milliseconds within) {
    pollfd p{sock, events, 0};
    auto ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, within.count()));
    for (;;) {
        int rc = ::poll(&p, 1, ms);
        if (rc < 0 && errno == EINTR) continue;
        return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

// The same, giving up early once the server stops listening.
bool wait_while_listening(int sock, short events, std::chrono::milliseconds within,
                          const std::atomic<socket_t>& listening) {
    const auto until = Clock::now() + within;
    for (;;) {
        if (listening == INVALID_SOCKET) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        if (wait_for(sock, events, std::min(left, std::chrono::milliseconds(kIdleSliceMs)))) return true;
    }
}

void ip_and_port(const sockaddr_storage& addr, std::string& ip, int& port) {
    char buf[INET6_ADDRSTRLEN] = {0};
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, buf, sizeof buf);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, buf, sizeof buf);
        port = ntohs(a->sin6_port);
    }
    ip = buf;
}

// Follows the framing of a chunked body as its bytes pass (without changing
// them) and adds up the sizes the chunks declare, so a body is known to run
// past its limit as soon as a chunk says so, before its bytes are read.
// Lines are read the way the request parser reads them: a chunk's size is
// the hexadecimal number its line starts with.
class ChunkCounter {
public:
    // False once the declared sizes pass `limit`.
    bool pass(const char* p, std::size_t n, std::uint64_t limit) {
        while (n > 0) {
            if (state_ == State::Data) {
                const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, n));
                left_ -= take;
                p += take;
                n -= take;
                if (left_ == 0) state_ = State::DataEnd;
                continue;
            }
            if (state_ == State::Done) return true;
            const char c = *p++;
            --n;
            if (c != '\n') {
                if (line_.size() < kMaxLine) line_ += c;
                continue;
            }
            if (!end_of_line(limit)) return false;
            line_.clear();
        }
        return true;
    }

private:
    enum class State { Size, Data, DataEnd, Trailer, Done };
    static constexpr std::size_t kMaxLine = 64;

    bool end_of_line(std::uint64_t limit) {
        switch (state_) {
            case State::Size: {
                std::uint64_t size = 0;
                std::size_t digits = 0;
                for (char h : line_) {
                    int d = h >= '0' && h <= '9' ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
                    if (d < 0) break;
                    if (size > (limit >> 4)) return false;  // already past any limit
                    size = size * 16 + static_cast<std::uint64_t>(d);
                    ++digits;
                }
                if (digits == 0) {
                    state_ = State::Done;  // the parser refuses the body itself
                } else if (size == 0) {
                    state_ = State::Trailer;
                } else {
                    total_ += size;
                    if (total_ > limit) return false;
                    left_ = size;
                    state_ = State::Data;
                }
                return true;
            }
            case State::DataEnd: state_ = State::Size; return true;
            case State::Trailer:
                if (line_.empty() || line_ == "\r") state_ = State::Done;
                return true;
            default: return true;
        }
    }

    State state_ = State::Size;
    std::string line_;
    std::uint64_t left_ = 0;
    std::uint64_t total_ = 0;
};

// The two ends of a connection, looked up once for all of its requests.
struct Ends {
    bool known = false;
    std::string remote_ip, local_ip;
    int remote_port = 0, local_port = 0;
    void look_up(int sock) {
        if (known) return;
        known = true;
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) ip_and_port(addr, remote_ip, remote_port);
        addr = {};
        len = sizeof addr;
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) ip_and_port(addr, local_ip, local_port);
    }
};

// Follows a request's header lines byte by byte, as the parser is handed
// them, up to the empty line that ends them. The parser drops a line without
// a colon (so a folded continuation is lost to it while another reader joins
// it to the header above) and keeps a control character inside a value; both
// are noted for the bridge to refuse.
class HeaderLines {
public:
    void take(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n && state_ != State::Done; ++i) step(static_cast<unsigned char>(p[i]));
    }
    std::string_view fault() const {
        if (folded_) return "Bad Request: a folded header line";
        if (control_) return "Bad Request: a control character in a header";
        return {};
    }

private:
    enum class State { RequestLine, LineStart, InLine, Done };
    void step(unsigned char b) {
        if (cr_) {
            cr_ = false;
            if (b != '\n') control_ = true;  // a carriage return that ends no line
        }
        if (b == '\r') {
            cr_ = true;
            return;
        }
        switch (state_) {
            case State::RequestLine:
                if (b == '\n') state_ = State::LineStart;
                return;
            case State::LineStart:
                if (b == '\n') {
                    state_ = State::Done;  // the empty line: the headers end
                    return;
                }
                if (b == ' ' || b == '\t') folded_ = true;
                state_ = State::InLine;
                break;
            case State::InLine: break;
            case State::Done: return;
        }
        if (b == '\n') state_ = State::LineStart;
        else if ((b < 0x20 && b != '\t') || b == 0x7f) control_ = true;
    }
    State state_ = State::RequestLine;
    bool cr_ = false;
    bool folded_ = false;
    bool control_ = false;
};

// One request's reading side: every read waits at most until the request's
// deadline, whatever the client trickles in between.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int sock, const Limits& limits, const std::atomic<socket_t>& listening, Ends& ends)
        : sock_(sock),
          limits_(limits),
          listening_(listening),
          ends_(ends),
          deadline_(Clock::now() + limits.header_deadline) {}

    void start_body() {
        in_body_ = true;
        deadline_ = Clock::now() + limits_.body_deadline;
    }
    void limit_body(std::size_t max_bytes, bool chunked) {
        body_limit_ = max_bytes;
        body_read_ = 0;
        if (chunked) chunks_.emplace();
        else chunks_.reset();
    }
    // Whether the body ran past its limit (the request then failed).
    bool over_limit() const { return over_limit_; }
    std::size_t body_limit() const { return body_limit_; }
    bool close_requested() const { return close_; }
    // Whether the bridge's checks accepted the request's headers.
    bool accepted() const { return in_body_; }
    std::string_view header_fault() const { return header_lines_.fault(); }
    void request_close() { close_ = true; }

    bool is_readable() const override {
        return pos_ < end_ || wait_while_listening(sock_, POLLIN, remaining(), listening_);
    }
    bool is_writable() const override { return wait_for(sock_, POLLOUT, kWriteTimeout); }

    ssize_t read(char* ptr, std::size_t size) override {
        if (pos_ == end_) {
            // Bytes already there are taken without waiting for them (the
            // request that woke a kept-alive connection is there), but never
            // past the deadline.
            if (remaining().count() <= 0) return -1;
            ssize_t n = ::recv(sock_, buf_, sizeof buf_, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                if (!wait_while_listening(sock_, POLLIN, remaining(), listening_)) return -1;
                n = ::recv(sock_, buf_, sizeof buf_, 0);
            }
            if (n <= 0) return n;
            if (!in_body_) {
                header_bytes_ += static_cast<std::size_t>(n);
                if (header_bytes_ > limits_.max_header_bytes) return -1;
            }
            pos_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        std::size_t n = std::min(size, end_ - pos_);
        if (in_body_ && body_limit_ != kNoLimit && !count_body(buf_ + pos_, n)) {
            // Nothing more of this request is read: it is answered 413 and
            // the connection closed.
            over_limit_ = true;
            close_ = true;
            return -1;
        }
        std::memcpy(ptr, buf_ + pos_, n);
        if (!in_body_) header_lines_.take(buf_ + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }

    // The answer's status line and headers come as one write and its body as
    // the next. Sent apart they travel as two segments (and the page's next
    // request can wait on the second); so the headers of an answer whose
    // length is known are held and go out in one send with the body. An
    // answer without a body has them sent by `flush`; a streamed answer (no
    // length: the page's events) sends them at once.
    ssize_t write(const char* ptr, std::size_t size) override {
        // The answer went out already (in pieces, see `send_now`).
        if (sent_outside_) return static_cast<ssize_t>(size);
        if (!wrote_ && holds_headers(std::string_view(ptr, size))) {
            wrote_ = true;
            held_.assign(ptr, size);
            return static_cast<ssize_t>(size);
        }
        wrote_ = true;
        if (!held_.empty()) return send_with_held(ptr, size);
        // Sent at once while the socket has room; waited for (up to the
        // write deadline) only when it has none.
        ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return sent;
        if (!is_writable()) return -1;
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    // Sends all of `parts` in as few sends as the socket takes, waiting (up
    // to the write deadline) while it has no room; httplib's own answer is
    // dropped from then on.
    bool send_all(std::initializer_list<std::string_view> parts) {
        sent_outside_ = true;
        std::vector<iovec> left;
        for (std::string_view p : parts)
            if (!p.empty()) left.push_back({const_cast<char*>(p.data()), p.size()});
        std::size_t first = 0;
        while (first < left.size()) {
            msghdr msg{};
            msg.msg_iov = left.data() + first;
            msg.msg_iovlen = left.size() - first;
            ssize_t sent = ::sendmsg(sock_, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EINTR) continue;
                if ((errno == EAGAIN || errno == EWOULDBLOCK) && is_writable()) continue;
                return false;
            }
            for (auto n = static_cast<std::size_t>(sent); n > 0 && first < left.size();) {
                const std::size_t take = std::min(n, left[first].iov_len);
                left[first].iov_base = static_cast<char*>(left[first].iov_base) + take;
                left[first].iov_len -= take;
                n -= take;
                if (left[first].iov_len == 0) ++first;
            }
        }
        return true;
    }

    // Sends held headers that no body followed.
    bool flush() {
        if (held_.empty()) return true;
        return send_with_held(nullptr, 0) == 0;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ends_.look_up(sock_);
        ip = ends_.remote_ip;
        port = ends_.remote_port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ends_.look_up(sock_);
        ip = ends_.local_ip;
        port = ends_.local_port;
    }
    socket_t socket() const override { return sock_; }

    // Bytes of the next request that arrived with this one.
    bool has_buffered() const { return pos_ < end_; }
    void hand_over_buffer(DeadlineStream& next) const {
        std::memcpy(next.buf_, buf_ + pos_, end_ - pos_);
        next.end_ = end_ - pos_;
        next.header_bytes_ = next.end_;
    }

private:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    // Counts body bytes as they are handed to the parser.
    bool count_body(const char* p, std::size_t n) {
        if (chunks_) return chunks_->pass(p, n, body_limit_);
        body_read_ += n;
        return body_read_ <= body_limit_;
    }

    static bool holds_headers(std::string_view block) {
        constexpr std::size_t kMaxHeld = 16 * 1024;
        if (block.size() > kMaxHeld || block.size() < 4 || block.substr(block.size() - 4) != "\r\n\r\n") return false;
        constexpr std::string_view kName = "\r\ncontent-length:";
        auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
        return std::search(block.begin(), block.end(), kName.begin(), kName.end(),
                           [&](char a, char b) { return lower(a) == b; }) != block.end();
    }

    // The held headers and `size` bytes of `ptr` in as few sends as the
    // socket takes; answers `size`, or -1 when the peer stopped reading.
    ssize_t send_with_held(const char* ptr, std::size_t size) {
        std::size_t head_done = 0, body_done = 0;
        bool wait = false;
        while (head_done < held_.size() || body_done < size) {
            if (wait && !is_writable()) return -1;
            wait = true;
            iovec parts[2];
            int n = 0;
            if (head_done < held_.size()) parts[n++] = {held_.data() + head_done, held_.size() - head_done};
            if (body_done < size) parts[n++] = {const_cast<char*>(ptr) + body_done, size - body_done};
            msghdr msg{};
            msg.msg_iov = parts;
            msg.msg_iovlen = static_cast<std::size_t>(n);
            ssize_t sent = ::sendmsg(sock_, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
                return -1;
            }
            auto left = static_cast<std::size_t>(sent);
            const std::size_t head = std::min(left, held_.size() - head_done);
            head_done += head;
            body_done += left - head;
        }
        held_.clear();
        return static_cast<ssize_t>(size);
    }

    std::chrono::milliseconds remaining() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    }

    int sock_;
    const Limits& limits_;
    const std::atomic<socket_t>& listening_;
    Ends& ends_;
    Clock::time_point deadline_;
    bool in_body_ = false;
    bool close_ = false;
    std::size_t body_limit_ = kNoLimit;
    std::size_t body_read_ = 0;
    std::optional<ChunkCounter> chunks_;
    bool over_limit_ = false;
    std::size_t header_bytes_ = 0;
    char buf_[4096];
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool wrote_ = false;
    bool sent_outside_ = false;
    std::string held_;
    HeaderLines header_lines_;
};

thread_local DeadlineStream* current_stream = nullptr;

}  // namespace

// ---- pool ------------------------------------------------------------------------

ElasticPool::~ElasticPool() { shutdown(); }

void ElasticPool::enqueue(std::function<void()> fn) {
    std::unique_lock lk(m_);
    join_finished_locked(lk);
    jobs_.push_back(std::move(fn));
    if (idle_ < jobs_.size() && threads_.size() < max_) {
        threads_.emplace_back();
        auto it = std::prev(threads_.end());
        *it = std::thread([this, it] { work(it); });
    }
    cv_.notify_one();
}

void ElasticPool::work(std::list<std::thread>::iterator self) {
    std::unique_lock lk(m_);
    for (;;) {
        ++idle_;
        bool got = cv_.wait_for(lk, kIdleWorker, [&] { return !jobs_.empty() || shutdown_; });
        --idle_;
        if (jobs_.empty()) {
            // Stopping, or idle for long: this worker ends. Its thread is
            // joined by the next enqueue or by shutdown.
            if (shutdown_ || !got) {
                if (!shutdown_) finished_.push_back(self);
                return;
            }
            continue;
        }
        auto fn = std::move(jobs_.front());
        jobs_.pop_front();
        lk.unlock();
        fn();
        lk.lock();
    }
}

void ElasticPool::join_finished_locked(std::unique_lock<std::mutex>&) {
    for (auto it : finished_) {
        if (it->joinable()) it->join();
        threads_.erase(it);
    }
    finished_.clear();
}

void ElasticPool::shutdown() {
    std::list<std::thread> all;
    {
        std::unique_lock lk(m_);
        if (shutdown_ && threads_.empty()) return;
        shutdown_ = true;
        finished_.clear();
        all.swap(threads_);
    }
    cv_.notify_all();
    for (auto& t : all)
        if (t.joinable()) t.join();
}

// ---- server ----------------------------------------------------------------------

GuardedServer::GuardedServer(Limits limits) : limits_(limits) {
    const std::size_t cap = limits_.max_workers;
    new_task_queue = [cap] { return new ElasticPool(cap); };
    // A body that ran past its limit fails inside the request parser, which
    // only knows to answer 400; the caller is told why.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!current_stream || !current_stream->over_limit()) return HandlerResponse::Unhandled;
        res.status = 413;
        res.set_content("\"Payload Too Large: the limit for this request is " +
                            std::to_string(current_stream->body_limit()) + " bytes\"",
                        "application/json");
        return HandlerResponse::Handled;
    }));
}

void GuardedServer::start_body_deadline() {
    if (current_stream) current_stream->start_body();
}

void GuardedServer::close_after_answer() {
    if (current_stream) current_stream->request_close();
}

bool GuardedServer::send_now(std::initializer_list<std::string_view> parts) {
    return current_stream && current_stream->send_all(parts);
}

std::string_view GuardedServer::header_fault() {
    return current_stream ? current_stream->header_fault() : std::string_view();
}

void GuardedServer::limit_body(std::size_t max_bytes, bool chunked) {
    if (current_stream) current_stream->limit_body(max_bytes, chunked);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    bool ret = true;
    std::size_t left = keep_alive_max_count_;
    std::unique_ptr<DeadlineStream> strm;
    Ends ends;
    while (left > 0 && svr_sock_ != INVALID_SOCKET) {
        const bool buffered = strm && strm->has_buffered();
        // Wait for the next request on a kept-alive connection, looking now
        // and then whether the server is stopping. Its stream (and so its
        // header deadline) begins only once it is there: a connection left
        // idle for longer than the deadline is no reason to drop its next
        // request unanswered.
        if (!buffered && !wait_while_listening(sock, POLLIN, std::chrono::seconds(keep_alive_timeout_sec_), svr_sock_))
            break;
        auto next = std::make_unique<DeadlineStream>(sock, limits_, svr_sock_, ends);
        if (buffered) strm->hand_over_buffer(*next);
        strm = std::move(next);
        current_stream = strm.get();
        bool connection_closed = false;
        ret = process_request(*strm, left == 1, connection_closed, nullptr);
        current_stream = nullptr;
        if (!strm->flush()) break;
        // A request that never reached the bridge's checks (its headers ran
        // past their deadline or their size, or could not be parsed) ends the
        // connection: a trickling client gets no fresh deadline with the next line.
        if (!ret || connection_closed || strm->close_requested() || !strm->accepted()) break;
        --left;
    }
    if (strm && strm->close_requested()) {
        // A refused request's body may still be on its way: closing with
        // unread bytes would reset the connection and could lose the answer
        // before the caller reads it. Its end is read and dropped for a
        // moment first.
        ::shutdown(sock, SHUT_WR);
        const auto until = Clock::now() + kLinger;
        char sink[16 * 1024];
        for (;;) {
            auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left_ms.count() <= 0 || !wait_while_listening(sock, POLLIN, left_ms, svr_sock_)) break;
            if (::recv(sock, sink, sizeof sink, 0) <= 0) break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ret;
}

}  // namespace tb::bridge
