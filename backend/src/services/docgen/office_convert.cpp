#include "services/docgen/office_convert.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "base/shown_value.hpp"
#include "base/utf8.hpp"
#include "services/docgen/child_process.hpp"
#include "services/office_suite.hpp"

namespace tb::docgen {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuiteMissing = "LibreOffice not found \xE2\x80\x94 ";
constexpr std::string_view kTimedOut = " conversion timed out after ";

std::string file_url(const fs::path& p) {
    std::string out = "file://";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) out.push_back(static_cast<char>(c));
        else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The profile of one run: the caller's folder when the options name one,
// else one of the process's warm profiles, lent for the run.
struct RunProfile {
    std::optional<OfficeProfile> lent;
    fs::path path;
};

Result<RunProfile> run_profile(const OfficeConvertOptions& opts) {
    RunProfile profile;
    if (!opts.profile_dir.empty()) {
        std::error_code ec;
        fs::create_directories(opts.profile_dir, ec);
        if (ec) return AppError::io("could not create the office suite profile folder: " + ec.message());
        fs::permissions(opts.profile_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        profile.path = opts.profile_dir;
        return profile;
    }
    TB_TRY(OfficeProfile lent, OfficeProfile::borrow());
    profile.path = lent.path();
    profile.lent.emplace(std::move(lent));
    return profile;
}

std::string lossy(const std::string& s) {
    // Standard error is shown to the user as text: the suite writes UTF-8
    // (a path or message in Irish or French keeps its letters), and only
    // bytes that are no UTF-8 become U+FFFD.
    std::string out = utf8::sanitize(s);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return out;
}

struct Conversion {
    const char* target;       // "pdf" or "docx"
    const char* what;         // "PDF" or "DOCX"
};

// One run of the suite over `inputs` (all in one folder), each expected
// back as the matching path of `expected`.
Result<void> run_suite(const fs::path& soffice, const std::vector<fs::path>& inputs,
                       const std::vector<fs::path>& expected, const Conversion& c, const OfficeConvertOptions& opts,
                       std::chrono::milliseconds limit) {
    // A file left by an earlier run must not pass for this run's result.
    std::error_code ec;
    for (const auto& e : expected) {
        fs::remove(e, ec);
        if (ec) return AppError::io("could not remove the old " + e.string() + ": " + ec.message());
    }

    TB_TRY(RunProfile profile, run_profile(opts));
    std::vector<std::string> args = {"-env:UserInstallation=" + file_url(profile.path),
                                     "--headless",
                                     "--nologo",
                                     "--nofirststartwizard",
                                     "--norestore",
                                     "--convert-to",
                                     c.target,
                                     "--outdir",
                                     inputs.front().parent_path().string()};
    for (const auto& in : inputs) args.push_back(in.string());
    auto r = run_with_limit(soffice, args, limit);
    // A run that did not end well may have left its profile half written or
    // locked: the next run gets a new one.
    if (profile.lent && (!r.started || r.timed_out || !r.exited_ok)) profile.lent->spoil();
    if (!r.started) return AppError::other("LibreOffice failed to start: " + r.start_error);
    if (r.timed_out) {
        for (const auto& e : expected) fs::remove(e, ec);  // a half-written file is no result
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
        return AppError::other(std::string("LibreOffice ") + c.what + std::string(kTimedOut) + std::to_string(secs) +
                               " seconds and was stopped");
    }
    if (!r.exited_ok) {
        std::string detail = lossy(r.err);
        if (detail.empty()) detail = r.failure;
        return AppError::other(std::string("LibreOffice ") + c.what + " conversion failed: " + detail);
    }
    // A run that says it worked but left a file unconverted may have met a
    // profile it could not use (one still locked, say); no risk is taken.
    if (profile.lent)
        for (const auto& e : expected)
            if (!fs::is_regular_file(e, ec)) profile.lent->spoil();
    return ok();
}

Result<fs::path> run_conversion(const fs::path& soffice, const fs::path& input, const fs::path& expected,
                                const Conversion& c, const OfficeConvertOptions& opts) {
    TB_TRY_VOID(run_suite(soffice, {input}, {expected}, c, opts, opts.timeout));
    std::error_code ec;
    if (!fs::is_regular_file(expected, ec)) return AppError::other("LibreOffice did not produce " + expected.string());
    return expected;
}

Result<std::string> read_pdf(const fs::path& produced) {
    std::ifstream in(produced, std::ios::binary);
    if (!in) return io_error_from_errno(errno, "could not read " + produced.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    if (bytes.rfind("%PDF-", 0) != 0)
        return AppError::other("LibreOffice did not produce a valid PDF at " + produced.string());
    return bytes;
}

Result<fs::path> soffice_for_pdf() {
    auto soffice = find_soffice();
    if (!soffice)
        return AppError::other(std::string(kSuiteMissing) +
                               "install LibreOffice for Word-quality PDF export, or open the Word file directly.");
    return *soffice;
}

// The checked absolute path of a DOCX to convert and the PDF expected of it.
Result<std::pair<fs::path, fs::path>> docx_and_pdf(const fs::path& docx_in) {
    std::error_code ec;
    fs::path docx = fs::absolute(docx_in, ec);
    if (ec || docx.parent_path().empty()) return AppError::other("DOCX has no parent directory");
    std::string stem = docx.stem().string();
    // The converted file is found by name; the name must survive as text.
    if (stem.empty() || !utf8::is_valid(stem)) return AppError::other("Invalid DOCX filename");
    if (!fs::is_regular_file(docx, ec)) return AppError::not_found("DOCX file " + text::shown_value(docx.string()));
    return std::pair<fs::path, fs::path>{docx, docx.parent_path() / (stem + ".pdf")};
}

}  // namespace

Result<std::string> convert_docx_to_pdf(const fs::path& docx_in, const OfficeConvertOptions& opts) {
    TB_TRY(fs::path soffice, soffice_for_pdf());
    TB_TRY(auto paths, docx_and_pdf(docx_in));
    TB_TRY(auto produced, run_conversion(soffice, paths.first, paths.second, {"pdf", "PDF"}, opts));
    return read_pdf(produced);
}

Result<std::vector<std::optional<std::string>>> convert_docx_files_to_pdf(const std::vector<fs::path>& docx,
                                                                         const OfficeConvertOptions& opts) {
    std::vector<std::optional<std::string>> out(docx.size());
    if (docx.empty()) return out;
    TB_TRY(fs::path soffice, soffice_for_pdf());
    std::vector<fs::path> inputs, expected;
    for (const auto& d : docx) {
        TB_TRY(auto paths, docx_and_pdf(d));
        if (!inputs.empty() && paths.first.parent_path() != inputs.front().parent_path())
            return AppError::other("The Word files converted together must lie in one folder");
        inputs.push_back(paths.first);
        expected.push_back(paths.second);
    }
    const auto limit = opts.timeout + (opts.timeout / 4) * static_cast<long>(docx.size() - 1);
    TB_TRY_VOID(run_suite(soffice, inputs, expected, {"pdf", "PDF"}, opts, limit));
    std::error_code ec;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!fs::is_regular_file(expected[i], ec)) continue;
        auto pdf = read_pdf(expected[i]);
        if (pdf.ok()) out[i] = std::move(pdf).value();
    }
    return out;
}

ConversionFailure conversion_failure(const AppError& error) {
    const std::string& d = error.detail();
    if (error.kind() == AppError::Kind::Other && d.starts_with(kSuiteMissing)) return ConversionFailure::suite_missing;
    if (error.kind() == AppError::Kind::Other && d.starts_with("LibreOffice ") && d.find(kTimedOut) != std::string::npos)
        return ConversionFailure::timed_out;
    return ConversionFailure::failed;
}

Result<fs::path> convert_doc_to_docx(const fs::path& source_in, const OfficeConvertOptions& opts) {
    auto soffice = find_soffice();
    if (!soffice)
        return AppError::other(std::string(kSuiteMissing) + "install LibreOffice to convert legacy Word forms.");
    std::error_code ec;
    fs::path source = fs::absolute(source_in, ec);
    if (ec || source.parent_path().empty()) return AppError::other("Source file has no parent directory");
    std::string stem = source.stem().string();
    if (stem.empty() || !utf8::is_valid(stem)) return AppError::other("Invalid source filename");
    if (!fs::is_regular_file(source, ec)) return AppError::not_found("Word file " + text::shown_value(source.string()));
    if (source.extension() == ".docx")
        return AppError::validation("The file is already a Word (.docx) document");
    fs::path expected = source.parent_path() / (stem + ".docx");
    return run_conversion(*soffice, source, expected, {"docx", "DOCX"}, opts);
}

}  // namespace tb::docgen
