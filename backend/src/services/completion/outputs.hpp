#pragma once
// What the completion spine hands out: the certificate-of-title checklist as
// a PDF and the lender panel pack as a ZIP, both in the matter's completion
// folder under the service exports folder. Each recomputes the readiness
// first. The caller holds the database lock.
#include <filesystem>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::completion {

// <service exports folder>/completion/<matter id>, created when missing.
Result<std::filesystem::path> completion_output_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const std::string& matter_id);

// Writes "certificate_of_title_<reference>.pdf" (every "/", "\" and ":" of
// the reference made "_"; without a reference, the title as
// files::matter_file_stem reduces it) and answers its path.
Result<std::string> export_cot_checklist(db::Connection& c, const std::filesystem::path& data_dir,
                                         const std::string& matter_id);

// Writes "lender_pack_<panel>_<reference or title>.zip" (named as above):
// README, stage summary, the checklist PDF and the ten newest documents
// stored in the matter's files folder (one name twice: numbered). Built
// whole, then put in place under its name, so a failure leaves no partial
// pack.
Result<std::string> build_lender_pack(db::Connection& c, const std::filesystem::path& data_dir,
                                      const std::string& matter_id, const std::string& panel_id);

// The display name of a lender panel id ("boi" -> "Bank of Ireland"); any
// other id is its own name.
std::string lender_panel_name(const std::string& panel_id);

}  // namespace tb::completion
