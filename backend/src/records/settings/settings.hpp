#pragma once
// The application settings document and its sections, read and written by
// the record layer from the descriptors in settings.cpp.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace tb::settings {

struct FirmSettings {
    std::string firm_name;
    std::string address_line1;
    std::string address_line2;
    std::string city;
    std::string county;
    std::string eircode;
    std::string phone;
    std::string email;
    std::string website;
    std::string solicitor_name;
    std::string practising_certificate;
    bool operator==(const FirmSettings&) const = default;
};
TB_JSON_RECORD(FirmSettings)

struct AppearanceSettings {
    std::string theme = "system";
    bool compact_mode = false;
    std::string accent_preset = "default";
    bool operator==(const AppearanceSettings&) const = default;
};
TB_JSON_RECORD(AppearanceSettings)

struct CaseHubSettings {
    bool auto_archive_exports = true;
    bool operator==(const CaseHubSettings&) const = default;
};
TB_JSON_RECORD(CaseHubSettings)

// Tool id -> switched on, for every registered tool. Ids that name no tool
// are kept as given.
std::map<std::string, bool> default_tool_switches();

struct ToolsSettings {
    std::map<std::string, bool> enabled = default_tool_switches();
    bool operator==(const ToolsSettings&) const = default;
};
TB_JSON_RECORD(ToolsSettings)

struct ExportSettings {
    std::optional<std::string> folder_path;
    bool operator==(const ExportSettings&) const = default;
};
TB_JSON_RECORD(ExportSettings)

extern const char* const kDefaultDisclaimer;

struct LegalSettings {
    std::string default_disclaimer = kDefaultDisclaimer;
    bool operator==(const LegalSettings&) const = default;
};
TB_JSON_RECORD(LegalSettings)

inline constexpr const char* kDefaultGraphLoginBase = "https://login.microsoftonline.com";
inline constexpr const char* kDefaultGraphApiBase = "https://graph.microsoft.com";

// The Microsoft 365 sign-in. Leaves the settings store only reduced
// (see reduce_graph_tokens).
struct GraphTokens {
    std::string access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::string> expires_at;
    std::optional<std::string> account_email;
    bool operator==(const GraphTokens&) const = default;
};
TB_JSON_RECORD(GraphTokens)

struct SyncSettings {
    std::optional<std::string> folder_path;
    bool auto_push_exports = true;
    bool remote_backup_enabled = false;
    std::optional<std::string> remote_backup_endpoint;
    std::optional<std::string> remote_backup_bucket;
    bool graph_enabled = false;
    std::optional<GraphTokens> graph_tokens;
    std::optional<std::string> graph_last_synced_at;
    // Where Microsoft 365 is reached, and the firm's own application
    // registration there: configuration, so a firm (or a test) points them
    // where it needs. No application id is built in; sign-in asks for one.
    std::optional<std::string> graph_client_id;
    std::string graph_login_base = kDefaultGraphLoginBase;
    std::string graph_api_base = kDefaultGraphApiBase;
    bool operator==(const SyncSettings&) const = default;
};
TB_JSON_RECORD(SyncSettings)

struct DemoSettings {
    bool hide_demo_ui = false;
    bool operator==(const DemoSettings&) const = default;
};
TB_JSON_RECORD(DemoSettings)

struct DataSafetySettings {
    bool enabled = true;
    std::optional<std::string> folder_path;
    std::uint32_t keep_versions = 30;
    std::uint32_t auto_backup_hours = 12;
    bool operator==(const DataSafetySettings&) const = default;
};
TB_JSON_RECORD(DataSafetySettings)

struct AppSettings {
    FirmSettings firm;
    AppearanceSettings appearance;
    bool cloud_sync_enabled = false;
    CaseHubSettings case_hub;
    ToolsSettings tools;
    ExportSettings export_;  // key "export"
    LegalSettings legal;
    SyncSettings sync;
    DemoSettings demo;
    DataSafetySettings data_safety;
    bool operator==(const AppSettings&) const = default;
};
TB_JSON_RECORD(AppSettings)

// The document of a new installation (also what the few callers that must go
// on without readable settings use in memory).
AppSettings default_app_settings();

// The same document with the access token emptied and the refresh token
// dropped: the only form in which settings leave the store.
AppSettings reduce_graph_tokens(AppSettings s);

// Whether a tool is switched on: a tool registered as always enabled always;
// otherwise the map's entry; otherwise the tool's registered default.
bool is_tool_enabled(const ToolsSettings& s, std::string_view tool_id);

// Whether the two switch every registered tool alike: maps that differ only
// in entries saying what the defaults say (or in ids naming no tool) switch
// the same tools on.
bool same_tools_switched_on(const ToolsSettings& a, const ToolsSettings& b);

}  // namespace tb::settings
