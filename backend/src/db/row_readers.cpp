/*
 * Reads SQLite columns into C++ values and builds three record lists on top of those readers.
 * Reads start with a check of the column's index and stored type, because asking SQLite for a
 * value directly would convert it instead of failing. The strict readers turn a mismatch into a
 * database error; the lenient ones turn it into a fallback or an empty value. The text readers all
 * end in one function that views SQLite's own buffer and checks its UTF-8, and they differ in
 * whether they copy that view. The lists pass a row mapper to `read_rows`, so the first column
 * error ends the list.
 */
#include "db/row_readers.hpp"
#include "db/stored_flag.hpp"

#include <algorithm>
#include <limits>

#include "base/text_fold.hpp"
#include "base/utf8.hpp"

namespace tb::db {

namespace {
const char* type_name(int t) {
    switch (t) {
        case SQLITE_NULL: return "Null";
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        default: return "Blob";
    }
}

// The storage class of column i, or an error when i is out of range.
Result<int> column_type(const Row& r, int i) {
    // SQLite leaves the result for an out-of-range index undefined, so the index is checked first.
    // With three columns, 0 to 2 pass and 3 gives "Invalid column index: 3".
    if (i < 0 || i >= r.column_count()) return AppError::database("Invalid column index: " + std::to_string(i));
    return sqlite3_column_type(r.raw(), i);
}

// Also looks up the column's name, so `i` must already be known to lie within the row.
AppError mismatch(const Row& r, int i, int t) {
    return AppError::database(std::string("Invalid column type ") + type_name(t) + " at index: " + std::to_string(i) +
                              ", name: " + r.column_name(i));
}

Result<std::string> checked_text(const Row& r, int i) {
    TB_TRY(std::string_view v, col_text_view(r, i));
    return std::string(v);
}

}  // namespace


Result<std::string> col_text(const Row& r, int i) {
    TB_TRY(int t, column_type(r, i));
    if (t != SQLITE_TEXT) return mismatch(r, i, t);
    return checked_text(r, i);
}

Result<std::optional<std::string>> col_opt_text(const Row& r, int i) {
    TB_TRY(int t, column_type(r, i));
    if (t == SQLITE_NULL) return std::optional<std::string>{};
    if (t != SQLITE_TEXT) return mismatch(r, i, t);
    TB_TRY(std::string s, checked_text(r, i));
    return std::optional<std::string>(std::move(s));
}

Result<std::int64_t> col_int64(const Row& r, int i) {
    TB_TRY(int t, column_type(r, i));
    // No conversion is tried: a stored real 1.0 or text "1" is refused as well.
    if (t != SQLITE_INTEGER) return mismatch(r, i, t);
    return r.int64(i);
}

Result<std::optional<std::int64_t>> col_opt_int64(const Row& r, int i) {
    TB_TRY(int t, column_type(r, i));
    if (t == SQLITE_NULL) return std::optional<std::int64_t>{};
    if (t != SQLITE_INTEGER) return mismatch(r, i, t);
    return std::optional<std::int64_t>(r.int64(i));
}

Result<std::int32_t> col_int32(const Row& r, int i) {
    TB_TRY(std::int64_t v, col_int64(r, i));
    // The comparison is made in 64 bits, before the cast could change the value: 2147483648 fails
    // here, while 2147483647 passes.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return AppError::database("Integer " + std::to_string(v) + " out of range at index " + std::to_string(i));
    return static_cast<std::int32_t>(v);
}

Result<std::int32_t> col_nearest_int32(const Row& r, int i) {
    TB_TRY(std::int64_t v, col_int64(r, i));
    // A stored 3000000000 reads as 2147483647. A NULL or a non-integer still fails in `col_int64`.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Three outcomes: NULL gives none, 0 gives false, and any other integer, -1 included, gives true.
Result<std::optional<bool>> col_opt_flag(const Row& r, int i) {
    TB_TRY(std::optional<std::int64_t> v, col_opt_int64(r, i));
    if (!v) return std::optional<bool>{};
    return std::optional<bool>(*v != 0);
}

Result<std::string_view> col_text_view(const Row& r, int i) {
    TB_TRY(int t, column_type(r, i));
    if (t != SQLITE_TEXT) return mismatch(r, i, t);
    // The type has to be read before this call, since SQLite may convert the value here and its
    // reported type is undefined after a conversion.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(r.raw(), i));
    // The length comes from SQLite, not from a terminator, so text with an embedded NUL keeps its
    // full length. The byte count is asked for after the text, so that it measures the UTF-8 form.
    std::string_view v(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(r.raw(), i)));
    if (!utf8::is_valid(v))
        return AppError::database("Conversion error from type Text at index: " + std::to_string(i) +
                                  ", invalid utf-8 sequence");
    return v;
}

namespace {
// The column's UTF-8 text in place, or none when what is stored is no such
// text (NULL, a number, a blob, bad bytes); only an index past the row fails.
Result<std::optional<std::string_view>> readable_text(const Row& r, int i) {
    TB_TRY(int t, column_type(r, i));
    if (t != SQLITE_TEXT) return std::optional<std::string_view>{};
    auto v = col_text_view(r, i);
    // Index and type have passed by now, so dropping this error cannot hide a bad column index.
    if (!v.ok()) return std::optional<std::string_view>{};
    return std::optional<std::string_view>(std::move(v).value());
}
}  // namespace

Result<std::string_view> col_text_view_or(const Row& r, int i, std::string_view fallback) {
    TB_TRY(std::optional<std::string_view> v, readable_text(r, i));
    // The result may be `fallback` itself, so the characters behind it must outlive the returned
    // view.
    return v.value_or(fallback);
}

Result<std::optional<std::string>> col_opt_text_or_none(const Row& r, int i) {
    TB_TRY(std::optional<std::string_view> v, readable_text(r, i));
    if (!v) return std::optional<std::string>{};
    return std::optional<std::string>(std::string(*v));
}

Result<void> col_text_into(const Row& r, int i, std::string& to) {
    TB_TRY(std::string_view v, col_text_view(r, i));
    // Reached only after a good read; on an error `to` still holds its earlier text.
    to.assign(v);
    return {};
}

Result<void> col_opt_text_into(const Row& r, int i, std::optional<std::string>& to) {
    TB_TRY(int t, column_type(r, i));
    if (t == SQLITE_NULL) {
        // Clears what an earlier row may have left in a reused record.
        to.reset();
        return {};
    }
    TB_TRY(std::string_view v, col_text_view(r, i));
    // Assigning to the existing string keeps its capacity; a new one is made only when `to` is
    // empty.
    if (to) to->assign(v);
    else to.emplace(v);
    return {};
}

Result<bool> col_flag(const Row& r, int i) {
    TB_TRY(std::int64_t v, col_int64(r, i));
    return v != 0;
}

// Numbers count as true when non-zero, so 2 and 0.5 are both true. Text must match one of four
// spellings, ignoring ASCII case: "TRUE" is true, but "2" or "yes" gives `fallback`, as do NULL
// and blobs.
Result<bool> col_flag_or(const Row& r, int i, bool fallback) {
    TB_TRY(int t, column_type(r, i));
    if (t == SQLITE_INTEGER) return r.int64(i) != 0;
    if (t == SQLITE_FLOAT) return r.real(i) != 0.0;
    TB_TRY(std::optional<std::string_view> text, readable_text(r, i));
    if (!text) return fallback;
    const std::string spelled = text::lower_ascii(*text);
    if (spelled == "1" || spelled == "true") return true;
    if (spelled == "0" || spelled == "false") return false;
    return fallback;
}

// Does no range check of its own, so the caller must pass a valid index.
AppError column_type_mismatch(const Row& r, int i) { return mismatch(r, i, sqlite3_column_type(r.raw(), i)); }

Result<bool> col_present(const Row& r, int i) {
    TB_TRY(std::optional<std::string> v, col_opt_text(r, i));
    return v.has_value();
}

Result<std::vector<PortalEsignDocument>> list_portal_esign_documents(Connection& c, std::string_view matter_id) {
    return read_rows<PortalEsignDocument>(
        c,
        "SELECT id, document_label, signed_at FROM client_portal_esign_pending WHERE matter_id = ?1 "
        "ORDER BY created_at DESC",
        [](const Row& r) -> Result<PortalEsignDocument> {
            PortalEsignDocument d;
            // The indexes follow the order of the SELECT list, so the two must change together.
            TB_TRY(d.id, col_text(r, 0));
            TB_TRY(d.document_label, col_text(r, 1));
            // A `signed_at` stored as a number is an error that ends the list, not a signature.
            TB_TRY(d.signed_, col_present(r, 2));
            return d;
        },
        matter_id);
}

Result<std::vector<PendingOutboxEntry>> list_pending_outbox_entries(Connection& c) {
    return read_rows<PendingOutboxEntry>(
        c,
        "SELECT id, entity_type, entity_id, operation, payload_json FROM sync_outbox WHERE status = 'pending' "
        "ORDER BY created_at ASC",
        [](const Row& r) -> Result<PendingOutboxEntry> {
            PendingOutboxEntry e;
            TB_TRY(e.id, col_text(r, 0));
            TB_TRY(e.entity_type, col_text(r, 1));
            TB_TRY(e.entity_id, col_text(r, 2));
            TB_TRY(e.operation, col_text(r, 3));
            // The one column here that may be NULL; a NULL in the other four ends the list with an
            // error.
            TB_TRY(e.payload_json, col_opt_text(r, 4));
            return e;
        });
}

Result<std::vector<FirmAuthTokenSummary>> list_firm_auth_tokens(Connection& c, std::string_view firm_id) {
    return read_rows<FirmAuthTokenSummary>(
        c,
        "SELECT id, label, token_prefix, scopes, created_at, last_used_at, revoked_at FROM firm_auth_tokens "
        "WHERE firm_id = ?1 ORDER BY created_at DESC, rowid DESC",
        [](const Row& r) -> Result<FirmAuthTokenSummary> {
            FirmAuthTokenSummary t;
            TB_TRY(t.id, col_text(r, 0));
            TB_TRY(t.label, col_text(r, 1));
            TB_TRY(t.token_prefix, col_text(r, 2));
            TB_TRY(t.scopes, col_text(r, 3));
            TB_TRY(t.created_at, col_text(r, 4));
            // NULL is accepted for this and `revoked_at`, and leaves the member empty.
            TB_TRY(t.last_used_at, col_opt_text(r, 5));
            TB_TRY(t.revoked_at, col_opt_text(r, 6));
            return t;
        },
        firm_id);
}

}  // namespace tb::db
