/*
 * Builds the export package: runs the builder of each package document, adds the attachments that
 * can be read and zips them with a JSON manifest. A document that fails ends the build, while an
 * unreadable attachment is only marked as not included. The zip entries and the manifest's lists
 * are filled side by side so that they agree. The manifest of a single document is made here too.
 */
#include "modules/searches_due_diligence/docgen/package.hpp"

#include <nlohmann/json.hpp>

#include <set>

#include "json/json.hpp"
#include "modules/searches_due_diligence/docgen/export_types.hpp"
#include "services/docgen/export_zip.hpp"
#include "base/file_names.hpp"

namespace tb::sdd {

namespace {

std::string compact(const nlohmann::json& v) {
    std::string out;
    json::write_value(out, v);
    return out;
}

// The largest attachment a package takes.
constexpr std::uint64_t kAttachmentMaxBytes = std::uint64_t{1} << 30;

// A failure to open or to read gives nullopt and drops the reason, as the caller records only
// whether the file went in.
std::optional<std::string> read_whole(const files::ProgramFolders& folders, const std::string& path) {
    auto opened = files::CallerFile::open(folders, path);
    if (!opened.ok()) return std::nullopt;
    auto bytes = opened.value().read_all(kAttachmentMaxBytes);
    if (!bytes.ok()) return std::nullopt;
    return std::move(bytes).value();
}

std::string distinct_name(const std::string& raw, std::set<std::string>& taken) {
    const std::string base = files::plain_file_name(raw).value_or("attachment");
    std::string name = base;
    // The insert both tests and claims a name. With three files called plan.pdf, the first keeps
    // its name, the second takes number 2, and the third finds 2 taken and gets 3. Numbering
    // starts from the base each time, so suffixes do not pile up.
    for (int n = 2; !taken.insert(name).second; ++n) name = files::numbered_file_name(base, n);
    return name;
}

}  // namespace

std::string sdd_document_manifest(const SddDetail& d, std::string_view export_type, std::string_view file_name) {
    nlohmann::json m = nlohmann::json::object();
    m["catalog_version"] = d.meta.catalog_version;
    m["export_type"] = std::string(export_type);
    m["filename"] = std::string(file_name);
    m["matter_id"] = d.matter_id;
    m["rules_version"] = d.meta.rules_version;
    return compact(m);
}

Result<SddPackage> build_sdd_package(const SddDetail& d, const SddDocumentInputs& in,
                                     const std::optional<std::string>& reference,
                                     const std::vector<SddAttachment>& attachments, bool include_attachments,
                                     const files::ProgramFolders& folders) {
    docgen::ExportEntries entries;
    nlohmann::json files = nlohmann::json::array();
    for (const SddExportType* t : sdd_package_documents()) {
        auto bytes = t->build(d, in, reference);
        // Only the message of the builder's error is carried over into the new error.
        if (!bytes.ok()) return AppError::other(bytes.error().message());
        entries.emplace_back(std::string(t->file_name), std::move(bytes).value());
        files.push_back(std::string(t->file_name));
    }
    nlohmann::json listed = nlohmann::json::array();
    std::set<std::string> taken;
    for (const auto& a : attachments) {
        // The name is claimed before it is known whether the file goes in, so each listed
        // attachment has a path of its own even when attachments are switched off; included_in_zip
        // tells whether anything is stored there.
        const std::string zip_path = "attachments/" + distinct_name(a.file_name, taken);
        bool written = false;
        if (include_attachments) {
            if (auto bytes = read_whole(folders, a.file_path)) {
                entries.emplace_back(zip_path, std::move(*bytes));
                written = true;
            }
        }
        nlohmann::json e = nlohmann::json::object();
        e["file_name"] = a.file_name;
        e["id"] = a.id;
        e["included_in_zip"] = written;
        // Written as null when there is no matter file, so the key is present in every entry.
        e["matter_file_id"] = a.matter_file_id ? nlohmann::json(*a.matter_file_id) : nlohmann::json(nullptr);
        e["zip_path"] = zip_path;
        listed.push_back(std::move(e));
    }
    nlohmann::json m = nlohmann::json::object();
    m["attachments"] = std::move(listed);
    m["catalog_version"] = d.meta.catalog_version;
    m["export_type"] = "zip";
    m["files"] = std::move(files);
    m["include_attachments"] = include_attachments;
    m["matter_id"] = d.matter_id;
    m["rules_version"] = d.meta.rules_version;
    SddPackage p;
    p.manifest = compact(m);
    // The zip gets the same manifest text that the caller receives, so the two cannot differ.
    TB_TRY(p.zip, docgen::build_export_zip(entries, p.manifest));
    return p;
}

}  // namespace tb::sdd
