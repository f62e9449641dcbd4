#pragma once
// A defect register's audit entry as read from its audit log, whichever tool
// keeps the register.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/sqlite.hpp"
#include "services/defect_register/tables.hpp"

namespace tb::defect_register {

// The entry of a row holding id, matter_id, generated_document_id,
// defect_id, template_id, action, actor_profile_id, details_json and
// created_at, in that order.
template <class Entry>
Result<Entry> read_audit_entry(const db::Row& r) {
    Entry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.matter_id, db::col_opt_text(r, 1));
    TB_TRY(e.generated_document_id, db::col_opt_text(r, 2));
    TB_TRY(e.defect_id, db::col_opt_text(r, 3));
    TB_TRY(e.template_id, db::col_opt_text(r, 4));
    TB_TRY(e.action, db::col_text(r, 5));
    TB_TRY(e.actor_profile_id, db::col_opt_text(r, 6));
    TB_TRY(e.details_json, db::col_opt_text(r, 7));
    TB_TRY(std::string created, db::col_text(r, 8));
    e.created_at = db::stored_utc(created);
    return e;
}

// The register's audit log, newest first (at most 500 entries), of one
// matter or, with none, of every matter. With the archive restricted to its
// owners, as the archive search is, a viewer who is not the confirmed
// master sees only the entries of their own matters, and nobody signed in
// sees none: the log names documents and defects of every matter.
template <class Entry>
Result<std::vector<Entry>> list_audit_log(db::Connection& c, const Tables& t, bool restrict_by_profile,
                                          const std::optional<std::string>& matter_id,
                                          const std::optional<std::string>& viewer_profile_id, bool viewer_is_master) {
    std::string sql =
        "SELECT a.id, a.matter_id, a.generated_document_id, a.defect_id, a.template_id, a.action, a.actor_profile_id, "
        "a.details_json, a.created_at FROM " + t.table("audit_log") +
        " a LEFT JOIN matters m ON m.id = a.matter_id WHERE 1 = 1";
    std::vector<std::string> binds;
    if (restrict_by_profile && !viewer_is_master) {
        if (!viewer_profile_id) return std::vector<Entry>{};
        binds.push_back(*viewer_profile_id);
        sql += " AND m.profile_id = ?" + std::to_string(binds.size());
    }
    if (matter_id) {
        binds.push_back(*matter_id);
        sql += " AND a.matter_id = ?" + std::to_string(binds.size());
    }
    sql += " ORDER BY a.created_at DESC, a.rowid DESC LIMIT 500";
    TB_TRY(db::Statement s, c.prepare(sql));
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    std::vector<Entry> out;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        TB_TRY(Entry e, read_audit_entry<Entry>(s.row()));
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace tb::defect_register
