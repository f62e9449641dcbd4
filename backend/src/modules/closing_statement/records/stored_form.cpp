// A closing statement's detail and the form it is stored in: the matter and
// times live in their own columns, the rest in the stored text.
#include <chrono>

#include "modules/closing_statement/records/detail.hpp"

namespace tb::closing {

CsDetail new_cs_detail(const std::string& matter_id) {
    CsDetail d;
    d.matter_id = matter_id;
    d.meta = default_cs_meta();
    // The clock is read once and the result copied to updated_at, so a new document has two equal
    // times; a second reading could differ.
    d.created_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    d.updated_at = d.created_at;
    return d;
}

StoredMatterData stored_form(const CsDetail& d) {
    // The values are matched to StoredMatterData by position and must follow its declaration
    // order. A member added at the end of that struct but not here would still compile, and would
    // be stored at its default.
    return StoredMatterData{d.schema_version, d.mode,       d.meta,      d.parties,   d.purchase,  d.apportionments,
                            d.mortgages,      d.stamp_duty, d.fees,      d.statement, d.checklist, d.what_if};
}

// The stored data is taken by value so that its texts and lists can be moved into the detail. The
// matter id and times come from the caller, because the stored text holds none of them.
CsDetail from_stored(StoredMatterData s, const std::string& matter_id, json::UtcDateTime created_at,
                     json::UtcDateTime updated_at) {
    CsDetail d;
    // Members are assigned by name, as CsDetail has matter_id between the version and the mode.
    // One left out here would load at its default and be lost at the next save.
    d.schema_version = s.schema_version;
    d.matter_id = matter_id;
    d.mode = s.mode;
    d.meta = std::move(s.meta);
    d.parties = std::move(s.parties);
    d.purchase = std::move(s.purchase);
    d.apportionments = std::move(s.apportionments);
    d.mortgages = std::move(s.mortgages);
    d.stamp_duty = std::move(s.stamp_duty);
    d.fees = std::move(s.fees);
    d.statement = std::move(s.statement);
    d.checklist = std::move(s.checklist);
    d.what_if = std::move(s.what_if);
    d.created_at = created_at;
    d.updated_at = updated_at;
    return d;
}

// Sorted keys make the text independent of the order in which the members are declared.
std::string mirror_text(const StoredMatterData& s) { return json::to_text_sorted(s); }

Result<StoredMatterData> read_stored_matter_data(std::string_view text) {
    // A failed read is handed back as the error result, with no partly filled value.
    return json::from_text<StoredMatterData>(text);
}

}  // namespace tb::closing
