#pragma once
// What the completion spine hands out: the certificate-of-title checklist as
// a PDF and the lender panel pack as a ZIP, both in the matter's completion
// folder under the service exports folder.
//
// Each comes in two steps, so that no save waits while a PDF is drawn or a
// pack is zipped: `gather_completion_output` recomputes and stores the
// readiness and reads what the document prints, in the caller's short
// transaction; the writing functions then work from that alone, with the
// database free.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/completion/completion.hpp"

namespace tb::completion {

// A stored document of the matter, as its row names it.
struct StoredDocument {
    std::string file_name, file_path;
};

// Everything the checklist and the pack print, read at one moment.
struct CompletionOutput {
    std::string matter_id;
    CompletionDashboard dashboard;
    std::string matter_label;  // the reference, else the title
    std::string name_part;     // the same as a file name
    std::optional<std::string> client_name;
    std::optional<std::string> property_address;
    // The matter's completion folder, made by the writing functions.
    std::filesystem::path folder;
    // The ten newest live documents (gathered only for the pack).
    std::vector<StoredDocument> newest_documents;
};

// <service exports folder>/completion/<matter id>, not yet created.
Result<std::filesystem::path> completion_output_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const std::string& matter_id);

// Recomputes the matter's readiness (storing its automatic statuses) and
// reads what the outputs print; `with_documents` also lists the newest
// documents for the pack.
Result<CompletionOutput> gather_completion_output(db::Connection& c, const std::filesystem::path& data_dir,
                                                  const std::string& matter_id, bool with_documents);

// Writes "certificate_of_title_<reference>.pdf" (every "/", "\" and ":" of
// the reference made "_"; without a reference, the title as
// files::matter_file_stem reduces it) and answers its path.
Result<std::string> export_cot_checklist(const CompletionOutput& out);

// Writes "lender_pack_<panel>_<reference or title>.zip" (named as above):
// README, stage summary, the checklist PDF (written beside it too) and the
// ten newest documents stored in the matter's files folder, each under
// "documents/" by the plain name of its stored name (files::plain_file_name;
// without one, its stored copy's name; one name twice: numbered). Built
// whole, then put in place under its name, so a failure leaves no partial
// pack.
Result<std::string> build_lender_pack(const CompletionOutput& out, const std::filesystem::path& data_dir,
                                      const std::string& panel_id);

// The display name of a lender panel id ("boi" -> "Bank of Ireland"); any
// other id is its own name.
std::string lender_panel_name(const std::string& panel_id);

}  // namespace tb::completion
