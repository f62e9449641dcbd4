// The firm's compliance register: recurring duties of the practice itself
// (practising certificate, PI insurance, AML policy, CPD, accounts, data
// protection), not tied to any matter and kept out of the vault and sync.
// An empty register fills itself with the six default duties when listed.
#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/profiles/profiles.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using profiles::FirmComplianceItem;
using profiles::FirmComplianceUpsertInput;

// The order here is a contract with `map_item`, which reads by position: a column added, removed
// or moved must change in both. The list, the single read and the upsert's read-back all select
// through it. `deleted_at` is left out, so an item never shows it.
constexpr const char* kItemColumns =
    "id, title, category, due_date, status, notes, owner_profile_id, created_at, updated_at";

struct DefaultDuty {
    const char* category;
    const char* title;
};
constexpr DefaultDuty kDefaultDuties[] = {
    {"practising_cert", "Practising certificate renewal"},
    {"pi_insurance", "Professional indemnity insurance"},
    {"aml_policy", "AML / CTF policy review"},
    {"cpd", "CPD year target check"},
    {"accounts", "Accounts year-end / accountant pack"},
    {"gdpr", "Data protection / GDPR review"},
};

// Positions 3 and 6, the due date and the owner, are read as optional because the columns may hold
// NULL, as they do in each default duty.
FirmComplianceItem map_item(const db::Row& r) {
    return FirmComplianceItem{r.text(0),     r.text(1), r.text(2), r.opt_text(3), r.text(4),
                              r.text(5),     r.opt_text(6), r.text(7), r.text(8)};
}

AppError item_not_found(std::string_view id) {
    return AppError::not_found("Compliance item " + text::shown_id(id) + " not found");
}

// Opens no transaction of its own and relies on the caller's. Without one, a failure at the fourth
// insert would leave three duties behind; the next listing would count three live rows and never
// add the rest.
Result<void> seed_default_duties(db::Connection& c) {
    // Read once, so all the default duties carry the same time, and `?4` puts it in both
    // `created_at` and `updated_at`.
    std::string now = db::now_rfc3339();
    for (const auto& d : kDefaultDuties)
        TB_TRY_VOID(c.execute("INSERT INTO firm_compliance_items (id, title, category, due_date, status, notes, "
                              "owner_profile_id, created_at, updated_at, deleted_at) "
                              "VALUES (?1, ?2, ?3, NULL, 'open', '', NULL, ?4, ?4, NULL)",
                              db::new_uuid_v4(), d.title, d.category, now));
    return {};
}

// Takes the writer although it mostly reads, because an empty register is filled here. The count,
// the inserts and the final select share one transaction, so the answer already holds the new
// rows.
Result<std::vector<FirmComplianceItem>> firm_compliance_list(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<FirmComplianceItem>> {
        // Only live rows count. A register whose items have all been deleted is therefore filled
        // again with new ids, while a single remaining item, even a done or waived one, prevents
        // it.
        TB_TRY(auto live, c.scalar_int("SELECT COUNT(*) FROM firm_compliance_items WHERE deleted_at IS NULL"));
        if (live == 0) TB_TRY_VOID(seed_default_duties(c));
        // Open items come first, then waived, then done. Within a status, undated items go last;
        // the CASE is needed because SQLite sorts NULL before other values in ascending order. An
        // open duty with no date still precedes a done one that has a date.
        return c.query_all<FirmComplianceItem>(
            std::string("SELECT ") + kItemColumns +
                " FROM firm_compliance_items WHERE deleted_at IS NULL ORDER BY "
                "CASE status WHEN 'open' THEN 0 WHEN 'waived' THEN 1 ELSE 2 END, "
                "CASE WHEN due_date IS NULL THEN 1 ELSE 0 END, due_date ASC, title COLLATE NOCASE ASC",
            map_item);
    });
}

// Never fills the register, so a reader is enough. A deleted item is answered as not found.
Result<FirmComplianceItem> firm_compliance_get(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto item, db.conn().query_opt<FirmComplianceItem>(
                          std::string("SELECT ") + kItemColumns +
                              " FROM firm_compliance_items WHERE id = ?1 AND deleted_at IS NULL",
                          map_item, id));
    if (!item) return item_not_found(id);
    return std::move(*item);
}

// Creates or replaces an item. An update writes the whole item rather than a patch: when the input
// leaves out status or notes, a done item goes back to open and its notes become empty.
Result<FirmComplianceItem> firm_compliance_upsert(AppState& state, FirmComplianceUpsertInput input) {
    // Every rule is checked before the database is touched.
    std::string title = profiles::trim_unicode(input.title);
    if (title.empty()) return AppError::validation("title is required");
    TB_TRY_VOID(text::check_title_text("Title", title));
    std::string category = profiles::trim_unicode(input.category);
    if (category.empty()) category = "other";
    // The default covers only an absent status. One given as blanks is trimmed to an empty text
    // and refused below.
    std::string status = profiles::trim_unicode(input.status.value_or("open"));
    if (status != "open" && status != "done" && status != "waived")
        return AppError::validation("status must be open, done, or waived");
    std::string notes = input.notes.value_or("");
    std::string now = db::now_rfc3339();

    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<FirmComplianceItem> {
        std::string id;
        // A blank id counts as none and leads to an insert under a new id.
        if (input.id && !profiles::trim_unicode(*input.id).empty()) {
            id = *input.id;
            TB_TRY(int changed, c.execute("UPDATE firm_compliance_items SET title = ?1, category = ?2, due_date = ?3, "
                                          "status = ?4, notes = ?5, owner_profile_id = ?6, updated_at = ?7 "
                                          "WHERE id = ?8 AND deleted_at IS NULL",
                                          title, category, input.due_date, status, notes, input.owner_profile_id,
                                          now, id));
            // SQLite counts matched rows even when the values stay the same, so zero means the id
            // is unknown or deleted. An update never creates the row.
            if (changed == 0) return item_not_found(id);
        } else {
            id = db::new_uuid_v4();
            TB_TRY_VOID(c.execute("INSERT INTO firm_compliance_items (id, title, category, due_date, status, notes, "
                                  "owner_profile_id, created_at, updated_at, deleted_at) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8, NULL)",
                                  id, title, category, input.due_date, status, notes, input.owner_profile_id, now));
        }
        // Read back so that an update also answers with the stored `created_at`, which it leaves
        // alone.
        return c.query_one<FirmComplianceItem>(
            std::string("SELECT ") + kItemColumns + " FROM firm_compliance_items WHERE id = ?1", map_item, id);
    });
}

// The row stays and is only marked. Deleting the same id twice gives not found the second time.
Result<void> firm_compliance_delete(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(int changed, c.execute("UPDATE firm_compliance_items SET deleted_at = ?1, updated_at = ?1 "
                                      "WHERE id = ?2 AND deleted_at IS NULL",
                                      db::now_rfc3339(), id));
        if (changed == 0) return item_not_found(id);
        return {};
    });
}

}  // namespace

TB_COMMANDS(firm_compliance) {
    reg.command("firm_compliance_list", firm_compliance_list);
    reg.command("firm_compliance_get", firm_compliance_get, "id");
    reg.command("firm_compliance_upsert", firm_compliance_upsert, "input");
    reg.command("firm_compliance_delete", firm_compliance_delete, "id");
}

}  // namespace tb
