// Matter links and the matter hub. Creating a link writes the link and the
// source matter's activity entry in one transaction.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/case_hub.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb {

namespace {

Result<std::vector<repo::MatterLink>> list_matter_links(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return repo::list_matter_link_rows(db.conn(), matter_id);
}

// The link's activity line is put down to the profile signed in, settled
// before anything is written: the page sends that profile, and any other
// caller of the bridge could name a colleague.
Result<repo::MatterLink> create_matter_link(AppState& state, repo::CreateMatterLinkInput input) {
    TB_TRY(input.profile_id, session::recorded_actor(state, input.profile_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::create_matter_link_record(c, input); });
}

Result<void> delete_matter_link(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return repo::delete_matter_link_record(c, id); });
}

Result<repo::MatterHub> get_matter_hub(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return repo::load_matter_hub(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(case_hub) {
    reg.command("list_matter_links", list_matter_links, "matterId");
    reg.command("create_matter_link", create_matter_link, "input");
    reg.command("delete_matter_link", delete_matter_link, "id");
    reg.command("get_matter_hub", get_matter_hub, "matterId");
}

}  // namespace tb
