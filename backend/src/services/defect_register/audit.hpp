#pragma once
// A defect register's audit entry as read from its audit log, whichever tool
// keeps the register.
#include <string>

#include "base/error.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/sqlite.hpp"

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

}  // namespace tb::defect_register
