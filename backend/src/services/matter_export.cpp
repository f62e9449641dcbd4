#include "services/matter_export.hpp"

#include "records/settings/exports_folder.hpp"

#include <ctime>
#include <set>
#include <system_error>
#include <vector>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "json/pretty.hpp"
#include "records/matter/matter_exchange.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/folders.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_places.hpp"
#include "services/matter_files.hpp"
#include "services/output_files.hpp"
#include "services/matter_travel/documents.hpp"
#include "services/matter_travel/read.hpp"
#include "services/published/matter_work.hpp"
#include "services/sync/working_files.hpp"

namespace tb::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstructions =
    "Import via Matters → Import handoff, or extract matter.json, tool-data/, and documents/ manually.";

template <class T>
docgen::ZipDiskEntry json_entry(std::string name, const T& record) {
    docgen::ZipDiskEntry e;
    e.name = std::move(name);
    e.data = json::pretty_text(json::to_text(record));
    e.from_file = false;
    return e;
}

Result<void> make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value(), files::path_text(folder));
    return {};
}

bool is_plain_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Copies the package into the sync folder's hand-off folder under its own
// name. Only ever called when folder sync is on.
Result<void> handoff_folder_path(const fs::path& sync_folder, const fs::path& package, const fs::path& data_dir) {
    if (!package.has_filename()) return AppError::other("Invalid handoff path");
    const fs::path folder = sync_folder / "qbr-handoffs";
    TB_TRY_VOID(make_folder(folder));
    // The sync folder is shared: a package of the same name already there
    // (another installation's) is kept, this one goes beside it. Its working
    // file is named after this installation, so that a sync run removes it
    // should the copy be cut short.
    const std::string working = "." + sync::working_infix(sync::installation_mark(data_dir)) + ".tb-part";
    TB_TRY_VOID(files::copy_to_new_file({}, package, folder / package.filename(), working));
    return {};
}

}  // namespace

Result<MatterPackage> read_matter_package(db::Connection& c, const matter::Matter& m, bool as_handoff) {
    TB_TRY(auto tools, repo::list_tool_data(c, m.id));
    TB_TRY(auto works, travel::read_all_matter_work(c, m.id, travel::RowsAs::read));
    TB_TRY(auto branding, repo::read_branding(c));
    TB_TRY(auto attached, repo::list_attached_tool_ids(c, m.id));
    TB_TRY(auto documents, repo::list_matter_file_rows(c, m.id));
    TB_TRY(auto settings, repo::read_settings(c));
    branding = repo::letterhead_placeholders(std::move(branding), settings);

    const std::string exported_at = db::now_rfc3339();
    MatterPackage package;
    auto& entries = package.records;
    if (as_handoff) {
        matter::HandoffManifest manifest;
        manifest.exported_at = exported_at;
        manifest.matter_id = m.id;
        manifest.matter_reference = m.reference;
        manifest.matter_title = m.title;
        manifest.attached_tools = attached;
        manifest.document_count = static_cast<std::int64_t>(documents.size());
        manifest.instructions = kInstructions;
        manifest.installed_tools = published::matter_work_tool_ids();
        entries.push_back(json_entry("handoff-manifest.json", manifest));
        entries.push_back(json_entry("firm.json", settings.firm));
    }
    entries.push_back(json_entry("matter.json", matter::MatterExportBundle{m, exported_at}));
    // A tool that publishes its whole work travels as that document (its
    // summary inside); any other record goes as its stored text.
    for (const auto& t : tools) {
        if (published::publishes_matter_work(t.tool_id)) continue;
        docgen::ZipDiskEntry e;
        e.name = "tool-data/" + t.tool_id + ".json";
        e.data = t.data_json;
        e.from_file = false;
        entries.push_back(std::move(e));
    }
    for (auto& [tool_id, work] : works) {
        docgen::ZipDiskEntry e;
        e.name = "tool-data/" + tool_id + ".json";
        e.data = std::move(work);
        e.from_file = false;
        entries.push_back(std::move(e));
    }
    entries.push_back(json_entry("branding.json", branding));
    std::set<std::string> document_files, document_names;
    for (auto& d : documents) {
        document_files.insert(d.file_path);
        document_names.insert(d.file_name);
        package.documents.push_back({std::move(d.file_name), fs::path(d.file_path)});
    }
    // A file a row names that is none of those travels too, so that the row
    // finds it where the package is opened. One of a document's name (a
    // generated document's copy in the export folder, filed among the
    // matter's documents) is found there as that document, as it always was.
    TB_TRY(auto named, travel::files_named_by_work(c, m.id));
    for (const auto& path : named) {
        if (document_files.count(path)) continue;
        const auto name = files::plain_file_name(fs::path(path).filename().string());
        if (!name || name->empty() || document_names.count(*name)) continue;
        package.carried.push_back({*name, fs::path(path)});
    }
    return package;
}

Result<fs::path> write_matter_package(const MatterPackage& package, const fs::path& output,
                                      const files::OutputGuard& guard, const files::ProgramFolders& folders) {
    const LongWork long_work;
    hold_points::reach(kPackageReadHold);
    files::MadeFolders made;
    if (output.has_parent_path()) TB_TRY_VOID(files::make_output_folders(guard, output.parent_path(), &made));
    std::vector<docgen::ZipDiskEntry> entries = package.records;
    // A document whose copy has gone from disk is left out; the manifest
    // still counts it, so the gap shows.
    // Two current documents may share a name (a tool filed two exports of one
    // name): each goes in, the later under a numbered name ("letter (2).pdf").
    std::set<std::string> taken_names;
    for (const auto& d : package.documents) {
        if (!is_plain_file(d.file)) continue;
        std::string name = d.file_name;
        for (int n = 2; !taken_names.insert(name).second; ++n) name = files::numbered_file_name(d.file_name, n);
        docgen::ZipDiskEntry e;
        e.name = "documents/" + name;
        e.file = d.file;
        entries.push_back(std::move(e));
    }
    // The carried files are read as any file named on a caller's behalf:
    // opened and checked first (never the program's own), read from the
    // file checked. One that is gone or refused is left out, as a document
    // whose copy has gone is.
    std::vector<files::CallerFile> opened;
    opened.reserve(package.carried.size());
    matter::CarriedFiles carried;
    for (const auto& f : package.carried) {
        auto file = files::CallerFile::open(folders, files::path_text(f.file));
        if (!file.ok()) continue;
        std::string name = f.file_name;
        for (int n = 2; !taken_names.insert(name).second; ++n) name = files::numbered_file_name(f.file_name, n);
        opened.push_back(std::move(file).value());
        docgen::ZipDiskEntry e;
        e.name = "documents/" + name;
        e.file = opened.back().opened_path();
        carried.files.push_back({files::path_text(f.file), e.name});
        entries.push_back(std::move(e));
    }
    if (!carried.files.empty()) entries.push_back(json_entry("carried-files.json", carried));
    docgen::ZipWriteOptions options;
    options.deflate_level = 0;
    options.unix_mode_0644 = false;
    // Never over an existing file: a clash takes the next free numbered name.
    bool began = false, written = false;
    auto placed = files::write_new_file_with(guard, output, [&](const fs::path& working) -> Result<void> {
        began = true;
        TB_TRY_VOID(docgen::write_zip_file(working, entries, options));
        written = true;
        return {};
    });
    // The package was made but no file could be made of it where it was
    // asked for (a folder the user may not write in, a name the disk cannot
    // hold): said as such, with the system's reason. A document that could
    // not be read into it keeps its own words.
    if (placed.ok()) made.keep();
    if (!placed.ok() && placed.error().kind() == AppError::Kind::Io && (!began || written)) {
        std::string reason = placed.error().detail();
        const std::string prefix = files::path_text(output) + ": ";
        if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
        return AppError::other("Could not create export file at " + files::path_text(output) + ": " + reason);
    }
    return placed;
}

std::string handoff_file_name(const matter::Matter& m) {
    std::string reference = m.reference.value_or("matter");
    for (char& ch : reference)
        if (ch == '/' || ch == '\\') ch = '-';
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &utc);
    // A reference runs to a thousand characters: the name keeps what fits.
    const std::string tail = "-" + std::string(stamp) + ".zip";
    return "handoff-" + docgen::name_part_that_fits(reference, 8 + tail.size()) + tail;
}

Result<fs::path> export_handoff_to_sync_folder(const AppState& state, const matter::Matter& m,
                                               const settings::AppSettings& settings, const MatterPackage& package,
                                               const files::ProgramFolders& folders) {
    // The export folder every tool writes to, not one of the data folder's own.
    TB_TRY(std::string root, exports::service_exports_folder(settings, state.data_dir()));
    const fs::path folder = root;
    TB_TRY_VOID(make_folder(folder));
    TB_TRY(fs::path written,
           write_matter_package(package, folder / handoff_file_name(m), files::OutputGuard{}, folders));
    // The export stands without the copy, and a sync folder the rule refuses
    // gets none.
    if (settings.cloud_sync_enabled)
        if (auto sync = data_safety::usable_sync_folder(settings, state.data_dir()); sync.ok() && sync.value())
            (void)handoff_folder_path(*sync.value(), written, state.data_dir());
    return written;
}

}  // namespace tb::exchange
