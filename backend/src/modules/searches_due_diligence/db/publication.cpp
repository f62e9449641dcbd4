#include "modules/searches_due_diligence/db/publication.hpp"

#include <cstdint>

#include "base/iso_date.hpp"
#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "modules/searches_due_diligence/records/search_item.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/published/stored_json.hpp"

namespace tb::sdd {

namespace {

using published::stored::as_the_tool_reads;
using published::stored::Json;
using published::stored::member;
using published::stored::text;
using published::stored::texts;

constexpr const char* kWhat = "searches document";
constexpr const char* kDocument = "SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL";

// A stored finding or search goes out as this tool's own record reader reads
// it; an element that reader refuses is read for the texts it holds, so
// nothing the searches record keeps drops out unseen. Every findings element
// is a finding, one that is no object with none of its texts: the readers
// still raise it (as "Finding").
published::SearchFinding finding_of(const Json& e) {
    if (auto r = as_the_tool_reads<Finding>(e))
        return {r->id, r->search_key, r->title, r->description, std::string(json::enum_name(r->risk)),
                std::string(json::enum_name(r->status))};
    return {text(e, "id"), text(e, "search_key"), text(e, "title"), text(e, "description"), text(e, "risk"),
            text(e, "status")};
}

// A search as it is published, with the turnaround its due date counts from
// (none: the default).
struct PublishedSearch {
    published::SearchEntry entry;
    std::optional<std::int64_t> turnaround;
};

// A search element that neither reads as a search nor is an object is none.
// A search the tool reads goes out under the title its workspace shows, so a
// catalogue search stored blank or under a name the catalogue has since
// changed is called the same in the diary, the letters and the client
// account; one it cannot read (and so never shows) goes with the title it
// holds.
std::optional<PublishedSearch> search_of(const Json& e) {
    if (auto r = as_the_tool_reads<SearchItem>(e))
        return PublishedSearch{{r->key, sdd_search_title(r->key, r->title), std::string(json::enum_name(r->status)),
                                r->result_summary, r->cost_eur, r->ordered_date},
                               r->expected_turnaround_days};
    if (!e.is_object()) return std::nullopt;
    PublishedSearch s{{text(e, "key"), text(e, "title"), text(e, "status"), text(e, "result_summary"),
                       published::stored::number(e, "cost_eur"), text(e, "ordered_date")},
                      std::nullopt};
    const Json& t = member(e, "expected_turnaround_days");
    if ((t.is_number_integer() || t.is_number_unsigned()) &&
        !(t.is_number_unsigned() && t.get<std::uint64_t>() > INT64_MAX))
        s.turnaround = t.get<std::int64_t>();
    return s;
}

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
    if (findings.is_array())
        for (const auto& e : findings) f.findings.push_back(finding_of(e));
    const Json& searches = member(doc, "searches");
    if (searches.is_array())
        for (const auto& e : searches)
            if (auto s = search_of(e)) f.searches.push_back(std::move(s->entry));
    return f;
}

Result<std::optional<published::SearchFacts>> publish_searches(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto own, c.scalar_text(kDocument, matter_id));
    if (own) {
        // The row as the tool's own load reads it (in its object form, so a
        // document kept as the array of its values offers what it holds).
        auto loaded = json::from_text<StoredSddDocument>(*own);
        if (loaded.ok()) {
            TB_TRY(published::SearchFacts f, search_facts_of(json::to_text(loaded.value())));
            f.loads_in_tool = true;
            return std::optional<published::SearchFacts>(std::move(f));
        }
    } else {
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
    for (const auto& e : searches) {
        auto s = search_of(e);
        if (!s) continue;
        const auto& key = s->entry.key;
        if (!key || key->empty()) continue;
        const auto& status = s->entry.status;
        if (status && (*status == "reviewed" || *status == "not_required")) continue;
        // Due when the search was ordered and its turnaround (14 days unless
        // it says otherwise) has run; an order date that is not a date is
        // shown as written.
        std::optional<std::string> due;
        if (const auto& ordered = s->entry.ordered_date) {
            const std::int64_t turnaround = s->turnaround.value_or(14);
            if (auto day = dates::parse_iso_date(*ordered)) {
                if (auto d = dates::add_days(*day, turnaround)) due = dates::format_iso_date(*d);
            } else {
                due = *ordered;
            }
        }
        out.facts.push_back({"sdd:item:" + *key, *key, due, "Search: " + s->entry.title.value_or(*key),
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
