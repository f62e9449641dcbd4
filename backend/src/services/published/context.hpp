#pragma once
// The context a tool offers the others: what it knows of a matter that another
// tool imports (a property address, the parties, a price, a checklist). The
// owner reads its own tables and publishes typed facts through its plugin
// (`ToolPlugin::context`); a tool that wants them asks here by subject and
// never names the owner's tables or the shape of its stored documents. A
// subject nobody publishes (its tool is not built in) answers none, like a
// matter for which the tool holds nothing.
//
// Publishing, in a tool's plugin.cpp:
//
//     .context = {.searches = publish_searches},
//
// where `publish_searches(connection, matter_id)` answers none when the tool
// holds nothing for the matter, the facts when it does, and an error only
// when its own data cannot be read. Readers here pass that on; callers that
// treat another tool's trouble as "nothing offered" say so where they call.
//
// Every text is the owner's as stored (no trimming); a member is none (or an
// empty list) where the owner's data has no value of that kind. Money is in
// euros. To offer a new kind of fact, add a member to the subject (or a new
// subject with its reader below) and fill it in the owner's publisher; tools
// that do not read it are unaffected.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/docgen/summary_lists.hpp"

namespace tb::published {

// ---- the contract for sale ------------------------------------------------------

// A search as the contract lists it; each member as the contract holds it.
struct ContractSearch {
    std::optional<std::string> title, name;      // "name": the older wording of the title
    std::optional<std::string> category, type;   // "type": the older wording of the category
    std::optional<std::string> status;
    std::optional<std::string> ordered_date, received_date;
    std::optional<std::string> notes;
    std::optional<std::string> provider, order_reference;
};

struct ContractFacts {
    std::vector<std::string> buyers;   // full names, in the contract's order
    std::vector<std::string> sellers;
    std::optional<std::string> property_address, property_type, tenure, county;
    std::vector<std::string> folios;   // folio numbers
    std::optional<double> purchase_price;
    std::optional<double> deposit;       // the deposit agreed
    std::optional<double> deposit_paid;  // the deposit already paid
    std::optional<double> balance_due;
    std::optional<std::string> completion_date;  // the proposed completion date
    std::optional<std::string> vendor_solicitor, purchaser_solicitor;  // their firms' names
    std::optional<std::string> vendor_undertakings;  // the vendor's undertakings, one per line
    std::vector<ContractSearch> searches;
};

// ---- the land registry application ------------------------------------------------

struct RegistryFacts {
    std::string property_address;  // the application's first property
    std::optional<std::string> county;
    std::vector<std::string> folios;  // that property's folio numbers, in its order
    std::optional<std::string> consideration;  // the first application's consideration, as typed
};

// ---- requisitions on title ------------------------------------------------------------

// One element of the checklist, in checklist order.
struct RequisitionItem {
    std::optional<std::string> key, section, text, status, reply_text;
    bool raised = false;
    // False for an item the checklist holds but does not show (a quick
    // checklist keeps the full mode's requisitions hidden): it belongs to no
    // list the requisitions give, and has been raised with nobody.
    bool visible = true;
};

struct RequisitionFacts {
    std::optional<std::string> property_address, property_type, tenure, county;
    std::vector<std::string> folios;   // folio numbers
    std::vector<std::string> buyers;   // the purchasers' names
    std::vector<std::string> sellers;  // the vendors' names
    std::optional<std::string> vendor_solicitor, purchaser_solicitor;  // firm names
    std::optional<std::string> completion_date;
    std::vector<RequisitionItem> items;
};

// The checklist as the requisitions tool loads it for a live matter: the
// stored document's items, or those of the new document (its standard list,
// every item pending) when none is stored yet. A matter that does not exist,
// or a stored document that does not read, is an error.
struct RequisitionChecklist {
    std::vector<RequisitionItem> items;
    // False for the new document: nothing of it has been saved, so none of
    // its requisitions has been raised with anyone.
    bool stored = false;
};

// A search whose result the requisitions recorded, in their order.
struct RecordedSearch {
    std::string search_type, title, status;
    std::optional<std::string> ordered_date, received_date, result_summary, notes;
};

// ---- searches and due diligence ----------------------------------------------------

struct SearchFinding {
    std::optional<std::string> id, search_key, title, description, risk, status;
};
struct SearchEntry {
    std::optional<std::string> key, title, status, result_summary;
    std::optional<double> cost;  // the search's fee, in euros
    std::optional<std::string> ordered_date;
};

struct SearchFacts {
    std::optional<std::string> property_address, property_type, tenure, county;
    std::vector<std::string> folios;
    std::vector<std::string> buyers;   // the purchasers' names
    std::vector<std::string> sellers;  // the vendors' names
    std::optional<std::string> completion_date;
    std::vector<SearchFinding> findings;
    std::vector<SearchEntry> searches;
    // Whether the searches tool's own load reads this document: false for a
    // stored text it refuses (its workspace shows the refusal, not these
    // facts) and for a copy only in the shared tool record (it opens a fresh
    // document). The facts are read as far as they go either way.
    bool loads_in_tool = false;
};

// ---- the closing statement --------------------------------------------------------------

struct MortgageFact {
    std::optional<std::string> lender;
    std::optional<double> redemption_figure;
};

struct StatementFacts {
    std::optional<std::string> completion_date;
    std::optional<double> balance_due;   // only once the statement was calculated
    std::optional<double> deposit_paid;
    std::vector<MortgageFact> mortgages;  // in the statement's order
    // The calculated statement's other totals (none until it was calculated):
    // what the client is to put in funds for.
    std::optional<double> purchase_price, stamp_duty_amount, legal_fees, vat, disbursements_total;
};

// ---- stamp duty ----------------------------------------------------------------------------

struct DutyFacts {
    // The main scenario is the first one marked primary; with none marked,
    // there is no duty or consideration.
    std::optional<double> total_duty;     // the main scenario's calculated duty
    std::optional<std::string> payment_deadline;  // when that duty must be paid
    std::optional<double> consideration;  // the main scenario's consideration
    std::optional<std::string> execution_date;    // the date the deed was executed
    std::optional<std::string> property_address;  // the first property's
};

// ---- the matter intake --------------------------------------------------------------

struct IntakeContextFacts {
    std::optional<std::string> first_client;  // the first client's display name, when it is a text
    std::optional<std::string> property_address;
    std::optional<double> purchase_price;  // euros
    std::vector<std::string> folios;
};

// ---- registers -------------------------------------------------------------------------------

template <class T>
using Reader = std::function<Result<std::optional<T>>(db::Connection&, const std::string& matter_id)>;

// What a tool publishes, one reader per subject it keeps; leave out the rest.
struct ContextReaders {
    Reader<ContractFacts> contract;
    Reader<RegistryFacts> land_registry;
    Reader<RequisitionFacts> requisitions;
    Reader<RequisitionChecklist> requisition_checklist;
    Reader<std::vector<RecordedSearch>> recorded_searches;
    Reader<SearchFacts> searches;
    Reader<StatementFacts> closing;
    Reader<DutyFacts> duty;
    Reader<IntakeContextFacts> intake;
    // The live undertakings and deadlines, in their registers' order.
    Reader<std::vector<docgen::UndertakingItem>> undertakings;
    Reader<std::vector<docgen::DeadlineItem>> deadlines;
};

// Called by `register_tool_plugin`.
void register_context(std::string tool_id, const ContextReaders& readers);

// What was offered and by whom: `tool_id` is the publishing tool's id, which
// an import names as its source.
template <class T>
struct Offer {
    std::string tool_id;
    T facts;
};

// The subject's facts for the matter from the tool that publishes it (the
// first by tool id, should two); none when no tool does or it holds nothing.
Result<std::optional<Offer<ContractFacts>>> contract(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<RegistryFacts>>> land_registry(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<RequisitionFacts>>> requisitions(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<RequisitionChecklist>>> requisition_checklist(db::Connection& c,
                                                                         const std::string& matter_id);
Result<std::optional<Offer<std::vector<RecordedSearch>>>> recorded_searches(db::Connection& c,
                                                                             const std::string& matter_id);
Result<std::optional<Offer<SearchFacts>>> searches(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<StatementFacts>>> closing(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<DutyFacts>>> duty(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<IntakeContextFacts>>> intake(db::Connection& c, const std::string& matter_id);
Result<std::optional<Offer<std::vector<docgen::UndertakingItem>>>> undertakings(db::Connection& c,
                                                                                 const std::string& matter_id);
Result<std::optional<Offer<std::vector<docgen::DeadlineItem>>>> deadlines(db::Connection& c,
                                                                           const std::string& matter_id);

// For callers to whom another tool's trouble means "nothing offered".
template <class T>
std::optional<Offer<T>> offered(Result<std::optional<Offer<T>>> r) {
    if (!r.ok()) return std::nullopt;
    return std::move(r).value();
}

// For an import from another tool's document. To an import, a document the
// database cannot read is no document, as is none at all: both answer not
// found, in the words `none` gives the user. One that is read but does not
// parse stays the reader's error, since the user can mend that document.
template <class T>
Result<Offer<T>> to_import(Result<std::optional<Offer<T>>> r, const std::string& none) {
    if (!r.ok() && r.error().kind() == AppError::Kind::Database) return AppError::not_found(none);
    TB_TRY(std::optional<Offer<T>> offer, std::move(r));
    if (!offer) return AppError::not_found(none);
    return std::move(*offer);
}

// The contract a tool imports from, by that rule.
Result<Offer<ContractFacts>> contract_to_import(db::Connection& c, const std::string& matter_id);

}  // namespace tb::published
