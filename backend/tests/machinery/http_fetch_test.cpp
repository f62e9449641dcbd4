// The HTTP client's own limits, against a server on 127.0.0.1: a body over
// the size limit is refused while it arrives, whether the server announces
// its length or sends it in chunks, and a server that stops answering is
// given up after the time limit.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/http_fetch.hpp"

namespace {

class LocalServer {
public:
    LocalServer() {
        srv_.Get("/announced", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(size_of(req), 'x'), "application/pdf");
        });
        srv_.Get("/chunked", [this](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = size_of(req);
            res.set_chunked_content_provider("application/pdf", [total, sent = std::size_t{0}](
                                                                    size_t, httplib::DataSink& sink) mutable {
                if (sent >= total) {
                    sink.done();
                    return true;
                }
                const std::string piece(std::min<std::size_t>(4096, total - sent), 'x');
                sent += piece.size();
                return sink.write(piece.data(), piece.size());
            });
        });
        srv_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lk(m_);
            cv_.wait_for(lk, std::chrono::minutes(2), [this] { return released_; });
            res.set_content("late", "application/pdf");
        });
        // Sent on to a port where nothing listens.
        srv_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:1/gone");
        });
        port_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
    }
    ~LocalServer() {
        {
            std::lock_guard lk(m_);
            released_ = true;
        }
        cv_.notify_all();
        srv_.stop();
        thread_.join();
    }
    std::string url(const std::string& path, std::size_t bytes) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path + "?bytes=" + std::to_string(bytes);
    }

private:
    static std::size_t size_of(const httplib::Request& req) { return std::stoul(req.get_param_value("bytes")); }

    httplib::Server srv_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

TEST(HttpFetch, BodiesOverTheSizeLimitAreRefusedWhileTheyArrive) {
    LocalServer server;
    struct Case {
        const char* path;
        std::size_t body;
        std::size_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"/announced", 1000, 1000, true},     // exactly the limit
        {"/announced", 1001, 1000, false},    // refused on the announced length
        {"/chunked", 1000, 1000, true},
        {"/chunked", 20000, 1000, false},     // no length announced: refused as the bytes come
        {"/chunked", 3u << 20, 2u << 20, false},
    };
    for (const auto& c : cases) {
        tb::http::GetRequest req;
        req.url = server.url(c.path, c.body);
        req.user_agent = "test";
        req.max_body_bytes = c.limit;
        auto got = tb::http::get(req);
        const std::string where = std::string(c.path) + " " + std::to_string(c.body);
        if (c.ok) {
            ASSERT_TRUE(got.ok()) << where << ": " << got.error().message();
            EXPECT_EQ(got.value().body.size(), c.body) << where;
        } else {
            ASSERT_FALSE(got.ok()) << where;
            EXPECT_EQ(got.error().detail(), tb::http::body_limit_text(c.limit)) << where;
        }
    }
    EXPECT_EQ(tb::http::body_limit_text(1000), "the download is larger than the limit of 1000 bytes");
    EXPECT_EQ(tb::http::body_limit_text(32u << 20),
              "the download is larger than the limit of 32 MB (33554432 bytes)");
}

TEST(HttpFetch, AServerThatStopsAnsweringIsGivenUpAfterTheTimeLimit) {
    LocalServer server;
    tb::http::GetRequest req;
    req.url = server.url("/stall", 0);
    req.user_agent = "test";
    req.timeout = std::chrono::seconds(1);
    // Without the limit the server's late answer (once the test ends) would arrive.
    auto got = tb::http::get(req);
    ASSERT_FALSE(got.ok());
    EXPECT_NE(got.error().detail().find("imed out"), std::string::npos) << got.error().detail();
}

// A caller that asks for failures inside the body to be answered still gets
// an error for a service it never reached: a redirect's own head is not the
// answer, so a redirect to nowhere is a failed transfer.
TEST(HttpFetch, ARedirectToNowhereIsNoAnswerWithABodyError) {
    LocalServer server;
    tb::http::GetRequest req;
    req.url = server.url("/moved", 0);
    req.user_agent = "test";
    req.answer_body_errors = true;
    auto got = tb::http::get(req);
    EXPECT_FALSE(got.ok()) << "answered " << got.value().status << " " << got.value().body_error.value_or("");
}

}  // namespace
