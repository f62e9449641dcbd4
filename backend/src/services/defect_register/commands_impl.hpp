#pragma once
// The commands every defect register answers alike, over the tool's
// register (register.hpp) and the four parts of the tool's own they call:
// the announcement of a matter's register as assembled, and by its matter
// alone, the sample loader and the detection run. The tool registers them in
// its commands file (which includes json/dispatch_bridge.hpp and
// lib/dispatch.hpp) with one line:
//     defect_register::CommandTable<XyzRegister, &announce_xyz_detail, &announce_xyz_change, &load_xyz_sample,
//                                   &run_xyz_detection>::register_in(reg);
// and the commands are named by the register's table prefix ("xyz_get_settings", ...).
// Reads run on the read pool; every write runs in one
// transaction with the announcement of the register it changed. A save of
// one row checks its matter once (before the row is written, or after, as the
// tool's refusals have always come), writes the row once and announces the
// register assembled over the meta row that check read, rather than looking
// the matter up again to announce it.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "base/text_checks.hpp"
#include "db/sqlite.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"
#include "services/defect_register/commit.hpp"
#include "services/defect_register/detail.hpp"
#include "services/defect_register/records.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::defect_register {

namespace detail {
template <class R>
struct result_value;
template <class T>
struct result_value<Result<T>> {
    using type = T;
};
// The value type of what a store function answers.
template <auto F, class... A>
using answer_of = typename result_value<std::invoke_result_t<decltype(F), db::Connection&, A...>>::type;
}  // namespace detail

template <class Reg, auto AnnounceDetail, auto Announce, auto LoadSample, auto RunDetection>
struct CommandTable {
    using Settings = typename Reg::Settings;
    using Detail = typename Reg::Detail;
    using Version = typename Reg::Version;
    using Defect = typename Reg::Defect;
    using Pack = typename Reg::Pack;
    using Scenario = typename Reg::Scenario;
    using Detection = detail::answer_of<RunDetection, const std::string&>;

private:
    // The register under the names the commands call it by, with the tool's own parts.
    struct K : Reg {
        static constexpr auto announce_detail = AnnounceDetail;
        static constexpr auto announce = Announce;
        static constexpr auto load_sample = LoadSample;
        static constexpr auto run_detection = RunDetection;
        static auto set_up(db::Connection& c, const std::string& matter_id) { return Reg::ensure_meta(c, matter_id); }
        static auto assemble(db::Connection& c, const std::string& matter_id, const MetaRow& row) {
            return Reg::assemble_detail(c, matter_id, row);
        }
    };

public:
    // ---- settings

    static Result<Settings> get_settings(AppState& state) {
        TB_TRY(auto db, read_db(state));
        return K::get_settings(db.conn());
    }
    static Result<Settings> save_settings(AppState& state, Settings settings) {
        return in_write(state, [&](db::Connection& c) -> Result<Settings> {
            // Only the restriction as stored is read before the write: the
            // save puts back every column, so it also mends a row that no
            // longer reads whole, and any failure of the row is answered by
            // the read after the write.
            TB_TRY(bool restricted, K::stored_archive_restriction(c));
            TB_TRY_VOID(session::require_master_to_change_archive_restriction(state, restricted,
                                                                              settings.restrict_archive_by_profile));
            // The folder is stored as typed, an empty one as empty; it is
            // used as the folder rule reads it, a blank one standing for none.
            TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), Reg::tool_id(),
                                                          settings.default_exports_path,
                                                          exports::FolderText::as_sent));
            return K::save_settings(c, settings);
        });
    }
    static Result<std::string> get_default_exports_path(AppState& state) {
        return exports::resolve_default_exports_path(state);
    }

    // ---- the matter detail and versions

    // The first touch of a matter writes its meta row and checklist; a read
    // that did so commits it like any write.
    static Result<Detail> get_detail(AppState& state, std::string matter_id) {
        return in_write(state, [&](db::Connection& c) { return K::load_detail(c, matter_id); });
    }
    // The answer is announced as it is: the save assembled it from what it wrote.
    static Result<Detail> save_detail(AppState& state, Detail detail) {
        return in_write(state, [&](db::Connection& c) -> Result<Detail> {
            TB_TRY(Detail saved, K::save_detail(c, detail));
            TB_TRY_VOID(K::announce_detail(c, state, saved));
            return saved;
        });
    }
    // The sample's answer is the register read after its last write, and is
    // announced as it is.
    static Result<Detail> load_sample_data(AppState& state, std::string matter_id) {
        return in_write(state, [&](db::Connection& c) -> Result<Detail> {
            TB_TRY(Detail d, K::load_sample(c, matter_id));
            TB_TRY_VOID(K::announce_detail(c, state, d));
            return d;
        });
    }
    static Result<Version> save_version(AppState& state, std::string matter_id, std::string label) {
        TB_TRY_VOID(text::check_title_text("Label", label));
        return in_write(state, [&](db::Connection& c) { return K::save_version(c, matter_id, label); });
    }
    static Result<std::vector<Version>> list_versions(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return K::list_versions(db.conn(), matter_id);
    }

    // ---- checklist

    static Result<std::vector<InvestigationItem>> list_investigation_items(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return K::list_items(db.conn(), matter_id);
    }
    static Result<InvestigationItem> save_investigation_item(AppState& state, InvestigationItem item) {
        return save_row(state, item.matter_id, K::item_checks_matter_first(),
                        [&](db::Connection& c) { return K::upsert_item(c, item); });
    }
    // All or nothing: a refused item leaves none of the others saved. Each
    // matter named is checked once and announced once.
    static Result<std::vector<InvestigationItem>> bulk_save_investigation_items(AppState& state,
                                                                                std::vector<InvestigationItem> items) {
        return in_write(state, [&](db::Connection& c) -> Result<std::vector<InvestigationItem>> {
            std::vector<InvestigationItem> out;
            std::vector<std::pair<std::string, std::optional<MetaRow>>> matters;
            for (const auto& item : items) {
                auto seen = std::find_if(matters.begin(), matters.end(),
                                         [&](const auto& m) { return m.first == item.matter_id; });
                if (seen == matters.end()) seen = matters.insert(matters.end(), {item.matter_id, std::nullopt});
                if (K::item_checks_matter_first() && !seen->second) {
                    TB_TRY(seen->second, K::set_up(c, item.matter_id));
                } else if (!seen->second) {
                    TB_TRY_VOID(repo::read_matter(c, item.matter_id));
                }
                TB_TRY(InvestigationItem stored, K::upsert_item(c, item));
                out.push_back(std::move(stored));
            }
            for (auto& [matter_id, row] : matters) {
                if (!row) {
                    TB_TRY(row, K::set_up(c, matter_id));
                }
                TB_TRY_VOID(announce_over(c, state, matter_id, *row));
            }
            return out;
        });
    }

    // ---- defects

    static Result<Defect> get_defect(AppState& state, std::string id) {
        TB_TRY(auto db, read_db(state));
        return K::get_defect(db.conn(), id);
    }
    static Result<Defect> save_defect(AppState& state, Defect defect) {
        const std::string matter_id = defect.matter_id;
        return save_row(state, matter_id, true, [&](db::Connection& c) { return K::store_defect(c, std::move(defect)); });
    }
    static Result<std::vector<Defect>> list_defects(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return K::list_defects(db.conn(), matter_id);
    }
    static Result<void> delete_defect(AppState& state, std::string id) {
        return in_write(state, [&](db::Connection& c) -> Result<void> {
            TB_TRY(auto matter, K::defect_matter(c, id));
            TB_TRY_VOID(K::delete_defect(c, id));
            if (matter) TB_TRY_VOID(K::announce(c, state, *matter));
            return {};
        });
    }
    static Result<std::vector<DefectEvent>> list_defect_events(AppState& state, std::string defect_id) {
        TB_TRY(auto db, read_db(state));
        return K::list_events(db.conn(), defect_id);
    }

    // ---- resolutions and library

    static Result<Resolution> save_resolution(AppState& state, Resolution resolution) {
        return save_row(state, resolution.matter_id, false,
                        [&](db::Connection& c) { return K::upsert_resolution(c, resolution); });
    }
    static Result<Pack> get_resolution_pack(AppState& state, std::string defect_id) {
        TB_TRY(auto db, read_db(state));
        return K::resolution_pack(db.conn(), defect_id);
    }
    static Result<std::vector<CommonLibraryEntry>> list_common_library(AppState& state) {
        TB_TRY(auto db, read_db(state));
        return K::list_library(db.conn());
    }

    // ---- scenarios

    static Result<std::vector<Scenario>> list_scenarios(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return K::list_scenarios(db.conn(), matter_id);
    }
    static Result<Scenario> save_scenario(AppState& state, Scenario scenario) {
        if (K::scenario_save_announces())
            return save_row(state, scenario.matter_id, false,
                            [&](db::Connection& c) { return K::save_scenario(c, scenario); });
        else
            return in_write(state, [&](db::Connection& c) { return K::save_scenario(c, scenario); });
    }
    static Result<ScenarioResult> run_scenario(AppState& state, std::string scenario_id) {
        return in_write(state, [&](db::Connection& c) { return K::run_scenario(c, scenario_id); });
    }
    static Result<void> delete_scenario(AppState& state, std::string id) {
        return in_write(state, [&](db::Connection& c) { return K::delete_scenario(c, id); });
    }

    // ---- context and detection

    static Result<std::vector<MatterContextImport>> get_matter_context(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return K::matter_context(db.conn(), matter_id);
    }
    // As for the sample: the answer, read after the import's last write, is announced.
    static Result<Detail> apply_context(AppState& state, std::string matter_id, MatterContextImport import) {
        return in_write(state, [&](db::Connection& c) -> Result<Detail> {
            TB_TRY(Detail d, K::apply_context(c, matter_id, import));
            TB_TRY_VOID(K::announce_detail(c, state, d));
            return d;
        });
    }
    static Result<Detection> run_detection(AppState& state, std::string matter_id) {
        return in_write(state, [&](db::Connection& c) -> Result<Detection> {
            TB_TRY(Detection r, K::run_detection(c, matter_id));
            if (!r.new_defects.empty() || !r.updated_items.empty()) TB_TRY_VOID(K::announce(c, state, matter_id));
            return r;
        });
    }

private:
    // The register announced once a row of it is saved: read whole for the
    // vault only once the writer is let go (the meta row its save's matter
    // check read or set up is there by then).
    static Result<void> announce_over(db::Connection& c, AppState& state, const std::string& matter_id,
                                      const MetaRow&) {
        return K::announce(c, state, matter_id);
    }

    // One row's save: the matter checked (on first touch set up) once,
    // before the row is written when `check_first`, else after; the row
    // written by `write`, which answers it as stored; and the register
    // announced without a second look-up of the matter.
    template <class Write>
    static auto save_row(AppState& state, const std::string& matter_id, bool check_first, Write&& write)
        -> decltype(write(std::declval<db::Connection&>())) {
        using Answer = decltype(write(std::declval<db::Connection&>()));
        return in_write(state, [&](db::Connection& c) -> Answer {
            std::optional<MetaRow> row;
            if (check_first) {
                TB_TRY(row, K::set_up(c, matter_id));
            } else {
                // The row names its matter: one that is not there is refused
                // in words before the row is written.
                TB_TRY_VOID(repo::read_matter(c, matter_id));
            }
            TB_TRY(auto stored, write(c));
            if (!row) {
                TB_TRY(row, K::set_up(c, matter_id));
            }
            TB_TRY_VOID(announce_over(c, state, matter_id, *row));
            return stored;
        });
    }

public:
    template <class Registry>
    static void register_in(Registry& reg) {
        const std::string p = Reg::tables().prefix + "_";
        reg.command(p + "get_settings", &get_settings);
        reg.command(p + "save_settings", &save_settings, "settings");
        reg.command(p + "get_default_exports_path", &get_default_exports_path);
        reg.command(p + "get_detail", &get_detail, "matterId");
        reg.command(p + "save_detail", &save_detail, "detail");
        reg.command(p + "load_sample_data", &load_sample_data, "matterId");
        reg.command(p + "save_version", &save_version, "matterId", "label");
        reg.command(p + "list_versions", &list_versions, "matterId");
        reg.command(p + "list_investigation_items", &list_investigation_items, "matterId");
        reg.command(p + "save_investigation_item", &save_investigation_item, "item");
        reg.command(p + "bulk_save_investigation_items", &bulk_save_investigation_items, "items");
        reg.command(p + "get_defect", &get_defect, "id");
        reg.command(p + "save_defect", &save_defect, "defect");
        reg.command(p + "list_defects", &list_defects, "matterId");
        reg.command(p + "delete_defect", &delete_defect, "id");
        reg.command(p + "list_defect_events", &list_defect_events, "defectId");
        reg.command(p + "save_resolution", &save_resolution, "resolution");
        reg.command(p + "get_resolution_pack", &get_resolution_pack, "defectId");
        reg.command(p + "list_common_library", &list_common_library);
        reg.command(p + "list_scenarios", &list_scenarios, "matterId");
        reg.command(p + "save_scenario", &save_scenario, "scenario");
        reg.command(p + "run_scenario", &run_scenario, "scenarioId");
        reg.command(p + "delete_scenario", &delete_scenario, "id");
        reg.command(p + "get_matter_context", &get_matter_context, "matterId");
        reg.command(p + "apply_context", &apply_context, "matterId", "import");
        reg.command(p + "run_detection", &run_detection, "matterId");
    }
};

// What one push into another tool did, and the matter whose register it
// changed.
struct Pushed {
    PushResult result;
    std::string matter_id;
};

// The three pushes every register makes into the other tools: a defect
// raised as a requisition, a resolution drafted as an undertaking and added
// as a special condition of the contract. Each is one transaction with the
// receiving tool's write, so that a refusal there leaves this register
// unmarked and the other way round, and announces the register the push
// changed (the receiving tool announces its own change). The tool binds its
// pushes, each answering what it did and whose register that changed, and
// its announcement of a matter's register:
//     struct XyzPushes {
//         static Result<Pushed> to_rot(db::Connection&, AppState&, const std::string& matter_id,
//                                      const std::string& defect_id);
//         static Result<Pushed> undertaking(db::Connection&, AppState&, const std::string& matter_id,
//                                           const std::string& resolution_id);
//         static Result<Pushed> special_condition(...);  // as the undertaking
//         static constexpr auto& announce = announce_xyz_change;
//     };
//     defect_register::PushCommands<XyzPushes>::register_in(reg, "xyz");
template <class Binding>
struct PushCommands {
    static Result<PushResult> push_to_rot(AppState& state, std::string matter_id, std::string defect_id) {
        return push(state, [&](db::Connection& c) { return Binding::to_rot(c, state, matter_id, defect_id); });
    }
    static Result<PushResult> push_undertaking(AppState& state, std::string matter_id, std::string resolution_id) {
        return push(state,
                    [&](db::Connection& c) { return Binding::undertaking(c, state, matter_id, resolution_id); });
    }
    static Result<PushResult> push_special_condition(AppState& state, std::string matter_id,
                                                     std::string resolution_id) {
        return push(state,
                    [&](db::Connection& c) { return Binding::special_condition(c, state, matter_id, resolution_id); });
    }

    template <class Registry>
    static void register_in(Registry& reg, std::string_view prefix) {
        const std::string p = std::string(prefix) + "_";
        reg.command(p + "push_to_rot", &push_to_rot, "matterId", "defectId");
        reg.command(p + "push_undertaking", &push_undertaking, "matterId", "resolutionId");
        reg.command(p + "push_special_condition", &push_special_condition, "matterId", "resolutionId");
    }

private:
    template <class Push>
    static Result<PushResult> push(AppState& state, Push&& push) {
        return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
            TB_TRY(Pushed pushed, push(c));
            TB_TRY_VOID(Binding::announce(c, state, pushed.matter_id));
            return std::move(pushed.result);
        });
    }
};

}  // namespace tb::defect_register
