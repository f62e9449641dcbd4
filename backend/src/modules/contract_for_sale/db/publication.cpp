#include "modules/contract_for_sale/db/publication.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "modules/contract_for_sale/records/contract_document.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/published/stored_json.hpp"

namespace tb::cfs {

namespace {

using published::stored::Json;
using published::stored::member;
using published::stored::collect_json_folio_numbers;
using published::stored::collect_json_full_names;
using published::stored::number;
using published::stored::text;

// The contract inside the stored record: its member "data" when it has one,
// else the record itself.
const Json& contract_of(const Json& stored) {
    if (stored.is_object()) {
        auto it = stored.find("data");
        if (it != stored.end()) return *it;
    }
    return stored;
}

// Why a stored text that does not parse is refused: the program's own
// reader's account of the fault.
AppError not_json(std::string_view stored_text) {
    auto read = json::from_text<nlohmann::json>(stored_text);
    if (!read.ok()) return std::move(read).error();
    return AppError::serialization("The Contract for Sale data does not read as JSON");
}

// The text parsed, or why it does not read.
Result<Json> parsed(std::string_view stored_text) {
    if (auto v = published::stored::parse(stored_text)) return std::move(*v);
    return not_json(stored_text);
}

// A contract the database holds as anything but text (a blob a hand edit
// left; no tool writes one) reads as none, as a missing contract does, for
// every tool that takes facts from it: the column read would otherwise fail
// with its type fault. A fault of the read itself stays an error.
Result<std::optional<std::string>> stored_text(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto held_as, c.scalar_text("SELECT typeof(data_json) FROM matter_tool_data WHERE matter_id = ?1 AND "
                                       "tool_id = ?2 AND deleted_at IS NULL LIMIT 1",
                                       matter_id, kToolId));
    if (!held_as || *held_as != "text") return std::optional<std::string>{};
    TB_TRY(auto record, repo::load_tool_data(c, matter_id, kToolId));
    if (!record) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(record->data_json));
}

}  // namespace

Result<published::ContractFacts> contract_facts_of(std::string_view text_in) {
    TB_TRY(Json stored, parsed(text_in));
    const Json& doc = contract_of(stored);
    const Json& property = member(doc, "property");
    const Json& tx = member(doc, "transaction");
    const Json& solicitors = member(doc, "solicitors");
    published::ContractFacts f;
    f.buyers = collect_json_full_names(member(doc, "buyers"));
    f.sellers = collect_json_full_names(member(doc, "sellers"));
    f.property_address = text(property, "address");
    f.property_type = text(property, "propertyType");
    f.tenure = text(property, "tenure");
    f.county = text(property, "county");
    f.folios = collect_json_folio_numbers(member(property, "folios"));
    f.purchase_price = number(tx, "purchasePrice");
    // The deposit is kept as its amount; an older contract held the figure itself.
    f.deposit = number(tx, "deposit");
    if (!f.deposit) f.deposit = number(member(tx, "deposit"), "amount");
    f.deposit_paid = number(tx, "depositPaid");
    f.balance_due = number(tx, "balanceDue");
    f.completion_date = text(tx, "proposedCompletionDate");
    f.vendor_solicitor = text(member(solicitors, "vendor"), "firmName");
    f.purchaser_solicitor = text(member(solicitors, "purchaser"), "firmName");
    const Json& optional = member(doc, "optional");
    f.vendor_undertakings = text(optional, "vendorUndertakings");
    if (!f.vendor_undertakings) f.vendor_undertakings = text(optional, "vendor_undertakings");
    const Json& searches = member(doc, "searches");
    if (searches.is_array())
        for (const auto& e : searches)
            f.searches.push_back({text(e, "title"), text(e, "name"), text(e, "category"), text(e, "type"),
                                  text(e, "status"), text(e, "orderedDate"), text(e, "receivedDate"),
                                  text(e, "notes"), text(e, "provider"), text(e, "orderReference")});
    return f;
}

Result<std::optional<published::ContractFacts>> publish_contract(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text_in, stored_text(c, matter_id));
    if (!text_in) return std::optional<published::ContractFacts>{};
    TB_TRY(published::ContractFacts f, contract_facts_of(*text_in));
    return std::optional<published::ContractFacts>(std::move(f));
}

Result<published::DatedFacts> contract_dated_facts_of(std::string_view text_in) {
    TB_TRY(Json stored, published::stored::parse_document(text_in, "Contract for Sale data"));
    const Json& doc = contract_of(stored);
    // The older spelling counts only where the current one is missing.
    const Json* v = published::stored::find_at(doc, "/transaction/proposedCompletionDate");
    if (!v) v = published::stored::find_at(doc, "/transaction/proposed_completion_date");
    published::DatedFacts out;
    if (!v || !v->is_string()) return out;
    out.listed = true;
    out.facts.push_back({"cfs:proposed_completion", "proposed_completion_date", v->get<std::string>(),
                         "Proposed completion (Contract for Sale)",
                         "Synced from Contract for Sale proposed completion date.", "completion",
                         published::FactPriority::critical, published::FactRisk::high, true});
    return out;
}

Result<published::DatedFacts> read_contract_dated_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text_in, stored_text(c, matter_id));
    if (!text_in) return published::DatedFacts{};
    return contract_dated_facts_of(*text_in);
}

Result<std::vector<std::string>> contracts_changed_since(db::Connection& c, std::string_view since) {
    return published::matter_ids(c,
                                 "SELECT matter_id FROM matter_tool_data WHERE tool_id = 'contract-for-sale' AND "
                                 "(updated_at >= ?1 OR deleted_at >= ?1)",
                                 since);
}

Result<void> add_contract_condition(db::Connection& c, const std::string& matter_id,
                                    const published::ContractCondition& condition, SyncEventSink& sink) {
    using ojson = nlohmann::ordered_json;
    TB_TRY(auto record, repo::load_tool_data(c, matter_id, kToolId));
    if (!record) return AppError::validation("Contract for Sale data not found for matter");
    ojson stored = ojson::parse(record->data_json, nullptr, false);
    if (stored.is_discarded()) return not_json(record->data_json);
    ojson* doc = &stored;
    if (stored.is_object() && stored.contains("data")) doc = &stored["data"];
    if (!doc->is_object()) return AppError::validation("Contract for Sale data has no contract to add a condition to");
    // A document that carries the pushed-conditions list keeps receiving it
    // there, in its own shape, beside the contract's chosen conditions.
    if (auto pushed = doc->find("special_conditions"); pushed != doc->end() && pushed->is_object()) {
        ojson entry{{"id", db::new_uuid_v4()}, {"title", condition.title}, {"bodyText", condition.text},
                    {"source", condition.source}};
        ojson& list = (*pushed)["selected"];
        if (list.is_array())
            list.push_back(std::move(entry));
        else
            list = ojson::array({std::move(entry)});
    }
    ojson& conditions = (*doc)["specialConditions"];
    if (!conditions.is_object()) conditions = ojson{{"selected", ojson::array()}, {"freeText", ""}};
    ojson& selected = conditions["selected"];
    if (!selected.is_array()) selected = ojson::array();
    std::int64_t next = 0;
    for (const auto& s : selected)
        if (s.is_object() && s.contains("sortOrder") && s["sortOrder"].is_number_integer())
            next = std::max<std::int64_t>(next, s["sortOrder"].get<std::int64_t>() + 1);
    // The contract's own shape of a chosen condition, so its screens and
    // documents show the added text like any other.
    selected.push_back(ojson{{"conditionId", nullptr},
                             {"sortOrder", next},
                             {"isCustom", true},
                             {"title", condition.title},
                             {"text", condition.text}});
    TB_TRY(auto saved, repo::save_tool_data(c, {matter_id, std::string(kToolId), stored.dump()}));
    return record_tool_document_change(c, matter_id, kToolId, saved.data_json, sink);
}

}  // namespace tb::cfs
