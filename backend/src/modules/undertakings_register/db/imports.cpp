/*
 * Brings facts and undertakings into a matter's register from templates, the matter's own record
 * and the documents two other tools publish. One path only reads: it gathers what each source
 * knows into a list of contexts, one for each source that has something to offer. The others
 * write: they load the register's detail, fill in matter facts, save it, and then create
 * undertakings one by one. The detail is saved before the first undertaking is created, and an
 * error at any step returns at once, so the caller's transaction is what keeps a half-done import
 * from staying.
 */
#include "modules/undertakings_register/db/imports.hpp"

#include <algorithm>
#include <set>

#include "base/text_trim.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/letters.hpp"
#include "modules/undertakings_register/engine/clock.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"

namespace tb::undertakings {

namespace {

// A requisition that calls for an undertaking and that the checklist shows.
// One a quick checklist hides (the full mode's standard requisitions) was
// never sought from the vendor, so no undertaking can follow from it.
bool calls_for_an_undertaking(const published::RequisitionItem& e) {
    // The key is tested for presence before it is read, so callers may dereference it once this
    // has answered true.
    return e.visible && e.key && is_undertaking_requisition_key(*e.key);
}

// Keeps the order of the requisitions and fills the gaps: no section becomes "general", no text
// becomes empty and no status becomes "pending". The reply stays optional, so an unanswered item
// can still be told apart.
std::vector<RotUndertakingItem> rot_undertaking_items(const std::vector<published::RequisitionItem>& items) {
    std::vector<RotUndertakingItem> out;
    for (const auto& e : items) {
        if (!calls_for_an_undertaking(e)) continue;
        out.push_back(RotUndertakingItem{*e.key, e.section.value_or("general"), e.text.value_or(""),
                                         e.status.value_or("pending"), e.reply_text});
    }
    return out;
}

}  // namespace

Result<UrMatterDetail> build_ur_sample_data(db::Connection& c, const std::string& matter_id) {
    // Read only for its error: an unknown matter stops here, before any sample row is written for
    // it.
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
    if (!d.undertakings.empty()) return d;
    d.property.address = "7 Larchmere Court, Dublin 6";
    d.property.county = "Dublin";
    d.parties.vendor_names = {"Robin & Alex Hale"};
    d.parties.purchaser_names = {"Dana Whitfield"};
    d.meta.status = UrMatterStatus::active;
    TB_TRY(d.meta.deadlines.completion_date, day_after_today(21));
    TB_TRY_VOID(save_ur_detail(c, d));
    TB_TRY(auto templates, list_ur_templates(c));
    // Stops at five or at the end of the library, whichever comes first, so a library of three
    // templates gives three undertakings numbered 0 to 2.
    for (std::size_t i = 0; i < templates.size() && i < 5; ++i) {
        const auto& t = templates[i];
        Undertaking u = new_undertaking(matter_id);
        u.title = t.title;
        u.description = t.body_template;
        u.category = t.category;
        u.direction = t.direction;
        u.risk_level = t.risk_level;
        u.template_key = t.template_key;
        u.source_tool = "sample";
        u.status = UndertakingStatus::active;
        u.sort_order = static_cast<std::int32_t>(i);
        if (t.default_due_days) {
            TB_TRY(u.due_date, day_after_today(*t.default_due_days));
        }
        // No actor is passed, so sample undertakings are not put down to a profile.
        TB_TRY_VOID(create_undertaking(c, u, std::nullopt));
    }
    // Loaded again because the detail in hand was read before the undertakings were created and
    // does not hold them.
    return load_ur_detail(c, matter_id);
}

Result<std::vector<UrMatterContext>> ur_matter_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<UrMatterContext> out;
    const auto& cp = m.case_profile;
    // The matter's own record counts as a source only if it has a property address or a folio; a
    // client name or completion date alone does not add this entry.
    if (cp.property_address || !cp.folios.empty()) {
        UrMatterContext x;
        x.source_tool = "case-hub";
        x.client_name = m.client_name;
        x.reference = m.reference;
        x.property_address = cp.property_address;
        x.folios = cp.folios;
        if (cp.purchaser_name) x.buyers = {*cp.purchaser_name};
        if (cp.vendor_name) x.sellers = {*cp.vendor_name};
        x.vendor_solicitor = cp.vendor_solicitor;
        x.completion_date = m.key_dates.completion;
        out.push_back(std::move(x));
    }
    if (auto offer = published::offered(published::contract(c, matter_id))) {
        const published::ContractFacts& k = offer->facts;
        UrMatterContext x;
        x.source_tool = offer->tool_id;
        x.property_address = k.property_address;
        x.folios = k.folios;
        x.property_type = k.property_type;
        x.tenure = k.tenure;
        x.county = k.county;
        x.buyers = k.buyers;
        x.sellers = k.sellers;
        // The contract facts give no client name here, so the first buyer stands in for it; with
        // no buyers it is left unset.
        if (!x.buyers.empty()) x.client_name = x.buyers.front();
        x.vendor_solicitor = k.vendor_solicitor;
        x.purchaser_solicitor = k.purchaser_solicitor;
        x.completion_date = k.completion_date;
        x.vendor_undertakings = k.vendor_undertakings;
        out.push_back(std::move(x));
    }
    if (auto offer = published::offered(published::requisitions(c, matter_id))) {
        const published::RequisitionFacts& r = offer->facts;
        auto items = rot_undertaking_items(r.items);
        // Published requisitions are offered only when at least one calls for an undertaking, so
        // their property and party facts do not appear by themselves.
        if (!items.empty()) {
            UrMatterContext x;
            x.source_tool = offer->tool_id;
            x.property_address = r.property_address;
            x.property_type = r.property_type;
            x.tenure = r.tenure;
            x.county = r.county;
            x.buyers = r.buyers;
            x.sellers = r.sellers;
            x.vendor_solicitor = r.vendor_solicitor;
            x.purchaser_solicitor = r.purchaser_solicitor;
            x.completion_date = r.completion_date;
            x.rot_undertaking_items = std::move(items);
            out.push_back(std::move(x));
        }
    }
    // Reached when no source had anything to offer. The client and reference still go out, so a
    // successful answer holds at least one entry.
    if (out.empty()) {
        UrMatterContext x;
        x.source_tool = "core";
        x.client_name = m.client_name;
        x.reference = m.reference;
        out.push_back(std::move(x));
    }
    return out;
}

Result<std::vector<Undertaking>> import_cfs_undertakings(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& actor) {
    // Unlike the context above, where a missing contract is just left out, an import with nothing
    // to import from fails here, before the register is touched.
    TB_TRY(auto offer, published::contract_to_import(c, matter_id));
    const published::ContractFacts& k = offer.facts;
    TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
    // An address already in the register is kept, while the contract's county and completion date
    // replace what is there whenever the contract has them.
    if (k.property_address && d.property.address.empty()) d.property.address = *k.property_address;
    if (k.county) d.property.county = *k.county;
    if (k.completion_date) d.meta.deadlines.completion_date = *k.completion_date;
    TB_TRY_VOID(save_ur_detail(c, d));
    std::vector<Undertaking> created;
    const auto& lines = k.vendor_undertakings;
    // The facts saved above stay even when the contract lists no undertakings; the answer is then
    // an empty list and not an error.
    if (!lines || text::is_blank_text(*lines)) return created;
    std::int32_t n = 0;
    std::size_t start = 0;
    // Each non-blank line becomes one undertaking. For "A\n\nB", of size 4, start goes 0, 2, 3, 5:
    // the lines are "A", an empty one and "B". The last search finds no newline, and min turns
    // that result into the size. A start equal to the size is still a valid place to cut from and
    // gives an empty line, which is skipped.
    while (start <= lines->size()) {
        const std::size_t end = std::min(lines->find('\n', start), lines->size());
        const std::string line(text::trim_unicode_space(std::string_view(*lines).substr(start, end - start)));
        start = end + 1;
        if (line.empty()) continue;
        Undertaking u = new_undertaking(matter_id);
        u.title = truncate_undertaking_title(line);
        u.description = line;
        u.category = "completion";
        u.source_tool = offer.tool_id;
        u.source_ref = "vendor_undertakings";
        u.status = UndertakingStatus::active;
        // Counted only for lines that are kept, so in the example "A" gets 0 and "B" gets 1, with
        // no gap for the blank line.
        u.sort_order = n++;
        TB_TRY(Undertaking stored, create_undertaking(c, u, actor));
        created.push_back(std::move(stored));
    }
    return created;
}

Result<std::vector<Undertaking>> import_rot_undertakings(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& actor) {
    TB_TRY(auto offer, published::to_import(published::requisitions(c, matter_id),
                                            "No Requisitions on Title data found for this matter"));
    const published::RequisitionFacts& r = offer.facts;
    TB_TRY(UrMatterDetail d, load_ur_detail(c, matter_id));
    if (r.property_address && d.property.address.empty()) d.property.address = *r.property_address;
    TB_TRY_VOID(save_ur_detail(c, d));
    std::set<std::string> known;
    // The requisition key is stored as the source reference, so a repeated import passes over
    // items whose undertaking is already in the loaded detail.
    for (const auto& u : d.undertakings)
        if (u.source_ref) known.insert(*u.source_ref);
    std::vector<Undertaking> created;
    std::int32_t p = 0;
    for (const auto& item : r.items) {
        // Counted before the filter, so an undertaking keeps its requisition's place in the whole
        // list: if only the third item qualifies, its sort order is 2, not 0.
        const std::int32_t position = p++;
        if (!calls_for_an_undertaking(item) || known.count(*item.key)) continue;
        const std::string wording = item.text.value_or("Undertaking item");
        Undertaking u = new_undertaking(matter_id);
        u.title = truncate_undertaking_title(wording);
        u.description = wording;
        u.category = requisition_key_category(*item.key);
        u.source_tool = offer.tool_id;
        u.source_ref = *item.key;
        u.status = UndertakingStatus::active;
        u.sort_order = position;
        TB_TRY(u.due_date, day_after_today(14));
        TB_TRY(Undertaking stored, create_undertaking(c, u, actor));
        created.push_back(std::move(stored));
    }
    return created;
}

}  // namespace tb::undertakings
