#include "modules/inheritance_tax/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::inheritance {

Result<published::DatedFacts> probate_dated_facts_of(std::string_view stored_text) {
    auto doc = published::stored::parse(stored_text);
    if (!doc) return AppError::serialization("The inheritance tax document does not read as JSON");
    published::DatedFacts out;
    published::stored::append_checklist_facts(published::stored::at(*doc, "/checklist"), "it:item:",
                                              "Probate checklist: ",
                                              "Synced inheritance tax checklist item with due date.", "probate", out);
    return out;
}

Result<published::DatedFacts> read_probate_dated_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, c.scalar_text("SELECT data_json FROM it_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                    matter_id));
    if (!text) return published::DatedFacts{};
    return probate_dated_facts_of(*text);
}

Result<std::vector<std::string>> probate_changed_since(db::Connection& c, std::string_view since) {
    return published::matter_ids(c, "SELECT matter_id FROM it_matter_data WHERE updated_at >= ?1 OR deleted_at >= ?1",
                                 since);
}

}  // namespace tb::inheritance
