/*
 * Reads due dates out of a matter's stored estate JSON, from text in hand or from its row, and
 * lists matters changed since a given point.
 */
#include "modules/inheritance_tax/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::inheritance {

Result<published::DatedFacts> probate_dated_facts_of(std::string_view stored_text) {
    TB_TRY(auto doc, published::stored::parse_document(stored_text, "inheritance tax document"));
    published::DatedFacts out;
    // Only the checklist is picked out, without decoding the whole estate into
    // InheritanceTaxDetail.
    published::stored::append_checklist_facts(published::stored::at(doc, "/checklist"), "it:item:",
                                              "Probate checklist: ",
                                              "Synced inheritance tax checklist item with due date.", "probate", out);
    return out;
}

Result<published::DatedFacts> read_probate_dated_facts(db::Connection& c, const std::string& matter_id) {
    // Rows marked deleted are excluded here, since probate_dated_facts_of sees only the text.
    return published::stored::dated_facts_from(
        c, "SELECT data_json FROM it_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id,
        probate_dated_facts_of);
}

Result<std::vector<std::string>> probate_changed_since(db::Connection& c, std::string_view since) {
    // Only the table is named, so an edit elsewhere in the estate can list a matter too.
    return published::matters_changed_in(c, "it_matter_data", since);
}

}  // namespace tb::inheritance
