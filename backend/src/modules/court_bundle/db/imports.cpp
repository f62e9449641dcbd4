#include "modules/court_bundle/db/imports.hpp"

#include <algorithm>
#include <unordered_set>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "repositories/sqlite/matter_files.hpp"

namespace tb::court_bundle {

namespace fs = std::filesystem;

namespace {

// Title and pages from the scan when the file reads as a PDF; the file's own
// name and no count otherwise.
BundleItem scanned_item(const std::string& path, const std::string& fallback_title) {
    BundleItem item;
    item.id = db::new_uuid_v4();
    item.file_path = path;
    item.title = fallback_title;
    auto scan = scan_pdf_file(path);
    if (scan.ok()) {
        if (scan.value().title_hint) item.title = *scan.value().title_hint;
        item.page_count = scan.value().page_count;
    }
    return item;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Rule {
    std::string_view keyword;
    std::string_view section;
    double score;
};
constexpr Rule kRules[] = {
    {"affidavit", "affidavits", 0.9},        {"grounding", "grounding_affidavit", 0.95},
    {"motion", "notice_of_motion", 0.9},     {"summons", "plenary_summons", 0.85},
    {"statement of claim", "statement_of_claim", 0.9}, {"defence", "defence", 0.85},
    {"exhibit", "exhibits", 0.8},            {"authority", "authorities", 0.75},
    {"correspondence", "correspondence", 0.7}, {"medical", "medical_reports", 0.8},
    {"expert", "expert_reports", 0.8},       {"order", "orders", 0.75},
    {"pleading", "pleadings", 0.85},         {"bill", "civil_bill", 0.85},
};

struct FileRow {
    std::string id;
    std::string file_name;
    std::string category;
    std::string file_path;
};

}  // namespace

Result<void> add_item_to_section(BundleWorkspaceDetail& d, const std::string& section_key, BundleItem item) {
    BundleInstance* b = active_bundle(d);
    if (!b) return AppError::validation("No active bundle");
    for (auto& s : b->sections)
        if (s.key == section_key) {
            s.items.push_back(std::move(item));
            return {};
        }
    return AppError::validation("Section not found: " + section_key);
}

Result<BundleWorkspaceDetail> import_files(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                           const std::string& section_key, const std::vector<std::string>& paths,
                                           bool archive, const std::optional<std::string>& profile_id,
                                           std::vector<matter::MatterFile>& filed) {
    TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
    for (const auto& path : paths) {
        const std::string name = file_name_of(path);
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(path), ec)) return AppError::not_found("File not found: " + path);
        std::string stored_path = path;
        std::optional<std::string> file_id;
        if (archive) {
            repo::UploadMatterFileInput in;
            in.matter_id = matter_id;
            in.source_path = path;
            in.category = "court_bundle";
            in.document_date = db::now_rfc3339();
            in.direction = "inbound";
            in.profile_id = profile_id;
            TB_TRY(matter::MatterFile f, repo::add_matter_file(c, data_dir, in));
            filed.push_back(f);
            stored_path = f.file_path;
            file_id = f.id;
        }
        BundleItem item = scanned_item(stored_path, name);
        item.source_type = archive ? ItemSourceType::matter_file : ItemSourceType::upload;
        item.matter_file_id = file_id;
        TB_TRY_VOID(add_item_to_section(d, section_key, std::move(item)));
    }
    TB_TRY_VOID(index_workspace(c, d));
    return save_bundle_detail(c, d);
}

Result<BundleWorkspaceDetail> import_matter_files(db::Connection& c, const std::string& matter_id,
                                                  const std::string& section_key, const std::vector<std::string>& ids) {
    TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
    for (const auto& id : ids) {
        TB_TRY(FileRow row, db::read_one<FileRow>(
                                c,
                                "SELECT id, file_name, category, file_path FROM matter_files WHERE id = ?1 AND "
                                "matter_id = ?2 AND deleted_at IS NULL",
                                [](const db::Row& r) {
                                    return db::read_record<FileRow, std::string, std::string, std::string, std::string>(r);
                                },
                                id, matter_id));
        BundleItem item = scanned_item(row.file_path, row.file_name);
        item.source_type = ItemSourceType::matter_file;
        item.matter_file_id = id;
        item.section_label = section_key;
        TB_TRY_VOID(add_item_to_section(d, section_key, std::move(item)));
    }
    TB_TRY_VOID(index_workspace(c, d));
    return save_bundle_detail(c, d);
}

Result<std::vector<BundleSuggestion>> suggest_documents(db::Connection& c, const std::string& matter_id) {
    TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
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
        if (!pdf && !fs::exists(fs::path(row.file_path), ec)) continue;
        const std::string text = name + " " + lower(row.category);
        BundleSuggestion s{row.id, row.file_name, row.category, "", "", 0};
        for (const auto& rule : kRules)
            if (text.find(rule.keyword) != std::string::npos) {
                s.section_key = rule.section;
                s.score = rule.score;
                s.match_reason = "Filename/category matches '" + std::string(rule.keyword) + "'";
                break;
            }
        if (s.section_key.empty() && pdf) {
            s.section_key = "core_documents";
            s.score = 0.3;
            s.match_reason = "PDF in document room";
        }
        if (!s.section_key.empty()) out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    if (out.size() > 25) out.resize(25);
    return out;
}

}  // namespace tb::court_bundle
