#include "services/defect_register/documents.hpp"

#include <cctype>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/letters_context.hpp"
#include "services/published/context.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::defect_register {

namespace fs = std::filesystem;

RenderContext matter_fields(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                            const settings::BrandingSettings& b, std::string date, std::string investigation_status) {
    RenderContext ctx;
    const auto& f = s.firm;
    letters_context::firm_fields(ctx, s, b);
    // The registers' letters print the firm's address from its first line,
    // city, county and Eircode; a template naming the second line gets none.
    ctx.erase("address_line2");
    ctx["solicitor_name"] = f.solicitor_name;
    ctx["signature_block"] = docgen::firm_signature_block(f.solicitor_name, f.firm_name);
    ctx["date"] = std::move(date);
    ctx["investigation_status"] = std::move(investigation_status);
    if (auto m = repo::read_matter(c, matter_id); m.ok()) {
        const auto& mt = m.value();
        ctx["matter_title"] = mt.title;
        ctx["matter_reference"] = mt.reference.value_or("");
        ctx["client_name"] = mt.client_name.value_or("");
        if (mt.case_profile.property_address) ctx["property_address"] = *mt.case_profile.property_address;
    }
    // The first non-empty address wins; a source that has the member but
    // leaves it empty still makes the field present.
    auto address_missing = [&] {
        auto it = ctx.find("property_address");
        return it == ctx.end() || it->second.empty();
    };
    if (auto offer = published::offered(published::searches(c, matter_id)))
        if (offer->facts.property_address && address_missing()) ctx["property_address"] = *offer->facts.property_address;
    if (auto offer = published::offered(published::requisitions(c, matter_id))) {
        const std::string a = offer->facts.property_address.value_or("");
        if (!a.empty() && address_missing()) ctx["property_address"] = a;
    }
    if (auto offer = published::offered(published::contract(c, matter_id)))
        if (offer->facts.property_address && address_missing()) ctx["property_address"] = *offer->facts.property_address;
    return ctx;
}

docgen::TokenMap docx_tokens(const RenderContext& ctx, const templates::PlaceholderMap& map,
                             const std::vector<templates::DetectedPlaceholder>& detected) {
    auto value = [&](const std::string& key) -> std::string {
        auto it = ctx.find(key);
        return it == ctx.end() ? std::string() : it->second;
    };
    docgen::TokenMap tokens;
    for (const auto& [key, v] : ctx) tokens["{{" + key + "}}"] = v;
    // A placeholder the file holds fills from its mapped field, else the
    // field its name stands for; an unknown one is emptied, as in the text
    // merge, so no raw token is left in a client's letter.
    for (const auto& d : detected) {
        const std::string field = d.mapped_field_key ? *d.mapped_field_key : d.normalised_key;
        tokens[d.raw_token] = value(field);
    }
    for (const auto& [token, m] : map) {
        if (token.empty()) continue;
        std::string v = value(m.field_key);
        tokens[token] = v.empty() ? m.fallback : v;
    }
    return tokens;
}

Result<Merged> merge_template(RenderContext ctx, const std::optional<std::string>& word_file, std::string_view body,
                              const std::optional<std::string>& draft, const templates::PlaceholderMap& map,
                              const FieldMapper& map_field) {
    Merged m;
    m.ctx = std::move(ctx);
    if (word_file) {
        auto detected = docgen::detect_file_placeholders(*word_file, map_field);
        docgen::TokenMap tokens = docx_tokens(m.ctx, map, detected);
        std::vector<std::string> emptied;
        for (const auto& d : detected)
            if (tokens[d.raw_token].empty()) emptied.push_back(d.raw_token);
        // What has nothing to say on this matter is left out, as in a
        // document from the built-in text.
        docgen::add_empty_part_tokens(tokens, *word_file, map_field);
        auto filled = docgen::fill_docx_template(*word_file, tokens);
        if (!filled.ok()) return docgen::app_error_from_error(filled.error());
        auto text = docgen::extract_docx_text(filled.value());
        m.merged_text = text.ok() ? text.value() : std::string();
        m.unresolved = std::move(emptied);
        m.filled_docx = std::move(filled).value();
        return m;
    }
    auto tokeniser = [&](std::string_view t) { return docgen::placeholder_patterns(t, map_field); };
    // The editor's HTML is read as text before it is filled: paragraphs and
    // line breaks, its entities decoded once.
    std::optional<std::string> draft_text;
    if (draft) draft_text = docgen::html_to_text(*draft);
    // The text prints every line as written: a field with no value is
    // emptied in its line, which is never taken out around it.
    docgen::RenderResult r = docgen::render_placeholders(body, m.ctx, map, draft_text, tokeniser);
    m.merged_text = std::move(r.text);
    m.unresolved = std::move(r.unresolved);
    return m;
}

Result<fs::path> matter_exports_dir(const fs::path& data_dir, const std::optional<std::string>& export_folder,
                                    const std::string& tool_id, const std::string& matter_id,
                                    const std::string& matter_title) {
    const fs::path base = export_folder && !export_folder->empty() ? fs::path(*export_folder)
                                                                   : data_dir / "exports" / tool_id;
    // A title runs to a thousand characters: the name keeps what fits.
    const std::string title = docgen::name_part_that_fits(files::folder_safe_name(matter_title), matter_id.size() + 1);
    const fs::path folder = base / (matter_id + "_" + title);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message());
    return folder;
}

std::vector<std::string> free_output_names(const fs::path& folder,
                                           const std::function<std::string(const std::string&)>& name_of,
                                           const std::vector<std::string>& extensions) {
    auto taken = [](const fs::path& p) {
        std::error_code ec;
        return fs::exists(p, ec) || ec;
    };
    for (int n = 1;; ++n) {
        std::vector<std::string> names;
        bool clash = false;
        for (const auto& ext : extensions) {
            names.push_back(files::numbered_file_name(name_of(ext), n));
            clash = clash || taken(folder / names.back());
        }
        if (!clash || n >= 100000) return names;
    }
}

Result<std::vector<std::string>> claim_output_names(const fs::path& folder,
                                                    const std::function<std::string(const std::string&)>& name_of,
                                                    const std::vector<std::string>& extensions) {
    for (;;) {
        auto names = free_output_names(folder, name_of, extensions);
        if (names.empty()) return names;
        const fs::path first = folder / names.front();
        const int fd = ::open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return names;
        }
        // Taken since it was found free: the next free names are looked for.
        if (errno != EEXIST) return io_error_from_errno(errno, files::path_text(first));
    }
}

std::string template_manifest(const std::string& export_type, const std::string& matter_id,
                              const std::string& template_key) {
    nlohmann::json m = nlohmann::json::object();  // keys kept in alphabetical order
    m["export_type"] = export_type;
    m["matter_id"] = matter_id;
    m["template_key"] = template_key;
    return m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PackageEntries::add(std::string name, std::string bytes) {
    std::string unique = name;
    for (int n = 2; std::find(names_.begin(), names_.end(), unique) != names_.end() || unique == "manifest.json"; ++n)
        unique = files::numbered_file_name(name, n);
    names_.push_back(unique);
    entries_.emplace_back(std::move(unique), std::move(bytes));
}

std::string entry_name_of(const std::string& path) {
    const fs::path p(path);
    std::string name = p.has_filename() ? files::path_text(p.filename()) : std::string();
    if (name.empty() || name != p.filename().string()) name = "doc.docx";
    return name;
}

}  // namespace tb::defect_register
