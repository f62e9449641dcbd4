#pragma once
// What a tool tells the completion spine about a matter, read from the tool's
// own store. The readiness rules look only at these facts and at the part
// each tool plays on the road to closing, never at a tool by name, so a tool
// built later joins by registering its facts through its `ToolPlugin`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::completion {

// The part a tool plays for the readiness rules.
enum class ReadinessRole {
    none,
    contract,       // the contract for sale: a document means the contract is in hand
    searches,       // the searches: a list with an entry means they are back
    requisitions,   // the requisitions on title; may also name the lender
    statement,      // the closing statement of the money due on completion
    registration,   // the land registry application
    undertakings,   // the solicitor's undertakings
    client_money,   // the client account: the balance of money accepted for the matter
};

struct ReadinessFacts {
    bool document_present = false;  // the tool keeps a document of its own for the matter
    bool list_non_empty = false;    // its main list (searches, requisitions, undertakings) has an entry
    bool lender_named = false;      // the document names the lender
    // The client balance of money accepted (cleared) for the matter, in cents;
    // none when the tool keeps no such balance.
    std::optional<std::int64_t> accepted_balance_cents;
    // The fees of the searches ordered or back and not yet reviewed, in cents
    // (the money to ask the client for); none when the tool keeps no fees.
    std::optional<std::int64_t> fees_cents;
    // The balance due from the client on completion as last calculated, in
    // cents; none while nothing is calculated.
    std::optional<std::int64_t> balance_due_cents;
};

// Euros held as a real in cents, by the shared rule (`money::cents_of`): a
// half cent away from zero as the amount reads in decimals, held to the
// 64-bit range; not a number counts as 0.
std::int64_t cents_of_euros(double euros);

// Two sums of cents added, or the second taken from the first, held to the
// 64-bit range by the shared rule (`money::add_cents`, `money::less_cents`):
// a figure past it stays at the end, never wraps.
std::int64_t add_cents(std::int64_t a, std::int64_t b);
std::int64_t less_cents(std::int64_t a, std::int64_t b);

// Whether a tool's document as stored in the generic tool-data store counts
// as held: its text must read as JSON, whatever it holds. A damaged copy
// tells nothing, so it can neither put a stage under way nor suggest that
// the purchase money or the stamp duty is in.
bool stored_document_reads(std::string_view data_json);

// Reads the facts of one matter; an error counts as "nothing known".
using ReadinessFactsReader = std::function<Result<ReadinessFacts>(db::Connection&, const std::string& matter_id)>;

struct ReadinessSource {
    ReadinessRole role = ReadinessRole::none;
    ReadinessFactsReader read;
};

struct RegisteredReadinessSource {
    std::string tool_id;
    ReadinessSource source;
};
void register_readiness_source(std::string tool_id, ReadinessSource source);
std::vector<RegisteredReadinessSource> readiness_sources();
bool has_readiness_source(std::string_view tool_id);

// The facts of every tool playing `role` for the matter, added together (the
// flags or-ed, the amounts summed where any tool gives one); a tool whose
// facts cannot be read tells nothing.
ReadinessFacts facts_of_role(db::Connection& c, const std::string& matter_id, ReadinessRole role);
// The same for a caller that asks money of the client on these facts: a
// tool whose facts cannot be read is the error, never taken for one that
// holds nothing.
Result<ReadinessFacts> read_facts_of_role(db::Connection& c, const std::string& matter_id, ReadinessRole role);

}  // namespace tb::completion
