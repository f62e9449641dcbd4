/*
 * Stores and loads the builder's record of a matter in SQLite: its meta row, properties with
 * folios, applications with parties, checklist and generated documents. The title, reference and
 * client name live in the shared matters table, and the rest in the pra_ tables. Loading first
 * creates the meta row, a checklist copied from the catalogue and a default application when the
 * matter has none. Saving checks the whole detail, marks the stored rows deleted, writes back
 * those the detail names and loads the result again. Rows marked with deleted_at stay in their
 * tables but are left out of every load.
 */
#include "modules/pra_builder/db/store.hpp"

#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "base/shown_value.hpp"
#include "base/text_trim.hpp"
#include "db/record_ids.hpp"
#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "db/row_readers.hpp"
#include "db/stored_flag.hpp"
#include "db/stored_time.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "modules/pra_builder/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::pra {

namespace {

using db::Row;

// The cast fixes the unit at nanoseconds, because the tick of system_clock differs between
// platforms.
json::UtcDateTime utc_now() {
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

std::string store_time(const json::UtcDateTime& t) { return db::stored_form(t); }
// An absent time stays absent, so saving a detail without a lodged date clears the stored one.
std::optional<std::string> store_time(const std::optional<json::UtcDateTime>& t) {
    if (!t) return std::nullopt;
    return store_time(*t);
}

json::UtcDateTime read_time_or_now(const std::optional<std::string>& text) {
    std::string err;
    if (text)
        if (auto t = json::parse_date_time(*text, err)) return *t;
    return utc_now();
}

// Unlike read_time_or_now, an unreadable text gives no time at all. These columns say that
// something happened, a lodging or a deletion, and the current time would claim an event that the
// row does not show.
std::optional<json::UtcDateTime> read_optional_time(const std::optional<std::string>& text) {
    std::string err;
    if (!text) return std::nullopt;
    return json::parse_date_time(*text, err);
}

// NULL and any unknown word read as local, the state given to rows that the seeding and default
// inserts create. Rows written by a save carry 'pending' instead.
SyncStatus sync_from_stored(const std::optional<std::string>& s) {
    if (s == "pending") return SyncStatus::pending;
    if (s == "synced") return SyncStatus::synced;
    if (s == "conflict") return SyncStatus::conflict;
    return SyncStatus::local;
}

// Any other text reads as draft, including the empty one that read_pra_matter_meta passes for a
// NULL status.
MatterStatus status_from_stored(std::string_view s) {
    if (s == "ready") return MatterStatus::ready;
    if (s == "lodged") return MatterStatus::lodged;
    if (s == "archived") return MatterStatus::archived;
    return MatterStatus::draft;
}

// The three sync columns, read from `at` on.
Result<SyncMeta> sync_meta_from_row(const Row& r, int at) {
    // The caller passes the count of its own columns as `at`. A property has ten, at 0 to 9, so
    // its sync columns are read from 10, 11 and 12.
    TB_TRY(auto status, db::col_opt_text(r, at));
    TB_TRY(auto remote, db::col_opt_text(r, at + 1));
    TB_TRY(auto deleted, db::col_opt_text(r, at + 2));
    return SyncMeta{sync_from_stored(status), std::move(remote), read_optional_time(deleted)};
}

// Must stay at the end of each column list below. Adding a column before it shifts the start
// passed to sync_meta_from_row, which is now 10 for properties, 8 for folios, 13 for applications,
// 12 for parties and checklist items, and 7 for documents.
constexpr const char* kSyncCols = "sync_status, remote_id, deleted_at";

// Reads by position, in the order of kPropertyCols. A column added to or moved in that list needs
// the same change in the numbers here; the SQL would still run with the two out of step, but
// fields would take their neighbours' values. The other row readers depend on their own lists in
// the same way.
Result<Property> property_from_row(const Row& r) {
    Property p;
    TB_TRY(p.id, db::col_text(r, 0));
    TB_TRY(p.matter_id, db::col_text(r, 1));
    TB_TRY(p.address, db::col_text(r, 2));
    TB_TRY(p.county, db::col_text(r, 3));
    TB_TRY(p.eircode, db::col_opt_text(r, 4));
    TB_TRY(auto tenure, db::col_opt_text(r, 5));
    // Only the exact text "leasehold" gives a leasehold; NULL and any other spelling read as
    // freehold.
    p.tenure = tenure == "leasehold" ? Tenure::leasehold : Tenure::freehold;
    TB_TRY(p.description, db::col_opt_text(r, 6));
    TB_TRY(p.sort_order, db::col_nearest_int32(r, 7));
    TB_TRY(auto created, db::col_opt_text(r, 8));
    TB_TRY(auto updated, db::col_opt_text(r, 9));
    p.created_at = read_time_or_now(created);
    p.updated_at = read_time_or_now(updated);
    TB_TRY(p.sync, sync_meta_from_row(r, 10));
    return p;
}

// A folio row holds its property's id and no matter id, so the matter it belongs to can be found
// only through the property.
Result<Folio> folio_from_row(const Row& r) {
    Folio f;
    TB_TRY(f.id, db::col_text(r, 0));
    TB_TRY(f.property_id, db::col_text(r, 1));
    TB_TRY(f.folio_number, db::col_text(r, 2));
    TB_TRY(f.county, db::col_text(r, 3));
    TB_TRY(f.description, db::col_opt_text(r, 4));
    TB_TRY(f.sort_order, db::col_nearest_int32(r, 5));
    TB_TRY(auto created, db::col_opt_text(r, 6));
    TB_TRY(auto updated, db::col_opt_text(r, 7));
    f.created_at = read_time_or_now(created);
    f.updated_at = read_time_or_now(updated);
    TB_TRY(f.sync, sync_meta_from_row(r, 8));
    return f;
}

Result<Application> application_from_row(const Row& r) {
    Application a;
    TB_TRY(a.id, db::col_text(r, 0));
    TB_TRY(a.matter_id, db::col_text(r, 1));
    TB_TRY(auto form, db::col_opt_text(r, 2));
    // A form name that is missing or not known falls back to LR Form 17, so the application still
    // loads. The next save then writes the fallback's name in its place.
    a.form_type = form_type_from_name(form.value_or("")).value_or(FormType::lr_form_17);
    TB_TRY(auto category, db::col_opt_text(r, 3));
    // NULL and an unknown name are kept apart: NULL leaves the category unset, while a name that
    // cannot be matched becomes a transfer.
    if (category) a.lr17_category = lr17_category_from_name(*category).value_or(Lr17Category::transfer);
    TB_TRY(a.title, db::col_text(r, 4));
    TB_TRY(a.description, db::col_opt_text(r, 5));
    TB_TRY(a.consideration, db::col_opt_text(r, 6));
    TB_TRY(a.registration_fee, db::col_opt_text(r, 7));
    TB_TRY(a.notes, db::col_opt_text(r, 8));
    TB_TRY(auto form_data, db::col_opt_text(r, 9));
    // A NULL cell is read as the text "{}", so the form data is an object even for a row that
    // holds none.
    a.form_data = json::FreeValue::object_or_empty(form_data.value_or("{}"));
    TB_TRY(a.sort_order, db::col_nearest_int32(r, 10));
    TB_TRY(auto created, db::col_opt_text(r, 11));
    TB_TRY(auto updated, db::col_opt_text(r, 12));
    a.created_at = read_time_or_now(created);
    a.updated_at = read_time_or_now(updated);
    TB_TRY(a.sync, sync_meta_from_row(r, 13));
    return a;
}

Result<ApplicationParty> application_party_from_row(const Row& r) {
    ApplicationParty p;
    TB_TRY(p.id, db::col_text(r, 0));
    TB_TRY(p.application_id, db::col_text(r, 1));
    TB_TRY(p.party_type, db::col_text(r, 2));
    TB_TRY(p.name, db::col_text(r, 3));
    TB_TRY(p.address_line1, db::col_opt_text(r, 4));
    TB_TRY(p.address_line2, db::col_opt_text(r, 5));
    TB_TRY(p.city, db::col_opt_text(r, 6));
    TB_TRY(p.county, db::col_opt_text(r, 7));
    TB_TRY(p.eircode, db::col_opt_text(r, 8));
    TB_TRY(p.sort_order, db::col_nearest_int32(r, 9));
    TB_TRY(auto created, db::col_opt_text(r, 10));
    TB_TRY(auto updated, db::col_opt_text(r, 11));
    p.created_at = read_time_or_now(created);
    p.updated_at = read_time_or_now(updated);
    TB_TRY(p.sync, sync_meta_from_row(r, 12));
    return p;
}

Result<ChecklistItem> checklist_item_from_row(const Row& r) {
    ChecklistItem i;
    TB_TRY(i.id, db::col_text(r, 0));
    // Optional because the catalogue shares this table with the matters' own items, and its rows
    // have no matter id.
    TB_TRY(i.matter_id, db::col_opt_text(r, 1));
    TB_TRY(i.item_key, db::col_text(r, 2));
    TB_TRY(i.label, db::col_text(r, 3));
    TB_TRY(i.description, db::col_opt_text(r, 4));
    TB_TRY(i.category, db::col_opt_text(r, 5));
    // A flag left as text reads by its spelling or as the column's default,
    // so one such cell neither closes the matter's builder nor drops its row.
    TB_TRY(i.required, db::col_flag_or(r, 6, true));
    TB_TRY(i.completed, db::col_flag_or(r, 7, false));
    TB_TRY(i.notes, db::col_opt_text(r, 8));
    TB_TRY(i.sort_order, db::col_nearest_int32(r, 9));
    TB_TRY(auto created, db::col_opt_text(r, 10));
    TB_TRY(auto updated, db::col_opt_text(r, 11));
    i.created_at = read_time_or_now(created);
    i.updated_at = read_time_or_now(updated);
    TB_TRY(i.sync, sync_meta_from_row(r, 12));
    return i;
}

// This table has no updated_at column in its list, so the sync columns start right after
// created_at, at 7.
Result<GeneratedDocument> generated_document_from_row(const Row& r) {
    GeneratedDocument g;
    TB_TRY(g.id, db::col_text(r, 0));
    TB_TRY(g.matter_id, db::col_text(r, 1));
    TB_TRY(g.application_id, db::col_opt_text(r, 2));
    TB_TRY(g.document_type, db::col_text(r, 3));
    TB_TRY(g.file_name, db::col_text(r, 4));
    TB_TRY(g.file_path, db::col_text(r, 5));
    TB_TRY(auto created, db::col_opt_text(r, 6));
    g.created_at = read_time_or_now(created);
    TB_TRY(g.sync, sync_meta_from_row(r, 7));
    return g;
}

// These lists are the contract between the SELECT statements and the row readers above. They can
// be joined at start-up in any order, since kSyncCols is a compile-time constant and is ready
// before them.
const std::string kPropertyCols = std::string("id, matter_id, address, county, eircode, tenure, description, sort_order, "
                                              "created_at, updated_at, ") + kSyncCols;
const std::string kFolioCols = std::string("id, property_id, folio_number, county, description, sort_order, created_at, "
                                           "updated_at, ") + kSyncCols;
const std::string kApplicationCols = std::string("id, matter_id, form_type, lr17_category, title, description, "
                                                 "consideration, registration_fee, notes, form_data, sort_order, "
                                                 "created_at, updated_at, ") + kSyncCols;
const std::string kPartyCols = std::string("id, application_id, party_type, name, address_line1, address_line2, city, "
                                           "county, eircode, sort_order, created_at, updated_at, ") + kSyncCols;
const std::string kChecklistCols = std::string("id, matter_id, item_key, label, description, category, required, "
                                               "completed, notes, sort_order, created_at, updated_at, ") + kSyncCols;
const std::string kDocumentCols = std::string("id, matter_id, application_id, document_type, file_name, file_path, "
                                              "created_at, ") + kSyncCols;

// The owner (matter id) of a stored row with this id, when there is one; the
// catalogue's rows answer an empty text.
Result<std::optional<std::string>> owner_of(db::Connection& c, std::string_view sql, const std::string& id) {
    // Two levels of absence are told apart here. The outer optional is empty when no row has the
    // id; the inner one is empty when the row exists but its matter_id is NULL, as for a catalogue
    // row.
    TB_TRY(auto row, db::read_optional<std::optional<std::string>>(
                         c, sql, [](const Row& r) { return db::col_opt_text(r, 0); }, id));
    if (!row) return std::optional<std::string>{};
    return std::optional<std::string>{row->value_or("")};
}

// Refuses a detail that names a row of another matter: writing it would move
// (or, with a replace, delete and cascade) that matter's data.
Result<void> check_scope(db::Connection& c, const MatterDetail& d) {
    // An id that no row holds passes, as a new row. A catalogue row's owner is the empty text,
    // which differs from the matter's id, so a detail cannot take over a catalogue item either.
    // The queries do not filter on deleted_at: a row marked deleted still holds its id, and a
    // replace would overwrite it just the same.
    const std::string& mid = d.matter.id;
    auto refuse = [](std::string_view what, const std::string& id) {
        return AppError::validation(std::string(what) + " " + id + " belongs to another matter");
    };
    for (const auto& p : d.properties) {
        TB_TRY(auto owner, owner_of(c, "SELECT matter_id FROM pra_properties WHERE id = ?1", p.property.id));
        if (owner && *owner != mid) return refuse("Property", p.property.id);
        for (const auto& f : p.folios) {
            // The owner is reached through the stored property, not the one the folio is nested
            // under in the detail. A folio may therefore move between two properties of the same
            // matter but not in from another matter.
            TB_TRY(auto fo, owner_of(c, "SELECT p.matter_id FROM pra_folios f JOIN pra_properties p ON p.id = f.property_id "
                                        "WHERE f.id = ?1", f.id));
            if (fo && *fo != mid) return refuse("Folio", f.id);
        }
    }
    for (const auto& a : d.applications) {
        TB_TRY(auto owner, owner_of(c, "SELECT matter_id FROM pra_applications WHERE id = ?1", a.application.id));
        if (owner && *owner != mid) return refuse("Application", a.application.id);
        for (const auto& p : a.parties) {
            // As with folios, the party's stored application decides which matter it belongs to.
            TB_TRY(auto po, owner_of(c, "SELECT a.matter_id FROM pra_application_parties p JOIN pra_applications a "
                                        "ON a.id = p.application_id WHERE p.id = ?1", p.id));
            if (po && *po != mid) return refuse("Party", p.id);
        }
    }
    for (const auto& i : d.checklist_items) {
        TB_TRY(auto owner, owner_of(c, "SELECT matter_id FROM pra_checklist_items WHERE id = ?1", i.id));
        if (owner && *owner != mid) return refuse("Checklist item", i.id);
    }
    return {};
}

// Each row is written by its id, so a row whose id the detail gives twice
// would be written over by the later one (a folio under two properties kept
// under the second only): such a detail is refused whole, naming the id.
// Rows sent with "" are new rows and each gets its own id.
Result<void> check_row_ids_once(const MatterDetail& d) {
    // One set for each table, since the same id in two tables is no clash. They are declared
    // outside the loops so that a folio repeated under a second property is found. The views point
    // into the detail's own strings, which outlive the sets.
    std::set<std::string_view> properties, folios, applications, parties, items;
    auto once = [](std::set<std::string_view>& seen, std::string_view what, const std::string& id) -> Result<void> {
        // insert gives false in `second` when the id was already there. The empty id is tested
        // first and never enters the set, so several new rows can be sent together.
        if (!id.empty() && !seen.insert(id).second)
            return AppError::validation(std::string(what) + " " + id + " is given twice in the detail");
        return {};
    };
    for (const auto& p : d.properties) {
        TB_TRY_VOID(once(properties, "Property", p.property.id));
        for (const auto& f : p.folios) TB_TRY_VOID(once(folios, "Folio", f.id));
    }
    for (const auto& a : d.applications) {
        TB_TRY_VOID(once(applications, "Application", a.application.id));
        for (const auto& p : a.parties) TB_TRY_VOID(once(parties, "Party", p.id));
    }
    for (const auto& i : d.checklist_items) TB_TRY_VOID(once(items, "Checklist item", i.id));
    return {};
}

// Draft and ready both count as active: the shared matter has no separate word for the builder's
// two open stages.
std::string_view shared_status_for(MatterStatus s) {
    switch (s) {
        case MatterStatus::lodged: return "completed";
        case MatterStatus::archived: return "archived";
        default: return "active";
    }
}

// Writes to the shared matter only what the user changed, so that a save
// from a page opened earlier does not put back a title, a reference or a
// status changed elsewhere since. A builder status the user moves is
// mirrored by the table whatever the matter's status was: moved back to
// draft or ready, a completed or archived matter is active again. The
// matter is not stamped here: the save's writes mark it changed, once, as
// every write does (db/matter_marks.hpp).
Result<void> update_shared_matter(db::Connection& c, const Matter& m, const matter::Matter& stored,
                                  MatterStatus stored_status) {
    // `stored` has to be the matter as read before this save's writes. Comparing against it also
    // skips an UPDATE for a title that is the same. The comparisons of the optional fields below
    // count a value that was removed as a change.
    if (m.title != stored.title) {
        TB_TRY_VOID(c.execute("UPDATE matters SET title = ?1 WHERE id = ?2", m.title, m.id));
    }
    if (m.reference != stored.reference) {
        TB_TRY_VOID(c.execute("UPDATE matters SET reference = ?1 WHERE id = ?2", m.reference, m.id));
    }
    if (m.client_name != stored.client_name) {
        // A cleared name clears the matter's client, as the matter's own
        // update does: a linked matter shows its directory client's name on
        // every read, so blanking the stored name alone would not stick.
        if (!m.client_name || text::is_blank_text(*m.client_name)) {
            TB_TRY_VOID(c.execute("UPDATE matters SET client_name = NULL, client_id = NULL WHERE id = ?1", m.id));
        } else {
            TB_TRY_VOID(c.execute("UPDATE matters SET client_name = ?1 WHERE id = ?2", m.client_name, m.id));
        }
    }
    // Compared with the builder's own earlier status, not with the shared one. Moving from ready
    // to lodged sets the matter to completed, and lodged back to draft sets it to active. When the
    // builder status stays the same, a status set elsewhere is left alone.
    if (m.status != stored_status) {
        TB_TRY_VOID(c.execute("UPDATE matters SET status = ?1 WHERE id = ?2", std::string(shared_status_for(m.status)),
                              m.id));
    }
    return {};
}

}  // namespace

Result<void> seed_pra_checklist_catalogue(db::Connection& c) {
    TB_TRY(auto live, db::read_count(c, "SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL"));
    // One live row is enough to stop. The catalogue is filled only when it has no live rows at
    // all, so an entry removed from it does not come back while others remain.
    if (live >= 1) return {};
    static const std::tuple<const char*, const char*, const char*> kCatalogue[] = {
        {"lr_form_17", "LR Form 17 (completed & signed)", "Land Registry application form"},
        {"rod_form_1", "ROD Form 1 (if applicable)", "Registry of Deeds application form"},
        {"deed", "Deed / Transfer Document", "Original or certified copy of deed"},
        {"contract", "Contract for Sale", "Signed contract for sale"},
        {"planning", "Planning Permission / Compliance", "Planning documentation if required"},
        {"identity", "Identity Verification", "Client identity verification documents"},
        {"fees", "Registration Fee Payment", "Evidence of fee payment or cheque"},
        {"cover_letter", "Cover Letter", "Firm cover letter to PRA"},
    };
    const std::string now = db::now_rfc3339();
    int order = 0;
    // The array's order becomes the list's order: `order++` numbers the entries from 0 for
    // lr_form_17 to 7 for cover_letter. The NULL matter_id is what makes a row part of the
    // catalogue, and each one starts as required and not completed.
    for (const auto& [key, label, description] : kCatalogue)
        TB_TRY_VOID(c.execute("INSERT INTO pra_checklist_items (id, matter_id, item_key, label, description, category, "
                              "required, completed, sort_order, created_at, updated_at, sync_status) "
                              "VALUES (?1, NULL, ?2, ?3, ?4, 'default', 1, 0, ?5, ?6, ?6, 'local')",
                              db::new_uuid_v4(), key, label, description, order++, now));
    return {};
}

// An empty result means that the matter has no meta row yet, which is how ensure_pra_meta knows
// that its first-time work is still to be done. A failed read comes back as an error instead.
Result<std::optional<PraMatterMeta>> read_pra_matter_meta(db::Connection& c, const std::string& matter_id) {
    return db::read_optional<PraMatterMeta>(
        c, "SELECT client_reference, description, notes, lodged_date, pra_status FROM pra_matter_meta WHERE matter_id = ?1",
        [](const Row& r) -> Result<PraMatterMeta> {
            PraMatterMeta m;
            TB_TRY(m.client_reference, db::col_opt_text(r, 0));
            TB_TRY(m.description, db::col_opt_text(r, 1));
            TB_TRY(m.notes, db::col_opt_text(r, 2));
            TB_TRY(auto lodged, db::col_opt_text(r, 3));
            m.lodged_date = read_optional_time(lodged);
            TB_TRY(auto status, db::col_opt_text(r, 4));
            m.status = status_from_stored(status.value_or(""));
            return m;
        },
        matter_id);
}

// Gives a new matter one empty transfer application to start from. It does not look for existing
// applications, so each call adds another; ensure_pra_meta calls it just once, when it has created
// the meta row.
Result<void> insert_default_pra_application(db::Connection& c, const std::string& matter_id) {
    // The time of the transaction's writes: a save or sample in the same
    // transaction stamps (or deletes) the row at that time, never before it.
    const std::string now = db::mark_time(c);
    TB_TRY_VOID(c.execute("INSERT INTO pra_applications (id, matter_id, form_type, lr17_category, title, form_data, "
                          "sort_order, created_at, updated_at, sync_status) "
                          "VALUES (?1, ?2, 'lr_form_17', 'transfer', ?3, '{}', 0, ?4, ?4, 'local')",
                          db::new_uuid_v4(), matter_id, std::string("LR Form 17 \xE2\x80\x93 Transfer"), now));
    return {};
}

// Sets up a matter on its first use and does nothing after that. The meta row is the sign that
// this was done: once it exists, neither the checklist nor the default application is created
// again, even if the user has removed all of them.
Result<void> ensure_pra_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto meta, read_pra_matter_meta(c, matter_id));
    if (meta) return {};
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    // The tool may be the matter's primary one or one of those attached to it. A matter with
    // neither is refused before anything is inserted.
    const bool carries = m.primary_tool_id == kToolId ||
                         std::find(m.attached_tool_ids.begin(), m.attached_tool_ids.end(), kToolId) !=
                             m.attached_tool_ids.end();
    if (!carries) return AppError::validation(kNotBuilderMatter);
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO pra_matter_meta (matter_id, pra_status, created_at, updated_at) "
                          "VALUES (?1, 'draft', ?2, ?2)",
                          matter_id, now));
    struct CatalogueRow {
        std::string item_key, label;
        std::optional<std::string> description, category;
        bool required;
        std::int32_t sort_order;
    };
    // The live catalogue rows are read into memory before the first insert, as the copies go into
    // the same table. Each copy gets its own id and the matter's id, so ticking or editing it
    // leaves the catalogue and other matters untouched. With an empty catalogue the matter simply
    // starts without items.
    TB_TRY(auto catalogue,
           db::read_rows<CatalogueRow>(
               c, "SELECT item_key, label, description, category, required, sort_order FROM pra_checklist_items "
                  "WHERE matter_id IS NULL AND deleted_at IS NULL ORDER BY sort_order",
               [](const Row& r) -> Result<CatalogueRow> {
                   CatalogueRow row;
                   TB_TRY(row.item_key, db::col_text(r, 0));
                   TB_TRY(row.label, db::col_text(r, 1));
                   TB_TRY(row.description, db::col_opt_text(r, 2));
                   TB_TRY(row.category, db::col_opt_text(r, 3));
                   TB_TRY(row.required, db::col_flag_or(r, 4, true));
                   // Only a place in the list: a stored one past 32 bits
                   // goes to the end rather than failing every new matter.
                   TB_TRY(row.sort_order, db::col_nearest_int32(r, 5));
                   return row;
               }));
    // As the first application: the sample's save updates these rows at the
    // transaction's time, so they are created at it too.
    const std::string copied_at = db::mark_time(c);
    // The label, category, required flag and place are copied as they are at this moment, and
    // later changes to the catalogue do not reach the matter. Completed starts at 0.
    for (const auto& row : catalogue)
        TB_TRY_VOID(c.execute("INSERT INTO pra_checklist_items (id, matter_id, item_key, label, description, category, "
                              "required, completed, sort_order, created_at, updated_at, sync_status) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, ?9, 'local')",
                              db::new_uuid_v4(), matter_id, row.item_key, row.label, row.description, row.category,
                              row.required ? 1 : 0, row.sort_order, copied_at));
    return insert_default_pra_application(c, matter_id);
}

// Despite being a read, this can write: the first load of a matter creates its starting rows
// through ensure_pra_meta. A matter that does not carry the tool gives that function's error.
Result<MatterDetail> load_pra_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(ensure_pra_meta(c, matter_id));
    TB_TRY(matter::Matter shared, repo::read_matter(c, matter_id));
    TB_TRY(auto meta, read_pra_matter_meta(c, matter_id));
    if (!meta) return AppError::not_found("PRA matter meta not found: " + text::shown_id(matter_id));

    MatterDetail d;
    Matter& m = d.matter;
    m.id = shared.id;
    // The record is put together from two rows. Title, reference, client name and both times come
    // from the shared matter, so changes made elsewhere show here; status, client reference,
    // description, notes and lodged date are the builder's own.
    m.title = shared.title;
    m.reference = shared.reference;
    m.status = meta->status;
    m.client_name = shared.client_name;
    m.client_reference = meta->client_reference;
    m.description = meta->description;
    m.notes = meta->notes;
    m.lodged_date = meta->lodged_date;
    m.created_at = read_time_or_now(shared.created_at);
    m.updated_at = read_time_or_now(shared.updated_at);

    TB_TRY(auto properties, db::read_rows<Property>(c, "SELECT " + kPropertyCols + " FROM pra_properties "
                                                       "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order",
                                                    property_from_row, matter_id));
    // The folios are fetched with p.id before p is moved into the detail; after the move its
    // strings could no longer be relied on. Going through the live properties also hides the
    // folios of a deleted property, even those not marked themselves.
    for (auto& p : properties) {
        TB_TRY(auto folios, db::read_rows<Folio>(c, "SELECT " + kFolioCols + " FROM pra_folios WHERE property_id = ?1 "
                                                    "AND deleted_at IS NULL ORDER BY sort_order",
                                                 folio_from_row, p.id));
        d.properties.push_back({std::move(p), std::move(folios)});
    }
    TB_TRY(auto applications,
           db::read_rows<Application>(c, "SELECT " + kApplicationCols + " FROM pra_applications "
                                         "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order",
                                      application_from_row, matter_id));
    for (auto& a : applications) {
        TB_TRY(auto parties, db::read_rows<ApplicationParty>(
                                 c, "SELECT " + kPartyCols + " FROM pra_application_parties WHERE application_id = ?1 "
                                    "AND deleted_at IS NULL ORDER BY sort_order",
                                 application_party_from_row, a.id));
        d.applications.push_back({std::move(a), std::move(parties)});
    }
    // The catalogue's rows cannot slip in here, because a NULL matter_id does not equal any bound
    // value in SQL.
    TB_TRY(d.checklist_items, db::read_rows<ChecklistItem>(c, "SELECT " + kChecklistCols + " FROM pra_checklist_items "
                                                              "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order",
                                                           checklist_item_from_row, matter_id));
    // The newest document comes first, unlike the other lists, which follow sort_order.
    TB_TRY(d.generated_documents,
           db::read_rows<GeneratedDocument>(c, "SELECT " + kDocumentCols + " FROM pra_generated_documents "
                                               "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
                                            generated_document_from_row, matter_id));
    return d;
}

// Stops at the first folio number that does not fit. It looks at folios alone, so a detail without
// any passes.
Result<void> validate_pra_detail(const MatterDetail& d) {
    for (const auto& p : d.properties)
        for (const auto& f : p.folios)
            if (!folio_number_valid(f.folio_number)) return AppError::validation(kFolioFormatMessage);
    return {};
}

// The detail is taken as the whole record: a property, application or checklist item it leaves out
// is deleted, so a caller should load, change and send back everything. Generated documents are
// the exception; those in the detail are neither written nor removed here.
Result<MatterDetail> save_pra_detail(db::Connection& c, const MatterDetail& d) {
    const std::string& mid = d.matter.id;
    // A folio number the registry would not take refuses the whole record
    // before anything is written: a save that kept the rest and the folio's
    // old number would answer as stored a number the table does not hold.
    TB_TRY_VOID(validate_pra_detail(d));
    TB_TRY_VOID(check_row_ids_once(d));
    // The matter must carry the tool before anything of it is written.
    TB_TRY_VOID(ensure_pra_meta(c, mid));
    TB_TRY_VOID(check_scope(c, d));
    // Both stored states are read before the first write, because update_shared_matter tells what
    // the user changed by comparing with them. Read after the meta update below, the old status
    // would already be gone.
    TB_TRY(matter::Matter shared, repo::read_matter(c, mid));
    TB_TRY(auto meta, read_pra_matter_meta(c, mid));
    const MatterStatus stored_status = meta ? meta->status : MatterStatus::draft;
    // The save's time is the one its writes stamp the matter with, so that
    // the matter, its meta row and every row written carry one time.
    const std::string now = db::mark_time(c);
    auto in_tx = [&](db::Connection& conn) -> Result<void> {
        TB_TRY_VOID(update_shared_matter(conn, d.matter, shared, stored_status));
        TB_TRY_VOID(conn.execute("UPDATE pra_matter_meta SET client_reference = ?1, description = ?2, notes = ?3, "
                                 "lodged_date = ?4, pra_status = ?5, updated_at = ?6 WHERE matter_id = ?7",
                                 d.matter.client_reference, d.matter.description, d.matter.notes,
                                 store_time(d.matter.lodged_date), std::string(matter_status_text(d.matter.status)), now,
                                 mid));
        // Everything is marked first and the rows in the detail are then written with deleted_at
        // NULL. With A and B stored, and A and a new row sent, A is live again, the new row is
        // added and B stays marked. A table name cannot be a bound parameter, hence the joined
        // text; the names come from this fixed list. Catalogue rows have no matter id and are not
        // touched.
        for (const char* table : {"pra_properties", "pra_applications", "pra_checklist_items"})
            TB_TRY_VOID(conn.execute(std::string("UPDATE ") + table + " SET deleted_at = ?1 WHERE matter_id = ?2", now, mid));
        // A row the page has not saved yet may come with the id "": each such
        // row is a new one, never one row of that id. Each row is written
        // afresh (a replace), so a saved property or application takes its
        // folios or parties only from the detail: one the user removed goes
        // with the old row, through the cascade, rather than lingering marked.
        for (const auto& pw : d.properties) {
            const Property& p = pw.property;
            // From here on this id is used in place of p.id, which may be empty for a new
            // property. The folios below must link to the id that was really written.
            TB_TRY(const std::string property_id, db::id_for_save(p.id));
            TB_TRY_VOID(conn.execute(
                "INSERT OR REPLACE INTO pra_properties (id, matter_id, address, county, eircode, tenure, description, "
                "sort_order, created_at, updated_at, sync_status, deleted_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'pending', NULL)",
                property_id, mid, p.address, p.county, p.eircode, std::string(tenure_text(p.tenure)), p.description,
                p.sort_order, store_time(p.created_at), now));
            // Must run before the folios are written: placed after them, it would mark the fresh
            // rows deleted and the next load would show none.
            TB_TRY_VOID(conn.execute("UPDATE pra_folios SET deleted_at = ?1 WHERE property_id = ?2", now, property_id));
            for (const auto& f : pw.folios) {
                TB_TRY(const std::string folio_id, db::id_for_save(f.id));
                // The folio is linked to the property it is nested under in the detail, and its
                // own property_id field is not read. That is how a folio moved to another property
                // is stored.
                TB_TRY_VOID(conn.execute(
                    "INSERT OR REPLACE INTO pra_folios (id, property_id, folio_number, county, description, sort_order, "
                    "created_at, updated_at, sync_status, deleted_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'pending', NULL)",
                    folio_id, property_id, f.folio_number, f.county, f.description, f.sort_order,
                    store_time(f.created_at), now));
            }
        }
        for (const auto& aw : d.applications) {
            const Application& a = aw.application;
            TB_TRY(const std::string application_id, db::id_for_save(a.id));
            // The column holds text, so the form data is written out as JSON here and turned back
            // into an object by application_from_row.
            std::string form_data;
            json::write_value(form_data, a.form_data.get());
            TB_TRY_VOID(conn.execute(
                "INSERT OR REPLACE INTO pra_applications (id, matter_id, form_type, lr17_category, title, description, "
                "consideration, registration_fee, notes, form_data, sort_order, created_at, updated_at, sync_status, "
                "deleted_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 'pending', NULL)",
                application_id, mid, std::string(form_type_text(a.form_type)),
                a.lr17_category ? std::optional<std::string>(std::string(lr17_category_text(*a.lr17_category)))
                                : std::optional<std::string>(),
                a.title, a.description, a.consideration, a.registration_fee, a.notes, form_data, a.sort_order,
                store_time(a.created_at), now));
            // Same order as for folios: the marking comes before the parties are written, and uses
            // the id saved above.
            TB_TRY_VOID(conn.execute("UPDATE pra_application_parties SET deleted_at = ?1 WHERE application_id = ?2", now,
                                     application_id));
            for (const auto& p : aw.parties) {
                TB_TRY(const std::string party_id, db::id_for_save(p.id));
                TB_TRY_VOID(conn.execute(
                    "INSERT OR REPLACE INTO pra_application_parties (id, application_id, party_type, name, address_line1, "
                    "address_line2, city, county, eircode, sort_order, created_at, updated_at, sync_status, deleted_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 'pending', NULL)",
                    party_id, application_id, p.party_type, p.name, p.address_line1, p.address_line2, p.city, p.county,
                    p.eircode, p.sort_order, store_time(p.created_at), now));
            }
        }
        // Items were marked with the properties and applications above, so writing one here is
        // what brings it back. The matter's id is written in place of the item's own optional one,
        // so a saved item cannot end up as a catalogue row.
        for (const auto& i : d.checklist_items) {
            TB_TRY(const std::string item_id, db::id_for_save(i.id));
            TB_TRY_VOID(conn.execute(
                "INSERT OR REPLACE INTO pra_checklist_items (id, matter_id, item_key, label, description, category, "
                "required, completed, notes, sort_order, created_at, updated_at, sync_status, deleted_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 'pending', NULL)",
                item_id, mid, i.item_key, i.label, i.description, i.category, i.required ? 1 : 0, i.completed ? 1 : 0,
                i.notes, i.sort_order, store_time(i.created_at), now));
        }
        return {};
    };
    // All the writes above go through this one call, and the first that fails ends the lambda with
    // its error, which is passed on before anything is loaded.
    TB_TRY_VOID(db::in_transaction(c, in_tx));
    // Loaded again rather than returning `d`, so that the caller gets the ids given to new rows
    // and the times and sync states now stored. A page that kept its empty ids would send the same
    // rows as new ones on its next save.
    return load_pra_detail(c, mid);
}

// Adds a row about a file and does not touch the file itself. The application id may be absent. A
// second call for the same path adds a second row, since each call makes a new id.
Result<GeneratedDocument> record_pra_generated_document(db::Connection& c, const std::string& matter_id,
                                                        const std::optional<std::string>& application_id,
                                                        const std::string& document_type, const std::string& file_name,
                                                        const std::string& file_path) {
    const std::string id = db::new_uuid_v4();
    TB_TRY_VOID(c.execute("INSERT INTO pra_generated_documents (id, matter_id, application_id, document_type, file_name, "
                          "file_path, created_at, sync_status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'local')",
                          id, matter_id, application_id, document_type, file_name, file_path, db::now_rfc3339()));
    // Read back through the same reader as a full load, so that the caller gets the document just
    // as load_pra_detail would show it.
    return db::read_one<GeneratedDocument>(c, "SELECT " + kDocumentCols + " FROM pra_generated_documents WHERE id = ?1",
                                           generated_document_from_row, id);
}

}  // namespace tb::pra
