/*
 * Turns the requisitions document and its recorded searches into the shapes other tools read, and
 * lets those tools raise requisitions in it. There are two ways of reading: the facts and the
 * dated facts parse the stored JSON directly and tolerate odd members, while the checklist and the
 * raising go through load_rot_detail and so work on the rebuilt document. Raising loads once,
 * changes the copy in memory, saves it and records the change, in that order.
 */
#include "modules/requisitions_on_title/db/publication.hpp"

#include <algorithm>

#include <sqlite3.h>

#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/published/stored_json.hpp"

namespace tb::rot {

namespace {

using published::stored::as_the_tool_reads;
using published::stored::Json;
using published::stored::member;
using published::stored::member_texts;
using published::stored::text;
using published::stored::texts;

constexpr const char* kWhat = "requisitions document";
constexpr const char* kDocument = "SELECT data_json FROM rot_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL";

// Asks SQLite for the stored type of the value, because a column can hold a number or blob
// whatever type it was declared with.
bool is_text(const db::Row& r, int i) { return sqlite3_column_type(r.raw(), i) == SQLITE_TEXT; }
bool text_or_null(const db::Row& r, int i) { return r.is_null(i) || is_text(r, i); }

// A name outside the three tested, an empty one included, becomes high, so an unknown risk is not
// played down.
RiskLevel risk_named(std::string_view name) {
    if (name == "low") return RiskLevel::low;
    if (name == "medium") return RiskLevel::medium;
    if (name == "critical") return RiskLevel::critical;
    return RiskLevel::high;
}

// The requisition raised in the document: an item the checklist has is
// marked raised, else a new raised item is appended.
void raise_in(RotMatterDetail& d, const published::RaisedRequisition& r) {
    // Matching is by key alone. Two requisitions with the same new key in one call therefore make
    // one item: the first appends it, the second finds it and replaces its reply text.
    auto found = std::find_if(d.checklist_items.begin(), d.checklist_items.end(),
                              [&](const RotChecklistItem& i) { return i.key == r.key; });
    if (found != d.checklist_items.end()) {
        found->raised = true;
        found->status = ItemStatus::raised;
        found->reply_text = r.reply_text;
        // Notes already on the item survive unless the request brings its own. Its section, text,
        // risk level and visibility are also left as they were.
        if (r.notes) found->notes = *r.notes;
    } else {
        RotChecklistItem item;
        item.key = r.key;
        item.section = r.section;
        item.text = r.text;
        item.status = ItemStatus::raised;
        item.reply_text = r.reply_text;
        // A new item takes new_item_notes, not the notes field that is applied to an existing
        // item.
        item.notes = r.new_item_notes;
        item.risk_level = risk_named(r.risk_level);
        item.visible = true;
        item.raised = true;
        d.checklist_items.push_back(std::move(item));
    }
}

// A checklist element goes out as this tool reads it, so an item whose status
// is stored in its one-key form ({"raised":null}) or kept as an array is
// raised (or not) for the other tools as the checklist shows it; one the tool
// cannot read goes with the texts it holds.
published::RequisitionItem item_of(const Json& e) {
    if (auto r = as_the_tool_reads<RotChecklistItem>(e))
        return {r->key, r->section, r->text, std::string(json::enum_name(r->status)), r->reply_text, r->raised,
                r->visible};
    // Reached only when the typed read fails. The two flags default differently: without a
    // boolean, raised counts as false and visible as true, so a damaged item is still shown but is
    // not claimed as raised.
    const Json& raised = member(e, "raised");
    const Json& visible = member(e, "visible");
    return {text(e, "key"), text(e, "section"), text(e, "text"), text(e, "status"), text(e, "reply_text"),
            raised.is_boolean() && raised.get<bool>(), !visible.is_boolean() || visible.get<bool>()};
}

}  // namespace

// Only text that does not parse makes this fail. The members are then picked one by one from the
// JSON tree, so the document need not fit the tool's own record type to be published.
Result<published::RequisitionFacts> requisition_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text_in, kWhat));
    const Json& property = member(doc, "property");
    const Json& parties = member(doc, "parties");
    published::RequisitionFacts f;
    f.property_address = text(property, "address");
    f.property_type = text(property, "property_type");
    f.tenure = text(property, "tenure");
    f.county = text(property, "county");
    f.folios = member_texts(member(property, "folios"), "folio_number");
    f.buyers = texts(member(parties, "purchaser_names"));
    f.sellers = texts(member(parties, "vendor_names"));
    f.vendor_solicitor = text(member(parties, "vendor_solicitor"), "firm_name");
    f.purchaser_solicitor = text(member(parties, "purchaser_solicitor"), "firm_name");
    f.completion_date = published::stored::text_at(doc, "/meta/deadlines/completion_date");
    const Json& items = member(doc, "checklist_items");
    // A checklist that is missing or is not an array leaves the items empty and the other facts
    // intact.
    if (items.is_array())
        for (const auto& i : items) f.items.push_back(item_of(i));
    return f;
}

Result<std::optional<published::RequisitionFacts>> publish_requisitions(db::Connection& c,
                                                                        const std::string& matter_id) {
    return published::stored::from_document<published::RequisitionFacts>(c, kDocument, matter_id,
                                                                          requisition_facts_of);
}

Result<std::optional<published::RequisitionChecklist>> publish_requisition_checklist(db::Connection& c,
                                                                                     const std::string& matter_id) {
    // Unlike publish_requisitions, this takes the checklist after the load has rebuilt it, so
    // standard items absent from the stored payload can appear too.
    TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
    TB_TRY(auto rows, c.scalar_int("SELECT COUNT(*) FROM rot_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                   matter_id));
    published::RequisitionChecklist out;
    // Tells readers whether the items come from a stored document or from the new one the load
    // builds when there is none.
    out.stored = rows > 0;
    for (const auto& i : d.checklist_items)
        out.items.push_back(
            {i.key, i.section, i.text, std::string(json::enum_name(i.status)), i.reply_text, i.raised, i.visible});
    return std::optional<published::RequisitionChecklist>(std::move(out));
}

// In the order the requisitions list them: by position, then as recorded.
// A row that does not read is passed over; a query that fails part way is
// the error, never the rows read before it taken for the whole list.
Result<std::optional<std::vector<published::RecordedSearch>>> publish_recorded_searches(db::Connection& c,
                                                                                         const std::string& matter_id) {
    std::vector<published::RecordedSearch> out;
    TB_TRY_VOID(c.query(
        "SELECT search_type, title, status, ordered_date, received_date, result_summary, notes "
        "FROM rot_search_results WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order, created_at",
        [&](const db::Row& r) {
            // The first three columns must be text; the other four may also be null. A row with
            // the number 5 in notes, for example, is left out whole. The return leaves only this
            // row's callback, and the query goes on to the next.
            for (int i = 0; i < 3; ++i)
                if (!is_text(r, i)) return;
            for (int i = 3; i < 7; ++i)
                if (!text_or_null(r, i)) return;
            out.push_back(
                {r.text(0), r.text(1), r.text(2), r.opt_text(3), r.opt_text(4), r.opt_text(5), r.opt_text(6)});
        },
        matter_id));
    return std::optional<std::vector<published::RecordedSearch>>(std::move(out));
}

Result<published::DatedFacts> requisition_dated_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text_in, kWhat));
    published::DatedFacts out;
    // The completion date is the only dated fact given. Without one the result stays as
    // constructed, with no fact added and listed not set here.
    if (auto date = published::stored::text_at(doc, "/meta/deadlines/completion_date")) {
        out.listed = true;
        out.facts.push_back({"rot:completion", "completion_date", date, "Completion (Requisitions on Title)",
                             "Synced from Requisitions on Title completion date.", "completion",
                             published::FactPriority::high, published::FactRisk::high, true});
    }
    return out;
}

Result<published::DatedFacts> read_requisition_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(c, kDocument, matter_id, requisition_dated_facts_of);
}

Result<std::vector<std::string>> requisitions_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "rot_matter_data", since);
}

// The document is loaded and saved once for the whole list, so later requisitions see what earlier
// ones changed. An empty list still saves the document and records a change. The caller owns the
// transaction that keeps the save and its record together.
Result<void> raise_requisitions(db::Connection& c, const std::string& matter_id,
                                const std::vector<published::RaisedRequisition>& requisitions, SyncEventSink& sink) {
    TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
    for (const auto& r : requisitions) raise_in(d, r);
    // The document is moved into the save, so d must not be used after this. What goes into the
    // change record is the document as loaded again after the save.
    TB_TRY(RotMatterDetail stored, save_rot_detail(c, std::move(d)));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(stored), sink);
}

}  // namespace tb::rot
