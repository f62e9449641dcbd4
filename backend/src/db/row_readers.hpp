#pragma once
// The one way rows are read into records: strictly. A column is read only
// when its stored type is the one the reader asks for, so a corrupt or
// hand-edited row fails with a clear database error instead of being silently
// coerced (a number read as text, a NULL read as 0). Every repository and
// tool store maps its rows with these readers (`read_record` for a row that
// is a record member for member), and reads with `read_rows`,
// `read_optional`, `read_one` or the single-value readers. Plus three row
// lists shared by several subsystems.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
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
Result<std::optional<std::int64_t>> col_opt_int64(const Row& r, int i);
// An integer that must fit 32 bits: "Integer N out of range at index I".
Result<std::int32_t> col_int32(const Row& r, int i);
// An integer read as the nearest value 32 bits hold, for a stored count or
// position a record keeps in 32 bits: one hand-edited row past them then
// reads at the end of the range instead of failing every list it is in.
Result<std::int32_t> col_nearest_int32(const Row& r, int i);
Result<bool> col_flag(const Row& r, int i);
Result<std::optional<bool>> col_opt_flag(const Row& r, int i);
// A text column in place, without a copy (valid while the row is); the
// checks and errors of col_text.
Result<std::string_view> col_text_view(const Row& r, int i);
// A text column that has a value of its own for what does not read (a JSON
// column's empty "{}" or "[]"): the text in place, or `fallback` when the
// value stored is no UTF-8 text (NULL, a number, a blob, bad bytes), so one
// hand-edited cell reads as its column's empty value instead of failing every
// list its row is in. Only a column index past the row is an error.
Result<std::string_view> col_text_view_or(const Row& r, int i, std::string_view fallback);
// An optional text column read the same way: the text, or none when the
// value stored is no UTF-8 text (NULL, a number, a blob, bad bytes), for an
// optional field of a list's record (a file path, a parent id) whose damaged
// cell should leave that field empty rather than fail the list. Only a column
// index past the row is an error.
Result<std::optional<std::string>> col_opt_text_or_none(const Row& r, int i);
// The same checks and errors as col_text and col_opt_text, the text written
// into `to` in place: a list that reads row after row into one record reuses
// its strings' room instead of allocating every text anew.
Result<void> col_text_into(const Row& r, int i, std::string& to);
Result<void> col_opt_text_into(const Row& r, int i, std::optional<std::string>& to);
// NULL or TEXT; true when not NULL.
Result<bool> col_present(const Row& r, int i);
// The "Invalid column type ..." error for column i as it stands, for readers
// of types this file has no reader for.
AppError column_type_mismatch(const Row& r, int i);

// Runs `sql` (through the statement cache) and reads the first row's first
// column with `read`; further rows are ignored. No row is
// "Database error: Query returned no rows".
template <class Reader, class... A>
auto read_single(Connection& c, std::string_view sql, Reader read, const A&... args)
    -> decltype(read(std::declval<const Row&>(), 0)) {
    TB_TRY(Statement s, c.prepare(sql));
    TB_TRY_VOID(s.bind(args...));
    TB_TRY(bool has_row, s.step());
    if (!has_row) return AppError::database("Query returned no rows");
    return read(s.row(), 0);
}

// The strict reader of each member type a row may hold.
template <class V>
struct Column;
template <>
struct Column<std::string> {
    static Result<std::string> read(const Row& r, int i) { return col_text(r, i); }
};
template <>
struct Column<std::optional<std::string>> {
    static Result<std::optional<std::string>> read(const Row& r, int i) { return col_opt_text(r, i); }
};
template <>
struct Column<std::int64_t> {
    static Result<std::int64_t> read(const Row& r, int i) { return col_int64(r, i); }
};
template <>
struct Column<std::optional<std::int64_t>> {
    static Result<std::optional<std::int64_t>> read(const Row& r, int i) { return col_opt_int64(r, i); }
};
template <>
struct Column<std::int32_t> {
    static Result<std::int32_t> read(const Row& r, int i) { return col_int32(r, i); }
};
template <>
struct Column<bool> {
    static Result<bool> read(const Row& r, int i) { return col_flag(r, i); }
};

namespace detail {
template <class T, class... V, std::size_t... I>
Result<T> read_record(const Row& r, std::index_sequence<I...>) {
    std::tuple<std::optional<V>...> cells;
    std::optional<AppError> failed;
    auto cell = [&](auto index, auto& slot) {
        if (failed) return;
        using Value = typename std::decay_t<decltype(slot)>::value_type;
        auto v = Column<Value>::read(r, static_cast<int>(decltype(index)::value));
        if (v.ok()) slot = std::move(v).value();
        else failed = std::move(v).error();
    };
    (cell(std::integral_constant<std::size_t, I>{}, std::get<I>(cells)), ...);
    if (failed) return std::move(*failed);
    return T{std::move(*std::get<I>(cells))...};
}
}  // namespace detail

// A row whose columns 0, 1, ... are the record's members in order, each read
// strictly as the type listed: read_record<Firm, std::string, ..., std::int64_t>.
template <class T, class... V>
Result<T> read_record(const Row& r) {
    return detail::read_record<T, V...>(r, std::index_sequence_for<V...>{});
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

// The first row mapped with `map` (answering Result<T>), or none.
template <class T, class F, class... A>
Result<std::optional<T>> read_optional(Connection& c, std::string_view sql, F&& map, const A&... args) {
    TB_TRY(Statement s, c.prepare(sql));
    TB_TRY_VOID(s.bind(args...));
    TB_TRY(bool has_row, s.step());
    if (!has_row) return std::optional<T>{};
    TB_TRY(T v, map(s.row()));
    return std::optional<T>(std::move(v));
}

// The first row mapped; no row is "Database error: Query returned no rows".
template <class T, class F, class... A>
Result<T> read_one(Connection& c, std::string_view sql, F&& map, const A&... args) {
    TB_TRY(std::optional<T> v, read_optional<T>(c, sql, std::forward<F>(map), args...));
    if (!v) return AppError::database("Query returned no rows");
    return std::move(*v);
}

// No row where a caller named one: "Not found: <what> not found", the thing
// named in words ("Template"), so that a missing or deleted row reads as
// such and never as the database's own "Query returned no rows".
inline AppError not_found(std::string_view what) { return AppError::not_found(std::string(what) + " not found"); }

// The first row mapped, for a look-up by what a caller gave (an id from the
// page): no row is not_found(what).
template <class T, class F, class... A>
Result<T> read_found(Connection& c, std::string_view what, std::string_view sql, F&& map, const A&... args) {
    TB_TRY(std::optional<T> v, read_optional<T>(c, sql, std::forward<F>(map), args...));
    if (!v) return not_found(what);
    return std::move(*v);
}

// The first row's first column read with `read` (a col_ reader), or none.
template <class Reader, class... A>
auto read_single_opt(Connection& c, std::string_view sql, Reader read, const A&... args)
    -> Result<std::optional<std::decay_t<decltype(read(std::declval<const Row&>(), 0).value())>>> {
    using V = std::decay_t<decltype(read(std::declval<const Row&>(), 0).value())>;
    return read_optional<V>(c, sql, [&](const Row& r) { return read(r, 0); }, args...);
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
// A firm's access tokens (revoked ones included), newest first (of two made
// in one moment, the later).
Result<std::vector<FirmAuthTokenSummary>> list_firm_auth_tokens(Connection& c, std::string_view firm_id);

}  // namespace tb::db
