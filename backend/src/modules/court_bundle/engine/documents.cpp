/*
 * Reads names and page counts from a document's path and file, and decides what a workspace may
 * store. The naming functions build on one another: last_component finds the name, file_name_of
 * adds a fallback, title_hint_of turns it into a title, which scan_pdf_file returns beside the
 * page count. check_bundle_contents is the wider check and runs check_redactions first; both stop
 * at the first problem and change nothing.
 */
#include "modules/court_bundle/engine/documents.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_names.hpp"
#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "base/utf8.hpp"
#include "services/docgen/pdf_merge.hpp"

namespace tb::court_bundle {

namespace fs = std::filesystem;

// Both separators are honoured on every platform, so "C:\docs\Reply.pdf" gives "Reply.pdf" on
// Linux too. The work is done on a view, and the name is copied at the end.
std::string last_component(std::string_view path) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    for (;;) {
        while (!path.empty() && separator(path.back())) path.remove_suffix(1);
        const auto cut = path.find_last_of("/\\");
        const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
        // Drops a trailing "." and goes round again: "a/Reply.pdf/." becomes "a/Reply.pdf". The
        // path gets shorter in each round, so the loop ends.
        if (name == "." && cut != std::string_view::npos) {
            path = path.substr(0, cut);
            continue;
        }
        if (name == "." || name == "..") return {};
        return std::string(name);
    }
}

std::string file_name_of(std::string_view path) {
    std::string name = last_component(path);
    return name.empty() ? "document.pdf" : name;
}

std::optional<std::string> title_hint_of(std::string_view path) {
    std::string stem = fs::path(file_name_of(path)).stem().string();
    // A name that is no UTF-8 text (a file named on another system's code
    // page) suggests nothing: the title is text the bundle stores and prints.
    if (stem.empty() || !utf8::is_valid(stem)) return std::nullopt;
    for (auto& ch : stem)
        if (ch == '_') ch = ' ';
    return stem;
}

Result<PdfScanResult> scan_pdf_file(const std::string& path, const files::ProgramFolders* folders) {
    std::error_code ec;
    // The error_code form does not throw; a status that cannot be obtained, such as for a path
    // inside a folder without access, is reported as not found as well.
    const auto status = fs::status(fs::path(path), ec);
    if (ec || !fs::exists(status)) return AppError::validation("File not found: " + text::shown_path(path));
    // A folder or a file that cannot be read is no PDF: the reader says why.
    auto bytes = [&]() -> Result<std::string> {
        if (!folders) return files::read_file_whole(fs::path(path));
        TB_TRY(files::CallerFile opened, files::CallerFile::open(*folders, path, true));
        // The limit is 1 GiB, equal to kBundleDocumentMaxBytes in output.cpp; if they drift apart,
        // a file could scan well and still fail to merge.
        return opened.read_all(std::uint64_t{1} << 30);
    }();
    // The reason in the reader's own words, without its kind ("IO error: ").
    if (!bytes.ok()) return AppError::other("PDF load failed: " + bytes.error().detail());
    auto pages = docgen::pdf_page_count(bytes.value());
    if (!pages.ok()) {
        return AppError::other("PDF load failed: " + docgen::pdf_load_reason(pages.error().message()));
    }
    PdfScanResult r;
    // A negative count is brought to 0 before the cast, since -1 would turn into 4294967295 pages.
    r.page_count = static_cast<std::uint32_t>(pages.value() < 0 ? 0 : pages.value());
    r.title_hint = title_hint_of(path);
    if (r.page_count == 0) r.warnings.push_back("PDF contains no pages");
    return r;
}

namespace {

bool fraction(double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; }

}  // namespace

Result<void> check_redactions(const BundleWorkspaceDetail& d) {
    // Allows for rounding when position and size are added: x 0.4 with w 0.6 reaches the edge and
    // passes, x 0.4 with w 0.7 is refused.
    constexpr double kSlack = 1e-9;
    for (const auto& b : d.bundles)
        for (const auto& s : b.sections)
            for (const auto& item : s.items)
                for (const auto& r : item.redactions) {
                    const bool inside = fraction(r.x) && fraction(r.y) && fraction(r.w) && fraction(r.h) &&
                                        r.w > 0 && r.h > 0 && r.x + r.w <= 1.0 + kSlack &&
                                        r.y + r.h <= 1.0 + kSlack;
                    if (!inside)
                        return AppError::validation("Redaction area on \"" + item.title +
                                                    "\" must lie within the page (fractions from 0 to 1)");
                    // page_index counts from 0, so a three-page document takes 0 to 2, and index 3
                    // is reported as page 4. Without a page count this test is skipped.
                    if (item.page_count && r.page_index >= *item.page_count)
                        return AppError::validation("Redaction on page " + std::to_string(r.page_index + 1) +
                                                    " of \"" + item.title + "\", which has " +
                                                    std::to_string(*item.page_count) + " pages");
                }
    return {};
}

Result<void> check_bundle_contents(const BundleWorkspaceDetail& d) {
    TB_TRY_VOID(check_redactions(d));
    for (const auto& b : d.bundles) {
        TB_TRY_VOID(text::check_line_text("Label", b.label));
        TB_TRY_VOID(text::check_line_text("Version label", b.version_label));
        for (const auto& s : b.sections) {
            TB_TRY_VOID(text::check_line_text("Section label", s.label));
            for (const auto& item : s.items) {
                TB_TRY_VOID(text::check_line_text("Title", item.title));
                TB_TRY_VOID(text::check_line_text("Exhibit label", item.exhibit_label));
                TB_TRY_VOID(text::check_line_text("Section label", item.section_label));
                TB_TRY_VOID(text::check_note_text("Notes", item.notes));
                if (item.file_path) TB_TRY_VOID(text::check_path_text(*item.file_path));
                for (const auto& r : item.redactions) TB_TRY_VOID(text::check_line_text("Redaction reason", r.reason));
            }
        }
    }
    return {};
}

}  // namespace tb::court_bundle
