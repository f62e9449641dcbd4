#pragma once
// How the tool's rows become records: stored times through the lenient
// timestamp reading, enumerations stored as their names read leniently (a
// text that names no variant is the first variant; the JSON readers refuse
// one), and the two real columns.
#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/json.hpp"
#include "json/stored_enum.hpp"

namespace tb::billing {

// A stored time; a text that is no RFC 3339 time reads as now.
inline Result<json::UtcDateTime> col_time(const db::Row& r, int i) {
    TB_TRY(std::string_view t, db::col_text_view(r, i));
    return db::stored_utc(t);
}

inline Result<double> col_real(const db::Row& r, int i) {
    const int type = sqlite3_column_type(r.raw(), i);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return db::column_type_mismatch(r, i);
    return r.real(i);
}

inline Result<std::optional<double>> col_opt_real(const db::Row& r, int i) {
    if (r.is_null(i)) return std::optional<double>{};
    TB_TRY(double v, col_real(r, i));
    return std::optional<double>(v);
}

// The variant whose own name the text is (aliases do not count), else the first.
template <json::Enum E>
Result<E> col_enum(const db::Row& r, int i) {
    TB_TRY(std::string_view t, db::col_text_view(r, i));
    return json::stored_enum<E>(t);
}

}  // namespace tb::billing
