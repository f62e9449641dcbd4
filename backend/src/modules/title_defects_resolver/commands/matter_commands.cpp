// The matter detail and its versions, the context import, detection, the
// sample, and the pushes into the other tools.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/read_db.hpp"

namespace tb::title {
namespace {

// Announces the title defects record after a command that may have raised
// requisitions (the requisitions tool announced its own document as it took
// them).
Result<void> announce_with_rot(db::Connection& c, AppState& state, const std::string& matter_id) {
    return announce_tdr_change(c, state, matter_id);
}

// The first touch of a matter writes its meta row and checklist; a read
// that did so commits it like any write.
Result<TdrMatterDetail> tdr_get_detail(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) { return load_tdr_detail(c, matter_id); });
}

Result<TdrMatterDetail> tdr_save_detail(AppState& state, TdrMatterDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrMatterDetail> {
        TB_TRY(TdrMatterDetail saved, save_tdr_detail(c, detail));
        TB_TRY_VOID(announce_with_rot(c, state, saved.matter_id));
        return saved;
    });
}

Result<TdrVersion> tdr_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    return in_write(state, [&](db::Connection& c) { return save_tdr_version(c, matter_id, label); });
}

Result<std::vector<TdrVersion>> tdr_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_versions(db.conn(), matter_id);
}

Result<std::vector<MatterContextImport>> tdr_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return get_tdr_matter_context(db.conn(), matter_id);
}

Result<TdrMatterDetail> tdr_apply_context(AppState& state, std::string matter_id, MatterContextImport import) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrMatterDetail> {
        TB_TRY(TdrMatterDetail d, apply_tdr_context(c, matter_id, import));
        TB_TRY_VOID(announce_with_rot(c, state, matter_id));
        return d;
    });
}

Result<DetectionResult> tdr_run_detection(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<DetectionResult> {
        TB_TRY(DetectionResult r, run_tdr_detection(c, matter_id));
        if (!r.new_defects.empty() || !r.updated_items.empty()) TB_TRY_VOID(announce_with_rot(c, state, matter_id));
        return r;
    });
}

Result<TdrMatterDetail> tdr_load_sample_data(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrMatterDetail> {
        TB_TRY(TdrMatterDetail d, build_tdr_sample_data(c, matter_id));
        TB_TRY_VOID(announce_with_rot(c, state, matter_id));
        return d;
    });
}

Result<std::vector<PushAction>> tdr_list_push_actions(AppState& state, std::string matter_id,
                                                      std::optional<std::string> defect_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_push_actions(db.conn(), matter_id, defect_id);
}

// Every push announces this tool's record of the matter (for an undertaking,
// the resolution's matter); the receiving tool announced its own change.
Result<PushResult> announce_push(db::Connection& c, AppState& state, const std::string& matter_id, PushResult r) {
    TB_TRY_VOID(announce_tdr_change(c, state, matter_id));
    return r;
}

Result<std::string> matter_of_defect(db::Connection& c, const std::string& defect_id) {
    TB_TRY(TitleDefect d, get_tdr_defect(c, defect_id));
    return d.matter_id;
}

Result<PushResult> tdr_push_to_rot(AppState& state, std::string matter_id, std::string defect_id) {
    (void)matter_id;  // the defect's own matter decides whose checklist changes
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_push_defect_to_rot(c, defect_id));
        TB_TRY(std::string owner, matter_of_defect(c, defect_id));
        return announce_push(c, state, owner, std::move(r));
    });
}

Result<PushResult> tdr_sync_to_rot(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_sync_rot(c, matter_id));
        return announce_push(c, state, matter_id, std::move(r));
    });
}

Result<PushResult> tdr_push_undertaking(AppState& state, std::string matter_id, std::string resolution_id) {
    (void)matter_id;  // the undertaking is filed under the resolution's own matter
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_push_resolution_undertaking(c, resolution_id));
        TB_TRY(std::string owner, resolution_matter(c, resolution_id));
        return announce_push(c, state, owner, std::move(r));
    });
}

Result<PushResult> tdr_push_special_condition(AppState& state, std::string matter_id, std::string resolution_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_push_resolution_condition(c, matter_id, resolution_id));
        return announce_push(c, state, matter_id, std::move(r));
    });
}

Result<PushResult> tdr_execute_push(AppState& state, std::string matter_id, std::string action_id) {
    if (action_id.starts_with("push_rot_")) return tdr_push_to_rot(state, matter_id, action_id.substr(9));
    if (action_id.starts_with("push_und_")) return tdr_push_undertaking(state, matter_id, action_id.substr(9));
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_run_push_action(c, matter_id, action_id));
        return announce_push(c, state, matter_id, std::move(r));
    });
}

}  // namespace

TB_COMMANDS(title_defects_matter) {
    reg.command("tdr_get_detail", tdr_get_detail, "matterId");
    reg.command("tdr_save_detail", tdr_save_detail, "detail");
    reg.command("tdr_save_version", tdr_save_version, "matterId", "label");
    reg.command("tdr_list_versions", tdr_list_versions, "matterId");
    reg.command("tdr_get_matter_context", tdr_get_matter_context, "matterId");
    reg.command("tdr_apply_context", tdr_apply_context, "matterId", "import");
    reg.command("tdr_run_detection", tdr_run_detection, "matterId");
    reg.command("tdr_load_sample_data", tdr_load_sample_data, "matterId");
    reg.command("tdr_list_push_actions", tdr_list_push_actions, "matterId", "defectId");
    reg.command("tdr_execute_push", tdr_execute_push, "matterId", "actionId");
    reg.command("tdr_push_to_rot", tdr_push_to_rot, "matterId", "defectId");
    reg.command("tdr_sync_to_rot", tdr_sync_to_rot, "matterId");
    reg.command("tdr_push_undertaking", tdr_push_undertaking, "matterId", "resolutionId");
    reg.command("tdr_push_special_condition", tdr_push_special_condition, "matterId", "resolutionId");
}

}  // namespace tb::title
