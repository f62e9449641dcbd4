/*
 * Brings documents into the sections of a matter's active bundle, and proposes which matter
 * documents could go there. Files from disk take three steps in order: `pick_files` checks, scans
 * and, when archiving, copies them without a database connection; `add_items_to_section` puts the
 * items into the workspace; `file_picked_files` then finds those items again by id and gives them
 * their filed paths. Documents the matter already holds are read as items first and have their
 * pages counted later, with a stamp of their rows to show whether they changed in between.
 * Suggestions come from ordered keyword rules run over file name and category.
 */
#include "modules/court_bundle/db/imports.hpp"

#include <algorithm>
#include <unordered_set>

#include "base/file_names.hpp"
#include "base/shown_value.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "repositories/sqlite/matter_files.hpp"

namespace tb::court_bundle {

namespace fs = std::filesystem;

namespace {

// The item of a file: its title and pages from the scan when the file reads
// as a PDF (the title from `named`, the name it is stored under); the
// file's own name and no count otherwise.
BundleItem scanned_item(const std::string& scan_from, const std::string& path, const std::string& named,
                        const std::string& fallback_title) {
    BundleItem item;
    item.id = db::new_uuid_v4();
    item.file_path = path;
    item.title = fallback_title;
    // A failed scan is no error here: the item keeps the fallback title and has no page count. A
    // scan that succeeds still leaves the fallback when `named` yields no hint.
    auto scan = scan_pdf_file(scan_from);
    if (scan.ok()) {
        if (auto hint = title_hint_of(named)) item.title = *hint;
        item.page_count = scan.value().page_count;
    }
    return item;
}

// Whether the active bundle has the section and a document may go there:
// Validation "No active bundle" / "Section not found: <key>" / the index
// section's refusal otherwise.
Result<void> check_section(const BundleWorkspaceDetail& d, const std::string& section_key) {
    // Tested before any bundle is looked at, so the index section gets this refusal even when no
    // bundle is active.
    if (section_key == kIndexSectionKey) return AppError::validation(std::string(kIndexSectionRefusal));
    for (const auto& b : d.bundles) {
        if (b.id != d.active_bundle_id) continue;
        for (const auto& s : b.sections)
            if (s.key == section_key) return {};
        // Returned from inside the loop because only the active bundle counts; a section of that
        // key in another bundle does not help.
        return AppError::validation("Section not found: " + text::shown_key(section_key));
    }
    return AppError::validation("No active bundle");
}

// Searches every bundle, not just the active one, and gives the first match or null. The pointer
// leads into `d`'s own vectors, so it holds only until items, sections or bundles are added or
// removed.
BundleItem* find_item(BundleWorkspaceDetail& d, const std::string& id) {
    for (auto& b : d.bundles)
        for (auto& s : b.sections)
            for (auto& item : s.items)
                if (item.id == id) return &item;
    return nullptr;
}

std::string lower(std::string s) {
    // Taken as unsigned char because `std::tolower` is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

bool ends_with(const std::string& s, std::string_view tail) {
    // The length test must come first: with a shorter `s` the unsigned subtraction would wrap
    // round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Rule {
    std::string_view keyword;
    std::string_view section;
    double score;
};
// Order decides, not score: the first keyword found wins. "Motion exhibit 3.pdf" goes to
// `notice_of_motion` at 0.9 and never reaches the `exhibits` rule. Keywords must be lower case,
// since they are sought in lowered text, and they match inside longer words too.
constexpr Rule kRules[] = {
    {"affidavit", "affidavits", 0.9},        {"grounding", "grounding_affidavit", 0.95},
    {"motion", "notice_of_motion", 0.9},     {"summons", "plenary_summons", 0.85},
    {"statement of claim", "statement_of_claim", 0.9}, {"defence", "defence", 0.85},
    {"exhibit", "exhibits", 0.8},            {"authority", "authorities", 0.75},
    {"correspondence", "correspondence", 0.7}, {"medical", "medical_reports", 0.8},
    {"expert", "expert_reports", 0.8},       {"order", "orders", 0.75},
    {"pleading", "pleadings", 0.85},         {"bill", "civil_bill", 0.85},
};

// Fields stand in the column order of both SELECTs below. All four are strings, so a swapped pair
// would still compile.
struct FileRow {
    std::string id;
    std::string file_name;
    std::string category;
    std::string file_path;
};

// One live document of the matter; "Not found: Document not found" otherwise.
Result<FileRow> read_file_row(db::Connection& c, const std::string& matter_id, const std::string& id) {
    return db::read_found<FileRow>(
        c, "Document",
        "SELECT id, file_name, category, file_path FROM matter_files WHERE id = ?1 AND matter_id = ?2 AND "
        "deleted_at IS NULL",
        [](const db::Row& r) { return db::read_record<FileRow, std::string, std::string, std::string, std::string>(r); },
        id, matter_id);
}

}  // namespace

Result<void> add_item_to_section(BundleWorkspaceDetail& d, const std::string& section_key, BundleItem item) {
    TB_TRY_VOID(check_section(d, section_key));
    // The check above has found the active bundle and the section, so the pointer is used without
    // a null test.
    for (auto& s : active_bundle(d)->sections)
        if (s.key == section_key) {
            s.items.push_back(std::move(item));
            break;
        }
    return {};
}

Result<void> add_items_to_section(BundleWorkspaceDetail& d, const std::string& section_key,
                                  const std::vector<BundleItem>& items) {
    // The check depends on the key and the bundle, which adding items does not alter, so a bad
    // section fails at the first item with nothing added. An empty list succeeds whatever the key.
    for (const auto& item : items) TB_TRY_VOID(add_item_to_section(d, section_key, item));
    return {};
}

Result<PickedFiles> pick_files(const files::ProgramFolders& folders, const BundleWorkspaceDetail& d,
                               const std::string& section_key, const std::vector<std::string>& paths, bool archive) {
    PickedFiles picked;
    picked.paths = paths;
    picked.archive = archive;
    picked.copies = std::make_unique<repo::PreparedCopies>();
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const std::string& path = paths[k];
        const std::string name = file_name_of(path);
        // A file to be filed among the matter's documents needs a name of its
        // own there: a path without one is refused as the matter's documents
        // refuse it, before anything is opened.
        if (archive && !files::plain_file_name(path)) return AppError::validation("Invalid source file name");
        // The file is opened and checked first; what is counted and filed is
        // read from the file checked.
        auto opened = files::CallerFile::open(folders, path);
        if (!opened.ok()) {
            // Only a refusal whose text starts with "Not allowed" reaches the caller as it is;
            // every other failure to open is reported as a file not found.
            if (opened.error().kind() == AppError::Kind::Validation &&
                opened.error().detail().rfind("Not allowed", 0) == 0)
                return std::move(opened).error();
            return AppError::not_found("File not found: " + text::shown_path(path));
        }
        // Made per file, after the opening, so a bad path is reported ahead of a bad section, and
        // an empty list of paths does not test the section.
        TB_TRY_VOID(check_section(d, section_key));
        // An archived item is counted from the file it is copied from and
        // titled from the name its copy is filed under (the plain name, when
        // no document of the matter holds it yet).
        std::string scan_from = opened.value().opened_path();
        if (archive) {
            // The staged copy is owned by `picked`, as `paths[k]` is replaced by its path and
            // `file_picked_files` files from there later.
            auto& staged = picked.staged.emplace_back(std::make_unique<files::ReceivedUpload>());
            TB_TRY(picked.paths[k], staged->copy(folders, path));
            scan_from = picked.paths[k];
        }
        const std::string named = archive ? files::plain_file_name(path).value_or(name) : path;
        BundleItem item = scanned_item(scan_from, path, named, name);
        item.source_type = archive ? ItemSourceType::matter_file : ItemSourceType::upload;
        if (archive) {
            // The path picked on disk is dropped; the item has no file until `file_picked_files`
            // sets the filed one.
            item.file_path.reset();
            picked.copies->prepare(folders.data_dir, d.matter_id, picked.paths[k]);
        }
        picked.items.push_back(std::move(item));
    }
    return picked;
}

Result<void> file_picked_files(db::Connection& c, const fs::path& data_dir, BundleWorkspaceDetail& d,
                               const PickedFiles& picked, const std::optional<std::string>& profile_id,
                               std::vector<matter::MatterFile>& filed) {
    if (!picked.archive) return {};
    // Stays in force until this function returns, so it covers each `add_matter_file` call in the
    // loop.
    const repo::UsePreparedCopies use(*picked.copies);
    bool retitled = false;
    for (std::size_t k = 0; k < picked.items.size(); ++k) {
        repo::UploadMatterFileInput in;
        in.matter_id = d.matter_id;
        in.source_path = picked.paths[k];
        in.category = "court_bundle";
        in.document_date = db::now_rfc3339();
        in.direction = "inbound";
        in.profile_id = profile_id;
        TB_TRY(matter::MatterFile f, repo::add_matter_file(c, data_dir, in));
        // Listed before the item is looked up, so that a failure just below still leaves this copy
        // known to the caller for removal.
        filed.push_back(f);
        // Needs the picked items to be in `d` already, under the ids `pick_files` gave them.
        BundleItem* item = find_item(d, picked.items[k].id);
        if (!item) return AppError::other("Imported document went missing from the bundle: " + picked.items[k].title);
        item->file_path = f.file_path;
        item->matter_file_id = f.id;
        // A file that did not scan as a PDF has no count and keeps its own name as title.
        if (item->page_count) {
            const auto title = title_hint_of(f.file_path);
            if (title && *title != item->title) {
                item->title = *title;
                retitled = true;
            }
        }
    }
    // Done once after the loop, so several changed titles cost one rebuild, and no item pointer is
    // in use while the index is laid out.
    if (retitled) TB_TRY_VOID(index_workspace(c, d));
    return {};
}

Result<std::vector<BundleItem>> read_matter_file_items(db::Connection& c, const BundleWorkspaceDetail& d,
                                                       const std::string& matter_id, const std::string& section_key,
                                                       const std::vector<std::string>& ids) {
    std::vector<BundleItem> items;
    // Items follow the order of `ids`; an id given twice yields two items with ids of their own
    // for the same document.
    for (const auto& id : ids) {
        TB_TRY(FileRow row, read_file_row(c, matter_id, id));
        TB_TRY_VOID(check_section(d, section_key));
        BundleItem item;
        item.id = db::new_uuid_v4();
        item.file_path = row.file_path;
        item.title = row.file_name;
        item.source_type = ItemSourceType::matter_file;
        item.matter_file_id = id;
        item.section_label = section_key;
        items.push_back(std::move(item));
    }
    return items;
}

Result<std::string> matter_files_stamp(db::Connection& c, const std::string& matter_id,
                                       const std::vector<std::string>& ids) {
    std::string stamp;
    for (const auto& id : ids) {
        TB_TRY(FileRow row, read_file_row(c, matter_id, id));
        // The line breaks keep neighbouring fields apart: without them name "ab" with path "c"
        // would read like name "a" with path "bc". The ids must come in the same order both times.
        // A document deleted meanwhile fails the read instead of giving another stamp.
        stamp += row.id + "\n" + row.file_name + "\n" + row.file_path + "\n";
    }
    return stamp;
}

void count_pages(std::vector<BundleItem>& items) {
    for (auto& item : items) {
        // Each item must have a file path, as those from `read_matter_file_items` do. One whose
        // scan fails keeps its title and stays uncounted.
        auto scan = scan_pdf_file(*item.file_path);
        if (!scan.ok()) continue;
        if (scan.value().title_hint) item.title = *scan.value().title_hint;
        item.page_count = scan.value().page_count;
    }
}

Result<std::vector<BundleSuggestion>> suggest_documents(db::Connection& c, const std::string& matter_id) {
    TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
    // Gathered from all bundles of the matter, so a document used in an inactive one is not
    // proposed either.
    std::unordered_set<std::string> in_bundle;
    for (const auto& b : d.bundles)
        for (const auto& s : b.sections)
            for (const auto& item : s.items)
                if (item.matter_file_id) in_bundle.insert(*item.matter_file_id);
    TB_TRY(auto rows, db::read_rows<FileRow>(
                          c,
                          "SELECT id, file_name, category, file_path FROM matter_files WHERE matter_id = ?1 AND "
                          "deleted_at IS NULL ORDER BY created_at DESC",
                          [](const db::Row& r) {
                              return db::read_record<FileRow, std::string, std::string, std::string, std::string>(r);
                          },
                          matter_id));
    std::vector<BundleSuggestion> out;
    for (const auto& row : rows) {
        if (in_bundle.count(row.id)) continue;
        const std::string name = lower(row.file_name);
        const bool pdf = ends_with(name, ".pdf");
        std::error_code ec;
        // Files not named .pdf are proposed only when present on disk; a PDF is not looked for.
        // With `ec` a file system error counts as absent instead of throwing.
        if (!pdf && !fs::exists(fs::path(row.file_path), ec)) continue;
        const std::string category = lower(row.category);
        BundleSuggestion s{row.id, row.file_name, row.category, "", "", 0};
        // One text of name and category, so a keyword may also span the two.
        const std::string match = name + " " + category;
        for (const auto& rule : kRules) {
            if (match.find(rule.keyword) == std::string::npos) continue;
            s.section_key = rule.section;
            s.score = rule.score;
            s.match_reason = "Filename/category matches '" + std::string(rule.keyword) + "'";
            break;
        }
        // The fallback's 0.3 lies below the lowest rule score, 0.7, so these PDFs rank after every
        // keyword match. Other files without a match keep an empty section and are left out.
        if (s.section_key.empty() && pdf) {
            s.section_key = "core_documents";
            s.score = 0.3;
            s.match_reason = "PDF in document room";
        }
        if (!s.section_key.empty()) out.push_back(std::move(s));
    }
    // Stable, so equal scores keep the query's newest-first order. The cut to 25 has to follow the
    // sort, or better matches among older documents could be lost.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    if (out.size() > 25) out.resize(25);
    return out;
}

}  // namespace tb::court_bundle
