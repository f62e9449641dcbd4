#pragma once
// The one argument of the contract export: which matter, which document,
// where to, under what name, and whether the firm's letterhead goes on it.
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::cfs {

struct ExportRequest {
    std::string matter_id;
    std::string export_type;  // "contract_pdf", "contract_docx", "searches_pdf", ...
    std::string output_path;  // a file path, a folder, or empty for the export folder
    std::optional<std::string> file_name;
    bool include_branding = false;
};
TB_JSON_RECORD(ExportRequest)

}  // namespace tb::cfs
