#pragma once
// A raw TCP connection to a bridge on 127.0.0.1, for callers that misbehave
// on purpose (trickled headers, bodies never sent). Every read gives up after
// the timeout given, so a server that holds on fails a test instead of
// hanging it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <string>

namespace tbtest {

class RawClient {
public:
    RawClient(int port, std::chrono::seconds timeout) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval tv{static_cast<time_t>(timeout.count()), 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& s) {
        return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }
    // Everything the server sends until it closes the connection; `closed`
    // is false when the read timed out instead.
    std::string read_until_closed(bool& closed) {
        std::string out;
        char buf[4096];
        for (;;) {
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                out.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            closed = n == 0 || errno == ECONNRESET;
            return out;
        }
    }
    // Whether the server has sent something (or closed) within `ms`.
    bool readable(int ms) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    // The first line the server answers (its status line), without CR LF.
    std::string status_line() {
        std::string out;
        char c;
        while (out.size() < 200 && ::recv(fd_, &c, 1, 0) == 1) {
            if (c == '\n') break;
            if (c != '\r') out += c;
        }
        return out;
    }

    // One whole answer whose length is given (status line, headers, body);
    // answers its status line, or "" when the server closed or went quiet
    // first. Leaves the connection ready for the next request.
    std::string read_answer() {
        std::string head;
        char c;
        while (head.size() < 64 * 1024 && head.find("\r\n\r\n") == std::string::npos) {
            if (::recv(fd_, &c, 1, 0) != 1) return "";
            head += c;
        }
        std::size_t length = 0;
        for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
            const std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (name == "content-length") length = std::stoul(line.substr(colon + 1));
        }
        for (std::size_t got = 0; got < length; ++got)
            if (::recv(fd_, &c, 1, 0) != 1) return "";
        return head.substr(0, head.find("\r\n"));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace tbtest
