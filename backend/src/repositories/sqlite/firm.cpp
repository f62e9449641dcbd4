#include "repositories/sqlite/firm.hpp"

#include "db/seed.hpp"

namespace tb::repo {

Result<settings::Firm> read_firm(db::Connection& c, std::string_view firm_id) {
    TB_TRY(auto f, c.query_opt<settings::Firm>(
                       "SELECT id, name, slug, created_at, updated_at, sync_version FROM firms WHERE id = ?1",
                       [](const db::Row& r) {
                           return settings::Firm{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.int64(5)};
                       },
                       firm_id));
    if (!f) return AppError::not_found("Firm " + std::string(firm_id));
    return std::move(*f);
}

Result<settings::Firm> ensure_firm(db::Connection& c, std::string_view firm_name) {
    TB_TRY_VOID(db::ensure_firm(c, firm_name));
    return read_firm(c, kDefaultFirmId);
}

Result<std::vector<settings::FirmMember>> list_firm_members(db::Connection& c, std::string_view firm_id) {
    return c.query_all<settings::FirmMember>(
        "SELECT m.id, m.firm_id, m.profile_id, m.role, p.display_name, m.created_at, m.updated_at, m.sync_version "
        "FROM firm_members m LEFT JOIN profiles p ON p.id = m.profile_id "
        "WHERE m.firm_id = ?1 AND m.deleted_at IS NULL "
        "ORDER BY p.id IS NULL, COALESCE(p.is_master, 0) DESC, p.display_name ASC",
        [](const db::Row& r) {
            return settings::FirmMember{r.text(0), r.text(1), r.text(2), settings::firm_role_from_text(r.text(3)),
                                        r.opt_text(4), r.text(5), r.text(6), r.int64(7)};
        },
        firm_id);
}

}  // namespace tb::repo
