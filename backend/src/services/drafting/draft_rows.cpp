/*
 * Moves a matter's drafted document between DraftBody and the SQLite tables named by a DraftTables
 * prefix. On a read, ensure_meta_row finds or makes the matter's row and assemble_body turns its
 * JSON texts into the document, with defaults standing in for texts that are blank or do not read.
 * On a save, write_body or store_wizard_state first has keep_unreadable_texts copy what is about
 * to be lost, then replaces the row, so that order matters. Versions are rows of their own, each
 * holding a whole snapshot text and numbered per matter. The functions keep no state between
 * calls: what they share is the connection and the tables behind it.
 */
#include "services/drafting/draft_rows.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <type_traits>

#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/settings.hpp"
#include "services/drafting/wizard.hpp"
#include "services/published/row_checks.hpp"

namespace tb::drafting {

namespace {

bool blank_or_empty_object(std::string_view text) {
    const std::string_view trimmed = text::trim_unicode_space(text);
    // Trimming serves only the blank test; "{}" is compared with the text as stored, so "{}" with
    // a space around it goes on to the reader.
    return trimmed.empty() || text == "{}";
}

// Sends the stored part through parse_stored_payload, so reading, classifying and the public
// function share one reader; other record types go straight to the JSON reader.
template <class T>
Result<T> parse_stored(std::string_view text) {
    if constexpr (std::is_same_v<T, StoredPayload>)
        return parse_stored_payload(text);
    else
        return json::from_text<T>(text);
}

// Emptiness is decided before parsing, so "{}" counts as nothing stored whatever the reader would
// make of it. The parsed record and any error message are dropped; only success or failure counts.
template <class T>
StoredText classify(std::string_view text) {
    if (blank_or_empty_object(text)) return StoredText::empty;
    return parse_stored<T>(text).ok() ? StoredText::readable : StoredText::unreadable;
}

// The stored text as a record; the default when it is blank and when it does
// not read. Nothing is said of a text that does not read: the reader's
// message quotes the stored values, a client's personal and financial
// details, which belong in no log (a save keeps the text aside first, see
// keep_unreadable_texts).
template <class T>
T read_or_default(const std::string& text, T fallback) {
    if (blank_or_empty_object(text)) return fallback;
    auto r = parse_stored<T>(text);
    if (r.ok()) return std::move(r).value();
    return fallback;
}

// Columns are read by position, so this order must match the SELECT in read_meta_row. Only notes
// and last_generated_at are read as optional.
Result<MetaRow> map_meta_row(const db::Row& r) {
    MetaRow m;
    TB_TRY(m.mode, db::col_text(r, 0));
    TB_TRY(m.notes, db::col_opt_text(r, 1));
    TB_TRY(m.last_generated_at, db::col_opt_text(r, 2));
    TB_TRY(m.wizard_draft_json, db::col_text(r, 3));
    TB_TRY(m.data_json, db::col_text(r, 4));
    TB_TRY(m.created_at, db::col_text(r, 5));
    TB_TRY(m.updated_at, db::col_text(r, 6));
    return m;
}

// Positions follow the SELECT in list_versions. version_summaries selects fewer columns and maps
// them itself, so a column added here does not shift anything there.
Result<DraftVersion> map_version(const db::Row& r) {
    DraftVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.matter_id, db::col_text(r, 1));
    // A version's number only orders and names it: one stored past 32 bits
    // reads as the nearest rather than failing the whole versions list.
    TB_TRY(v.version_number, db::col_nearest_int32(r, 2));
    TB_TRY(v.label, db::col_text(r, 3));
    TB_TRY(v.snapshot_json, db::col_text(r, 4));
    // A step or time that is stored as no text reads as no step or as now,
    // like one of no known word, so one damaged row never closes the
    // document nor empties the versions list.
    TB_TRY(auto step, db::col_opt_text_or_none(r, 5));
    v.wizard_step = wizard_step_from_str(step);
    TB_TRY(auto created, db::col_text_view_or(r, 6, ""));
    v.created_at = db::stored_utc(created);
    TB_TRY(v.actor_profile_id, db::col_opt_text(r, 7));
    return v;
}

}  // namespace

Result<StoredPayload> parse_stored_payload(std::string_view text) { return json::from_text<StoredPayload>(text); }

StoredText classify_payload(std::string_view text) { return classify<StoredPayload>(text); }
StoredText classify_wizard_state(std::string_view text) { return classify<WizardState>(text); }

Result<matter::Matter> read_draft_matter(db::Connection& c, const std::string& matter_id) {
    return repo::read_matter(c, matter_id);
}

Result<void> read_settings_row(db::Connection& c, const DraftTables& t) {
    TB_TRY_VOID(get_draft_settings_or(c, t.prefix, DraftSettings{}));
    return {};
}

// A matter without a row gives an empty optional, not an error: ensure_meta_row then creates the
// row, and keep_unreadable_texts has nothing to keep. The table name is joined into the SQL
// because SQLite parameters stand for values, not names; the matter id is bound.
Result<std::optional<MetaRow>> read_meta_row(db::Connection& c, const DraftTables& t, const std::string& matter_id) {
    return db::read_optional<MetaRow>(c,
                                      "SELECT mode, notes, last_generated_at, wizard_draft_json, data_json, created_at, "
                                      "updated_at FROM " +
                                          t.table("_matter_meta") + " WHERE matter_id = ?1",
                                      map_meta_row, matter_id);
}

namespace {

// A new draft's testator is the matter's client, stored with the draft; from
// then on the name is what the user saved, so a name cleared stays cleared.
std::string new_draft_payload_text(const matter::Matter& m) {
    // A matter with no client name leaves the testator's name as the default payload has it.
    StoredPayload p = default_stored_payload();
    if (m.client_name) p.testator.full_name = *m.client_name;
    return json::to_text(p);
}

}  // namespace

Result<MetaRow> ensure_meta_row(db::Connection& c, const DraftTables& t, const matter::Matter& m) {
    const std::string& matter_id = m.id;
    TB_TRY(auto row, read_meta_row(c, t, matter_id));
    // An existing row is returned untouched, so the defaults and the client's name go in only
    // once.
    if (row) return std::move(*row);
    // A new document is always simple, whatever the settings' default mode:
    // the workspace sets the mode on the document itself.
    TB_TRY_VOID(c.execute("INSERT INTO " + t.table("_matter_meta") +
                              " (matter_id, mode, wizard_draft_json, data_json, created_at, updated_at) "
                              "VALUES (?1, 'simple', ?2, ?3, ?4, ?4)",
                          matter_id, json::to_text(default_wizard_state()), new_draft_payload_text(m),
                          db::now_rfc3339()));
    // Read back rather than built here, so the first read of a draft goes through the same mapping
    // as later ones.
    TB_TRY(row, read_meta_row(c, t, matter_id));
    if (!row) return AppError::database("Query returned no rows");
    return std::move(*row);
}

namespace {

// The wizard edits these lists by place and sends them back as read.
void renew_repeated_payload_ids(StoredPayload& p) {
    // Each call sees one list, so an id is compared within its own list and not across lists.
    // prepare_payload_for_save walks the same five; a new list with ids belongs in both.
    db::renew_repeated_ids(p.executors);
    db::renew_repeated_ids(p.guardians);
    db::renew_repeated_ids(p.specific_gifts);
    db::renew_repeated_ids(p.assets);
    db::renew_repeated_ids(p.lifetime_gifts);
}

}  // namespace

// Works on a copy in memory: renewed ids are not written here and reach the row only when the
// document is later saved.
StoredPayload read_stored_payload(const std::string& data_json) {
    StoredPayload p = read_or_default<StoredPayload>(data_json, default_stored_payload());
    renew_repeated_payload_ids(p);
    return p;
}

WizardState wizard_state_of(const MetaRow& row) {
    return read_or_default<WizardState>(row.wizard_draft_json, default_wizard_state());
}

// Fills only what the row, the matter and the versions table supply. DraftStore adds the recent
// documents, suggestions and computed parts around this call. Reading the versions is the one step
// here that can return an error.
Result<void> assemble_body(db::Connection& c, const DraftTables& t, const matter::Matter& m, const MetaRow& row,
                           DraftBody& d) {
    // Set here for each draft read; the row has no such value among the columns selected.
    d.schema_version = 1;
    d.matter_id = m.id;
    d.meta.mode = will_mode_from_str(row.mode);
    d.meta.notes = row.notes;
    d.meta.last_generated_at = row.last_generated_at;
    d.meta.catalog_version = t.catalog_version;
    apply_payload(d, read_stored_payload(row.data_json));
    d.wizard_state = wizard_state_of(row);
    TB_TRY(d.draft_versions, version_summaries(c, t, m.id));
    d.created_at = db::stored_utc(row.created_at);
    d.updated_at = db::stored_utc(row.updated_at);
    return {};
}

// details_json is bound as given, so the caller must pass finished JSON text. The entry is written
// on the caller's connection and so belongs to the same transaction as the change it records.
Result<void> insert_audit(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                          const std::string& action, const std::optional<std::string>& actor_profile_id,
                          const std::optional<std::string>& details_json) {
    TB_TRY_VOID(c.execute("INSERT INTO " + t.table("_audit_log") +
                              " (id, matter_id, generated_document_id, template_id, action, actor_profile_id, "
                              "details_json, created_at) VALUES (?1, ?2, NULL, NULL, ?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, action, actor_profile_id, details_json, db::now_rfc3339()));
    return {};
}

// Must run before the statement that replaces the row, since it reads the old texts from there.
// payload_too is false for a wizard-only save, which leaves data_json in place and so has nothing
// of it to lose.
Result<void> keep_unreadable_texts(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                   bool payload_too) {
    TB_TRY(auto row, read_meta_row(c, t, matter_id));
    if (!row) return {};
    // The copy stays inside the practice file, beside the draft it came from;
    // nothing of it goes to standard error, since it holds the client's details.
    auto keep = [&](const char* column, const std::string& text, StoredText kind) -> Result<void> {
        if (kind != StoredText::unreadable) return {};
        // The kept text goes in as an escaped JSON string, not as nested JSON, because it may be
        // broken. A data_json of [1, gives {"column":"data_json","text":"[1,"}, which still reads.
        std::string details = "{\"column\":";
        json::write_string(details, column);
        details += ",\"text\":";
        json::write_string(details, text);
        details += "}";
        return insert_audit(c, t, matter_id, "kept_unreadable_text", std::nullopt, details);
    };
    // A copy that cannot be written ends the call with its error, so the callers stop before
    // replacing the text.
    if (payload_too) TB_TRY_VOID(keep("data_json", row->data_json, classify_payload(row->data_json)));
    return keep("wizard_draft_json", row->wizard_draft_json, classify_wizard_state(row->wizard_draft_json));
}

namespace {

// The summary is filled by position, so the values must follow the field order of
// DraftToolSummary. recent_count comes from the caller: DraftStore::save passes the number of
// recent documents in the document it was sent.
DraftToolSummary draft_summary(const DraftBody& d, std::size_t recent_count) {
    return DraftToolSummary{d.executors.size(), d.specific_gifts.size(), d.meta,
                            recent_count,       d.schema_version,        d.testator.full_name};
}

}  // namespace

// Changes the ids in place and stops at the first failure, so after an error the payload may be
// partly changed and should be dropped. Saving a document, saving a version and checking an
// arriving row all pass through here, which keeps their rules the same.
Result<void> prepare_payload_for_save(StoredPayload& p) {
    TB_TRY_VOID(db::ids_for_save(p.executors));
    TB_TRY_VOID(db::ids_for_save(p.guardians));
    TB_TRY_VOID(db::ids_for_save(p.specific_gifts));
    TB_TRY_VOID(db::ids_for_save(p.assets));
    TB_TRY_VOID(db::ids_for_save(p.lifetime_gifts));
    // An asset of 0 passes and one of -1 is refused. Whether an amount is a finite number is a
    // separate question, which callers put to non_finite_amount first.
    for (const auto& a : p.assets) TB_TRY_VOID(text::check_not_negative("Asset value", a.estimated_value));
    for (const auto& g : p.lifetime_gifts) TB_TRY_VOID(text::check_not_negative("Gift amount", g.amount));
    return {};
}

Result<void> check_meta_row(const nlohmann::json& row) {
    // A column that is missing or holds no string comes back as "", which classifies as empty, so
    // its check below is skipped.
    auto stored = [&](const char* column) {
        auto it = row.find(column);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (classify_payload(stored("data_json")) != StoredText::empty) {
        TB_TRY(auto payload, published::stored_json_as<StoredPayload>(row, "data_json"));
        if (payload) {
            // The payload is laid into a scratch document because non_finite_amount takes one,
            // then taken out again for the save's checks. Both copies are thrown away: the row is
            // const, and only an error leaves this function.
            DraftBody d;
            apply_payload(d, std::move(*payload));
            if (auto bad = non_finite_amount(d)) return AppError::validation("Not a number: " + *bad);
            StoredPayload p = payload_of(d);
            TB_TRY_VOID(prepare_payload_for_save(p));
        }
    }
    // The record read is discarded; only a failure to read it matters.
    if (classify_wizard_state(stored("wizard_draft_json")) != StoredText::empty)
        TB_TRY_VOID(published::stored_json_as<WizardState>(row, "wizard_draft_json"));
    return {};
}

void read_travelling_meta_row(nlohmann::json& row) {
    // Passes the same renewal step that read_stored_payload uses, so the travelling copy follows
    // the same rule for repeated ids. Unlike check_meta_row, this changes the row it is given.
    published::read_stored_json<StoredPayload>(row, "data_json", renew_repeated_payload_ids);
}

Result<matter::Matter> write_body(db::Connection& c, const DraftTables& t, const DraftBody& d,
                                  std::size_t recent_count) {
    // Comes first so that a refused amount leaves no audit entry and no changed row behind.
    if (auto bad = non_finite_amount(d)) return AppError::validation("Not a number: " + *bad);
    TB_TRY(matter::Matter m, read_draft_matter(c, d.matter_id));
    // Both texts are replaced below, so both are looked at; after the upsert the old ones could no
    // longer be read.
    TB_TRY_VOID(keep_unreadable_texts(c, t, d.matter_id, true));
    const std::string now = db::now_rfc3339();
    // A save before the matter's first read stores what was sent rather than
    // dropping it.
    TB_TRY_VOID(c.execute("INSERT INTO " + t.table("_matter_meta") +
                              " (matter_id, mode, notes, wizard_draft_json, data_json, created_at, updated_at) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6) ON CONFLICT(matter_id) DO UPDATE SET "
                              "mode = excluded.mode, notes = excluded.notes, wizard_draft_json = "
                              "excluded.wizard_draft_json, data_json = excluded.data_json, updated_at = excluded.updated_at",
                          d.matter_id, std::string(json::enum_name(d.meta.mode)), d.meta.notes,
                          json::to_text(d.wizard_state), json::to_text(payload_of(d)), now));
    // Follows the row write, and its failure fails the save; undoing the row is then up to the
    // command's transaction.
    TB_TRY_VOID(repo::save_tool_summary(c, d.matter_id, t.tool_id, draft_summary(d, recent_count)));
    return m;
}

// The mode and payload in the INSERT count only when the matter has no row yet. On conflict just
// the wizard state and updated_at change, so a wizard step cannot overwrite the mode, the notes or
// the document. The matter is read first for its client name and so that an unknown id fails.
Result<void> store_wizard_state(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                const WizardState& state) {
    TB_TRY(matter::Matter m, read_draft_matter(c, matter_id));
    TB_TRY_VOID(keep_unreadable_texts(c, t, matter_id, false));
    TB_TRY_VOID(c.execute("INSERT INTO " + t.table("_matter_meta") +
                              " (matter_id, mode, wizard_draft_json, data_json, created_at, updated_at) "
                              "VALUES (?1, 'simple', ?2, ?3, ?4, ?4) ON CONFLICT(matter_id) DO UPDATE SET "
                              "wizard_draft_json = excluded.wizard_draft_json, updated_at = excluded.updated_at",
                          matter_id, json::to_text(state), new_draft_payload_text(m), db::now_rfc3339()));
    return {};
}

Result<DraftVersion> insert_version(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                    const std::string& label, std::string snapshot_json, WizardStep step,
                                    const std::optional<std::string>& actor_profile_id) {
    // Only the check is wanted: an unknown matter fails here, before anything is counted or
    // written.
    TB_TRY_VOID(read_draft_matter(c, matter_id));
    // Two versions must never share a number: a failed count is the save's
    // failure, not a first version.
    TB_TRY(std::int64_t number, c.scalar_int("SELECT COALESCE(MAX(version_number), 0) + 1 FROM " +
                                                 t.table("_draft_versions") + " WHERE matter_id = ?1",
                                             matter_id));
    // Tested in 64 bits before the cast below. If the highest stored number is 2147483647, the
    // next would be 2147483648, which does not fit an int32, so the save is refused.
    if (number > std::numeric_limits<std::int32_t>::max())
        return AppError::validation("The matter has too many versions to number another");
    const std::string now = db::now_rfc3339();
    DraftVersion v;
    v.id = db::new_uuid_v4();
    v.matter_id = matter_id;
    v.version_number = static_cast<std::int32_t>(number);
    v.label = label;
    v.snapshot_json = std::move(snapshot_json);
    v.wizard_step = step;
    // The answer carries the time as stored_utc gives it, as map_version does when the row is read
    // later; the row itself gets the plain text of now.
    v.created_at = db::stored_utc(now);
    v.actor_profile_id = actor_profile_id;
    TB_TRY_VOID(c.execute("INSERT INTO " + t.table("_draft_versions") +
                              " (id, matter_id, version_number, label, snapshot_json, wizard_step, created_at, "
                              "actor_profile_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                          v.id, v.matter_id, static_cast<long long>(v.version_number), v.label, v.snapshot_json,
                          std::string(json::enum_name(step)), now, v.actor_profile_id));
    // The label is escaped by write_string since it is free text; the number needs no escaping.
    // Label "First" as version 3 gives {"label":"First","version":3}.
    std::string details_text = "{\"label\":";
    json::write_string(details_text, label);
    details_text += ",\"version\":" + std::to_string(v.version_number) + "}";
    // The audit entry is part of the save: if it fails, the caller gets an error even though the
    // version row has been inserted, and the transaction decides what stays.
    TB_TRY_VOID(insert_audit(c, t, matter_id, "save_draft_version", actor_profile_id, details_text));
    return v;
}

// Returns each version with its full snapshot text and without a limit. created_at settles the
// order only between rows that read with equal stored numbers.
Result<std::vector<DraftVersion>> list_versions(db::Connection& c, const DraftTables& t,
                                                const std::string& matter_id) {
    return db::read_rows<DraftVersion>(c,
                                       "SELECT id, matter_id, version_number, label, snapshot_json, wizard_step, "
                                       "created_at, actor_profile_id FROM " +
                                           t.table("_draft_versions") +
                                           " WHERE matter_id = ?1 ORDER BY version_number DESC, created_at DESC",
                                       map_version, matter_id);
}

// Leaves out snapshot_json, so opening a draft does not load up to 20 whole documents. The
// lambda's positions follow this shorter SELECT: the label is column 2 here but 3 in map_version.
Result<std::vector<DraftVersionSummary>> version_summaries(db::Connection& c, const DraftTables& t,
                                                           const std::string& matter_id) {
    return db::read_rows<DraftVersionSummary>(
        c,
        "SELECT id, version_number, label, wizard_step, created_at, actor_profile_id FROM " +
            t.table("_draft_versions") + " WHERE matter_id = ?1 ORDER BY version_number DESC, created_at DESC LIMIT 20",
        [](const db::Row& r) -> Result<DraftVersionSummary> {
            DraftVersionSummary s;
            TB_TRY(s.id, db::col_text(r, 0));
            TB_TRY(s.version_number, db::col_nearest_int32(r, 1));
            TB_TRY(s.label, db::col_text(r, 2));
            // Same leniency as map_version for a damaged step or time. It matters more here,
            // because assemble_body passes an error from this list on and the draft would not
            // open.
            TB_TRY(auto step, db::col_opt_text_or_none(r, 3));
            s.wizard_step = wizard_step_from_str(step);
            TB_TRY(auto created, db::col_text_view_or(r, 4, ""));
            s.created_at = db::stored_utc(created);
            TB_TRY(s.actor_profile_id, db::col_opt_text(r, 5));
            return s;
        },
        matter_id);
}

// Looks the version up by its id alone and hands back the matter it belongs to. restore_version
// puts that matter_id over the one inside the snapshot, so the row, not the snapshot text, decides
// which matter is written.
Result<VersionSnapshot> read_version_snapshot(db::Connection& c, const DraftTables& t, const std::string& version_id) {
    return db::read_found<VersionSnapshot>(
        c, "Version", "SELECT matter_id, snapshot_json FROM " + t.table("_draft_versions") + " WHERE id = ?1",
        [](const db::Row& r) -> Result<VersionSnapshot> {
            VersionSnapshot s;
            TB_TRY(s.matter_id, db::col_text(r, 0));
            TB_TRY(s.snapshot_json, db::col_text(r, 1));
            return s;
        },
        version_id);
}

}  // namespace tb::drafting
