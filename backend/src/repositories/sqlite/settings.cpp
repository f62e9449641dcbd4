/*
 * Keeps the settings document as JSON in the row with id 'default', with its tokens sealed in the
 * row and plain in memory. Writing seals a copy, stores it and reads it back; reading parses the
 * text and opens the tokens. A separate path seals tokens that an existing row still holds in
 * clear, without opening those already sealed.
 */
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
    // A record without a refresh token is complete: `refresh_ok` stays true and only the access
    // token decides.
    if (t->refresh_token) {
        refresh = secrets::unprotect(*t->refresh_token);
        refresh_ok = refresh.has_value();
    }
    // Both values are opened before either is replaced, so the record is never half opened.
    if (!access || !refresh_ok) {
        t.reset();
        return;
    }
    t->access_token = std::move(*access);
    t->refresh_token = std::move(refresh);
}

// Expects plain tokens: `protect` does not look for an existing seal, so a sealed value would be
// sealed a second time and read back still sealed once.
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
    // Sealing works on a copy, so the caller's document keeps its plain tokens.
    AppSettings stored = s;
    TB_TRY_VOID(seal_tokens(stored));
    const std::string text = json::to_text(stored);
    const std::string now = db::now_rfc3339();
    TB_TRY(int changed, c.execute("UPDATE settings SET data_json = ?1, updated_at = ?2, "
                                  "sync_version = sync_version + 1 WHERE id = 'default'",
                                  text, now));
    // No row was updated, so this is the first write: the row is created at version 1. Later
    // writes take the UPDATE and add one.
    if (changed == 0)
        TB_TRY_VOID(c.execute("INSERT INTO settings (id, data_json, created_at, updated_at, sync_version) "
                              "VALUES ('default', ?1, ?2, ?2, 1)",
                              text, now));
    return read_settings(c);
}

Result<std::optional<std::string>> sealed_settings_text(const std::string& stored) {
    auto parsed = settings::read_stored_document(stored);
    // Text that cannot be parsed is answered as nothing to change, not as an error.
    if (!parsed.ok()) return std::optional<std::string>();
    AppSettings s = std::move(parsed.value().settings);
    // Only the `settings` member was moved out above, so this flag can still be read. Dropping a
    // token record counts as a change by itself, as the text must then be rewritten without it.
    bool changed = parsed.value().tokens_dropped;
    auto seal = [&](std::string& v) -> Result<void> {
        // Sealed values are skipped, so running this on its own result changes nothing. An empty
        // value has nothing to seal.
        if (v.empty() || secrets::is_protected(v)) return {};
        TB_TRY(v, secrets::protect(v));
        changed = true;
        return {};
    };
    if (auto& t = s.sync.graph_tokens) {
        TB_TRY_VOID(seal(t->access_token));
        if (t->refresh_token) TB_TRY_VOID(seal(*t->refresh_token));
    }
    if (!changed) return std::optional<std::string>();
    return std::optional<std::string>(json::to_text(s));
}

Result<bool> seal_plain_tokens(db::Connection& c) {
    TB_TRY(auto text, db::read_single_opt(c, "SELECT data_json FROM settings WHERE id = 'default'", db::col_text));
    if (!text) return false;
    TB_TRY(auto sealed, sealed_settings_text(*text));
    if (!sealed) return false;
    // The clear text goes from the row's page as it is replaced, not only
    // from what the row reads.
    TB_TRY(std::int64_t secure, c.scalar_int("PRAGMA secure_delete"));
    TB_TRY_VOID(c.exec_batch("PRAGMA secure_delete = ON"));
    // The result is held back rather than returned at once, so the connection's former
    // `secure_delete` setting is put back even when the write fails. A connection that had 0 goes
    // back to 0, and only then is the write's error passed on.
    auto written = c.execute("UPDATE settings SET data_json = ?1, updated_at = ?2, "
                             "sync_version = sync_version + 1 WHERE id = 'default'",
                             *sealed, db::now_rfc3339());
    TB_TRY_VOID(c.exec_batch("PRAGMA secure_delete = " + std::to_string(secure)));
    TB_TRY_VOID(written);
    return true;
}

// Every failure ends in the defaults, a missing row and a database error alike, and the caller
// cannot tell which it was. Writing the answer back could replace a document that merely failed to
// read.
AppSettings read_settings_or_default(db::Connection& c) {
    auto r = read_settings(c);
    if (r.ok()) return std::move(r).value();
    return settings::default_app_settings();
}

}  // namespace tb::repo
