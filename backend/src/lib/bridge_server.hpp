#pragma once
// The command bridge on the loopback address: POST /invoke/<command>, the
// platform stand-ins under /plugin/<plugin>/<op>, Server-Sent Events on
// /events, local files for previews on /asset, and the embedded front end.
//
// Every request must carry the per-launch secret (header X-Tollbrae-Token;
// the page's first load brings it in the query and gets it back as a
// same-site cookie for assets and events), a loopback Host with our port,
// and no foreign Origin. Calls that change anything need the header itself.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "lib/dispatch.hpp"
#include "services/app_state.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tb {

// What the bridge accepts from a caller. The defaults are the served
// program's; tests shorten the deadlines.
struct BridgeLimits {
    // From the first byte of a request to the end of its headers, whatever
    // the client trickles in between.
    std::chrono::milliseconds header_deadline{10'000};
    // From the accepted headers to the end of the body.
    std::chrono::milliseconds body_deadline{120'000};
    // A command's JSON arguments.
    std::size_t json_body_max = std::size_t{16} << 20;
    // A command that carries a file's bytes (an argument named `content`,
    // `contentBase64`, `bytes` or `data`): large enough for real documents
    // sent as base64 or as an array of byte values.
    std::size_t upload_body_max = std::size_t{512} << 20;
    // Connections served at once; more wait for a free worker.
    std::size_t max_workers = 512;
};

class BridgeServer {
public:
    BridgeServer(AppState* state, std::string token, const Registry& registry = Registry::global());
    ~BridgeServer();

    // Before start(): replaces the default limits.
    void set_limits(const BridgeLimits& limits);
    const BridgeLimits& limits() const { return limits_; }

    // Binds 127.0.0.1 (port 0: any free port) and serves on a background thread.
    Result<int> start(int port = 0);
    void stop();

    int port() const { return port_; }
    const std::string& token() const { return token_; }
    // The address the window or the user opens: http://127.0.0.1:<port>/?token=<token>
    std::string page_url() const;

    // Called after every answered command (name, success); used by the smoke test.
    std::function<void(const std::string&, bool)> on_answered;

private:
    void install_routes();
    // Host, Origin, token and body size, checked before any body is read:
    // 0 when the request may go on, else the status it was answered with.
    int gate(const httplib::Request& req, httplib::Response& res) const;
    // The client portal's own requests, which carry a portal link instead of
    // the bridge secret: 0 when the request may go on.
    int portal_gate(const httplib::Request& req, httplib::Response& res) const;
    // Why a presented portal link is refused; none while it is live.
    std::optional<std::string> portal_link_refusal(std::string_view plain_token) const;
    // The largest body `path` may carry.
    std::size_t body_limit(const std::string& path) const;
    // Whether the opener may open or reveal the local file or folder `p`
    // (services/handed_files.hpp).
    bool opener_reaches(const std::filesystem::path& p) const;

    AppState* state_;
    std::string token_;
    const Registry& registry_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    BridgeLimits limits_;
    std::shared_ptr<std::atomic<bool>> stopping_;
};

// Where a running instance leaves its address so that a second start with a
// deep link can hand the URL over. Written with owner-only permissions.
std::filesystem::path instance_file(const std::filesystem::path& data_dir);
Result<void> write_instance_file(const std::filesystem::path& data_dir, int port, const std::string& token);
void remove_instance_file(const std::filesystem::path& data_dir);
// Hands deep-link URLs to a running instance; false when none answers.
bool hand_off_to_running_instance(const std::filesystem::path& data_dir, const std::vector<std::string>& urls);

}  // namespace tb
