#include "repositories/sqlite/firm.hpp"

#include "base/shown_value.hpp"
#include "db/row_readers.hpp"
#include "db/seed.hpp"

namespace tb::repo {

Result<settings::Firm> read_firm(db::Connection& c, std::string_view firm_id) {
    TB_TRY(auto f, db::read_optional<settings::Firm>(
                       c, "SELECT id, name, slug, created_at, updated_at, sync_version FROM firms WHERE id = ?1",
                       db::read_record<settings::Firm, std::string, std::string, std::string, std::string,
                                       std::string, std::int64_t>,
                       firm_id));
    if (!f) return AppError::not_found("Firm " + text::shown_value(firm_id));
    return std::move(*f);
}

Result<settings::Firm> ensure_firm(db::Connection& c, std::string_view firm_name) {
    TB_TRY_VOID(db::ensure_firm(c, firm_name));
    return read_firm(c, kDefaultFirmId);
}

Result<std::vector<settings::FirmMember>> list_firm_members(db::Connection& c, std::string_view firm_id) {
    return db::read_rows<settings::FirmMember>(
        c,
        "SELECT m.id, m.firm_id, m.profile_id, m.role, p.display_name, m.created_at, m.updated_at, m.sync_version "
        "FROM firm_members m LEFT JOIN profiles p ON p.id = m.profile_id "
        "WHERE m.firm_id = ?1 AND m.deleted_at IS NULL "
        "ORDER BY p.id IS NULL, COALESCE(p.is_master, 0) DESC, tb_name_fold(p.display_name) ASC, p.display_name ASC",
        [](const db::Row& r) -> Result<settings::FirmMember> {
            settings::FirmMember m;
            TB_TRY(m.id, db::col_text(r, 0));
            TB_TRY(m.firm_id, db::col_text(r, 1));
            TB_TRY(m.profile_id, db::col_text(r, 2));
            TB_TRY(std::string_view role, db::col_text_view(r, 3));
            m.role = settings::firm_role_from_text(std::string(role));
            TB_TRY(m.profile_display_name, db::col_opt_text(r, 4));
            TB_TRY(m.created_at, db::col_text(r, 5));
            TB_TRY(m.updated_at, db::col_text(r, 6));
            TB_TRY(m.sync_version, db::col_int64(r, 7));
            return m;
        },
        firm_id);
}

}  // namespace tb::repo
