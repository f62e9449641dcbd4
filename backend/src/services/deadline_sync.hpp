#pragma once
// Keeping a matter's deadline diary in step with the dated facts the other
// tools publish (services/published/dated_facts.hpp). A tool that changes its
// own facts calls `sync_from` with its tool id after its write, in the same
// transaction: only its facts are read again. A change that may touch every
// source (the hub autofill, intake finalising) calls `sync_matter_deadlines`.
// The diary tool registers the one synchroniser; while no diary is built in,
// both calls do nothing.
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::deadline_sync {

using WholeSync = std::function<Result<void>(db::Connection&, std::string_view matter_id)>;
using SourceSync = std::function<Result<void>(db::Connection&, std::string_view matter_id, std::string_view tool_id)>;

// The diary's two runs. One made from a single function (a stand-in a test
// installs) serves both: a run from one source then runs it for the matter.
class Synchroniser {
public:
    Synchroniser() = default;
    template <class F>
        requires std::is_invocable_r_v<Result<void>, F&, db::Connection&, std::string_view>
    Synchroniser(F whole) : whole_(std::move(whole)) {}
    Synchroniser(WholeSync whole, SourceSync from_source)
        : whole_(std::move(whole)), from_source_(std::move(from_source)) {}

    explicit operator bool() const { return static_cast<bool>(whole_); }
    Result<void> whole(db::Connection& c, std::string_view matter_id) const;
    Result<void> from_source(db::Connection& c, std::string_view matter_id, std::string_view tool_id) const;

private:
    WholeSync whole_;
    SourceSync from_source_;
};

// Called once, by the diary tool's plugin, before main.
void set_synchroniser(Synchroniser sync);
// The one installed (empty while none is), so a test that swaps in its own
// can put it back.
Synchroniser current_synchroniser();

// Re-syncs the matter's diary from every source. A failure is the caller's to
// handle: a command whose write needs the re-sync fails and rolls back.
Result<void> sync_matter_deadlines(db::Connection& c, std::string_view matter_id);

// Re-syncs the matter's diary from the facts of one tool alone: the other
// sources are not read and their deadlines stay as they are.
Result<void> sync_from(db::Connection& c, std::string_view matter_id, std::string_view tool_id);

}  // namespace tb::deadline_sync
