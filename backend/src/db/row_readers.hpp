#pragma once
// Strict column reading: a column is read only when its stored type is the one
// the reader asks for, so a corrupt or hand-edited row fails with a clear
// database error instead of being silently coerced (a number read as text, a
// NULL read as 0). Plus the single-value readers of start-up, a list reader for
// row maps that can fail, and three row lists shared by several subsystems.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::db {

// Column readers. Errors are AppError::Database:
//   "Invalid column index: N"
//   "Invalid column type Integer at index: 0, name: value"
//   "Conversion error from type Text at index: 0, invalid utf-8 sequence"
Result<std::string> col_text(const Row& r, int i);
Result<std::optional<std::string>> col_opt_text(const Row& r, int i);
Result<std::int64_t> col_int64(const Row& r, int i);
Result<bool> col_flag(const Row& r, int i);
// NULL or TEXT; true when not NULL.
Result<bool> col_present(const Row& r, int i);
// The "Invalid column type ..." error for column i as it stands, for readers
// of types this file has no reader for.
AppError column_type_mismatch(const Row& r, int i);

// "Wrong number of parameters passed to query. Got N, needed M", checked before the statement runs.
Result<void> check_parameter_count(sqlite3_stmt* s, int given);

// Runs `sql` (through the statement cache) and reads the first row's first
// column with `read`; further rows are ignored. No row is
// "Database error: Query returned no rows".
template <class Reader, class... A>
auto read_single(Connection& c, std::string_view sql, Reader read, const A&... args)
    -> decltype(read(std::declval<const Row&>(), 0)) {
    TB_TRY(Statement s, c.prepare(sql));
    TB_TRY_VOID(check_parameter_count(s.raw(), static_cast<int>(sizeof...(A))));
    TB_TRY_VOID(s.bind(args...));
    TB_TRY(bool has_row, s.step());
    if (!has_row) return AppError::database("Query returned no rows");
    return read(s.row(), 0);
}

// Maps every row with `map`, which answers Result<T>, into a vector; the first
// failing row ends the whole list with its error.
template <class T, class F, class... A>
Result<std::vector<T>> read_rows(Connection& c, std::string_view sql, F&& map, const A&... args) {
    std::vector<T> out;
    TB_TRY_VOID(c.query(
        sql,
        [&](const Row& r) -> Result<void> {
            TB_TRY(T v, map(r));
            out.push_back(std::move(v));
            return {};
        },
        args...));
    return out;
}

// Shorthands used by the start-up guards.
template <class... A>
Result<std::int64_t> read_count(Connection& c, std::string_view sql, const A&... args) {
    return read_single(c, sql, col_int64, args...);
}

struct PortalEsignDocument {
    std::string id;
    std::string document_label;
    bool signed_ = false;  // any stored `signed_at`, even an empty text, counts as signed
};

struct PendingOutboxEntry {
    std::string id;
    std::string entity_type;
    std::string entity_id;
    std::string operation;
    std::optional<std::string> payload_json;
};

// The token hash is never read into this record.
struct FirmAuthTokenSummary {
    std::string id;
    std::string label;
    std::string token_prefix;
    std::string scopes;
    std::string created_at;
    std::optional<std::string> last_used_at;
    std::optional<std::string> revoked_at;
};

// E-sign documents queued for a matter, newest first.
Result<std::vector<PortalEsignDocument>> list_portal_esign_documents(Connection& c, std::string_view matter_id);
// Outbox entries still pending, oldest first.
Result<std::vector<PendingOutboxEntry>> list_pending_outbox_entries(Connection& c);
// A firm's access tokens (revoked ones included), newest first.
Result<std::vector<FirmAuthTokenSummary>> list_firm_auth_tokens(Connection& c, std::string_view firm_id);

}  // namespace tb::db
