#pragma once
// The Microsoft 365 connection: the device-code sign-in (RFC 8628) against the
// identity platform, the stored tokens and their renewal, and the OneDrive run
// that exchanges change files through the drive folder "Tollbrae/qbr-data".
//
// The base addresses and the application (client) id come from the settings'
// `sync` section. The tokens live only in the settings row, sealed
// (repositories/sqlite/settings_secrets); they are sent only in the
// Authorization header of Graph requests and in the token endpoint's form, and
// appear in no answer, change file, staging file, upload or log line.
//
// Every network request is made without the database writer; the writer is
// taken only to store what a request brought back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"
#include "services/app_state.hpp"
#include "services/sync/records.hpp"

namespace tb::sync {

inline constexpr const char* kRemotePath = "Tollbrae/qbr-data";

struct DeviceLoginInfo {
    std::string user_code;
    std::string verification_uri;
    std::string message;
    std::uint64_t expires_in = 0;
    std::uint64_t interval = 5;  // never below 5
};
TB_JSON_RECORD(DeviceLoginInfo)

struct DeviceLoginPollResult {
    std::string status;  // "success", "pending", "expired", "error", "no_pending"
    std::optional<std::string> account_email;
    std::optional<std::string> error_message;
};
TB_JSON_RECORD(DeviceLoginPollResult)

struct GraphStatus {
    bool enabled = false;
    bool connected = false;
    std::optional<std::string> account_email;
    std::optional<std::string> last_synced_at;
    std::string remote_path = kRemotePath;
};
TB_JSON_RECORD(GraphStatus)

struct GraphSyncResult {
    std::uint64_t files_uploaded = 0;
    std::uint64_t files_downloaded = 0;
    std::uint64_t matters_imported = 0;
    std::uint64_t matters_skipped = 0;
    std::uint64_t matters_deleted = 0;
    std::string remote_path = kRemotePath;
    // The matters the run left aside, each with its reason, as a folder run names them.
    std::vector<SkippedMatter> skipped;
};
TB_JSON_RECORD(GraphSyncResult)

Result<DeviceLoginInfo> start_device_login(AppState& state);
Result<DeviceLoginPollResult> poll_device_login(AppState& state);
Result<GraphStatus> graph_status(AppState& state);
Result<GraphStatus> disconnect(AppState& state);

// Whether a Microsoft 365 connection is in place: a stored token record whose
// access token says something. A blank one is refused at sign-in, so a stored
// one is no connection either.
bool graph_connected(const settings::SyncSettings& s);

// The tokens to use: the stored ones, or renewed (and stored) when 300
// seconds or less remain.
Result<settings::GraphTokens> ensure_fresh_graph_tokens(AppState& state, const settings::AppSettings& s);

// One OneDrive run: download the drive folder into the staging folder
// ("graph-sync" in the data folder), then send this installation's pending
// changes that the drive holds nothing newer for, then import the matter
// snapshots. A change is processed once its upload succeeded.
Result<GraphSyncResult> run_graph_sync(AppState& state, const settings::AppSettings& s);

}  // namespace tb::sync
