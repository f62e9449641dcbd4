#include "services/sync/graph.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "json/describe.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/clock.hpp"
#include "services/http_fetch.hpp"
#include "services/read_db.hpp"
#include "services/sync/mirror.hpp"

namespace tb::sync {

TB_JSON_RECORD_IMPL(DeviceLoginInfo, ::tb::json::RecordOptions(), TB_F(user_code), TB_F(verification_uri),
                    TB_F(message), TB_F(expires_in), TB_F(interval))
TB_JSON_RECORD_IMPL(DeviceLoginPollResult, ::tb::json::RecordOptions(), TB_F(status), TB_F(account_email),
                    TB_F(error_message))
TB_JSON_RECORD_IMPL(GraphStatus, ::tb::json::RecordOptions(), TB_F(enabled), TB_F(connected), TB_F(account_email),
                    TB_F(last_synced_at), TB_F(remote_path))
TB_JSON_RECORD_IMPL(GraphSyncResult, ::tb::json::RecordOptions(), TB_F(files_uploaded), TB_F(files_downloaded),
                    TB_F(matters_imported), TB_F(matters_skipped), TB_F(matters_deleted), TB_F(remote_path),
                    TB_F(skipped).with_default())

// What the identity platform and Graph answer (other members ignored).
struct DeviceCodeResponse {
    std::string device_code;
    std::string user_code;
    std::string verification_uri;
    std::uint64_t expires_in = 0;
    std::uint64_t interval = 0;
    std::string message;
};
TB_JSON_RECORD(DeviceCodeResponse)
TB_JSON_RECORD_IMPL(DeviceCodeResponse, ::tb::json::RecordOptions().object_only(), TB_F(device_code), TB_F(user_code),
                    TB_F(verification_uri), TB_F(expires_in), TB_F(interval), TB_F(message))

struct TokenResponse {
    std::optional<std::string> access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::uint64_t> expires_in;
    std::optional<std::string> token_type;
    std::optional<std::string> error;
    std::optional<std::string> error_description;
};
TB_JSON_RECORD(TokenResponse)
TB_JSON_RECORD_IMPL(TokenResponse, ::tb::json::RecordOptions().object_only(), TB_F(access_token).with_default(),
                    TB_F(refresh_token).with_default(), TB_F(expires_in).with_default(),
                    TB_F(token_type).with_default(), TB_F(error).with_default(),
                    TB_F(error_description).with_default())

struct GraphUserProfile {
    std::optional<std::string> mail;
    std::optional<std::string> user_principal_name;
};
TB_JSON_RECORD(GraphUserProfile)
TB_JSON_RECORD_IMPL(GraphUserProfile, ::tb::json::RecordOptions().object_only(), TB_F(mail).with_default(),
                    TB_F(user_principal_name).rename("userPrincipalName").with_default())

// A facet's presence alone says what the item is; its contents are not read.
using DriveFolderFacet = nlohmann::json;
using DriveFileFacet = nlohmann::json;

struct DriveItem {
    std::string id;
    std::string name;
    std::optional<DriveFolderFacet> folder;
    std::optional<DriveFileFacet> file;
};
TB_JSON_RECORD(DriveItem)
TB_JSON_RECORD_IMPL(DriveItem, ::tb::json::RecordOptions().object_only(), TB_F(id), TB_F(name), TB_F(folder).with_default(),
                    TB_F(file).with_default())

struct DriveChildrenResponse {
    std::vector<DriveItem> value;
    std::optional<std::string> next_link;
};
TB_JSON_RECORD(DriveChildrenResponse)
// One page of a folder listing: an object, or an array of the items and the
// next page's address, either of which may be left off from the end.
TB_JSON_RECORD_IMPL(DriveChildrenResponse, ::tb::json::RecordOptions(), TB_F(value).with_default(),
                    TB_F(next_link).rename("@odata.nextLink").with_default())

namespace {

namespace fs = std::filesystem;
using settings::AppSettings;
using settings::GraphTokens;

constexpr const char* kScope = "Files.ReadWrite offline_access User.Read";
constexpr const char* kAgent = "Tollbrae";
constexpr std::chrono::seconds kSignInLimit{60};
constexpr std::chrono::seconds kTransferLimit{120};
constexpr std::size_t kMaxDownload = 256u * 1024u * 1024u;

// The start of a refusal's body an error repeats. A service's error page can
// run long; a cut inside a character, or a body that is not UTF-8 at all,
// would leave the message (shown on screen, kept in the sync log) unreadable
// at its end.
std::string body_start(const std::string& body) {
    constexpr std::size_t kShown = 512;
    std::size_t n = std::min(body.size(), kShown);
    while (n > 0 && n < body.size() && (static_cast<unsigned char>(body[n]) & 0xC0) == 0x80) --n;
    return utf8::sanitize(std::string_view(body).substr(0, n));
}

// The one sign-in in progress for the whole process.
struct PendingDeviceLogin {
    std::string device_code;
    db::Timestamp expires_at;
};
std::mutex g_login_mutex;
std::optional<PendingDeviceLogin> g_login;

// One OneDrive run at a time: two would judge the same pending changes.
std::mutex g_drive_run_mutex;

struct Endpoints {
    std::string login, api, client_id;
};

std::string trimmed_base(std::string base) {
    base = text::trim_ascii_space(base);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Tokens travel over TLS only; plain http is allowed to this machine alone.
Result<void> check_base(const std::string& base) {
    if (base.starts_with("https://") || base.starts_with("http://127.0.0.1:") || base.starts_with("http://localhost:"))
        return {};
    return AppError::other("The Microsoft 365 address must start with https:// (" + base.substr(0, 64) + ")");
}

Result<Endpoints> endpoints(const AppSettings& s) {
    Endpoints e{trimmed_base(s.sync.graph_login_base), trimmed_base(s.sync.graph_api_base),
                text::trim_ascii_space(s.sync.graph_client_id.value_or(""))};
    if (e.client_id.empty())
        return AppError::other(
            "Microsoft 365 is not set up: enter the firm's application (client) ID in Settings → Sync.");
    TB_TRY_VOID(check_base(e.login));
    TB_TRY_VOID(check_base(e.api));
    return e;
}

Result<AppSettings> read_settings_now(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return repo::read_settings(db.conn());
}

Result<http::GetResponse> post_form(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form) {
    http::SendRequest r;
    r.method = "POST";
    r.url = url;
    r.user_agent = kAgent;
    r.timeout = kSignInLimit;
    r.content_type = "application/x-www-form-urlencoded";
    r.body = http::form_body(form);
    return http::send(r);
}

http::GetRequest graph_get(const std::string& url, const std::string& token, std::chrono::seconds limit) {
    http::GetRequest r;
    r.url = url;
    r.user_agent = kAgent;
    r.timeout = limit;
    r.max_body_bytes = kMaxDownload;
    r.headers = {{"Authorization", "Bearer " + token}};
    return r;
}

bool ok_status(long s) { return s >= 200 && s <= 299; }

std::string whole_seconds_utc(db::Timestamp t) {
    const auto secs = std::chrono::floor<std::chrono::seconds>(t);
    const auto day = std::chrono::floor<std::chrono::days>(secs);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss<std::chrono::seconds> hms{secs - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return buf;
}

// `from` plus a lifetime the identity platform sent, or nothing when that
// moment is past the last one a time holds here (the sum would wrap round
// to a day long gone).
std::optional<db::Timestamp> later_by(db::Timestamp from, std::uint64_t lifetime_seconds) {
    const auto room = std::chrono::floor<std::chrono::seconds>(db::Timestamp::max() - from).count();
    if (room < 0 || lifetime_seconds > static_cast<std::uint64_t>(room)) return std::nullopt;
    return from + std::chrono::seconds(static_cast<std::chrono::seconds::rep>(lifetime_seconds));
}

Result<GraphTokens> build_graph_tokens(const TokenResponse& t, std::optional<std::string> email) {
    const std::string access = t.access_token.value_or("");
    // A token of no-break or typographic spaces is as empty as one of tabs:
    // stored, it would show the firm connected while every request is refused.
    if (text::is_blank_text(access)) return AppError::other("Token response missing access_token");
    GraphTokens g;
    g.access_token = access;
    g.refresh_token = t.refresh_token;
    // An expiry no time can hold is written as now: the token is renewed on the next run.
    if (t.expires_in) {
        const auto now = data_safety::now();
        g.expires_at = whole_seconds_utc(later_by(now, *t.expires_in).value_or(now));
    }
    g.account_email = std::move(email);
    return g;
}

Result<std::string> read_graph_profile(const Endpoints& e, const std::string& token) {
    auto r = http::get(graph_get(e.api + "/v1.0/me", token, kSignInLimit));
    if (!r.ok()) return AppError::other("Graph profile request failed: " + r.error().message());
    if (!ok_status(r.value().status)) return AppError::other("Failed to read Microsoft account profile");
    auto p = json::from_text<GraphUserProfile>(r.value().body);
    if (!p.ok()) return AppError::other("Invalid profile response: " + p.error().detail());
    if (p.value().mail) return *p.value().mail;
    if (p.value().user_principal_name) return *p.value().user_principal_name;
    return AppError::other("Microsoft account has no email");
}

constexpr const char* kSignInOvertaken =
    "Microsoft 365 was disconnected or set up again during the sign-in — click Connect to start again.";

bool same_endpoints(const Endpoints& a, const Endpoints& b) {
    return a.login == b.login && a.api == b.api && a.client_id == b.client_id;
}

// Disconnects made so far (under g_login_mutex). A sign-in whose poll was
// answered after a disconnect began must not connect the firm again.
std::uint64_t g_disconnects = 0;

std::uint64_t disconnects_so_far() {
    std::lock_guard lk(g_login_mutex);
    return g_disconnects;
}

// What a poll or a renewal brought back may still be stored: no disconnect
// since `disconnects` was read, the connection still pointing at the
// service and application the tokens came from, and, for a renewal, the
// record it renewed still the one stored. The requests are made without the
// writer, so the firm may have signed out, signed in again or pointed the
// connection elsewhere meanwhile.
struct StoreWhen {
    const Endpoints& from;
    std::uint64_t disconnects;
    // Set for a renewal: the refresh token it sent. None for a sign-in,
    // which also switches OneDrive sync on.
    std::optional<std::string> renewing;
};

// Stores the record (sealed by the settings writer), with the switch on for
// a sign-in; answers false, storing nothing, when it may no longer be stored.
Result<bool> store_tokens(AppState& state, const GraphTokens& tokens, const StoreWhen& when) {
    TB_TRY(auto db, state.lock_db());
    // A disconnect counts itself while it holds the writer, so one not
    // counted yet has not written either, and will clear what this writes.
    if (disconnects_so_far() != when.disconnects) return false;
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<bool> {
        TB_TRY(auto s, repo::read_settings(c));
        auto now = endpoints(s);
        if (!now.ok() || !same_endpoints(now.value(), when.from)) return false;
        if (when.renewing && !(s.sync.graph_tokens && s.sync.graph_tokens->refresh_token == when.renewing))
            return false;
        s.sync.graph_tokens = tokens;
        if (!when.renewing) s.sync.graph_enabled = true;
        TB_TRY_VOID(repo::write_settings(c, s));
        return true;
    });
}

std::string error_text(const AppError& e) { return e.message(); }

// An item or folder path as Graph addresses it: each single quote doubled,
// then percent-encoded by segment (the "/" between segments kept).
std::string drive_path(const std::string& path) {
    std::string out, segment;
    auto flush = [&] {
        std::string doubled;
        for (char ch : segment) {
            doubled += ch;
            if (ch == '\'') doubled += '\'';
        }
        // The quote itself is allowed in a URL path and goes as it is.
        std::string enc = http::percent_encode(doubled);
        std::string back;
        for (std::size_t i = 0; i < enc.size(); ++i) {
            if (enc.compare(i, 3, "%27") == 0) {
                back += '\'';
                i += 2;
            } else {
                back += enc[i];
            }
        }
        out += back;
        segment.clear();
    };
    for (char ch : path) {
        if (ch == '/') {
            flush();
            out += '/';
        } else {
            segment += ch;
        }
    }
    flush();
    return out;
}

// A name from the drive becomes one path component inside the staging folder, never more.
bool usable_name(const std::string& n) {
    if (n.empty() || n == "." || n == ".." || n.find_first_of("/\\:") != std::string::npos) return false;
    for (unsigned char ch : n)
        if (ch < 0x20 || ch == 0x7F) return false;
    return true;
}

// Where the first byte that is not well-formed UTF-8 stands in a body, if any.
struct MalformedByte {
    std::size_t offset = 0, line = 1, column = 1;
};
std::optional<MalformedByte> first_malformed_byte(std::string_view body) {
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < body.size();) {
        const auto d = utf8::decode(body, i);
        if (!d.valid) return MalformedByte{i, line, column + 1};
        if (body[i] == '\n') {
            ++line;
            column = 0;
        } else {
            column += d.len;
        }
        i += d.len;
    }
    return std::nullopt;
}

// A page as the service sent it, as bytes: the record's reader, and every
// string must be well-formed UTF-8. The read stops at the first fault, so a
// malformed byte inside a string is the fault only when the reader meets
// nothing wrong before it: the body up to that byte then ends inside the
// string. Outside a string the byte is a fault of the JSON itself, told in
// the reader's words, as any fault before it is.
Result<DriveChildrenResponse> parse_drive_children_response(std::string_view body) {
    const auto bad = first_malformed_byte(body);
    auto malformed = [&] {
        return AppError::serialization("invalid unicode code point at line " + std::to_string(bad->line) +
                                       " column " + std::to_string(bad->column));
    };
    if (bad) {
        auto before = json::from_text<DriveChildrenResponse>(body.substr(0, bad->offset));
        if (!before.ok() && before.error().detail().starts_with("EOF while parsing a string")) return malformed();
    }
    auto parsed = json::from_text<DriveChildrenResponse>(body);
    // Never a page with a malformed byte in it, whatever the reader made of it.
    if (parsed.ok() && bad) return malformed();
    return parsed;
}

// The drive folder's items, every page; a folder that is not there is empty.
Result<std::vector<DriveItem>> list_children(const Endpoints& e, const std::string& token, const std::string& remote) {
    std::vector<DriveItem> items;
    std::string url = e.api + "/v1.0/me/drive/root:/" + drive_path(remote) + ":/children";
    for (int page = 0; page < 10000; ++page) {
        auto r = http::get(graph_get(url, token, kTransferLimit));
        if (!r.ok()) return AppError::other("List children failed: " + r.error().message());
        if (r.value().status == 404) break;
        if (!ok_status(r.value().status))
            return AppError::other("OneDrive list failed for " + remote + ": " + body_start(r.value().body));
        auto parsed = parse_drive_children_response(r.value().body);
        if (!parsed.ok()) return AppError::other("Invalid children response: " + parsed.error().detail());
        for (auto& item : parsed.value().value) items.push_back(std::move(item));
        if (!parsed.value().next_link) break;
        // Only pages of the same service are followed: the token goes nowhere else.
        url = *parsed.value().next_link;
        if (!url.starts_with(e.api + "/")) return AppError::other("Invalid children response: next page elsewhere");
    }
    return items;
}

Result<std::uint64_t> download_drive_folder(const Endpoints& e, const std::string& token, const fs::path& local) {
    std::uint64_t n = 0;
    std::vector<std::pair<std::string, fs::path>> stack{{kRemotePath, local}};
    std::error_code ec;
    fs::create_directories(local, ec);
    if (ec) return AppError::io(files::path_text(local) + ": " + ec.message());
    while (!stack.empty()) {
        auto [remote, folder] = stack.back();
        stack.pop_back();
        TB_TRY(auto items, list_children(e, token, remote));
        for (const auto& item : items) {
            if (!usable_name(item.name)) continue;
            const fs::path child = folder / item.name;
            if (item.folder) {
                fs::create_directories(child, ec);
                if (ec) return AppError::io(files::path_text(child) + ": " + ec.message());
                stack.emplace_back(remote + "/" + item.name, child);
            } else if (item.file) {
                auto request = graph_get(e.api + "/v1.0/me/drive/items/" + http::percent_encode(item.id) + "/content",
                                         token, kTransferLimit);
                request.answer_body_errors = true;
                auto r = http::get(request);
                if (!r.ok()) return AppError::other("Download failed: " + r.error().message());
                if (r.value().body_error) {
                    if (!ok_status(r.value().status)) return AppError::other("OneDrive download failed: ");
                    return AppError::other("Download body error: " + *r.value().body_error);
                }
                if (!ok_status(r.value().status))
                    return AppError::other("OneDrive download failed: " + body_start(r.value().body));
                TB_TRY_VOID(files::write_file_replacing(child, r.value().body));
                ++n;
            }
        }
    }
    return n;
}

Result<void> upload_drive_file(const Endpoints& e, const std::string& token, const std::string& item_path,
                              const fs::path& file) {
    TB_TRY(std::string bytes, files::read_file_whole(file));
    http::SendRequest r;
    r.method = "PUT";
    r.url = e.api + "/v1.0/me/drive/root:/" + drive_path(item_path) + ":/content";
    r.user_agent = kAgent;
    r.timeout = kTransferLimit;
    r.headers = {{"Authorization", "Bearer " + token}};
    r.content_type = "application/octet-stream";
    r.body = std::move(bytes);
    auto a = http::send(r);
    if (!a.ok()) return AppError::other("Upload failed for " + item_path + ": " + a.error().message());
    if (!ok_status(a.value().status))
        return AppError::other("OneDrive upload failed for " + item_path + ": " + body_start(a.value().body));
    return {};
}

}  // namespace

Result<DeviceLoginInfo> start_device_login(AppState& state) {
    TB_TRY(auto s, read_settings_now(state));
    TB_TRY(auto e, endpoints(s));
    auto r = post_form(e.login + "/common/oauth2/v2.0/devicecode", {{"client_id", e.client_id}, {"scope", kScope}});
    if (!r.ok()) return AppError::other("Device login request failed: " + error_text(r.error()));
    if (!ok_status(r.value().status))
        return AppError::other("Microsoft device login failed: " + body_start(r.value().body));
    auto code = json::from_text<DeviceCodeResponse>(r.value().body);
    if (!code.ok()) return AppError::other("Invalid device login response: " + code.error().detail());
    const auto& c = code.value();
    {
        std::lock_guard lk(g_login_mutex);
        // A lifetime past every time held here never runs out by this clock;
        // the identity platform still says when the code has expired.
        g_login = PendingDeviceLogin{c.device_code,
                                     later_by(data_safety::now(), c.expires_in).value_or(db::Timestamp::max())};
    }
    return DeviceLoginInfo{c.user_code, c.verification_uri, c.message, c.expires_in, std::max<std::uint64_t>(c.interval, 5)};
}

Result<DeviceLoginPollResult> poll_device_login(AppState& state) {
    std::optional<PendingDeviceLogin> pending;
    std::uint64_t disconnects = 0;
    {
        std::lock_guard lk(g_login_mutex);
        pending = g_login;
        disconnects = g_disconnects;
        if (pending && data_safety::now() > pending->expires_at) {
            g_login.reset();
            return DeviceLoginPollResult{"expired", std::nullopt, "Device code expired — start a new login."};
        }
    }
    if (!pending)
        return DeviceLoginPollResult{"no_pending", std::nullopt, "No device login in progress — click Connect first."};
    TB_TRY(auto s, read_settings_now(state));
    TB_TRY(auto e, endpoints(s));
    auto r = post_form(e.login + "/common/oauth2/v2.0/token",
                       {{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
                        {"client_id", e.client_id},
                        {"device_code", pending->device_code}});
    if (!r.ok()) return AppError::other("Token poll failed: " + error_text(r.error()));
    auto answer = json::from_text<TokenResponse>(r.value().body);
    if (!answer.ok()) return AppError::other("Invalid token response: " + answer.error().detail());
    const auto& t = answer.value();
    auto forget = [&] {
        std::lock_guard lk(g_login_mutex);
        if (g_login && g_login->device_code == pending->device_code) g_login.reset();
    };
    if (t.error) {
        if (*t.error == "authorization_pending") return DeviceLoginPollResult{"pending", std::nullopt, std::nullopt};
        if (*t.error == "slow_down")
            return DeviceLoginPollResult{"pending", std::nullopt, "Waiting for sign-in — try again shortly."};
        forget();
        return DeviceLoginPollResult{"error", std::nullopt, t.error_description.value_or(*t.error)};
    }
    std::optional<std::string> email;
    if (t.access_token) {
        auto p = read_graph_profile(e, *t.access_token);
        if (p.ok()) email = p.value();
    }
    TB_TRY(auto tokens, build_graph_tokens(t, email));
    TB_TRY(const bool stored, store_tokens(state, tokens, StoreWhen{e, disconnects, std::nullopt}));
    forget();
    // Disconnected (or pointed elsewhere) while the answer came: the sign-in
    // it belonged to is over, the firm stays signed out, and the page stops
    // asking.
    if (!stored) return DeviceLoginPollResult{"error", std::nullopt, kSignInOvertaken};
    return DeviceLoginPollResult{"success", email, std::nullopt};
}

bool graph_connected(const settings::SyncSettings& s) {
    return s.graph_tokens && !text::is_blank_text(s.graph_tokens->access_token);
}

namespace {
GraphStatus status_of(const AppSettings& s) {
    GraphStatus g;
    g.enabled = s.sync.graph_enabled;
    g.connected = graph_connected(s.sync);
    if (s.sync.graph_tokens) g.account_email = s.sync.graph_tokens->account_email;
    g.last_synced_at = s.sync.graph_last_synced_at;
    return g;
}
}  // namespace

Result<GraphStatus> graph_status(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<GraphStatus> {
        TB_TRY_VOID(repo::seal_plain_tokens(c));
        TB_TRY(auto s, repo::read_settings(c));
        return status_of(s);
    });
}

Result<GraphStatus> disconnect(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto st, db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<GraphStatus> {
        TB_TRY(auto s, repo::read_settings(c));
        s.sync.graph_tokens.reset();
        s.sync.graph_enabled = false;
        TB_TRY(auto written, repo::write_settings(c, s));
        return status_of(written);
    }));
    std::lock_guard lk(g_login_mutex);
    g_login.reset();
    ++g_disconnects;
    return st;
}

Result<GraphTokens> ensure_fresh_graph_tokens(AppState& state, const AppSettings& s) {
    const GraphTokens& t = *s.sync.graph_tokens;
    if (!t.expires_at) return t;
    auto at = db::parse_rfc3339(*t.expires_at);
    if (!at) return t;
    if (*at - data_safety::now() > std::chrono::seconds(300)) return t;
    if (!t.refresh_token) return AppError::other("Microsoft 365 session expired — reconnect in Settings → Sync.");
    TB_TRY(auto e, endpoints(s));
    const std::uint64_t disconnects = disconnects_so_far();
    auto r = post_form(e.login + "/common/oauth2/v2.0/token", {{"grant_type", "refresh_token"},
                                                               {"client_id", e.client_id},
                                                               {"refresh_token", *t.refresh_token},
                                                               {"scope", kScope}});
    if (!r.ok()) return AppError::other("Token refresh failed: " + error_text(r.error()));
    if (!ok_status(r.value().status))
        return AppError::other("Microsoft token refresh failed: " + body_start(r.value().body));
    auto answer = json::from_text<TokenResponse>(r.value().body);
    if (!answer.ok()) return AppError::other("Invalid refresh response: " + answer.error().detail());
    TB_TRY(auto renewed, build_graph_tokens(answer.value(), t.account_email));
    TB_TRY(const bool stored, store_tokens(state, renewed, StoreWhen{e, disconnects, t.refresh_token}));
    if (!stored) return AppError::other("Microsoft 365 is not connected.");
    return renewed;
}

Result<GraphSyncResult> run_graph_sync(AppState& state, const AppSettings& s) {
    // What a run writes brings matters in line with the drive's copies: no change made here.
    const db::KeepingVersions keeping;
    if (!s.sync.graph_enabled) return AppError::other("Microsoft 365 sync is not enabled.");
    if (!graph_connected(s.sync)) return AppError::other("Microsoft 365 is not connected.");
    TB_TRY(auto e, endpoints(s));
    std::lock_guard run(g_drive_run_mutex);
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [](db::Connection& c) -> Result<void> {
            TB_TRY_VOID(repo::seal_plain_tokens(c));
            return {};
        }));
    }
    TB_TRY(auto tokens, ensure_fresh_graph_tokens(state, s));
    const std::string& token = tokens.access_token;

    const fs::path root = state.data_dir() / "graph-sync";
    const fs::path data = root / kDataFolder;
    GraphSyncResult out;
    // What the drive holds comes first, so that nothing here overwrites a newer copy there.
    TB_TRY(out.files_downloaded, download_drive_folder(e, token, data));

    const std::string mirrored_at = db::now_rfc3339();
    std::vector<ChangeFile> changes;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(changes, pending_change_files(db.conn(), mirrored_at));
    }
    read_copies_under(changes, root);
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY_VOID(find_told_bases(db.conn(), changes));
    }
    // Noted before anything is uploaded, so that a run stopped at any point
    // leaves copies on the drive the next run reads as its own.
    TB_TRY_VOID(note_run_writing(state, mirrored_at));
    std::vector<std::string> delivered;
    std::vector<Exchanged> uploaded;  // the matter copies uploaded, each the matter's new base
    std::optional<AppError> failure;
    for (const auto& change : changes) {
        const Delivery verdict = judge_delivery(change, change.there);
        if (verdict == Delivery::held) continue;
        if (verdict == Delivery::write) {
            auto written = write_change_file(data, change);
            if (!written.ok()) {
                failure = written.error();
                break;
            }
            const std::string item = std::string(kRemotePath) + "/" + change.entity_type + "/" + change.entity_id + ".json";
            auto sent = upload_drive_file(e, token, item, written.value());
            if (!sent.ok()) {
                failure = sent.error();
                break;
            }
            ++out.files_uploaded;
            if (auto copy = change.carried_copy()) uploaded.push_back(std::move(*copy));
        }
        delivered.insert(delivered.end(), change.entry_ids.begin(), change.entry_ids.end());
    }
    std::vector<MirrorSnapshot> snapshots;
    if (!failure) {
        auto read = read_matter_snapshots(root);
        if (read.ok()) snapshots = std::move(read).value();
        else failure = read.error();
    }

    // What was delivered, then what arrived in batches (the writer let go
    // between them), then the time of the run when nothing failed.
    TB_TRY_VOID(mark_processed_in_pieces(state, delivered, mirrored_at));
    TB_TRY_VOID(record_exchanged_in_pieces(state, uploaded, {}, mirrored_at));
    // A run cut short keeps its note: a file it wrote may stay behind.
    if (!failure) TB_TRY_VOID(note_run_recorded(state, mirrored_at));
    TB_TRY(auto counts, apply_snapshots_in_batches(state, snapshots));
    if (failure) return *failure;
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            TB_TRY(auto now, repo::read_settings(c));
            now.sync.graph_last_synced_at = db::now_rfc3339();
            TB_TRY_VOID(repo::write_settings(c, now));
            return {};
        }));
    }
    out.matters_imported = counts.imported;
    out.matters_skipped = counts.skipped;
    out.matters_deleted = counts.deleted;
    out.skipped = std::move(counts.left_aside);
    return out;
}

}  // namespace tb::sync
