/*
 * Turns the stored leasehold JSON into dated facts: the text is parsed, then the completion date
 * is added, then the checklist's due dates. The database reader hands the live row's text to the
 * same function, so both routes give the same facts. A separate query lists the matters changed
 * since a given moment.
 */
#include "modules/leasehold_mud/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::leasehold {

Result<published::DatedFacts> leasehold_dated_facts_of(std::string_view stored_text) {
    TB_TRY(auto doc, published::stored::parse_document(stored_text, "leasehold document"));
    published::DatedFacts out;
    auto date = published::stored::text_at(doc, "/apportionment/completion_date");
    // A missing or empty completion date adds no fact, and the checklist below is still read.
    if (date && !date->empty()) {
        out.listed = true;
        out.facts.push_back({"lmud:completion", "completion_date", date, "Completion (Leasehold & MUD)",
                             "Synced from Leasehold & MUD apportionment completion date.", "completion",
                             published::FactPriority::critical, published::FactRisk::high, true});
    }
    published::stored::append_checklist_facts(published::stored::at(doc, "/checklist"), "lmud:checklist:",
                                              "Leasehold checklist: ",
                                              "Synced checklist due date from Leasehold & MUD.", "leasehold", out);
    return out;
}

// The query skips soft-deleted rows, so their text never reaches the parser.
Result<published::DatedFacts> read_leasehold_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(
        c, "SELECT data_json FROM lmud_matter_meta WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id,
        leasehold_dated_facts_of);
}

Result<std::vector<std::string>> leasehold_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "lmud_matter_meta", since);
}

}  // namespace tb::leasehold
