#pragma once
// The PDF that goes out beside a filled Word document: the office suite's
// conversion when it is installed and works, else a plain text PDF that the
// caller lays out. The conversion works on a temporary copy, so a hung or
// failed run never leaves a half-written file under the final names.
//
// A load that makes many documents converts them ahead, away from the
// database writer and in one run of the suite (`convert_ahead`), then writes
// each document in a short transaction of its own with those PDFs in use
// (`UseConvertedAhead`): the generation finds its Word file's PDF ready
// instead of starting the suite while it holds the writer.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

struct PdfOfWord {
    std::string pdf;
    std::string engine;  // "libreoffice" or "simple"
    // Why an installed suite gave no PDF, when the fallback's is used
    // instead: its run failed, was stopped at its time limit, or, in a load
    // converting ahead, already was. Empty when the suite made the PDF or
    // none is installed.
    std::string office_error;
};

// Converts a copy named `docx_name` in a working folder of its own (removed
// afterwards, with the PDF the suite writes beside it). When the suite is missing or fails,
// `fallback` gives the PDF and the engine is "simple". Errors: Io when the
// temporary copy cannot be written; the fallback's own error. A PDF converted
// ahead for the same Word parts (see below) is used without a run; while a
// load whose run ahead was stopped at its time limit is in use, the suite is
// not started again for the files that run did not convert.
Result<PdfOfWord> pdf_of_word(const std::string& docx_name, std::string_view docx,
                              const std::function<Result<std::string>()>& fallback);

// Word files converted ahead: each one's PDF, keyed by the Word file's parts
// (names and contents). Not by its bytes: the same document packaged again a
// moment later carries other timestamps, yet converts to the same PDF.
struct ConvertedAhead {
    std::map<std::string, std::string> pdf_by_parts;
    // The run's error when it was stopped at its time limit: a suite that hung
    // over the load's files is not started again for each of them.
    std::optional<std::string> suite_stopped;
};

// Converts the Word files in one run of the suite, in a private working
// folder removed afterwards. A file that cannot be read as a package or that
// the suite does not convert is left out (its document is converted on its
// own when it is written); a missing or failing suite leaves them all out,
// and one stopped at its time limit says so (`suite_stopped`).
ConvertedAhead convert_ahead(const std::vector<std::string>& docx_files);

// While in scope, `pdf_of_word` on this thread uses the PDFs of `ahead` for
// Word files whose parts match one of them. Scopes nest; `ahead` must outlive
// this object.
class UseConvertedAhead {
public:
    explicit UseConvertedAhead(const ConvertedAhead& ahead);
    ~UseConvertedAhead();
    UseConvertedAhead(const UseConvertedAhead&) = delete;
    UseConvertedAhead& operator=(const UseConvertedAhead&) = delete;

private:
    const ConvertedAhead* previous_;
};

}  // namespace tb::docgen
