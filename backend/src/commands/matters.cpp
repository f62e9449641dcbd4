// The matter commands: reading, listing, creating, updating, archiving and
// duplicating matters, attaching and detaching tools, and the activity log.
//
// Every writing command runs in one transaction: the matter's rows, its
// attachments, its activity entry and its sync outbox row commit together,
// or none of them does (a failed create no longer leaves a matter without
// its tools, nor uses up a reference number).
#include <filesystem>
#include <system_error>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/matter/matter_inputs.hpp"
#include "repositories/sqlite/case_hub.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matter_list.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/engagement_notice.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb {

namespace {

using matter::Matter;

// The matter's JSON value (keys in byte order) as the vault and the outbox
// keep it.
Result<void> announce(db::Connection& c, AppState& state, const std::string& id, std::string_view op,
                      const Matter* m) {
    std::optional<std::string> payload;
    if (m) payload = json::to_text_sorted(*m);
    return record_change(c, ChangeRecord{"matter", id, op, std::move(payload)}, state.sync_events());
}

// Whose matters a listing may show. The viewer named in the query is checked
// against the signed-in session, never trusted. The master may list anyone's
// matters. Anyone else lists their own: a query that asks for every profile
// (the flag, or a profile other than the one signed in) is refused rather
// than quietly narrowed, so a caller never mistakes a partial list for the
// whole register. A query that names no profile lists the signed-in
// solicitor's own matters; with nobody signed in it would list everyone's,
// so it is refused as well.
Result<matter::ListMattersQuery> scope_to_session(const AppState& state, matter::ListMattersQuery q) {
    const Session s = state.session();
    if (s.is_master && s.profile_id) return q;
    const bool asks_for_others =
        q.include_all_profiles || !s.profile_id || (q.profile_id && *q.profile_id != *s.profile_id);
    if (asks_for_others) TB_TRY_VOID(session::require_master(state, "view every profile's work"));
    q.profile_id = s.profile_id;
    return q;
}

// The reads run on a reader of their own: a long list or a long write
// elsewhere never keeps them waiting.
Result<Matter> get_matter(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return repo::read_matter(db.conn(), id);
}

// The answer is written as the rows are read: ten thousand matters are
// never held as records as well as text.
Result<args::WrittenJson> list_matters(AppState& state, matter::ListMattersQuery query) {
    TB_TRY(auto scoped, scope_to_session(state, std::move(query)));
    TB_TRY(auto db, read_db(state));
    args::WrittenJson answer;
    TB_TRY_VOID(repo::write_matter_list(db.conn(), scoped, answer.text));
    return answer;
}

// The folder of a matter that this create made: its id is new, so nothing
// in it predates the attempt. Removed when the attempt does not stand.
void remove_new_matter_folder(const AppState& state, const std::string& matter_id) {
    if (matter_id.empty()) return;
    std::filesystem::path folder = repo::matter_files_dir(state.data_dir(), matter_id).parent_path();
    if (folder.parent_path() != state.data_dir() / "matters" || folder.filename() != matter_id) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The matter's rows commit in one short transaction; its engagement notice
// (the office suite's conversion, the longest part of a create) is made
// afterwards without the writer and filed in a transaction of its own, so a
// save elsewhere waits only for the rows. The notice never decides the
// create: when it fails, whatever it filed is undone, its stored copies
// too, and the matter stands. A filed notice marks the matter (a later
// `updated_at`, the next `sync_version`), so the answer is the matter read
// again after the filing, as `get_matter` would give it; when that read
// fails the matter as created is answered.
Result<Matter> create_matter(AppState& state, matter::CreateMatterInput input) {
    std::string new_id;
    Result<Matter> r = [&]() -> Result<Matter> {
        TB_TRY(auto db, state.lock_db());
        return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Matter> {
            TB_TRY(Matter m, repo::create_matter_record(c, input));
            new_id = m.id;
            TB_TRY_VOID(announce(c, state, m.id, "create", &m));
            return m;
        });
    }();
    if (!r.ok()) {
        remove_new_matter_folder(state, new_id);
        return r;
    }
    if (!engagement::file_engagement_notice(state, r.value(), input.profile_id))
        remove_new_matter_folder(state, new_id);
    if (auto stored = get_matter(state, new_id); stored.ok()) return stored;
    return r;
}

// Key dates are checked here, where a caller types them, as the intake's
// finalising, its hub fill, the web intake import and the writer of matters
// from a hand-off or the sync folder check what they carry; texts already
// stored still read leniently.
Result<Matter> update_matter(AppState& state, matter::UpdateMatterInput input) {
    if (input.key_dates) TB_TRY_VOID(repo::check_key_dates(*input.key_dates));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Matter> {
        TB_TRY(Matter m, repo::update_matter_record(c, input));
        TB_TRY_VOID(announce(c, state, m.id, "update", &m));
        return m;
    });
}

Result<void> delete_matter(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY_VOID(repo::archive_matter(c, id));
        return announce(c, state, id, "delete", nullptr);
    });
}

Result<Matter> duplicate_matter(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Matter> {
        TB_TRY(Matter copy, repo::duplicate_matter_record(c, id));
        TB_TRY_VOID(repo::copy_tool_data(c, id, copy.id));
        TB_TRY_VOID(announce(c, state, copy.id, "create", &copy));
        return copy;
    });
}

Result<Matter> attach_matter_tool(AppState& state, matter::AttachToolInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Matter> {
        TB_TRY(auto settings, repo::read_settings(c));
        if (!settings::is_tool_enabled(settings.tools, input.tool_id))
            return AppError::validation("Tool '" + input.tool_id + "' is disabled in app settings");
        return repo::attach_tool_to_matter(c, input.matter_id, input.tool_id);
    });
}

Result<Matter> detach_matter_tool(AppState& state, matter::DetachToolInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Matter> {
        return repo::detach_tool_record(c, input.matter_id, input.tool_id);
    });
}

Result<std::vector<repo::MatterActivity>> list_matter_activity(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return repo::list_matter_activity_entries(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(matters) {
    reg.command("get_matter", get_matter, "id");
    reg.command("list_matters", list_matters, "query");
    reg.command("create_matter", create_matter, "input");
    reg.command("update_matter", update_matter, "input");
    reg.command("delete_matter", delete_matter, "id");
    reg.command("duplicate_matter", duplicate_matter, "id");
    reg.command("attach_matter_tool", attach_matter_tool, "input");
    reg.command("detach_matter_tool", detach_matter_tool, "input");
    reg.command("list_matter_activity", list_matter_activity, "matterId");
}

}  // namespace tb
