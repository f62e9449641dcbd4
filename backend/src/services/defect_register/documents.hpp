#pragma once
// What a defect register's documents share, whichever tool keeps the
// register: the merge fields of the matter (firm, date, investigation
// status, the matter and its property address as the matter or another tool
// gives it, the open defects and the resolutions), a template merged into
// text or into the firm's own Word file, the export folder of a matter, the
// day's output names that never replace another document's files, the
// manifest of a template export, and an export package's entries under
// names it holds once. Pure but for the reads the merge fields make.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/text_replace.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/template_records.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/defect_register/enums.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::defect_register {

using RenderContext = docgen::ValueMap;  // field key -> value
using FieldMapper = std::function<std::optional<std::string>(const std::string& normalised_key)>;

// The firm's fields, the branding footer, `date`, the investigation status,
// the matter's title, reference and client, and its property address: the
// matter's own, else the first non-empty one the searches, the requisitions
// or the contract publish. A read that fails only leaves its fields out.
RenderContext matter_fields(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                            const settings::BrandingSettings& b, std::string date, std::string investigation_status);

// The defects still open (neither resolved nor waived), in their order, as
// pointers into the caller's list: the document fields copy no defect.
template <class Defect>
std::vector<const Defect*> list_open_defects(const std::vector<Defect>& defects) {
    using Status = decltype(Defect{}.status);
    std::vector<const Defect*> out;
    for (const auto& d : defects)
        if (d.status != Status::resolved && d.status != Status::waived) out.push_back(&d);
    return out;
}

// One line per defect, numbered from 1: "1. <title> [<risk>] — <description>",
// nothing trimmed (an empty description leaves the dash and its space).
template <class Defect>
std::vector<std::string> format_defect_list(const std::vector<const Defect*>& defects) {
    std::vector<std::string> out;
    out.reserve(defects.size());
    for (std::size_t i = 0; i < defects.size(); ++i)
        out.push_back(std::to_string(i + 1) + ". " + defects[i]->title + " [" +
                      std::string(json::enum_name(defects[i]->risk_level)) + "] \xE2\x80\x94 " +
                      defects[i]->description);
    return out;
}

// One line per defect: "<lead>Resolve: <title> (<status>)". The farm's lines
// lead with a tab, the title register's with nothing.
template <class Defect>
std::vector<std::string> format_defect_resolution_lines(const std::vector<const Defect*>& defects,
                                                        std::string_view lead = {}) {
    std::vector<std::string> out;
    out.reserve(defects.size());
    for (const Defect* d : defects)
        out.push_back(std::string(lead) + "Resolve: " + d->title + " (" + std::string(json::enum_name(d->status)) +
                      ")");
    return out;
}

// The open defects' counts, list and actions (the lines above, one to a
// line), and the first open defect's title and risk level (absent without
// an open defect); the resolutions' text as both `resolution_text` and
// `requisitions_text`.
template <class Defect>
void add_defect_fields(RenderContext& ctx, const std::vector<Defect>& defects, const std::string& resolution_text,
                       std::string_view action_lead) {
    using Risk = decltype(Defect{}.risk_level);
    const std::vector<const Defect*> open = list_open_defects(defects);
    std::size_t critical = 0;
    for (const Defect* d : open)
        if (d->risk_level == Risk::critical) ++critical;
    const std::string list = text::join(format_defect_list(open), "\n");
    ctx["open_defect_count"] = std::to_string(open.size());
    ctx["critical_defect_count"] = std::to_string(critical);
    ctx["defects_list"] = list;
    ctx["investigation_summary"] = list;
    ctx["recommended_actions"] = text::join(format_defect_resolution_lines(open, action_lead), "\n");
    if (!open.empty()) {
        ctx["defect_title"] = open.front()->title;
        ctx["risk_level"] = std::string(json::enum_name(open.front()->risk_level));
    } else {
        ctx.erase("defect_title");
        ctx.erase("risk_level");
    }
    ctx["requisitions_text"] = resolution_text;
    ctx["resolution_text"] = resolution_text;
}

// The Word tokens that fill a firm's template: every field under its
// "{{key}}" form, each placeholder the file holds from its mapped field (else
// the field its name stands for; an unknown one is emptied), and each mapped
// token from its field, else its fallback.
docgen::TokenMap docx_tokens(const RenderContext& ctx, const templates::PlaceholderMap& map,
                             const std::vector<templates::DetectedPlaceholder>& detected);

// A template merged for a matter. `word_file`: the firm's Word file of the
// template, when it is one and no draft is typed over it; it is then filled
// (its text read back as the merged text), else the body (or the draft, even
// empty) is merged as text.
struct Merged {
    RenderContext ctx;
    std::string merged_text;
    std::vector<std::string> unresolved;
    std::optional<std::string> filled_docx;
};
Result<Merged> merge_template(RenderContext ctx, const std::optional<std::string>& word_file, std::string_view body,
                              const std::optional<std::string>& draft, const templates::PlaceholderMap& map,
                              const FieldMapper& map_field);

// "<base>/<matter id>_<title, each non-alphanumeric as _>", created; the base
// is the export folder, or "exports/<tool id>" under the data folder. The
// title keeps what fits in a name of 255 bytes.
Result<std::filesystem::path> matter_exports_dir(const std::filesystem::path& data_dir,
                                                 const std::optional<std::string>& export_folder,
                                                 const std::string& tool_id, const std::string& matter_id,
                                                 const std::string& matter_title);

// `name_of(extension)` for each extension, numbered "(2)", "(3)", ... until
// none is taken in the folder, so that no generation replaces another
// document's files.
std::vector<std::string> free_output_names(const std::filesystem::path& folder,
                                           const std::function<std::string(const std::string&)>& name_of,
                                           const std::vector<std::string>& extensions);

// The same names, claimed: the first one's file is created empty and
// exclusively, so a generation that writes its files with the writer free
// never takes the names another one running at the same time chose. Io when
// the folder cannot be written.
Result<std::vector<std::string>> claim_output_names(const std::filesystem::path& folder,
                                                    const std::function<std::string(const std::string&)>& name_of,
                                                    const std::vector<std::string>& extensions);

// {"export_type","matter_id","template_key"}, compact.
std::string template_manifest(const std::string& export_type, const std::string& matter_id,
                              const std::string& template_key);

// An export package's entries: a name already in it (or "manifest.json") is
// numbered, so the package never holds two entries of one name.
class PackageEntries {
public:
    void add(std::string name, std::string bytes);
    const docgen::ExportEntries& entries() const { return entries_; }
    const std::vector<std::string>& names() const { return names_; }

private:
    docgen::ExportEntries entries_;
    std::vector<std::string> names_;
};

// The file name an entry takes from a stored path ("doc.docx" when it has
// none that reads as text).
std::string entry_name_of(const std::string& path);

}  // namespace tb::defect_register
