#pragma once
// Word-quality PDFs and legacy Word conversion through LibreOffice, run
// headless as a child process with a time limit and a private user profile
// kept warm for the next run.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

struct OfficeConvertOptions {
    // A conversion still running after this is killed (with everything it
    // started) and reported as timed out.
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
    // The suite's user profile. Empty: one of the process's own private
    // profiles, kept warm from run to run (see OfficeProfile).
    std::filesystem::path profile_dir;
};

// Converts the DOCX to "<same folder>/<stem>.pdf" and answers its bytes; the
// PDF stays on disk. A stale PDF of that name is removed before the run.
// Errors (Other): "LibreOffice not found — …", "LibreOffice failed to start: …",
// "LibreOffice PDF conversion failed: <stderr>", "LibreOffice PDF conversion
// timed out after N seconds and was stopped", "LibreOffice did not produce <path>".
Result<std::string> convert_docx_to_pdf(const std::filesystem::path& docx, const OfficeConvertOptions& opts = {});

// Converts every DOCX (all in one folder) in one run of the suite, each to
// "<same folder>/<stem>.pdf", which stays on disk: a load that needs many
// PDFs starts the suite once, not once a file. Answers each file's PDF
// bytes, or none for a file the suite did not convert. The run may take the
// options' time limit for the first file and a quarter of it more for each
// further one. Errors as for one file (missing suite, a failed or timed-out
// run); Other when the files do not share one folder.
Result<std::vector<std::optional<std::string>>> convert_docx_files_to_pdf(
    const std::vector<std::filesystem::path>& docx, const OfficeConvertOptions& opts = {});

// What a failed conversion met, from its error: no suite installed (a
// configuration, not a failure), a run stopped at its time limit, or any
// other failure of an installed suite.
enum class ConversionFailure { suite_missing, timed_out, failed };
ConversionFailure conversion_failure(const AppError& error);

// Converts a legacy Word file to "<same folder>/<stem>.docx"; answers its path.
Result<std::filesystem::path> convert_doc_to_docx(const std::filesystem::path& source,
                                                  const OfficeConvertOptions& opts = {});

}  // namespace tb::docgen
