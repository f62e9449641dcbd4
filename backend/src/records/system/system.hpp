#pragma once
// The answers of the program-wide status commands: the update check and the
// office suite used for PDFs.
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::system_status {

// No update channel is connected yet, so the check answers that fact
// (`stub`) with the running version rather than pretending to look.
struct UpdateCheckResult {
    bool update_available = false;
    std::string current_version;
    std::optional<std::string> latest_version;
    std::optional<std::string> release_notes;
    std::optional<std::string> download_url;
    std::string channel;
    bool stub = false;
    std::string message;
};
TB_JSON_RECORD(UpdateCheckResult)

// Whether LibreOffice's program was found, and where.
struct LibreOfficeStatus {
    bool installed = false;
    std::optional<std::string> path;
};
TB_JSON_RECORD(LibreOfficeStatus)

}  // namespace tb::system_status
