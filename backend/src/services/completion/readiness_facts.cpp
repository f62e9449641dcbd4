/*
 * Holds the process-wide list of tools that report on a matter and adds up what those of one role
 * say. Tools join through register_readiness_source; later calls walk the list, run the matching
 * readers on the caller's connection and merge their results. The two public readers share one
 * loop and differ only in whether a failed reader is skipped or returned as the error.
 */
#include "services/completion/readiness_facts.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "base/euro_text.hpp"
#include "base/registry.hpp"

namespace tb::completion {

namespace {
// Built on first use, so a source registered while other statics are still being set up finds a
// ready registry.
RegistryOf<RegisteredReadinessSource>& sources() {
    static RegistryOf<RegisteredReadinessSource> r;
    return r;
}
}  // namespace

void register_readiness_source(std::string tool_id, ReadinessSource source) {
    // Copied first because tool_id itself is moved into the entry on the next line.
    std::string key = tool_id;
    sources().put(std::move(key), RegisteredReadinessSource{std::move(tool_id), std::move(source)});
}

std::vector<RegisteredReadinessSource> readiness_sources() { return sources().all(); }

bool has_readiness_source(std::string_view tool_id) { return sources().find(tool_id).has_value(); }

bool stored_document_reads(std::string_view data_json) { return nlohmann::json::accept(data_json); }

std::int64_t cents_of_euros(double euros) { return money::cents_of(euros); }

std::int64_t add_cents(std::int64_t a, std::int64_t b) { return money::add_cents(a, b); }

std::int64_t less_cents(std::int64_t a, std::int64_t b) { return money::less_cents(a, b); }

namespace {

// The facts of every tool playing `role`, added together; a tool whose facts
// cannot be read is passed over, or, when `unreadable_is_error`, is the answer.
Result<ReadinessFacts> gather_facts(db::Connection& c, const std::string& matter_id, ReadinessRole role,
                                    bool unreadable_is_error) {
    ReadinessFacts out;
    // A sum stays none until some tool gives an amount, which keeps none apart from a true 0:
    // none, then 500, then 250 gives 750.
    auto add = [](std::optional<std::int64_t>& sum, const std::optional<std::int64_t>& v) {
        if (v) sum = add_cents(sum.value_or(0), *v);
    };
    for (const auto& s : readiness_sources()) {
        if (s.source.role != role || !s.source.read) continue;
        auto facts = s.source.read(c, matter_id);
        if (!facts.ok()) {
            if (unreadable_is_error) return std::move(facts).error();
            continue;
        }
        const ReadinessFacts& f = facts.value();
        out.document_present = out.document_present || f.document_present;
        out.list_non_empty = out.list_non_empty || f.list_non_empty;
        out.lender_named = out.lender_named || f.lender_named;
        add(out.accepted_balance_cents, f.accepted_balance_cents);
        add(out.fees_cents, f.fees_cents);
        add(out.balance_due_cents, f.balance_due_cents);
    }
    return out;
}

}  // namespace

ReadinessFacts facts_of_role(db::Connection& c, const std::string& matter_id, ReadinessRole role) {
    // With false passed, a failed reader is skipped and no error comes back, so value() has facts
    // to give.
    return gather_facts(c, matter_id, role, false).value();
}

Result<ReadinessFacts> read_facts_of_role(db::Connection& c, const std::string& matter_id, ReadinessRole role) {
    return gather_facts(c, matter_id, role, true);
}

}  // namespace tb::completion
