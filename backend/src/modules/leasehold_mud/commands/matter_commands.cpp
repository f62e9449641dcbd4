// The matter's leasehold file, its calculations, the constitution upload, the
// sample, the settings, the merge fields, the execution records and the
// hand-overs to the other tools.
#include <cmath>

#include <nlohmann/json.hpp>

#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/leasehold_mud/commands/commit.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/docgen/constitution_text.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "modules/leasehold_mud/engine/clock.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"
#include "services/tool_templates/execution_records.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::leasehold {

namespace {

// The first read of a matter writes its row; a read that did so commits it
// like any write.
Result<LmudMatterDetail> lmud_get_detail(AppState& state, std::string matter_id) {
    // This goes through in_write although it answers a read, because load_lmud_detail may have to
    // create the row. On a read-only connection the first opening of a matter could not do that.
    return in_write(state, [&](db::Connection& c) { return load_lmud_detail(c, matter_id); });
}

Result<LmudMatterDetail> lmud_save_detail(AppState& state, LmudMatterDetail detail) {
    // Works on this function's own copy of the detail, and a failure returns before the writer is
    // taken.
    TB_TRY_VOID(db::ids_for_save(detail.queries));
    return in_write(state, [&](db::Connection& c) -> Result<LmudMatterDetail> {
        TB_TRY(LmudMatterDetail saved, save_lmud_detail(c, detail));
        // Announces saved, the detail as the store returned it, not the one sent in. The recorded
        // text and the answer to the page therefore come from the same record.
        TB_TRY_VOID(announce_lmud_change(c, state, saved));
        return saved;
    });
}

Result<LmudMatterDetail> lmud_load_sample_data(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<LmudMatterDetail> {
        TB_TRY(LmudMatterDetail saved, build_lmud_sample_data(c, matter_id));
        // Sample data is announced like an ordinary save, so it also reaches the change record and
        // the deadline sync.
        TB_TRY_VOID(announce_lmud_change(c, state, saved));
        return saved;
    });
}

Result<LmudConstitutionUploadResult> lmud_upload_constitution(AppState& state, std::string matter_id,
                                                              std::string file_name, std::string content_base64) {
    // The content is decoded first because both later steps need the bytes: the text is extracted
    // from them, and the upload stores its result from bytes and text together. Content that
    // cannot be decoded ends the command before any write.
    TB_TRY(std::string bytes, docgen::decode_upload(content_base64));
    // Read before the writer is taken: a large document does not keep every
    // other save waiting.
    TB_TRY(ConstitutionText text, extract_constitution_text(bytes, file_name));
    return in_write(state, [&](db::Connection& c) -> Result<LmudConstitutionUploadResult> {
        TB_TRY(auto result, upload_lmud_constitution(c, state.data_dir(), matter_id, file_name, bytes, text));
        // The upload result wraps the changed file, so its detail is what gets announced, while
        // the whole result goes back to the caller.
        TB_TRY_VOID(announce_lmud_change(c, state, result.detail));
        return result;
    });
}

// Works only on the review sent in and stores nothing. The date comes from lmud_today(), so the
// same review can give a different answer on another day.
Result<LeaseReview> lmud_calculate_lease_term(AppState&, LeaseReview review) {
    return calculate_lease_term(std::move(review), lmud_today());
}

Result<ApportionmentState> lmud_calculate_apportionment(AppState&, ApportionmentState state) {
    // For example, an amount of 1e307 times 365 days is 3.65e309, past the largest double of about
    // 1.8e308, so the share becomes infinite. The loop below stops at the first such line and
    // names its label in the error. It also stops on a share that is not a number.
    ApportionmentState out = calculate_apportionment(std::move(state));
    // A share of an enormous amount overflows (the amount times its days);
    // written out it would be null, a line no save of the file reads back, so
    // the schedule is refused rather than answered.
    for (const auto& line : out.lines)
        if (!std::isfinite(line.vendor_share) || !std::isfinite(line.purchaser_share))
            return AppError::validation("Amount too large to hold: " + line.label);
    return out;
}

// The marks the user put on the flags the document holds stay with their
// keys, as they do on every read: a recompute must not clear them.
Result<std::vector<RiskFlag>> lmud_recompute_risks(AppState&, LmudMatterDetail detail) {
    // The flags are derived afresh from the detail sent in, then matched with the marks in its own
    // risks list. Nothing is loaded or saved, so the caller must send the current risks or their
    // marks are not there to keep.
    return keep_risk_marks(derive_risk_flags(detail), detail.risks);
}

Result<LmudSettings> lmud_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return get_lmud_settings(db.conn());
}

Result<LmudSettings> lmud_save_settings(AppState& state, LmudSettings settings) {
    return in_write(state, [&](db::Connection& c) -> Result<LmudSettings> {
        // A save puts back a missing row; the restriction it then changes is
        // the one a new row starts with.
        TB_TRY(std::int64_t rows,
               db::read_single(c, "SELECT COUNT(*) FROM lmud_settings WHERE id = 'default'", db::col_int64));
        // With no stored row, the value compared is the one a default LmudSettings holds, so
        // asking for that same value counts as no change.
        bool stored_restriction = LmudSettings{}.restrict_archive_by_profile;
        // The stored settings are read only when the row exists. Count, read and write share one
        // in_write call, so the restriction compared is the one this save replaces.
        if (rows > 0) {
            TB_TRY(LmudSettings stored, get_lmud_settings(c));
            stored_restriction = stored.restrict_archive_by_profile;
        }
        // Both checks come before the write. A refused change of the restriction or an export
        // folder that is turned down returns here, and the stored settings stay as they were.
        TB_TRY_VOID(session::require_master_to_change_archive_restriction(state, stored_restriction,
                                                                          settings.restrict_archive_by_profile));
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return write_lmud_settings(c, settings);
    });
}

Result<std::string> lmud_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

Result<nlohmann::json> lmud_get_matter_fields(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto settings, repo::read_settings(db.conn()));
    TB_TRY(auto branding, repo::read_branding(db.conn()));
    // Starts as an empty object because a default json value is null: a matter with no merge
    // values then answers {} and not null.
    nlohmann::json out = nlohmann::json::object();
    // Each merge key becomes a member of the object. Were a key to come twice, the later value
    // would replace the earlier one.
    for (const auto& [key, value] : lmud_render_context(db.conn(), matter_id, settings, branding)) out[key] = value;
    return out;
}

Result<std::vector<LmudFieldEntry>> lmud_list_available_fields(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_lmud_available_fields(db.conn(), matter_id);
}

Result<std::vector<LmudFieldEntry>> lmud_list_placeholder_catalog(AppState&) { return lmud_placeholder_catalog(); }

Result<PushAcknowledgement> lmud_push_to_requisitions(AppState&, std::string matter_id, bool confirm) {
    (void)matter_id;
    // A declined push is a normal answer with a false flag and a message, not an error, so the
    // page handles both outcomes the same way.
    if (!confirm) return PushAcknowledgement{false, "Push to Requisitions on Title cancelled."};
    // The true flag says only that the user confirmed. The command opens no connection and changes
    // nothing in either tool.
    return PushAcknowledgement{true, "Nothing is sent from here: open Requisitions on Title on this matter to raise the leasehold queries."};
}

Result<PushAcknowledgement> lmud_push_to_closing_statement(AppState&, std::string matter_id, bool confirm) {
    (void)matter_id;
    if (!confirm) return PushAcknowledgement{false, "Push to Closing Statement cancelled."};
    return PushAcknowledgement{true, "Nothing is sent from here: open Closing Statement on this matter to enter the apportionments."};
}

}  // namespace

// The listed names are the argument names of the request and need not match the C++ ones:
// leaseReview fills review and apportionmentState fills state. Only their order ties them to the
// parameters, so lmud_upload_constitution, with three texts in a row, needs care when changed.
TB_COMMANDS(leasehold_matter) {
    reg.command("lmud_get_detail", lmud_get_detail, "matterId");
    reg.command("lmud_save_detail", lmud_save_detail, "detail");
    reg.command("lmud_load_sample_data", lmud_load_sample_data, "matterId");
    reg.command("lmud_upload_constitution", lmud_upload_constitution, "matterId", "fileName", "contentBase64");
    reg.command("lmud_calculate_lease_term", lmud_calculate_lease_term, "leaseReview");
    reg.command("lmud_calculate_apportionment", lmud_calculate_apportionment, "apportionmentState");
    reg.command("lmud_recompute_risks", lmud_recompute_risks, "detail");
    reg.command("lmud_get_settings", lmud_get_settings);
    reg.command("lmud_save_settings", lmud_save_settings, "settings");
    reg.command("lmud_get_default_exports_path", lmud_get_default_exports_path);
    reg.command("lmud_get_matter_fields", lmud_get_matter_fields, "matterId");
    reg.command("lmud_list_available_fields", lmud_list_available_fields, "matterId");
    reg.command("lmud_list_placeholder_catalog", lmud_list_placeholder_catalog);
    using Execution = tool_templates::ExecutionCommands<&lmud_documents, ExecutionRecord>;
    // Both execution handlers come from a shared class template, bound here to this tool's
    // documents and its ExecutionRecord, so their behaviour is changed there and not in this tool.
    reg.command("lmud_get_execution", Execution::get_execution, "documentId");
    reg.command("lmud_save_execution", Execution::save_execution, "record");
    reg.command("lmud_push_to_requisitions", lmud_push_to_requisitions, "matterId", "confirm");
    reg.command("lmud_push_to_closing_statement", lmud_push_to_closing_statement, "matterId", "confirm");
}

}  // namespace tb::leasehold
