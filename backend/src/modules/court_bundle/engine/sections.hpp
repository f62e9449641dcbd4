#pragma once
// The nine built-in bundle templates and what the workspace is built from
// them: a bundle's sections, the quick mode's exhibit labels and the
// continuous page index. Pure; none of these can fail.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/court_bundle/records/bundle.hpp"

namespace tb::court_bundle {

// The section every template opens with: the index the tool makes of the
// other sections' documents. It holds no document of its own; one an older
// bundle left there is in no part of the bundle until it is moved.
inline constexpr std::string_view kIndexSectionKey = "index";
// Why a document cannot go into that section, as the refusal reads.
inline constexpr std::string_view kIndexSectionRefusal =
    "Documents cannot be placed in the Index section: the tool makes the bundle's index from the other sections. "
    "Place the document in another section";

struct TemplateEntry {
    std::string_view id;
    std::string_view label;
    std::string_view court_level;
    std::int32_t sort_order;
};

// The nine built-in bundle kinds, in their order (the seeded templates).
const std::vector<TemplateEntry>& bundle_kinds();
// A template's sections; an id outside the catalogue gets "book_of_pleadings".
std::vector<TemplateSection> template_sections(std::string_view template_id);
// The mode that goes with a template: quick for the three short bundles.
BundleMode template_mode(std::string_view template_id);
// The section list as the template row keeps it, for the seeding.
std::optional<std::string> template_sections_text(std::string_view template_id);

// One section per template section (quick mode: the required ones and
// "index"), each taking the items of the current section with its key. A
// current section the new list lacks is never dropped while it holds items:
// it stays, with them, after the template's sections, so a change of
// template or mode loses no document.
std::vector<BundleSection> build_bundle_sections(std::string_view template_id, BundleMode mode,
                                                        const std::vector<BundleSection>& current);

// The first bundle whose id is the active one, or none.
BundleInstance* active_bundle(BundleWorkspaceDetail& d);

// The active bundle's sections rebuilt from its template and the mode; in
// quick mode the unlabelled items of "exhibits" and "authorities" get
// "Exhibit A" .. "Exhibit Z", then "Exhibit 27", "Exhibit 28" ...
void normalise_active_bundle(BundleWorkspaceDetail& d);

// The documents left in the bundle's index section, in order.
std::vector<const BundleItem*> items_in_index_section(const BundleInstance& b);

// The index rows of the active bundle (the index itself takes its first
// `index_pages` pages, an item its page count or one page) and its page and
// sheet totals; no active bundle: no rows.
void compute_bundle_index(BundleWorkspaceDetail& d, std::uint32_t index_pages = 1);

// The quick mode's n-th automatic exhibit label, n from 1.
std::string automatic_exhibit_label(std::size_t n);

}  // namespace tb::court_bundle
