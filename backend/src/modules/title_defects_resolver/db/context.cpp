/*
 * Runs defect detection for a matter, fills a matter with sample data and gathers the values its
 * documents print. Detection and sample data both write through `TdrRegister` on the caller's
 * connection and leave announcing the change to the caller. Detection compares published search
 * findings with the stored items and defects, then stores what comes out. The print values are
 * built from a record the caller has already loaded.
 */
#include "modules/title_defects_resolver/db/context.hpp"

#include <algorithm>
#include <cctype>

#include "base/stated_text.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"
#include "modules/title_defects_resolver/engine/clock.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/documents.hpp"
#include "services/published/context.hpp"

namespace tb::title {

Result<DetectionResult> run_tdr_detection(db::Connection& c, const std::string& matter_id) {
    TB_TRY(TdrSettings settings, get_tdr_settings(c));
    // Checked before the matter is read, so with detection switched off even an unknown matter id
    // gets this message and nothing is written.
    if (!settings.auto_detect_enabled) return DetectionResult{{}, {}, {"Auto-detect is disabled in settings"}};
    // A matter that is not there (or is in the bin) has nothing to detect:
    // it is refused in words rather than answered with empty lists.
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(auto items, TdrRegister::list_items(c, matter_id));
    TB_TRY(auto defects, TdrRegister::list_defects(c, matter_id));
    std::vector<Finding> findings;
    // When no searches are offered, `findings` stays empty and detection still runs over the
    // stored items and defects.
    if (auto offer = published::offered(published::searches(c, matter_id))) findings = collect_findings(offer->facts);
    // The stored defects and items go in with the findings, so they must be read before this call.
    // It takes no connection; the two loops below do the storing.
    DetectionResult result = detect_defects(matter_id, findings, defects, items);
    for (auto& item : result.updated_items) {
        // The stored form replaces the computed one, so the result returned holds the records as
        // the register gave them back.
        TB_TRY(item, TdrRegister::upsert_item(c, item));
    }
    for (auto& defect : result.new_defects) {
        TB_TRY(defect, TdrRegister::upsert_defect(c, defect));
    }
    return result;
}

Result<TdrMatterDetail> build_tdr_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    // A matter that already has a defect is returned as it stands, so a second run adds nothing
    // and real work is not overwritten.
    if (!d.defects.empty()) return d;
    std::string title = m.title;
    // The cast to `unsigned char` matters: `std::tolower` is undefined for negative values, which
    // bytes of accented letters can be where `char` is signed.
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // The reference is matched as written, the title in lower case, so "Hill Farm" counts as a
    // farm. The reference test looks anywhere in the text, so "DEMO-101" matches too.
    const bool farm = (m.reference && m.reference->find("DEMO-10") != std::string::npos) ||
                      title.find("farm") != std::string::npos;
    d.meta.mode = TdrMode::full;
    d.meta.investigation_status = InvestigationStatus::in_progress;
    // The saved record replaces `d`, so the loop below works on the items the register returned.
    TB_TRY(d, TdrRegister::save_detail(c, d));
    for (std::size_t i = 0; i < d.investigation_items.size() && i < 6; ++i) {
        InvestigationItem item = d.investigation_items[i];
        // Items 0 to 4 become clear and item 5 becomes the one with an issue. A matter with only
        // four items therefore gets four clear ones and no issue.
        item.status = i < 5 ? InvestigationItemStatus::clear : InvestigationItemStatus::issue_found;
        TB_TRY_VOID(TdrRegister::upsert_item(c, item));
    }
    const std::string address =
        text::unless_blank(m.case_profile.property_address).value_or("12 Oak Avenue, Ranelagh, Dublin 6");
    auto add = [&](std::string_view key, std::optional<std::string> notes) -> Result<void> {
        auto defect = build_defect_from_catalogue(matter_id, key, DefectSource::manual, std::nullopt);
        // A key the catalogue does not have is passed over as a success, so the rest of the sample
        // is still built.
        if (!defect) return {};
        defect->notes = std::move(notes);
        TB_TRY_VOID(TdrRegister::upsert_defect(c, std::move(*defect)));
        return {};
    };
    if (farm) {
        TB_TRY_VOID(add("defect_environmental", "Sample farm defect — nitrates / environmental search flag (" + address + ")"));
        TB_TRY_VOID(add("defect_right_of_way", std::nullopt));
    } else {
        TB_TRY_VOID(add("defect_planning_breach",
                        "DEMO-01 sample: unauthorised extension at rear — planning search amber (" + address + ")"));
        TB_TRY_VOID(add("defect_folio_mismatch", "DEMO-01 sample: folio plan boundary variance noted on mapping search"));
    }
    // Comes after the defects are stored, since the sync is given only the matter id and has to
    // find them in the database.
    TB_TRY_VOID(sync_tdr_defects_to_rot(c, matter_id));
    // Loaded afresh because `d` was filled before the items, defects and sync were written.
    return load_tdr_detail(c, matter_id);
}

RenderContext tdr_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const TdrMatterDetail& detail,
                                 const std::string& resolution_text) {
    // The register's values print as it stores them: the investigation
    // status, each open defect's risk level and status by their names.
    RenderContext ctx = defect_register::matter_fields(c, matter_id, s, b, docgen::document_day_words(),
                                                       std::string(json::enum_name(detail.meta.investigation_status)));
    // Adds to the context that `matter_fields` has just built, so it has to come second. The
    // defects come from `detail`, not from a new read, so they are as current as the record passed
    // in.
    defect_register::add_defect_fields(ctx, detail.defects, resolution_text, "");
    return ctx;
}

}  // namespace tb::title
