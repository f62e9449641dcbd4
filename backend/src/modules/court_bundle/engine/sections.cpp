/*
 * Turns a template id and a mode into a bundle's section list, then numbers the documents in those
 * sections as one continuous run of pages. The constant table in templates() is the source of
 * every section key, label and order. The work on a workspace goes through its active bundle:
 * normalise_active_bundle rebuilds the sections in place, and compute_bundle_index then copies
 * labels, titles and page ranges out of them into d.index_rows. Those rows are copies, so after a
 * change of template, mode or documents the index has to be computed again, and after the sections
 * are rebuilt, not before.
 */
#include "modules/court_bundle/engine/sections.hpp"

#include <set>

namespace tb::court_bundle {

namespace {

// The views point at string literals, which live as long as the program. A key or label built at
// run time would dangle here.
struct SectionDef {
    std::string_view key;
    std::string_view label;
    bool required;
};

// A section's position in the vector becomes its sort_order in a built bundle, so reordering the
// list renumbers the sections.
struct TemplateDef {
    TemplateEntry entry;
    std::vector<SectionDef> sections;
};

// Built on the first call and never changed after, so pointers and references into it stay valid
// for the rest of the run.
const std::vector<TemplateDef>& templates() {
    static const std::vector<TemplateDef> all{
        {{"motion_interlocutory", "Motion / Interlocutory", "high_court", 10},
         {{"index", "Index", true},
          {"notice_of_motion", "Notice of Motion", true},
          {"grounding_affidavit", "Grounding Affidavit", true},
          {"exhibits", "Exhibits", true},
          {"submissions", "Legal Submissions", false},
          {"authorities", "Authorities", false}}},
        {{"plenary_personal_injury", "Plenary / Personal Injury", "high_court", 20},
         {{"index", "Index", true},
          {"plenary_summons", "Plenary Summons", true},
          {"statement_of_claim", "Statement of Claim", true},
          {"defence", "Defence", false},
          {"replies", "Replies", false},
          {"medical_reports", "Medical Reports", false},
          {"expert_reports", "Expert Reports", false},
          {"correspondence", "Correspondence", false},
          {"authorities", "Authorities", false}}},
        {{"judicial_review", "Judicial Review", "high_court", 30},
         {{"index", "Index", true},
          {"statement_of_grounds", "Statement of Grounds", true},
          {"applicant_affidavit", "Affidavit of Applicant", true},
          {"opposing_affidavits", "Opposing Affidavits", false},
          {"core_documents", "Core Documents", true},
          {"authorities", "Authorities", true}}},
        {{"circuit_court", "Circuit Court", "circuit_court", 40},
         {{"index", "Index", true},
          {"civil_bill", "Civil Bill / Summons", true},
          {"pleadings", "Pleadings", true},
          {"affidavits", "Affidavits", true},
          {"orders", "Orders", false},
          {"exhibits", "Exhibits", true}}},
        {{"district_court", "District Court", "district_court", 50},
         {{"index", "Index", true},
          {"claim", "Claim / Complaint", true},
          {"notices", "Notices", true},
          {"affidavits", "Affidavits", true},
          {"exhibits", "Exhibits", true}}},
        {{"book_of_pleadings", "Book of Pleadings", "high_court", 60},
         {{"index", "Index", true},
          {"pleadings", "Pleadings", true},
          {"affidavits", "Affidavits", false},
          {"correspondence", "Correspondence", false},
          {"exhibits", "Exhibits", false},
          {"authorities", "Authorities", false}}},
        {{"core_bundle", "Core Bundle", "high_court", 70},
         {{"index", "Index", true}, {"core_documents", "Core Documents", true}}},
        {{"supplementary_bundle", "Supplementary Bundle", "high_court", 80},
         {{"index", "Index", true}, {"supplementary", "Supplementary Documents", true}}},
        {{"authorities_bundle", "Authorities Bundle", "high_court", 90},
         {{"index", "Index", true}, {"authorities", "Authorities", true}}},
    };
    return all;
}

const TemplateDef* find_template(std::string_view id) {
    for (const auto& t : templates())
        if (t.entry.id == id) return &t;
    return nullptr;
}

// The fallback is dereferenced without a check, so the table must keep an entry with the id
// "book_of_pleadings".
const TemplateDef& template_or_default(std::string_view id) {
    if (const auto* t = find_template(id)) return *t;
    return *find_template("book_of_pleadings");
}

// The letter goes by section key, not by position, so sections can share one: "submissions" and
// "correspondence" are both "F". "A" is not given out here because compute_bundle_index uses it
// for the index's own row.
std::string tab_letter(std::string_view key) {
    if (key == "pleadings" || key == "civil_bill" || key == "plenary_summons") return "B";
    if (key == "affidavits" || key == "grounding_affidavit") return "C";
    if (key == "exhibits") return "D";
    if (key == "authorities") return "E";
    return "F";
}

}  // namespace

// The entries keep the order of the table; sort_order is carried along but nothing is sorted by
// it.
const std::vector<TemplateEntry>& bundle_kinds() {
    static const std::vector<TemplateEntry> entries = [] {
        std::vector<TemplateEntry> out;
        for (const auto& t : templates()) out.push_back(t.entry);
        return out;
    }();
    return entries;
}

std::vector<TemplateSection> template_sections(std::string_view template_id) {
    std::vector<TemplateSection> out;
    for (const auto& s : template_or_default(template_id).sections)
        out.push_back({std::string(s.key), std::string(s.label), s.required});
    return out;
}

// An id outside the catalogue gets full, the same mode as "book_of_pleadings", whose sections it
// would be given.
BundleMode template_mode(std::string_view id) {
    return id == "core_bundle" || id == "district_court" || id == "motion_interlocutory" ? BundleMode::quick
                                                                                          : BundleMode::full;
}

std::optional<std::string> template_sections_text(std::string_view template_id) {
    // This has to be tested first: template_sections answers an unknown id with the default
    // template's list, and the caller could not tell the two apart.
    if (!find_template(template_id)) return std::nullopt;
    return json::to_text(template_sections(template_id));
}

// For example, "motion_interlocutory" in quick mode makes index, notice_of_motion,
// grounding_affidavit and exhibits with sort orders 0 to 3. If the current "authorities" section
// holds a document, it is added at the end with sort order 6, the length of the template's full
// list.
std::vector<BundleSection> build_bundle_sections(std::string_view template_id, BundleMode mode,
                                                        const std::vector<BundleSection>& current) {
    const auto& list = template_or_default(template_id).sections;
    std::vector<BundleSection> out;
    std::set<std::string> made;
    // The items are copied, since `current` may be the very list the caller is about to replace
    // with the result.
    auto items_of = [&](std::string_view key) {
        for (const auto& s : current)
            if (s.key == key) return s.items;
        return std::vector<BundleItem>{};
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& t = list[i];
        if (mode == BundleMode::quick && !t.required && t.key != kIndexSectionKey) continue;
        // The sort order is the place in the full template list, so a section has the same number
        // in quick and in full mode, with gaps where optional ones are skipped.
        out.push_back({std::string(t.key), std::string(t.label), t.required, static_cast<std::int32_t>(i),
                       items_of(t.key)});
        made.insert(std::string(t.key));
    }
    // Documents the new list has no place for keep their own section.
    auto next = static_cast<std::int32_t>(list.size());
    for (const auto& s : current) {
        // An empty section the template lacks is let go here; one already built above has its
        // items.
        if (s.items.empty() || made.count(s.key)) continue;
        made.insert(s.key);
        BundleSection kept = s;
        // The template in force does not ask for this section, whatever the earlier one did.
        kept.required = false;
        kept.sort_order = next++;
        out.push_back(std::move(kept));
    }
    return out;
}

// The pointer leads into d.bundles, so adding or removing bundles can invalidate it.
BundleInstance* active_bundle(BundleWorkspaceDetail& d) {
    for (auto& b : d.bundles)
        if (b.id == d.active_bundle_id) return &b;
    return nullptr;
}

// For example, 1 gives "Exhibit A", 26 gives "Exhibit Z" and 27 gives "Exhibit 27".
std::string automatic_exhibit_label(std::size_t n) {
    if (n >= 1 && n <= 26) return std::string("Exhibit ") + static_cast<char>('A' + (n - 1));
    return "Exhibit " + std::to_string(n);
}

void normalise_active_bundle(BundleWorkspaceDetail& d) {
    BundleInstance* b = active_bundle(d);
    if (!b) return;
    // The rebuild comes before the labelling because it replaces the whole list; labels travel
    // with the copied items.
    b->sections = build_bundle_sections(b->template_id, d.meta.mode, b->sections);
    if (d.meta.mode != BundleMode::quick) return;
    std::size_t n = 0;
    for (auto& s : b->sections) {
        if (s.key != "exhibits" && s.key != "authorities") continue;
        for (auto& item : s.items)
            if (!item.exhibit_label) item.exhibit_label = automatic_exhibit_label(++n);
    }
}

// The pointers lead into `b` and hold only until its sections are changed or rebuilt.
std::vector<const BundleItem*> items_in_index_section(const BundleInstance& b) {
    std::vector<const BundleItem*> out;
    for (const auto& s : b.sections)
        if (s.key == kIndexSectionKey)
            for (const auto& item : s.items) out.push_back(&item);
    return out;
}

// With a two-page index and documents of 10 pages, of unknown length and of 3 pages, the rows run
// 1-2, 3-12, 13-13 and 14-16, which makes 16 pages on 8 sheets. The items' own page_start is not
// touched.
void compute_bundle_index(BundleWorkspaceDetail& d, std::uint32_t index_pages) {
    // Cleared before the lookup, so a workspace without an active bundle keeps no rows from an
    // earlier run.
    d.index_rows.clear();
    BundleInstance* b = active_bundle(d);
    if (!b) return;
    if (index_pages == 0) index_pages = 1;
    d.index_rows.push_back(
        {"A", "Index", "Table of Contents", std::nullopt, 1, index_pages, std::nullopt, std::nullopt});
    std::uint32_t page = index_pages + 1;
    for (const auto& s : b->sections) {
        if (s.key == kIndexSectionKey) continue;
        for (const auto& item : s.items) {
            // A missing count and a count of 0 both take one page; with 0, page_end would fall
            // before page_start.
            const std::uint32_t pages = item.page_count.value_or(0) == 0 ? 1 : *item.page_count;
            // Every document in the bundle is listed, whatever its "In index"
            // flag: a court reads the bundle by these page numbers, and a page
            // range missing from the index would leave pages no one can find.
            d.index_rows.push_back({tab_letter(s.key), s.label, item.title, item.exhibit_label, page,
                                    page + pages - 1, std::nullopt, item.notes});
            page += pages;
        }
    }
    // `page` is the next free page by now, so the last one used is one less.
    b->total_pages = page - 1;
    // Two pages to a sheet, rounded up: 16 pages need 8 sheets, 17 need 9.
    b->estimated_sheets = (page - 1 + 1) / 2;
}

}  // namespace tb::court_bundle
