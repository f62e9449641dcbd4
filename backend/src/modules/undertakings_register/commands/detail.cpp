// A matter's register document: open (with the hub's facts), save, sample,
// evaluate, and its saved versions.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/commands/commit.hpp"
#include "modules/undertakings_register/db/imports.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/hub_autofill.hpp"
#include "modules/undertakings_register/engine/status.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"

namespace tb::undertakings {
namespace {

// An open that fills nothing from the hub is answered from a reader; one
// that fills takes the writer and reads everything again there.
Result<UrMatterDetail> ur_get_detail(AppState& state, std::string matter_id) {
    // Two passes over the same matter: the first lambda only tries the fill on its own copy, and
    // an empty optional from it sends the call on to the second, which stores.
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<UrMatterDetail>> {
            TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            // The count decides. With 2 values to fill, the partly filled copy is dropped and the
            // writer pass starts again from the stored rows; with 0, the loaded document is the
            // answer.
            if (apply_hub_to_undertakings_register(d, m) > 0) return std::optional<UrMatterDetail>{};
            return std::optional(std::move(d));
        },
        [&](db::Connection& c) -> Result<UrMatterDetail> {
            TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
            // The writer pass counts again for itself, because another command may have filled the
            // same values between the two passes. In that case `filled` is 0 and nothing is
            // announced.
            TB_TRY(int filled, autofill_undertakings_register_detail(c, matter_id, d));
            if (filled > 0) TB_TRY_VOID(announce_ur_detail(c, state, matter_id));
            return d;
        });
}

Result<UrMatterDetail> ur_save_detail(AppState& state, UrMatterDetail detail) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrMatterDetail> {
        // `stored` is what the save gives back, and both the announcement and the answer are made
        // from it, not from the `detail` that was sent, so the caller and the sync outbox get the
        // same document.
        TB_TRY(UrMatterDetail stored, save_ur_detail(c, detail));
        TB_TRY_VOID(commit_document_change(c, state, stored));
        return stored;
    });
}

// Sample undertakings take the same finishing step as real ones, diary sync included, so a failed
// sync also undoes the sample rows.
Result<UrMatterDetail> ur_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrMatterDetail> {
        TB_TRY(UrMatterDetail d, build_ur_sample_data(c, matter_id));
        TB_TRY_VOID(commit_undertaking_change(c, state, matter_id));
        return d;
    });
}

// Judges the document as it is stored: unlike opening it, this tries no fill from the hub and
// takes no write lock. The detail and the settings are read over the same connection.
Result<UrEvaluation> ur_evaluate(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(UrMatterDetail d, load_ur_detail(db.conn(), matter_id));
    TB_TRY(UrSettings s, read_ur_settings(db.conn()));
    return evaluate_ur_register(d, s);
}

// Without a snapshot the stored document is saved; a snapshot sent must be a
// whole document of this very matter, so a restore can never write elsewhere.
Result<UrVersion> ur_save_version(AppState& state, std::string matter_id, std::string label,
                                  std::optional<std::string> snapshot) {
    // Checked before the lock is taken, so a refused label does not hold up other writers.
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrVersion> {
        std::string text;
        if (snapshot) {
            // Parsed only to check it: the text saved below is the one that was sent, not a
            // re-serialised copy.
            auto sent = json::from_text<UrMatterDetail>(*snapshot);
            if (!sent.ok())
                return AppError::validation("The snapshot is not an undertakings register document: " +
                                            sent.error().detail());
            const UrMatterDetail& d = sent.value();
            if (d.matter_id != matter_id)
                return AppError::validation("The snapshot belongs to another matter: " + d.matter_id);
            // The matter read is discarded; the call is there for its error, which stops the
            // version from being saved when the matter cannot be read.
            TB_TRY_VOID(repo::read_matter(c, matter_id));
            text = std::move(*snapshot);
        } else {
            TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
            text = json::to_text(d);
        }
        return save_ur_version(c, matter_id, label, text);
    });
}

Result<std::vector<UrVersion>> ur_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_ur_versions(db.conn(), matter_id);
}

// The caller names only the version; the matter to finish the write for is taken from the restored
// document. A restore can change any undertaking's dates, so it goes through the full commit with
// the diary sync and not the document-only one.
Result<UrMatterDetail> ur_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrMatterDetail> {
        TB_TRY(UrMatterDetail d, restore_ur_version(c, version_id));
        TB_TRY_VOID(commit_undertaking_change(c, state, d.matter_id));
        return d;
    });
}

}  // namespace

// Names pair by position with the parameters after `state`; the optional `snapshot` travels as
// "snapshotJson".
TB_COMMANDS(undertakings_detail) {
    reg.command("ur_get_detail", ur_get_detail, "matterId");
    reg.command("ur_save_detail", ur_save_detail, "detail");
    reg.command("ur_load_sample_data", ur_load_sample_data, "matterId");
    reg.command("ur_evaluate", ur_evaluate, "matterId");
    reg.command("ur_save_version", ur_save_version, "matterId", "label", "snapshotJson");
    reg.command("ur_list_versions", ur_list_versions, "matterId");
    reg.command("ur_restore_version", ur_restore_version, "versionId");
}

}  // namespace tb::undertakings
