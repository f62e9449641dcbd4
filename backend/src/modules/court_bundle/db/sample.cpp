/*
 * Builds the worked example for a bundle workspace and saves it, either in one call or in two
 * steps. make_sample does the work by reading: it picks a template from the matter, fills the
 * first bundle and settles the index. load_bundle_sample_data saves the result at once.
 * prepare_bundle_sample keeps it with a stamp of its inputs, and store_bundle_sample compares that
 * stamp with the present state before it writes.
 */
#include "modules/court_bundle/db/sample.hpp"

#include <algorithm>
#include <cstdio>

#include "base/shown_value.hpp"
#include "base/stated_text.hpp"
#include "db/app_meta.hpp"
#include "modules/court_bundle/db/seeds.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::court_bundle {

namespace {

// Zero padding keeps the parts at fixed width, so month 3 is written as 03. The buffer has room
// for the ten usual characters and the closing null.
std::string ymd(std::chrono::sys_days d) {
    const std::chrono::year_month_day x{d};
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(x.year()), static_cast<unsigned>(x.month()),
                  static_cast<unsigned>(x.day()));
    return out;
}

// The section is held as a label, which make_sample later matches against the section keys of the
// template. The page count is a stated number; no document is opened to find it.
BundleItem sample_item(std::string title, const std::string& section, std::uint32_t pages) {
    BundleItem i;
    i.id = db::new_uuid_v4();
    i.title = std::move(title);
    i.source_type = ItemSourceType::generated;
    i.section_label = section;
    i.page_count = pages;
    i.notes = "Loaded from showcase sample data";
    return i;
}

}  // namespace

// Rounds the clock down to a whole UTC day, so near midnight it can differ from the local date.
std::chrono::sys_days utc_today() { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); }

namespace {

// The sample as it will be saved, made by reading alone; none when some
// bundle already holds an item (the workspace is then answered as it is).
Result<std::optional<BundleWorkspaceDetail>> make_sample(db::Connection& c, const std::string& matter_id,
                                                         std::chrono::sys_days today, BundleWorkspaceDetail& d) {
    // A missing matter ends the work here, before anything is built.
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    // `d` carries two results: the workspace as read when no sample is returned, and a copy of the
    // sample otherwise. Callers use it in the first case.
    TB_TRY(d, load_bundle_detail(c, matter_id));
    for (const auto& b : d.bundles)
        for (const auto& s : b.sections)
            if (!s.items.empty()) return std::optional<BundleWorkspaceDetail>{};

    std::string subject = m.case_profile.case_subject.value_or("");
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of accented UTF-8 letters can be.
    std::transform(subject.begin(), subject.end(), subject.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // rfind with position 0 tests for a prefix. Either sign is enough, so a subject of "Judicial
    // Review of a refusal" counts whatever the reference says.
    const bool review = m.reference.value_or("").rfind("DEMO-08", 0) == 0 || subject.find("judicial review") != std::string::npos;
    // Judicial review wins over the matter's type: a family law matter under review takes
    // judicial_review, not circuit_court. Types not named here fall to the motion template, which
    // alone runs in quick mode.
    std::string template_id = review ? "judicial_review"
                              : m.matter_type == matter::MatterType::family_law ? "circuit_court"
                              : m.matter_type == matter::MatterType::litigation_general ? "plenary_personal_injury"
                                                                                        : "motion_interlocutory";
    const BundleMode mode = template_id == "motion_interlocutory" ? BundleMode::quick : BundleMode::full;
    const std::string applicant = text::unless_blank(m.client_name).value_or("Jane Applicant");
    const std::string respondent =
        text::unless_blank(m.case_profile.opposing_party).value_or("Health Service Executive");

    // The first bundle is reused with its id, so references to it still hold. Replacing its
    // sections loses no items, because the check above found none in any bundle.
    if (!d.bundles.empty()) {
        auto& first = d.bundles.front();
        first.template_id = template_id;
        first.label = review ? "Judicial Review Bundle — sample" : "Main bundle — sample";
        first.status = BundleStatus::draft;
        first.sections = build_bundle_sections(template_id, mode, {});
    }
    d.meta.mode = mode;
    d.meta.court_name = "High Court";
    d.meta.hearing_date = ymd(today + std::chrono::days{42});
    d.meta.filing_deadline = ymd(today + std::chrono::days{28});
    d.meta.list_type = review ? "Judicial Review — Motion" : "Motion";

    if (!d.bundles.empty()) {
        std::vector<BundleItem> items;
        if (review) {
            items.push_back(sample_item("Statement of Grounds — challenge to HSE decision", "statement_of_grounds", 12));
            items.push_back(sample_item("Affidavit of " + applicant, "applicant_affidavit", 8));
            items.push_back(sample_item("Core correspondence with " + respondent, "core_documents", 24));
            items.push_back(sample_item("Book of Authorities — judicial review", "authorities", 16));
        } else {
            items.push_back(sample_item("Plenary Summons (sample)", "plenary_summons", 4));
        }
        for (auto& item : items)
            for (auto& s : d.bundles.front().sections)
                if (s.key == *item.section_label) {
                    // The break must follow the move: going on would compare the next section's
                    // key with the label of an item already moved away.
                    s.items.push_back(std::move(item));
                    break;
                }
    }
    // The index is laid out until its page count settles: the slow part.
    TB_TRY_VOID(index_workspace(c, d));
    return std::optional<BundleWorkspaceDetail>{d};
}

// What a sample made ahead was read from: the matter and its workspace.
Result<std::string> sample_stamp(db::Connection& c, const std::string& matter_id) {
    // The stamp also covers the tool's settings, through export_inputs_stamp, so changed settings
    // make a prepared sample stale too.
    TB_TRY(auto matter, repo::matter_stamp(c, matter_id));
    if (!matter) return AppError::not_found("Matter not found: " + text::shown_id(matter_id));
    TB_TRY(std::string workspace, export_inputs_stamp(c, matter_id));
    return *matter + "\n" + workspace;
}

}  // namespace

Result<BundleWorkspaceDetail> load_bundle_sample_data(db::Connection& c, const std::string& matter_id,
                                                      std::chrono::sys_days today) {
    TB_TRY_VOID(seed_court_bundle(c));
    BundleWorkspaceDetail d;
    TB_TRY(auto sample, make_sample(c, matter_id, today, d));
    // Some bundle already holds an item, so the workspace is answered as read and no sample is
    // saved.
    if (!sample) return d;
    return save_bundle_detail(c, *sample);
}

Result<PreparedBundleSample> prepare_bundle_sample(db::Connection& reader, const std::string& matter_id,
                                                   std::chrono::sys_days today) {
    PreparedBundleSample p;
    p.matter_id = matter_id;
    // One snapshot: the stamp is of what the sample was made from.
    TB_TRY(p.sample, make_sample(reader, matter_id, today, p.workspace));
    TB_TRY(p.stamp, sample_stamp(reader, matter_id));
    return p;
}

Result<BundleWorkspaceDetail> store_bundle_sample(db::Connection& c, const PreparedBundleSample& p) {
    TB_TRY_VOID(seed_court_bundle(c));
    TB_TRY(std::string now, sample_stamp(c, p.matter_id));
    if (now != p.stamp)
        return AppError::other("The matter or its court bundle changed while the sample was being made; nothing was "
                               "stored. Load the sample again.");
    // The stamp matched, so the workspace read earlier still stands and can be answered without
    // loading it again.
    if (!p.sample) return p.workspace;
    return save_bundle_detail(c, *p.sample);
}

}  // namespace tb::court_bundle
