#pragma once
// The rows behind a drafted document, written once for every tool that keeps
// one under its own table prefix: the matter's "<prefix>_matter_meta" row
// (mode, notes, the wizard state and the stored part as JSON texts), the
// numbered versions in "<prefix>_draft_versions", the entries of
// "<prefix>_audit_log" and the summary in the matter's tool data. The
// document itself, with what the tool's messages name after it, is
// assembled by DraftStore (draft_store.hpp) over these.
//
// Every operation runs on the connection of a command that holds the lock,
// inside that command's one transaction.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::drafting {

struct DraftTables {
    std::string prefix;     // "wd": the tables "wd_matter_meta", "wd_draft_versions", ...
    std::string tool_id;    // the matter's tool data record of the summary
    std::string log_area;   // "[<log_area>] ..." lines on standard error
    std::string catalog_version;  // the tool's catalogue's, stated in its drafts and its package
    std::string table(std::string_view suffix) const { return prefix + std::string(suffix); }
};

// The matter's row as stored.
struct MetaRow {
    std::string mode;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string wizard_draft_json;
    std::string data_json;
    std::string created_at;
    std::string updated_at;
};

// The stored part as its column holds it: one JSON value, the object form
// (keys matched exactly, others skipped, none twice) or the array of its
// fourteen fields, with only white space around it; anything else is the
// reader's error, naming the record "WdStoredPayload" for every tool.
Result<StoredPayload> parse_stored_payload(std::string_view text);

// A stored JSON text that reads: none for a blank text or "{}" (the column's
// default: nothing was stored yet).
enum class StoredText { empty, readable, unreadable };
StoredText classify_payload(std::string_view text);
StoredText classify_wizard_state(std::string_view text);

// The matter (with its client name); NotFound "Matter not found: <id>".
Result<matter::Matter> read_draft_matter(db::Connection& c, const std::string& matter_id);
// Reads the tool's settings row 'default', so that a settings table that
// cannot be read fails the draft's read. Nothing of the settings enters the
// draft, and a missing row (only an outside edit removes it) reads as the
// tool's defaults everywhere, so it fails nothing.
Result<void> read_settings_row(db::Connection& c, const DraftTables& t);

// The row, created on first use with the default document (its testator the
// matter's client) and wizard state.
Result<MetaRow> ensure_meta_row(db::Connection& c, const DraftTables& t, const matter::Matter& m);
Result<std::optional<MetaRow>> read_meta_row(db::Connection& c, const DraftTables& t, const std::string& matter_id);

// The stored part (the row's `data_json`) and the wizard state of a row: the
// defaults for a blank text and, without a word anywhere, for a text that
// does not read (the text stays in the row until a save keeps a copy
// and replaces it).
StoredPayload read_stored_payload(const std::string& data_json);
WizardState wizard_state_of(const MetaRow& row);

// Fills the parts of a document that come from the row and the matter: the
// meta, the stored part as stored (a new draft's testator took the client's
// name when its row was made, so a name the user cleared stays cleared), the
// wizard state, the times, the version summaries.
Result<void> assemble_body(db::Connection& c, const DraftTables& t, const matter::Matter& m, const MetaRow& row,
                           DraftBody& d);

// Before a save replaces a stored text that does not read, a copy of it goes
// into "<prefix>_audit_log" (action "kept_unreadable_text", details
// {"column": ..., "text": ...}), so no unreadable work is lost to the save.
Result<void> keep_unreadable_texts(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                   bool payload_too);

// Writes the row from a document (inserting it when the matter has none yet)
// and the summary into the matter's tool data; answers the matter it checked.
// Refuses amounts that are not finite numbers before anything is written.
// The document as a caller sent it, made fit to store: each new executor,
// guardian, gift and asset an id of its own (db::ids_for_save), and no
// amount below nothing.
Result<void> prepare_payload_for_save(StoredPayload& p);
// A "<prefix>_matter_meta" row arriving with a matter (published::RowCheck):
// its stored part and wizard state read as a save stores them, the stored
// part checked as a save checks it; a column left at its default passes.
Result<void> check_meta_row(const nlohmann::json& row);
// The same row as its matter travels (published::RowRead): its stored part
// with each repeated id renewed as read_stored_payload renews it.
void read_travelling_meta_row(nlohmann::json& row);
Result<matter::Matter> write_body(db::Connection& c, const DraftTables& t, const DraftBody& d, std::size_t recent_count);

// Writes only the wizard state (inserting the row with the default document
// when there is none).
Result<void> store_wizard_state(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                const WizardState& state);

// ---- versions -------------------------------------------------------------------
// The next number is one above the matter's highest; a failed query is an error.
Result<DraftVersion> insert_version(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                    const std::string& label, std::string snapshot_json, WizardStep step,
                                    const std::optional<std::string>& actor_profile_id);
Result<std::vector<DraftVersion>> list_versions(db::Connection& c, const DraftTables& t, const std::string& matter_id);
// The 20 highest-numbered, highest first.
Result<std::vector<DraftVersionSummary>> version_summaries(db::Connection& c, const DraftTables& t,
                                                           const std::string& matter_id);
struct VersionSnapshot {
    std::string matter_id;
    std::string snapshot_json;
};
// "Not found: Version not found" for an id that names no version.
Result<VersionSnapshot> read_version_snapshot(db::Connection& c, const DraftTables& t, const std::string& version_id);

Result<void> insert_audit(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                          const std::string& action, const std::optional<std::string>& actor_profile_id,
                          const std::optional<std::string>& details_json);

}  // namespace tb::drafting
