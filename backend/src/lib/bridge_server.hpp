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
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "lib/dispatch.hpp"
#include "services/app_state.hpp"

namespace httplib {
class Server;
}

namespace tb {

class BridgeServer {
public:
    BridgeServer(AppState* state, std::string token, const Registry& registry = Registry::global());
    ~BridgeServer();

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

    AppState* state_;
    std::string token_;
    const Registry& registry_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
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
