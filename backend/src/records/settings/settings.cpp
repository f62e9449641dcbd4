/*
 * Describes the settings document to the record layer, supplies its defaults and answers which
 * tools are switched on. Stored text goes through `read_stored_document`, which tries a strict
 * read first and mends two known kinds of damage only when that fails. Tool switches come from
 * three places, the registry's always-enabled mark, the stored map and the registered default, and
 * `is_tool_enabled` is where they are weighed, so read a switch through it and not from the map.
 */
#include "records/settings/settings.hpp"
#include "records/settings/stored_document.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "json/describe.hpp"
#include "records/tools/tools.hpp"

namespace tb::settings {

// The `extern` declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source.
const char* const kDefaultDisclaimer =
    "Tollbrae is a practice support tool only. It does not provide legal advice and is not a substitute for "
    "professional judgment. All drafts, calculations, forms, and documents must be reviewed and approved by a "
    "qualified Irish solicitor before use, issue, or filing.";

// Serves both as the initial value of `ToolsSettings::enabled` and as the default for a missing
// `enabled` key. A stored map that lacks some tools is not topped up from here; `is_tool_enabled`
// falls back for those.
std::map<std::string, bool> default_tool_switches() {
    std::map<std::string, bool> out;
    for (const auto& t : tools::registered_tools()) out[t.id] = t.enabled_by_default;
    return out;
}

namespace {
// `with_default` takes a function, hence these small ones. They repeat the member initialisers in
// the header (30 versions, 12 hours, and so on), so change both together, or a new installation
// and a document lacking the key will differ.
bool yes() { return true; }
std::string default_accent() { return "default"; }
std::string default_disclaimer() { return kDefaultDisclaimer; }
std::string graph_login_base() { return kDefaultGraphLoginBase; }
std::string graph_api_base() { return kDefaultGraphApiBase; }
std::uint32_t thirty() { return 30; }
std::uint32_t twelve() { return 12; }
// The section defaults return `{}`, which runs the header's member initialisers, so a section
// missing from the document equals that section of a new installation.
CaseHubSettings case_hub_defaults() { return {}; }
ToolsSettings tools_defaults() { return {}; }
ExportSettings export_defaults() { return {}; }
LegalSettings legal_defaults() { return {}; }
SyncSettings sync_defaults() { return {}; }
DemoSettings demo_defaults() { return {}; }
DataSafetySettings data_safety_defaults() { return {}; }
}  // namespace

TB_JSON_RECORD_IMPL(FirmSettings, ::tb::json::RecordOptions(), TB_F(firm_name), TB_F(address_line1),
                    TB_F(address_line2), TB_F(city), TB_F(county), TB_F(eircode), TB_F(phone), TB_F(email),
                    TB_F(website), TB_F(solicitor_name), TB_F(practising_certificate))

TB_JSON_RECORD_IMPL(AppearanceSettings, ::tb::json::RecordOptions(), TB_F(theme), TB_F(compact_mode),
                    TB_F(accent_preset).with_default(default_accent))

TB_JSON_RECORD_IMPL(CaseHubSettings, ::tb::json::RecordOptions(), TB_F(auto_archive_exports).with_default(yes))

TB_JSON_RECORD_IMPL(ToolsSettings, ::tb::json::RecordOptions(), TB_F(enabled).with_default(default_tool_switches))

TB_JSON_RECORD_IMPL(ExportSettings, ::tb::json::RecordOptions(), TB_F(folder_path).with_default())

TB_JSON_RECORD_IMPL(LegalSettings, ::tb::json::RecordOptions(),
                    TB_F(default_disclaimer).with_default(default_disclaimer))

TB_JSON_RECORD_IMPL(GraphTokens, ::tb::json::RecordOptions(), TB_F(access_token), TB_F(refresh_token).with_default(),
                    TB_F(expires_at).with_default(), TB_F(account_email).with_default())

TB_JSON_RECORD_IMPL(SyncSettings, ::tb::json::RecordOptions(), TB_F(folder_path).with_default(),
                    TB_F(auto_push_exports).with_default(yes), TB_F(remote_backup_enabled).with_default(),
                    TB_F(remote_backup_endpoint).with_default(), TB_F(remote_backup_bucket).with_default(),
                    TB_F(graph_enabled).with_default(), TB_F(graph_tokens).with_default(),
                    TB_F(graph_last_synced_at).with_default(), TB_F(graph_client_id).with_default(),
                    TB_F(graph_login_base).with_default(graph_login_base),
                    TB_F(graph_api_base).with_default(graph_api_base))

TB_JSON_RECORD_IMPL(DemoSettings, ::tb::json::RecordOptions(), TB_F(hide_demo_ui).with_default())

TB_JSON_RECORD_IMPL(DataSafetySettings, ::tb::json::RecordOptions(), TB_F(enabled).with_default(yes),
                    TB_F(folder_path).with_default(), TB_F(keep_versions).with_default(thirty),
                    TB_F(auto_backup_hours).with_default(twelve))

TB_JSON_RECORD_IMPL(AppSettings, ::tb::json::RecordOptions(), TB_F(firm), TB_F(appearance), TB_F(cloud_sync_enabled),
                    TB_F(case_hub).with_default(case_hub_defaults), TB_F(tools).with_default(tools_defaults),
                    TB_F(export_).rename("export").with_default(export_defaults),
                    TB_F(legal).with_default(legal_defaults), TB_F(sync).with_default(sync_defaults),
                    TB_F(demo).with_default(demo_defaults), TB_F(data_safety).with_default(data_safety_defaults))

AppSettings default_app_settings() { return AppSettings{}; }

// Works on its own copy, so the caller's settings keep their tokens. `graph_tokens` itself stays
// set, with its expiry and account address, so a reader can still tell that a sign-in exists.
AppSettings reduce_graph_tokens(AppSettings s) {
    if (s.sync.graph_tokens) {
        s.sync.graph_tokens->access_token.clear();
        s.sync.graph_tokens->refresh_token.reset();
    }
    return s;
}

Result<StoredDocument> read_stored_document(const std::string& text) {
    auto strict = json::from_text<AppSettings>(text);
    if (strict.ok()) return StoredDocument{std::move(strict).value(), false};
    // Every failure below answers with the first read's error, which speaks of the text as stored
    // and not of the mended copy. It moves the error out, so call it only when returning.
    const auto refused = [&]() -> Result<StoredDocument> { return std::move(strict).error(); };
    // One set of seen keys for each object still open, innermost last. The same key in two
    // different objects is therefore no repeat, while `{"a":1,"a":2}` is. The parsed value would
    // keep just one of the two, so repeats have to be noticed during parsing.
    std::vector<std::set<std::string>> keys;
    bool repeated = false;
    const auto note_keys = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) keys.emplace_back();
        else if (event == E::object_end && !keys.empty()) keys.pop_back();
        else if (event == E::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
            repeated = true;
        // True keeps the parsed part; the callback only watches.
        return true;
    };
    // With exceptions off, malformed text gives a discarded value, tested on the next line.
    nlohmann::json doc = nlohmann::json::parse(text, note_keys, false);
    if (doc.is_discarded() || repeated || !doc.is_object()) return refused();
    bool mended = false;
    bool dropped = false;
    if (auto on = doc.find("cloud_sync_enabled"); on != doc.end()) {
        // The parser stores integers without a minus sign as unsigned and those with one as
        // signed, and `is_number_integer` holds for both, hence two branches. Here -1 becomes
        // true. In the other, 0 becomes false, 1 becomes true, and a number above the signed
        // 64-bit maximum becomes false. Fractions and strings are left alone.
        if (on->is_number_integer() && !on->is_number_unsigned()) {
            *on = on->get<std::int64_t>() != 0;
            mended = true;
        } else if (on->is_number_unsigned()) {
            *on = on->get<std::uint64_t>() != 0 &&
                  on->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            mended = true;
        }
    }
    if (auto sync = doc.find("sync"); sync != doc.end() && sync->is_object()) {
        auto tokens = sync->find("graph_tokens");
        // Tokens that cannot be read are replaced by null so that they do not cost the firm its
        // other settings; `dropped` tells the caller that the sign-in was lost.
        if (tokens != sync->end() && !tokens->is_null() && !json::from_value<GraphTokens>(*tokens).ok()) {
            *tokens = nullptr;
            mended = dropped = true;
        }
    }
    // With nothing mended, a second read would only fail again.
    if (!mended) return refused();
    // The mended document goes back to text and through the same strict read, so any other fault
    // in it is still refused.
    std::string again;
    json::write_value(again, doc);
    auto read = json::from_text<AppSettings>(again);
    if (!read.ok()) return refused();
    return StoredDocument{std::move(read).value(), dropped};
}

bool is_tool_enabled(const ToolsSettings& s, std::string_view tool_id) {
    auto tool = tools::find_tool(tool_id);
    if (tool && tool->always_enabled) return true;
    // An entry counts even for an id that names no registered tool; without an entry such an id is
    // off.
    if (auto it = s.enabled.find(std::string(tool_id)); it != s.enabled.end()) return it->second;
    return tool && tool->enabled_by_default;
}

bool same_tools_switched_on(const ToolsSettings& a, const ToolsSettings& b) {
    // Compares the outcome and not the maps, so an entry switching off an always-enabled tool
    // makes no difference.
    for (const auto& t : tools::registered_tools())
        if (is_tool_enabled(a, t.id) != is_tool_enabled(b, t.id)) return false;
    return true;
}

}  // namespace tb::settings
