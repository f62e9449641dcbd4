#include "repositories/sqlite/settings.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "records/settings/stored_document.hpp"
#include "repositories/sqlite/settings_secrets.hpp"

namespace tb::repo {

namespace {

// Plain tokens for the callers; a sealed value that cannot be opened makes
// the whole record read as not connected.
void open_tokens(AppSettings& s) {
    auto& t = s.sync.graph_tokens;
    if (!t) return;
    auto access = secrets::unprotect(t->access_token);
    std::optional<std::string> refresh;
    bool refresh_ok = true;
    if (t->refresh_token) {
        refresh = secrets::unprotect(*t->refresh_token);
        refresh_ok = refresh.has_value();
    }
    if (!access || !refresh_ok) {
        t.reset();
        return;
    }
    t->access_token = std::move(*access);
    t->refresh_token = std::move(refresh);
}

Result<void> seal_tokens(AppSettings& s) {
    auto& t = s.sync.graph_tokens;
    if (!t) return {};
    TB_TRY(t->access_token, secrets::protect(t->access_token));
    if (t->refresh_token) {
        TB_TRY(t->refresh_token, secrets::protect(*t->refresh_token));
    }
    return {};
}

// The document as stored, read past the damages the record layer reads past.
Result<AppSettings> from_stored_text(const std::string& text) {
    TB_TRY(auto stored, settings::read_stored_document(text));
    return std::move(stored.settings);
}

}  // namespace

Result<AppSettings> read_settings(db::Connection& c) {
    TB_TRY(auto text, db::read_single_opt(c, "SELECT data_json FROM settings WHERE id = 'default'", db::col_text));
    if (!text) return AppError::not_found("Settings not found");
    TB_TRY(AppSettings s, from_stored_text(*text));
    open_tokens(s);
    return s;
}

Result<AppSettings> write_settings(db::Connection& c, const AppSettings& s) {
    AppSettings stored = s;
    TB_TRY_VOID(seal_tokens(stored));
    const std::string text = json::to_text(stored);
    const std::string now = db::now_rfc3339();
    TB_TRY(int changed, c.execute("UPDATE settings SET data_json = ?1, updated_at = ?2, "
                                  "sync_version = sync_version + 1 WHERE id = 'default'",
                                  text, now));
    if (changed == 0)
        TB_TRY_VOID(c.execute("INSERT INTO settings (id, data_json, created_at, updated_at, sync_version) "
                              "VALUES ('default', ?1, ?2, ?2, 1)",
                              text, now));
    return read_settings(c);
}

Result<bool> seal_plain_tokens(db::Connection& c) {
    TB_TRY(auto text, db::read_single_opt(c, "SELECT data_json FROM settings WHERE id = 'default'", db::col_text));
    if (!text) return false;
    TB_TRY(AppSettings raw, from_stored_text(*text));
    const auto& t = raw.sync.graph_tokens;
    if (!t) return false;
    const bool plain = (!t->access_token.empty() && !secrets::is_protected(t->access_token)) ||
                       (t->refresh_token && !t->refresh_token->empty() && !secrets::is_protected(*t->refresh_token));
    if (!plain) return false;
    TB_TRY(AppSettings opened, read_settings(c));
    TB_TRY_VOID(write_settings(c, opened));
    return true;
}

AppSettings read_settings_or_default(db::Connection& c) {
    auto r = read_settings(c);
    if (r.ok()) return std::move(r).value();
    return settings::default_app_settings();
}

}  // namespace tb::repo
