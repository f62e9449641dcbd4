// A closing statement's detail and the form it is stored in: the matter and
// times live in their own columns, the rest in the stored text, which an
// earlier release wrote in a smaller form.
#include <algorithm>
#include <chrono>

#include "modules/closing_statement/records/detail.hpp"

namespace tb::closing {

CsDetail new_cs_detail(const std::string& matter_id) {
    CsDetail d;
    d.matter_id = matter_id;
    d.created_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    d.updated_at = d.created_at;
    return d;
}

StoredMatterData stored_form(const CsDetail& d) {
    return StoredMatterData{d.schema_version, d.mode,       d.meta,      d.parties,   d.purchase,  d.apportionments,
                            d.mortgages,      d.stamp_duty, d.fees,      d.statement, d.checklist, d.what_if};
}

CsDetail from_stored(StoredMatterData s, const std::string& matter_id, json::UtcDateTime created_at,
                     json::UtcDateTime updated_at) {
    CsDetail d;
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

std::string mirror_text(const StoredMatterData& s) { return json::to_text_sorted(s); }

Result<StoredMatterData> read_stored_matter_data(std::string_view text, const StoredMatterData& fresh) {
    auto current = json::from_text<StoredMatterData>(text);
    if (current.ok()) return current;
    // Only a text without `mode` can be an earlier release's document; any
    // other unreadable text keeps this release's error.
    const auto keys = json::object_keys(text);
    if (!keys || std::find(keys->begin(), keys->end(), "mode") != keys->end()) return current;
    auto legacy = json::from_text<LegacyCsDocument>(text);
    if (!legacy.ok()) return current;
    StoredMatterData s = fresh;
    s.schema_version = legacy->schema_version;
    s.meta.property_address = legacy->meta.property_address;
    s.meta.completion_date = legacy->meta.completion_date;
    s.parties = legacy->parties;
    s.purchase.price = legacy->purchase.price;
    return s;
}

}  // namespace tb::closing
