#include "services/tool_exports.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <set>
#include <system_error>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "db/clock.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/output_files.hpp"

namespace tb::docgen {

namespace fs = std::filesystem;

DocLetterhead letterhead_of(const templates::DocSettingsBase& d, std::string disclaimer) {
    DocLetterhead h;
    h.firm_name = d.firm_name;
    h.address_line1 = d.address_line1;
    h.address_line2 = d.address_line2;
    h.city = d.city;
    h.county = d.county;
    h.eircode = d.eircode;
    h.phone = d.phone;
    h.email = d.email;
    h.disclaimer_text = std::move(disclaimer);
    return h;
}

std::string tool_folder_name(std::string_view prefix, std::string_view matter_title, std::string_view matter_id) {
    return std::string(prefix) + "_" + files::folder_safe_name(matter_title, 40) + "_" + std::string(matter_id);
}

Result<fs::path> tool_exports_dir(const fs::path& data_dir, std::string_view export_root, std::string_view matter_id,
                                  std::string_view matter_title, std::string_view prefix,
                                  exports::FolderRefusal refusal) {
    const fs::path base = export_root.empty() ? data_dir / "exports" : fs::path(std::string(export_root));
    return exports::made_folder(base / tool_folder_name(prefix, matter_title, matter_id), refusal);
}

// The program's clock, which tests fix, so a file's name is exact.
std::string utc_day_stamp() { return db::file_stamp(db::now()).substr(0, 8); }

// A file name is at most 255 bytes on the disks the program writes to; a
// title or a reference may run to a thousand characters.
constexpr std::size_t kNameBytes = 255;

std::string name_part_that_fits(std::string_view part, std::size_t beside_bytes) {
    const std::size_t room = beside_bytes < kNameBytes ? kNameBytes - beside_bytes : 0;
    if (part.size() <= room) return std::string(part);
    std::size_t end = 0;
    for (std::size_t at = 0; at < part.size();) {
        utf8::next(part, at);
        if (at > room) break;
        end = at;
    }
    return std::string(part.substr(0, end));
}

namespace {

// The title's part of a document's name keeps what fits beside the rest and
// room for a number and an extension (" (99999)", ".docx").
constexpr std::size_t kNumberAndExtensionBytes = 16;

std::string title_part(std::string_view prefix, std::string_view title, std::string_view yyyymmdd) {
    return name_part_that_fits(files::folder_safe_name(title),
                               prefix.size() + 2 + yyyymmdd.size() + kNumberAndExtensionBytes);
}

// "<prefix>_<title>_<yyyymmdd>".
std::string document_stem(std::string_view prefix, std::string_view title, std::string_view yyyymmdd) {
    return std::string(prefix) + "_" + title_part(prefix, title, yyyymmdd) + "_" + std::string(yyyymmdd);
}

// The stem numbered " (2)", " (3)", ... from the second.
std::string numbered_stem(std::string_view base, int n) {
    return n < 2 ? std::string(base) : std::string(base) + " (" + std::to_string(n) + ")";
}

// Whether a file of the stem is in the folder under any of the extensions;
// `even_a_dangling_link` counts a link that leads nowhere as taken too.
bool stem_taken(const fs::path& folder, const std::string& stem, const std::vector<std::string>& extensions,
                bool even_a_dangling_link) {
    for (const auto& ext : extensions) {
        std::error_code ec;
        const fs::path path = folder / (stem + ext);
        if (even_a_dangling_link ? fs::exists(fs::symlink_status(path, ec)) : fs::exists(path, ec)) return true;
    }
    return false;
}

}  // namespace

std::string unique_document_stem(const fs::path& folder, std::string_view prefix, std::string_view title,
                                 std::string_view yyyymmdd, const std::vector<std::string>& extensions) {
    const std::string base = document_stem(prefix, title, yyyymmdd);
    for (int n = 1;; ++n) {
        std::string stem = numbered_stem(base, n);
        if (!stem_taken(folder, stem, extensions, false)) return stem;
    }
}

Result<std::string> claim_document_stem(const fs::path& folder, std::string_view prefix, std::string_view title,
                                        std::string_view yyyymmdd, const std::vector<std::string>& extensions) {
    return claim_free_stem(folder, document_stem(prefix, title, yyyymmdd), extensions);
}

Result<std::string> claim_free_stem(const fs::path& folder, std::string_view base,
                                    const std::vector<std::string>& extensions) {
    for (int n = 1;; ++n) {
        std::string stem = numbered_stem(base, n);
        if (stem_taken(folder, stem, extensions, true)) continue;
        if (extensions.empty()) return stem;
        const fs::path first = folder / (stem + extensions.front());
        const int fd = ::open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return stem;
        }
        if (errno != EEXIST) return io_error_from_errno(errno, files::path_text(first));
    }
}

std::string unnumbered_file_name(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view stem = name.substr(0, dot);
    const std::size_t open = stem.rfind(" (");
    if (open == std::string_view::npos || stem.size() < open + 4 || stem.back() != ')') return std::string(name);
    const std::string_view digits = stem.substr(open + 2, stem.size() - open - 3);
    if (digits.front() == '0' || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::string(name);
    if (digits == "1") return std::string(name);
    return std::string(stem.substr(0, open)) + std::string(dot == std::string_view::npos ? "" : name.substr(dot));
}

std::string stored_file_name(std::string_view path, std::string_view fallback) {
    std::string name = fs::path(std::string(path)).filename().string();
    // A name that is no UTF-8 (a file brought from another machine, say)
    // would be written into the package as raw bytes while the manifest and
    // the answer spell it with replacement characters: neither would name
    // the entry. The neutral name keeps the three in step.
    return name.empty() || !utf8::is_valid(name) ? std::string(fallback) : name;
}

Result<ExportResult> export_single_file(const files::ProgramFolders& places, const std::optional<std::string>& docx_path,
                                        const std::optional<std::string>& pdf_path, std::string_view format,
                                        const std::optional<std::string>& output_path, std::string_view noun) {
    const std::optional<std::string>* stored = nullptr;
    if (format == "docx") stored = &docx_path;
    else if (format == "pdf") stored = &pdf_path;
    else
        return AppError::validation("Unknown export format: " + std::string(format) + ". Use docx or pdf.");
    if (!*stored)
        return AppError::validation("No " + std::string(format) + " file saved for this " + std::string(noun) +
                                    ". Generate it first.");
    const std::string& path = **stored;
    // The stored path is opened once and what it opened is checked: a
    // folder, a device or a pipe put in the document's place is no document
    // to hand out (a folder read as one fails, a device reads nothing or
    // never ends, a pipe waits for its writer). A link is followed to the
    // file it leads to. Only a refusal that says the file is one the program
    // never hands out keeps its own words.
    auto opened = files::CallerFile::open(places, path);
    if (!opened.ok() && !(opened.error().kind() == AppError::Kind::Validation &&
                          opened.error().detail().rfind("Not allowed", 0) == 0))
        return AppError::validation("Export file is missing on disk. Regenerate the " + std::string(noun) + ".");
    if (!opened.ok()) return std::move(opened).error();
    if (!output_path || files::is_no_path(*output_path)) return ExportResult{path, {stored_file_name(path)}};
    TB_TRY_VOID(files::check_output_path(places, *output_path));
    TB_TRY(std::string bytes, opened.value().read_all(std::numeric_limits<std::uint64_t>::max()));
    const fs::path out(*output_path);
    const files::OutputGuard guard = files::callers_guard(places);
    files::MadeFolders made;
    if (out.has_parent_path()) TB_TRY_VOID(files::make_output_folders(guard, out.parent_path(), &made));
    TB_TRY(fs::path written, files::write_new_file(guard, out, bytes));
    made.keep();
    return ExportResult{files::path_text(written), {stored_file_name(written.string())}};
}

Result<ExportResult> export_bundle(const files::ProgramFolders& places, const std::vector<StoredDocumentFiles>& documents,
                                   std::string_view matter_id, std::string_view tool_id, std::string_view catalog_version, const fs::path& folder,
                                   std::string_view zip_name) {
    ExportEntries entries;
    std::set<std::string> names;
    int number = 0;
    for (const auto& d : documents) {
        ++number;
        for (const auto* p : {&d.docx_path, &d.pdf_path}) {
            if (!*p || (*p)->empty()) continue;
            // Each stored path is opened once and read from what was opened:
            // a folder, a device or a pipe in a document's place is left out
            // as a missing file is (a pipe would hold the export until a
            // writer came, a device could be read without end), and so is
            // one of the program's own files.
            auto opened = files::CallerFile::open(places, **p);
            if (!opened.ok()) continue;  // a file gone from disk is left out of the package
            auto bytes = opened.value().read_all(std::numeric_limits<std::uint64_t>::max());
            if (!bytes.ok()) continue;
            std::string name = stored_file_name(**p);
            while (names.count(name)) name = std::to_string(number) + "_" + name;
            names.insert(name);
            entries.emplace_back(std::move(name), std::move(bytes).value());
        }
    }
    // A matter with nothing generated (or whose files are all gone) still
    // gets its package: the manifest alone, its `files` empty, says so.
    std::vector<std::string> listed;
    for (const auto& e : entries) listed.push_back(e.first);
    TB_TRY(std::string zip, build_export_zip(entries, build_export_manifest(matter_id, tool_id, listed,
                                                                            ManifestVersion::catalogue(catalog_version))));
    fs::path target = folder / std::string(zip_name);
    TB_TRY_VOID(files::write_file_replacing(target, zip));
    listed.push_back("manifest.json");
    return ExportResult{files::path_text(target), listed};
}

}  // namespace tb::docgen
