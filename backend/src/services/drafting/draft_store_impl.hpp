#pragma once
// DraftStore's definitions. Include only in the one .cpp of a tool that
// instantiates the store for its traits.
#include <iostream>

#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "services/cat/thresholds.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/draft_store.hpp"
#include "services/drafting/wizard.hpp"
#include "json/read_as.hpp"

namespace tb::drafting {

template <class Tool>
void DraftStore<Tool>::compute(db::Connection& c, Detail& d, std::chrono::year_month_day date) const {
    d.intestacy_comparison = intestacy_shares(d);
    std::optional<cat::CalculatedFigures> calculated;
    if (cfg_.calculated_tax) calculated = cfg_.calculated_tax(c, d.matter_id);
    d.cat_estimate = cat::estimate_cat_liability(payload_of(d), calculated, date);
    d.warnings.clear();
    for (auto& w : draft_warnings(d)) d.warnings.push_back(Warning{std::move(w)});
}

template <class Tool>
auto DraftStore<Tool>::load(db::Connection& c, const std::string& matter_id) const -> Result<Detail> {
    TB_TRY(matter::Matter m, read_draft_matter(c, matter_id));
    return assemble(c, m);
}

template <class Tool>
auto DraftStore<Tool>::assemble(db::Connection& c, const matter::Matter& m) const -> Result<Detail> {
    const DraftTables& t = cfg_.tables;
    const std::string& matter_id = m.id;
    TB_TRY_VOID(read_settings_row(c, t));
    TB_TRY(MetaRow row, ensure_meta_row(c, t, m));
    Detail d;
    if (cfg_.recent_documents) {
        TB_TRY(d.recent_documents, cfg_.recent_documents(c, matter_id));
    }
    TB_TRY_VOID(assemble_body(c, t, m, row, d));
    // The suggestions only point to documents to make next: a library that
    // cannot be read leaves the draft without them (one line on standard
    // error) rather than keeping the draft itself from opening or a save
    // from being answered. The suggestions command still tells the error.
    if (cfg_.suggestions) {
        if (auto s = cfg_.suggestions(c, m, d.meta.mode, d.trusts); s.ok())
            d.suggestions = std::move(s).value();
        else
            std::cerr << "[" << t.log_area << "] no document suggestions for matter " << matter_id << " ("
                      << s.error().message() << ")\n";
    }
    // A will is drafted while the testator lives: the figures in force today.
    compute(c, d, cat::today_utc());
    return d;
}

template <class Tool>
auto DraftStore<Tool>::save(db::Connection& c, const Detail& sent) const -> Result<Detail> {
    Detail d = sent;
    TB_TRY_VOID(prepare_payload_for_save(d));
    TB_TRY(matter::Matter m, write_body(c, cfg_.tables, d, d.recent_documents.size()));
    return assemble(c, m);
}

template <class Tool>
Result<WizardState> DraftStore<Tool>::load_wizard_state(db::Connection& c, const std::string& matter_id) const {
    TB_TRY(Detail d, load(c, matter_id));
    return std::move(d.wizard_state);
}

template <class Tool>
Result<WizardState> DraftStore<Tool>::save_wizard_step(db::Connection& c, const std::string& matter_id,
                                                       WizardStep step, WizardState state) const {
    mark_step(state, step, true, db::now_rfc3339());
    TB_TRY_VOID(store_wizard_state(c, cfg_.tables, matter_id, state));
    return state;
}

template <class Tool>
Result<WizardState> DraftStore<Tool>::advance_wizard(db::Connection& c, const std::string& matter_id,
                                                     const Detail& d) const {
    WizardState state = drafting::advance_wizard(d, db::now_rfc3339());
    TB_TRY_VOID(store_wizard_state(c, cfg_.tables, matter_id, state));
    return state;
}

template <class Tool>
Result<DraftVersion> DraftStore<Tool>::save_version(db::Connection& c, const std::string& matter_id,
                                                    const std::string& label, const Detail& d,
                                                    const std::optional<std::string>& actor_profile_id) const {
    TB_TRY_VOID(text::check_title_text("Label", label));
    // A snapshot keeps the document as it was sent; an amount that is not a
    // number would be written as null and the snapshot could never be restored.
    if (auto bad = non_finite_amount(d)) return AppError::validation("Not a number: " + *bad);
    // It is restored through the save, so its ids are held to the save's
    // rule now: a version never keeps an id its restore would refuse.
    Detail snapshot = d;
    TB_TRY_VOID(prepare_payload_for_save(snapshot));
    TB_TRY_VOID(db::ids_for_save(snapshot.draft_versions));
    TB_TRY_VOID(db::ids_for_save(snapshot.recent_documents));
    return insert_version(c, cfg_.tables, matter_id, label, json::to_text(snapshot), snapshot.wizard_state.current_step,
                          actor_profile_id);
}

template <class Tool>
Result<std::vector<DraftVersion>> DraftStore<Tool>::list_versions(db::Connection& c,
                                                                  const std::string& matter_id) const {
    return drafting::list_versions(c, cfg_.tables, matter_id);
}

template <class Tool>
auto DraftStore<Tool>::restore_version(db::Connection& c, const std::string& version_id) const -> Result<Detail> {
    TB_TRY(VersionSnapshot v, read_version_snapshot(c, cfg_.tables, version_id));
    TB_TRY(Detail d, json::from_text_as<Detail>(v.snapshot_json, "The saved version"));
    d.matter_id = v.matter_id;
    return save(c, d);
}

}  // namespace tb::drafting
