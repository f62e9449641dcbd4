#pragma once
// The commands over a drafting tool's generated documents that both drafting
// tools answer alike: a matter's newest, one by id, the archive search
// across matters and the audit log, over the tool's store (a
// tool_templates::GeneratedStore answered by `Documents()`). Each tool
// registers them under its own names:
//     using Archive = drafting::ArchiveCommands<&xyz_documents>;
//     reg.command("xyz_list_generated", Archive::list_generated, "matterId");
// Each only reads, so each runs on a reader of its own (services/read_db.hpp):
// a long archive search never holds a save behind it.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"
#include "services/app_state.hpp"
#include "services/read_db.hpp"

namespace tb::drafting {

template <auto Documents>
struct ArchiveCommands {
    using Store = std::remove_cvref_t<decltype(Documents())>;
    using Generated = typename Store::Generated;
    using Hits = decltype(std::declval<const Store&>().search(std::declval<db::Connection&>(),
                                                              std::declval<const ArchiveFilter&>(),
                                                              std::optional<std::string>{}, false));
    using AuditLines =
        decltype(std::declval<const Store&>().list_audit(std::declval<db::Connection&>(), std::string{}));

    static Result<std::vector<Generated>> list_generated(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return Documents().list(db.conn(), matter_id);
    }

    static Result<Generated> get_generated_document(AppState& state, std::string id) {
        TB_TRY(auto db, read_db(state));
        return Documents().get(db.conn(), id);
    }

    // Who views the archive is the signed-in profile: the viewer the page
    // names is read (the page always sends it) and never trusted.
    static Hits search_archive(AppState& state, ArchiveFilter filter, std::optional<std::string> viewer_profile_id,
                               bool viewer_is_master) {
        (void)viewer_profile_id;
        (void)viewer_is_master;
        const Session session = state.session();
        TB_TRY(auto db, read_db(state));
        return Documents().search(db.conn(), filter, session.profile_id, session.is_master && session.profile_id);
    }

    static AuditLines list_audit_log(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return Documents().list_audit(db.conn(), matter_id);
    }
};

}  // namespace tb::drafting
