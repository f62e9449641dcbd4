// Loading, saving and calculating a matter's statement, its sample figures,
// checks, versions and the firm's settings.
#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "modules/closing_statement/commands/commands.hpp"
#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/db/seeds.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "modules/closing_statement/engine/hub_autofill.hpp"
#include "modules/closing_statement/engine/new_statement.hpp"
#include "modules/closing_statement/engine/sample_data.hpp"
#include "modules/closing_statement/engine/warnings.hpp"
#include "modules/closing_statement/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/export_places.hpp"
#include "services/matter_autofill/hub_facts.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"
#include "json/read_as.hpp"

namespace tb::closing {

// The outgoings are ensured before the calculation so that the totals include them. It works on
// its own copy and touches no database, so a caller that wants the result kept must store it.
CsDetail refresh_cs_detail(CsDetail d, std::chrono::sys_days today) {
    ensure_default_apportionment_items(d, today);
    return cs_calculate(std::move(d), today).detail;
}

// The change is recorded from the statement the save gave back, not from the one passed in, so
// listeners get what was stored. An error from either step is returned, and the caller's
// transaction has to cover both.
Result<CsDetail> store_statement(db::Connection& c, SyncEventSink& sink, const CsDetail& d) {
    TB_TRY(CsDetail saved, save_cs_detail(c, d));
    TB_TRY_VOID(record_tool_document_change(c, saved.matter_id, kToolId, json::to_text(saved), sink));
    return saved;
}

// For commands that hold an AppState; the work is in the overload above, which needs only the sink
// and so also serves load_cs_sample_data.
Result<CsDetail> store_statement(db::Connection& c, AppState& state, const CsDetail& d) {
    return store_statement(c, state.sync_events(), d);
}

// The defaults are seeded before the statement is loaded, and the matter is read because the
// sample depends on which side the firm acts for.
Result<CsDetail> load_cs_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    TB_TRY_VOID(seed_cs_defaults(c));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(CsDetail d, load_cs_detail(c, matter_id));
    // Only the price decides: at 0 the sample is applied even if other fields are filled, at
    // 250000 the statement comes back unchanged.
    if (d.purchase.price > 0) {
        // A statement with figures of its own is not the sample's to fill: nothing is written.
        return d;
    }
    apply_cs_sample(d, m, autofill::acts_for_vendor(m), cs_today());
    return store_statement(c, sink, d);
}

// The hub's facts fill what the statement lacks; only then is anything
// written, so an open the hub adds nothing to is answered from a reader.
Result<CsDetail> cs_get_detail(AppState& state, std::string matter_id) {
    // The first function tries to answer from a reader. Its empty optional means there is
    // something to store, and the second function then does the work again with writing allowed.
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<CsDetail>> {
            TB_TRY(CsDetail d, load_cs_detail(c, matter_id));
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            // The filled copy is dropped here, as the count is all this pass needs.
            if (apply_hub_to_closing_statement(d, m) > 0) return std::optional<CsDetail>{};
            return std::optional(refresh_cs_detail(std::move(d), cs_today()));
        },
        [&](db::Connection& c) -> Result<CsDetail> {
            // Loaded afresh rather than carried over from the reader, since the statement may have
            // changed in between. If the facts have been filled meanwhile, the count is 0 and no
            // change is recorded.
            TB_TRY(CsDetail d, load_cs_detail(c, matter_id));
            TB_TRY(int filled, autofill_closing_statement_detail(c, matter_id, d));
            if (filled > 0) {
                TB_TRY_VOID(record_tool_document_change(c, matter_id, kToolId, json::to_text(d),
                                                        state.sync_events()));
            }
            // Refreshed after the change is recorded, so the default outgoings and figures added
            // here belong to the answer alone.
            return refresh_cs_detail(std::move(d), cs_today());
        });
}

namespace {

// A mortgage rate is checked as a percentage only when its type is percent_annual and a rate is
// given. Under another type the same field is not a yearly percentage, so a value such as 150 is
// not refused here.
Result<void> check_statement_rates(const CsDetail& d) {
    TB_TRY_VOID(text::check_percentage("VAT rate", d.fees.vat_rate));
    for (const auto& m : d.mortgages)
        if (m.interest_rate_type == InterestRateType::percent_annual && m.daily_interest_rate)
            TB_TRY_VOID(text::check_percentage("Interest rate", *m.daily_interest_rate));
    return {};
}

}  // namespace

// Rates and row ids are dealt with before the lock is taken, so a refused statement never reaches
// the database.
Result<CsDetail> cs_save_detail(AppState& state, CsDetail detail) {
    TB_TRY_VOID(check_statement_rates(detail));
    TB_TRY_VOID(db::ids_for_save(detail.apportionments));
    TB_TRY_VOID(db::ids_for_save(detail.mortgages));
    TB_TRY_VOID(db::ids_for_save(detail.fees.disbursements));
    TB_TRY_VOID(db::ids_for_save(detail.what_if));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        // The statement is moved out of the captured variable, so this function can run only once;
        // a second run would store an emptied statement.
        return store_statement(c, state, refresh_cs_detail(std::move(detail), cs_today()));
    });
}

Result<CsDetail> cs_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CsDetail> {
        // Runs inside this transaction because load_cs_sample_data opens none of its own.
        TB_TRY(CsDetail d, load_cs_sample_data(c, matter_id, state.sync_events()));
        // Asked for from the page, the sample marks the matter as worked on
        // even when the statement already had figures and was left as it is.
        TB_TRY_VOID(repo::touch_matter(c, matter_id));
        return d;
    });
}

// Calculates the statement as sent and stores nothing, hence the unused AppState. The amounts are
// checked after the calculation, so a sum that overflows to infinity is caught even when each
// input was finite.
Result<CsCalculationResult> cs_calculate_command(AppState&, CsDetail detail) {
    CsCalculationResult r = cs_calculate(std::move(detail), cs_today());
    TB_TRY_VOID(check_amounts_finite(r.detail));
    return r;
}

Result<WhatIfResult> cs_what_if_command(AppState&, CsDetail detail, std::vector<WhatIfScenario> scenarios) {
    WhatIfResult r = cs_what_if(detail, std::move(scenarios), cs_today());
    // The worked-out scenarios are put into the statement so that the one check below covers their
    // amounts too. This is also why detail is not moved into cs_what_if.
    detail.what_if = r.scenarios;
    TB_TRY_VOID(check_amounts_finite(detail));
    return r;
}

// Judges the statement as loaded, without the hub facts and default outgoings that cs_get_detail
// adds to its answer.
Result<ChecklistEvaluation> cs_evaluate_checklist(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(CsDetail d, load_cs_detail(db.conn(), matter_id));
    return cs_checklist(d);
}

Result<std::vector<CsWarning>> cs_list_warnings(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(CsDetail d, load_cs_detail(db.conn(), matter_id));
    // Today's date goes in, so the warnings can differ from one day to the next for an unchanged
    // statement.
    return cs_warnings(d, cs_today());
}

Result<std::vector<CsVersion>> cs_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_cs_versions(db.conn(), matter_id);
}

// The snapshot is taken from the stored statement, so edits not yet saved are not part of the
// version. Its text is the JSON that cs_restore_version reads back.
Result<CsVersion> cs_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CsVersion> {
        TB_TRY(CsDetail d, load_cs_detail(c, matter_id));
        return insert_cs_version(c, matter_id, label, json::to_text(d));
    });
}

Result<CsDetail> cs_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CsDetail> {
        TB_TRY(CsVersion v, get_cs_version(c, version_id));
        // A snapshot that cannot be read ends the command here, before the current statement is
        // overwritten.
        TB_TRY(CsDetail d, json::from_text_as<CsDetail>(v.snapshot_json, "The saved version"));
        // The version's row decides which matter is written to, whatever id the snapshot holds.
        d.matter_id = v.matter_id;
        // Calculated with today's date but not passed through refresh_cs_detail, so restoring does
        // not itself add default outgoings to the saved list.
        return store_statement(c, state, cs_calculate(std::move(d), cs_today()).detail);
    });
}

Result<CsSettings> cs_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return get_cs_settings(db.conn());
}

// The rate and the template ids need no database and are checked before the lock; the folder check
// takes the connection, so it runs inside the transaction, ahead of the save.
Result<CsSettings> cs_save_settings(AppState& state, CsSettings settings) {
    TB_TRY_VOID(text::check_percentage("VAT rate", settings.default_vat_rate));
    // Its lines are copied into every new statement, each under its id.
    TB_TRY_VOID(db::ids_for_save(settings.disbursements_template));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CsSettings> {
        // The settings are stored as sent: an empty folder stays an empty text.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        TB_TRY(CsSettings saved, save_cs_settings(c, settings));
        // Recorded in the same transaction as the save and from the settings as stored, so a
        // failure here fails the whole command.
        TB_TRY_VOID(record_change(c, ChangeRecord{"settings", "cs_settings", "update", json::to_text(saved)},
                                  state.sync_events()));
        return saved;
    });
}

}  // namespace tb::closing
