#pragma once
// Dated facts: what a tool knows of a matter that somebody must act by or on
// (a filing deadline, a completion date, an invoice's payment date, a
// checklist item's due date). A tool publishes them through its plugin
// (`ToolPlugin::dated_facts`); the deadline diary turns them into automatic
// deadlines, one per fact key, and withdraws a deadline whose fact has gone.
// A tool that is not built in publishes nothing, so nothing of it is synced.
//
// Publishing, in a tool's plugin.cpp:
//
//     .dated_facts_order = 70,
//     .dated_facts = {.label = "Court Bundle", .read = read_bundle_facts,
//                     .changed_since = bundles_changed_since},
//
// - `read` answers the facts of one matter from the tool's own tables. An
//   error means its data could not be read: the diary then keeps every
//   deadline it made from the tool before, rather than withdraw them.
// - `changed_since` answers the matters whose facts may differ from what a
//   read before `since` gave (rows written or deleted at or after it, or a
//   firm-wide setting the facts depend on). The diary's firm-wide sync reads
//   only those. A tool that cannot tell leaves it empty and is read for
//   every matter on every firm-wide sync.
// - A tool that changes its facts itself calls `deadline_sync::sync_from` with
//   its own id after the write (services/deadline_sync.hpp): only its facts
//   are read again.
//
// Keys are the tool's to choose and keep: "<short prefix>:<what>" (for
// example "court:filing", "it:item:" and the checklist item's key). A key is
// a deadline's identity within the matter; changing a key's wording later
// withdraws the old deadline and makes a new one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::published {

enum class FactPriority { low, normal, high, critical };
enum class FactRisk { low, medium, high, critical };

struct DatedFact {
    std::string key;                  // unique within the matter across every tool
    std::string ref;                  // the field, item key or row id in the tool that gave the date
    std::optional<std::string> date;  // "%Y-%m-%d", or the tool's text as stored; none: not yet dated
    std::string title;
    std::string description;
    std::string category;             // the diary's category: "completion", "litigation", "probate", ...
    FactPriority priority = FactPriority::normal;
    FactRisk risk = FactRisk::medium;
    bool critical_path = false;       // on the matter's critical path to completion
};

// One tool's facts of one matter. `listed`: the tool holds something dated
// for the matter (it is named among the sync's sources), which may be so
// even when no fact has a date yet.
struct DatedFacts {
    bool listed = false;
    std::vector<DatedFact> facts;
};

using ReadDatedFacts = std::function<Result<DatedFacts>(db::Connection&, const std::string& matter_id)>;
using ChangedSince = std::function<Result<std::vector<std::string>>(db::Connection&, std::string_view since)>;

struct DatedFactSource {
    std::string_view label;  // the tool's display name, on every deadline's link back to it
    ReadDatedFacts read;
    ChangedSince changed_since;
};

// A registered source, by the tool that publishes it.
struct RegisteredDatedFacts {
    std::string tool_id;
    std::string label;
    int order = 0;
    ReadDatedFacts read;
    ChangedSince changed_since;
};

// Called by `register_tool_plugin`.
void register_dated_facts(std::string tool_id, int order, const DatedFactSource& source);
// Every source, by ascending order.
std::vector<RegisteredDatedFacts> dated_fact_sources();
std::optional<RegisteredDatedFacts> dated_fact_source(std::string_view tool_id);

// For the publishers: the matters with a row of the tool's `table` written or
// deleted at or after `since` (by its `updated_at` and `deleted_at`).
Result<std::vector<std::string>> matters_changed_in(db::Connection& c, std::string_view table, std::string_view since);

// For the publishers: the matter ids a query answers (its first column).
template <class... A>
Result<std::vector<std::string>> matter_ids(db::Connection& c, std::string_view sql, const A&... args) {
    std::vector<std::string> out;
    TB_TRY_VOID(c.query(
        sql,
        [&](const db::Row& r) {
            if (!r.is_null(0)) out.push_back(r.text(0));
        },
        args...));
    return out;
}

}  // namespace tb::published
