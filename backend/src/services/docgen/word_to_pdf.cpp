/*
 * Turns a filled Word document into a PDF, trying the cheapest source first: a PDF already
 * converted for the same parts, then a run of the office suite, then the caller's fallback. A
 * batch is converted by `convert_ahead`, and its result reaches `pdf_of_word` through a per-thread
 * pointer that `UseConvertedAhead` sets and restores. Both ways of converting work in a temporary
 * folder that is removed on every return path.
 */
#include "services/docgen/word_to_pdf.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>

#include <optional>
#include <system_error>

#include "base/file_names.hpp"
#include "services/docgen/office_convert.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace fs = std::filesystem;

namespace {

// Not owned; null outside any `UseConvertedAhead` scope. A scope opened on one thread is not seen
// by another.
thread_local const ConvertedAhead* in_use = nullptr;

// The Word file's parts as one key: each part's name, length and content in
// package order. None for bytes that are no package.
std::optional<std::string> parts_key(std::string_view docx) {
    auto entries = read_zip(docx);
    if (!entries.ok()) return std::nullopt;
    std::string key;
    for (const auto& e : entries.value()) {
        key += e.name;
        key += '\0';
        // The length fixes where the content ends, so content holding zero bytes cannot run into
        // the next name: part "a" with "xy" gives "a", 0, "2", 0, "xy".
        key += std::to_string(e.data.size());
        key += '\0';
        key += e.data;
    }
    return key;
}

const std::string* converted_ahead(std::string_view docx) {
    // Checked before the key is built, so a call with nothing converted ahead does not unpack the
    // file.
    if (!in_use || in_use->pdf_by_parts.empty()) return nullptr;
    auto key = parts_key(docx);
    if (!key) return nullptr;
    auto it = in_use->pdf_by_parts.find(*key);
    return it == in_use->pdf_by_parts.end() ? nullptr : &it->second;
}

// A private working folder, removed with everything in it.
struct WorkFolder {
    fs::path path;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    ~WorkFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

Result<PdfOfWord> pdf_of_word(const std::string& docx_name, std::string_view docx,
                              const std::function<Result<std::string>()>& fallback) {
    PdfOfWord out;
    if (const std::string* ready = converted_ahead(docx)) {
        out.pdf = *ready;
        out.engine = "libreoffice";
        return out;
    }
    if (in_use && in_use->suite_stopped) {
        TB_TRY(out.pdf, fallback());
        out.engine = "simple";
        out.office_error = *in_use->suite_stopped;
        return out;
    }
    // A folder of this conversion's own: two documents of the same name
    // converted at once (nothing serialises them now that they are made
    // with the writer free) never meet.
    std::string tmpl = (fs::temp_directory_path() / "tollbrae-word-XXXXXX").string();
    // `mkdtemp` writes the folder's real name over the X's in `tmpl`, so the path is usable only
    // after it succeeds.
    if (!::mkdtemp(tmpl.data())) {
        const std::error_code ec(errno, std::generic_category());
        return AppError::io("Could not make a working folder for the conversion: " + ec.message());
    }
    const WorkFolder work{tmpl};
    // Only the last part of the name is kept: "letters/a.docx" is written as "a.docx" directly in
    // the working folder.
    const fs::path tmp = work.path / fs::path(docx_name).filename();
    TB_TRY_VOID(files::write_file_replacing(tmp, docx));
    auto converted = convert_docx_to_pdf(tmp);
    if (converted.ok()) {
        out.pdf = std::move(converted).value();
        out.engine = "libreoffice";
        return out;
    }
    // A missing suite is an ordinary setup and leaves `office_error` empty; other failures are
    // reported beside the fallback's PDF.
    if (conversion_failure(converted.error()) != ConversionFailure::suite_missing)
        out.office_error = converted.error().message();
    TB_TRY(out.pdf, fallback());
    out.engine = "simple";
    return out;
}

ConvertedAhead convert_ahead(const std::vector<std::string>& docx_files) {
    ConvertedAhead ahead;
    if (docx_files.empty()) return ahead;
    std::string tmpl = (fs::temp_directory_path() / "tollbrae-ahead-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return ahead;
    WorkFolder work{tmpl};
    std::vector<fs::path> paths;
    std::vector<std::string> keys;
    for (const auto& docx : docx_files) {
        auto key = parts_key(docx);
        // Files with equal parts share one key and are converted once.
        if (!key || ahead.pdf_by_parts.count(*key)) continue;
        const fs::path p = work.path / ("document-" + std::to_string(paths.size() + 1) + ".docx");
        if (!files::write_file_replacing(p, docx).ok()) continue;
        // The empty entry marks the key as taken for later duplicates; the loop after the run
        // replaces it with the PDF or erases it.
        ahead.pdf_by_parts.emplace(*key, std::string());
        paths.push_back(p);
        keys.push_back(std::move(*key));
    }
    // Results are matched by position, so `paths` and `keys` must grow together: `keys[i]` belongs
    // to the file at `paths[i]`.
    auto pdfs = convert_docx_files_to_pdf(paths);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (pdfs.ok() && pdfs.value()[i]) ahead.pdf_by_parts[keys[i]] = std::move(*pdfs.value()[i]);
        else ahead.pdf_by_parts.erase(keys[i]);
    }
    // Only a timeout sets `suite_stopped`; after another failure each document still tries the
    // suite itself. A missing suite is not logged.
    if (!pdfs.ok() && conversion_failure(pdfs.error()) == ConversionFailure::timed_out) {
        ahead.suite_stopped = pdfs.error().message();
        std::fprintf(stderr, "[docgen] converting ahead was stopped; no document starts the suite again: %s\n",
                     pdfs.error().message().c_str());
    } else if (!pdfs.ok() && conversion_failure(pdfs.error()) == ConversionFailure::failed) {
        std::fprintf(stderr, "[docgen] converting ahead failed; each document converts as it is written: %s\n",
                     pdfs.error().message().c_str());
    }
    return ahead;
}

// The outer scope's pointer is saved before it is replaced, so nested scopes must end in reverse
// order.
UseConvertedAhead::UseConvertedAhead(const ConvertedAhead& ahead) : previous_(in_use) { in_use = &ahead; }
UseConvertedAhead::~UseConvertedAhead() { in_use = previous_; }

}  // namespace tb::docgen
