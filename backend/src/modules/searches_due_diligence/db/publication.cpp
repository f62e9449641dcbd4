#include "modules/searches_due_diligence/db/publication.hpp"

#include <cstdint>

#include "base/iso_date.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/published/stored_json.hpp"

namespace tb::sdd {

namespace {

using published::stored::Json;
using published::stored::member;
using published::stored::text;
using published::stored::texts;

constexpr const char* kWhat = "searches document";
constexpr const char* kDocument = "SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL";

}  // namespace

Result<published::SearchFacts> search_facts_of(std::string_view stored_text) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text, kWhat));
    const Json& property = member(doc, "property");
    const Json& parties = member(doc, "parties");
    published::SearchFacts f;
    f.property_address = text(property, "address");
    f.property_type = text(property, "property_type");
    f.tenure = text(property, "tenure");
    f.county = text(property, "county");
    f.folios = texts(member(property, "folios"));
    f.buyers = texts(member(parties, "purchaser_names"));
    f.sellers = texts(member(parties, "vendor_names"));
    f.completion_date = published::stored::text_at(doc, "/meta/deadlines/completion_date");
    const Json& findings = member(doc, "findings");
    // A finding goes out as this tool reads it, so a stored risk or status
    // in its one-key form ({"red":null}) or a finding kept as an array
    // reaches the other tools under the names the workspace shows. Every
    // other element is still a finding, one that is no object with none of
    // its texts: the readers still raise it (as "Finding"), so nothing the
    // searches record holds drops out of their registers unseen.
    if (findings.is_array())
        for (const auto& e : findings) {
            if (auto read = json::from_value<Finding>(e); read.ok()) {
                const Finding& r = read.value();
                f.findings.push_back({r.id, r.search_key, r.title, r.description,
                                      std::string(json::enum_name(r.risk)), std::string(json::enum_name(r.status))});
                continue;
            }
            f.findings.push_back({text(e, "id"), text(e, "search_key"), text(e, "title"), text(e, "description"),
                                  text(e, "risk"), text(e, "status")});
        }
    const Json& searches = member(doc, "searches");
    if (searches.is_array())
        for (const auto& e : searches)
            if (e.is_object())
                f.searches.push_back({text(e, "key"), text(e, "title"), text(e, "status"), text(e, "result_summary"),
                                      published::stored::number(e, "cost_eur"), text(e, "ordered_date")});
    return f;
}

Result<std::optional<published::SearchFacts>> publish_searches(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto own, c.scalar_text(kDocument, matter_id));
    if (!own) {
        TB_TRY(auto shared, repo::load_tool_data(c, matter_id, kToolId));
        if (shared) own = std::move(shared->data_json);
    }
    if (!own) return std::optional<published::SearchFacts>{};
    TB_TRY(published::SearchFacts f, search_facts_of(*own));
    return std::optional<published::SearchFacts>(std::move(f));
}

Result<published::DatedFacts> search_dated_facts_of(std::string_view stored_text) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text, kWhat));
    published::DatedFacts out;
    out.listed = true;
    if (auto date = published::stored::text_at(doc, "/meta/deadlines/completion_date"))
        out.facts.push_back({"sdd:completion", "completion_date", date, "Completion (Searches & DD)",
                             "Synced from Searches & Due Diligence completion date.", "completion",
                             published::FactPriority::high, published::FactRisk::high, true});
    if (auto date = published::stored::text_at(doc, "/meta/deadlines/target_search_completion"))
        out.facts.push_back({"sdd:target_search", "target_search_completion", date, "Target search completion",
                             "Synced from Searches & Due Diligence target search completion.", "searches",
                             published::FactPriority::high, published::FactRisk::medium, false});
    const Json& searches = member(doc, "searches");
    if (!searches.is_array()) return out;
    for (const auto& s : searches) {
        auto key = text(s, "key");
        if (!key || key->empty()) continue;
        auto status = text(s, "status");
        if (status && (*status == "reviewed" || *status == "not_required")) continue;
        // Due when the search was ordered and its turnaround (14 days unless
        // it says otherwise) has run; an order date that is not a date is
        // shown as written.
        std::optional<std::string> due;
        if (auto ordered = text(s, "ordered_date")) {
            std::int64_t turnaround = 14;
            const Json& t = member(s, "expected_turnaround_days");
            if ((t.is_number_integer() || t.is_number_unsigned()) &&
                !(t.is_number_unsigned() && t.get<std::uint64_t>() > INT64_MAX))
                turnaround = t.get<std::int64_t>();
            if (auto day = dates::parse_iso_date(*ordered)) {
                if (auto d = dates::add_days(*day, turnaround)) due = dates::format_iso_date(*d);
            } else {
                due = *ordered;
            }
        }
        auto title = text(s, "title");
        out.facts.push_back({"sdd:item:" + *key, *key, due, "Search: " + title.value_or(*key),
                             "Synced search item (" + status.value_or("") + ") from Searches & Due Diligence.",
                             "searches", published::FactPriority::normal, published::FactRisk::medium, false});
    }
    return out;
}

Result<published::DatedFacts> read_search_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(c, kDocument, matter_id, search_dated_facts_of);
}

Result<std::vector<std::string>> searches_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "sdd_matter_data", since);
}

}  // namespace tb::sdd
