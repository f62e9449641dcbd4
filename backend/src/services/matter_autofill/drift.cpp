/*
 * Compares the matter hub's facts with what each tool's document holds and gathers the
 * disagreements into one report. Tools register a row; compute_autofill_drift walks the rows by
 * their order number, skips tools the matter does not use, and hands each comparison a DriftSink
 * that stamps the tool's id on what it finds. The sink's compare methods stay silent when either
 * side has no value, so a gap is not reported as drift.
 */
#include "services/matter_autofill/drift.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/registry.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"
#include "services/matter_autofill/tool_rows.hpp"
#include "base/euro_text.hpp"

namespace tb::autofill {

namespace {

RegistryOf<DriftRow>& rows() {
    static RegistryOf<DriftRow> r;
    return r;
}

bool takes_part(const matter::Matter& m, std::string_view tool_id) {
    return m.primary_tool_id == tool_id ||
           std::find(m.attached_tool_ids.begin(), m.attached_tool_ids.end(), tool_id) != m.attached_tool_ids.end();
}

}  // namespace

void register_drift_comparison(DriftRow row) {
    std::string id = row.tool_id;
    rows().put(std::move(id), std::move(row));
}

std::vector<DriftRow> drift_comparisons() {
    return rows().ordered([](const DriftRow& r) { return r.order; });
}

std::string eur_amount_text(double euros) {
    return "EUR " + money::fixed_decimals(euros, 2);
}

void DriftSink::compare_text_fact(std::string key, std::string label, const std::optional<std::string>& hub,
                             const std::optional<std::string>& tool) {
    if (!hub || text::is_blank_text(*hub) || !tool || text::is_blank_text(*tool)) return;
    const std::string a = text::lower_unicode(text::trim_unicode_space(*hub));
    const std::string b = text::lower_unicode(text::trim_unicode_space(*tool));
    // Either text containing the other counts as agreement: a hub "12 Main Street, Cork" and a
    // tool " 12 MAIN STREET" give no mismatch. The folded copies serve only this test; the report
    // keeps both texts as written.
    if (a == b || a.find(b) != std::string::npos || b.find(a) != std::string::npos) return;
    out_->push_back({std::move(key), std::move(label), *hub, tool_id_, *tool});
}

void DriftSink::compare_price_fact(const std::optional<double>& hub, double tool) {
    // The negated tests also turn away NaN. With the hub at 250000, a tool price of 250000.60
    // passes and 250001 is reported.
    if (!hub || !(*hub > 0) || !(tool > 0) || !(std::fabs(*hub - tool) >= 1.0)) return;
    out_->push_back({"purchase_price", "Purchase price", eur_amount_text(*hub), tool_id_, eur_amount_text(tool)});
}

void DriftSink::compare_purchaser(const matter::Matter& m, const std::optional<std::string>& tool) {
    // A blank purchaser name counts as none, so the client stands in for it, reported under its
    // own key, client_name.
    if (has_text(m.case_profile.purchaser_name))
        compare_text_fact("purchaser_name", "Purchaser", hub_purchaser_name(m), tool);
    else if (!acts_for_vendor(m))
        compare_text_fact("client_name", "Purchaser / client", m.client_name, tool);
    // On a sale with no buyer on the hub the fill writes no purchaser, and the
    // client (the seller) is no name to hold the buyer's against.
}

void DriftSink::add(std::string key, std::string label, std::string hub_value, std::string tool_value) {
    out_->push_back({std::move(key), std::move(label), std::move(hub_value), tool_id_, std::move(tool_value)});
}

Result<AutofillDriftReport> compute_autofill_drift(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    AutofillDriftReport report;
    report.matter_id = matter_id;
    for (const auto& row : drift_comparisons()) {
        if (!row.compare || !takes_part(m, row.tool_id)) continue;
        // Listed before comparing, so a tool that agrees throughout still shows as checked.
        report.tools_checked.push_back(row.tool_id);
        DriftSink sink(row.tool_id, report.mismatches);
        TB_TRY_VOID(row.compare(c, m, sink));
    }
    report.mismatch_count = static_cast<std::uint32_t>(report.mismatches.size());
    return report;
}

}  // namespace tb::autofill
