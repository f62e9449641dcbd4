#pragma once
// The matter store: reading, listing, creating, updating, archiving and
// duplicating matters, their attached tools and their activity log.
//
// Every function takes the open connection and assumes its caller holds the
// database lock. None opens a transaction of its own: the commands wrap a
// whole operation (its rows, its activity entry and its outbox row) in one,
// so that a failure part-way leaves nothing behind.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "records/matter/matter_inputs.hpp"

namespace tb {
class AppState;
}
namespace tb::settings {
struct ToolsSettings;
}

namespace tb::repo {

using matter::Matter;

// ---- reading ------------------------------------------------------------------

// One live matter with its client's current name, its owner's display name
// and its live tools; "Not found: Matter not found: <id>" otherwise ("(no id)"
// for an empty id).
Result<Matter> read_matter(db::Connection& c, const std::string& id);
// The tool ids of the matter's live attachments, oldest first.
Result<std::vector<std::string>> list_attached_tool_ids(db::Connection& c, const std::string& matter_id);
// Live matters by the query's filters, most recently changed first.
Result<std::vector<Matter>> list_matters_query(db::Connection& c, const matter::ListMattersQuery& q);
// The statement `list_matters_query` runs for `q`: its SQL and its parameters in order.
struct MatterListStatement {
    std::string sql;
    std::vector<std::string> params;
};
MatterListStatement matter_list_statement(const matter::ListMattersQuery& q);
Result<std::string> get_matter_title(db::Connection& c, const std::string& matter_id);
// What the live matter's row stands at, as a text any change to it alters
// (work made from the matter ahead of its write compares it there); none for
// no live matter.
Result<std::optional<std::string>> matter_stamp(db::Connection& c, const std::string& matter_id);
// The matter's reference; none when it has none, or only blanks.
Result<std::optional<std::string>> get_matter_reference(db::Connection& c, const std::string& matter_id);

// Exact-name lookups; none for any other text.
std::optional<matter::MatterType> matter_type_from_text(std::string_view s);
std::optional<matter::MatterStage> matter_stage_from_text(std::string_view s);

// Validation when a title or reference holds a control character or runs past
// 1,000 characters, or a name (the client's, the vendor's, the purchaser's)
// holds a control character. Typed and imported matters pass the same checks.
Result<void> check_matter_texts(const std::optional<std::string>& title, const std::optional<std::string>& reference,
                                const std::optional<std::string>& client_name, const matter::CaseProfile* profile);

// Validation "<date> must be a date (YYYY-MM-DD)" when a key date a caller
// sends is no calendar day written so: the diary, the completion dashboard
// and the letters read these texts as days, and a "2026-02-30" or a "next
// Tuesday" would be shown as a date yet count as none. An empty text is no
// date and passes. Stored texts are still read leniently.
Result<void> check_key_dates(const matter::KeyDates& dates);

// Validation "Unknown tool '<id>'" when the primary tool (when given) or one
// of the tools names none of this system's tools: a typed slip (an
// underscore for a hyphen) would otherwise make a matter without the tool
// asked for, or carry one over from another installation under a name no
// tool here answers to. With `switches`, an id they switch on counts as a
// tool, as attaching a tool takes it.
Result<void> check_tool_ids(const std::string* primary_tool_id, const std::vector<std::string>& tool_ids,
                            const settings::ToolsSettings* switches = nullptr);

// ---- writing ------------------------------------------------------------------

Result<Matter> create_matter_record(db::Connection& c, const matter::CreateMatterInput& input);
Result<Matter> update_matter_record(db::Connection& c, const matter::UpdateMatterInput& input);
// The soft delete: sets `deleted_at`; every read then treats the matter as gone.
Result<void> archive_matter(db::Connection& c, const std::string& matter_id);
// Marks the matter (live or archived) as worked on when the work wrote none of its rows:
// its `sync_version` moves on by one and its `updated_at` to now, and the
// change is announced, as for any write to its rows (db/matter_marks.hpp).
// Nothing else of the matter changes.
Result<void> touch_matter(db::Connection& c, const std::string& matter_id);
// A copy titled "<title> (Copy)" with a new reference and the source's tools.
Result<Matter> duplicate_matter_record(db::Connection& c, const std::string& source_id);

// ---- attached tools and the activity log ----------------------------------------

// Adds a live attachment unless the tool already has one.
Result<void> attach_tool_record(db::Connection& c, const std::string& matter_id, const std::string& tool_id);
// Attaches and logs "tool_attached"; answers the matter as read afterwards.
Result<Matter> attach_tool_to_matter(db::Connection& c, const std::string& matter_id, const std::string& tool_id);
// Detaches (when attached) and logs "tool_detached"; answers the matter.
Result<Matter> detach_tool_record(db::Connection& c, const std::string& matter_id, const std::string& tool_id);
// Appends one entry to the matter's activity log.
Result<void> record_matter_activity(db::Connection& c, const std::string& matter_id,
                                    const std::optional<std::string>& profile_id, const std::string& activity_type,
                                    const std::string& summary, const std::optional<std::string>& detail_json);

// ---- the engagement notice of a new matter ---------------------------------------

// The engagement notice of a newly created matter comes in two steps, so
// that the writer is held only to store it. The filer runs once the create
// has committed, without the writer: it reads what the notice needs on a
// reader of its own, converts it and writes its files, and answers the step
// that files it among the matter's documents (none: this matter gets no
// notice). That step runs in a short write transaction of its own; it fails
// when what the notice was made from changed meanwhile, so a stale notice is
// never stored. The official forms install the real filer; until then
// creating a matter files nothing. A failure never undoes the create.
using EngagementNoticeStore = std::function<Result<void>(db::Connection&)>;
using EngagementNoticeFiler = std::function<Result<std::optional<EngagementNoticeStore>>(
    AppState&, const Matter& created, const std::string& profile_id)>;
// Answers the filer it replaces.
EngagementNoticeFiler set_engagement_notice_filer(EngagementNoticeFiler filer);
Result<std::optional<EngagementNoticeStore>> make_engagement_notice(AppState& state, const Matter& created,
                                                                    const std::string& profile_id);

// The same for a matter whose engagement notice is about to be offered to
// its client (for signature, in the client pack): the refresher answers the
// step that files a notice made afresh when the one filed newest no longer
// reads as the matter now makes it (the property and the solicitor set
// since it was opened), and none when it still does or none was filed.
EngagementNoticeFiler set_engagement_notice_refresher(EngagementNoticeFiler refresher);
Result<std::optional<EngagementNoticeStore>> make_current_engagement_notice(AppState& state, const Matter& m,
                                                                            const std::string& profile_id);

}  // namespace tb::repo
