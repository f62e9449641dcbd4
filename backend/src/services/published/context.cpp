/*
 * Connects tools that hold facts about a matter with tools that ask for them, without either
 * naming the other. Registration files each reader a tool supplies in a registry chosen by the C++
 * type of its facts. The lookups below then go through that type's registry and return the first
 * facts offered, along with the publishing tool's id. A lookup sees only what was registered
 * before it ran.
 */
#include "services/published/context.hpp"

#include <utility>

#include "base/registry.hpp"

namespace tb::published {

namespace {

template <class T>
struct Publisher {
    std::string tool_id;
    Reader<T> read;
};

// One registry exists per fact type, so the type alone identifies the subject. Two subjects
// sharing a type would mix their publishers; a new subject needs a type of its own.
template <class T>
RegistryOf<Publisher<T>>& publishers() {
    // Built on first use, so a registration made while other static objects are still being
    // constructed finds it ready.
    static RegistryOf<Publisher<T>> r;
    return r;
}

template <class T>
void put(const std::string& tool_id, const Reader<T>& read) {
    // A subject the tool left out is an empty function, and calling one throws; leaving it
    // unregistered lets the lookup call every entry unchecked.
    if (read) publishers<T>().put(tool_id, Publisher<T>{tool_id, read});
}

// The first publisher (by tool id) that offers something for the matter.
template <class T>
Result<std::optional<Offer<T>>> first_offer(db::Connection& c, const std::string& matter_id) {
    for (const auto& p : publishers<T>().all()) {
        // An error ends the search here, and later publishers are not asked. Only an answer of
        // none moves on to the next one.
        TB_TRY(std::optional<T> facts, p.read(c, matter_id));
        // Tests for presence, not content: a publisher that returns an empty list has made an
        // offer and stops the search.
        if (facts) return std::optional<Offer<T>>(Offer<T>{p.tool_id, std::move(*facts)});
    }
    return std::optional<Offer<T>>{};
}

}  // namespace

// Each subject needs its line here; a reader added to ContextReaders without one is never
// consulted.
void register_context(std::string tool_id, const ContextReaders& r) {
    put(tool_id, r.contract);
    put(tool_id, r.land_registry);
    put(tool_id, r.requisitions);
    put(tool_id, r.requisition_checklist);
    put(tool_id, r.recorded_searches);
    put(tool_id, r.searches);
    put(tool_id, r.closing);
    put(tool_id, r.duty);
    put(tool_id, r.intake);
    put(tool_id, r.undertakings);
    put(tool_id, r.deadlines);
}

Result<std::optional<Offer<ContractFacts>>> contract(db::Connection& c, const std::string& matter_id) {
    return first_offer<ContractFacts>(c, matter_id);
}
Result<Offer<ContractFacts>> contract_to_import(db::Connection& c, const std::string& matter_id) {
    // A reader's database error gives this same not-found message, while its other errors pass
    // through unchanged.
    return to_import(contract(c, matter_id), "No Contract for Sale data found for this matter");
}
Result<std::optional<Offer<RegistryFacts>>> land_registry(db::Connection& c, const std::string& matter_id) {
    return first_offer<RegistryFacts>(c, matter_id);
}
Result<std::optional<Offer<RequisitionFacts>>> requisitions(db::Connection& c, const std::string& matter_id) {
    return first_offer<RequisitionFacts>(c, matter_id);
}
Result<std::optional<Offer<RequisitionChecklist>>> requisition_checklist(db::Connection& c,
                                                                         const std::string& matter_id) {
    return first_offer<RequisitionChecklist>(c, matter_id);
}
Result<std::optional<Offer<std::vector<RecordedSearch>>>> recorded_searches(db::Connection& c,
                                                                             const std::string& matter_id) {
    return first_offer<std::vector<RecordedSearch>>(c, matter_id);
}
Result<std::optional<Offer<SearchFacts>>> searches(db::Connection& c, const std::string& matter_id) {
    return first_offer<SearchFacts>(c, matter_id);
}
Result<std::optional<Offer<StatementFacts>>> closing(db::Connection& c, const std::string& matter_id) {
    return first_offer<StatementFacts>(c, matter_id);
}
Result<std::optional<Offer<DutyFacts>>> duty(db::Connection& c, const std::string& matter_id) {
    return first_offer<DutyFacts>(c, matter_id);
}
Result<std::optional<Offer<IntakeContextFacts>>> intake(db::Connection& c, const std::string& matter_id) {
    return first_offer<IntakeContextFacts>(c, matter_id);
}
Result<std::optional<Offer<std::vector<docgen::UndertakingItem>>>> undertakings(db::Connection& c,
                                                                                 const std::string& matter_id) {
    return first_offer<std::vector<docgen::UndertakingItem>>(c, matter_id);
}
Result<std::optional<Offer<std::vector<docgen::DeadlineItem>>>> deadlines(db::Connection& c,
                                                                           const std::string& matter_id) {
    return first_offer<std::vector<docgen::DeadlineItem>>(c, matter_id);
}

}  // namespace tb::published
