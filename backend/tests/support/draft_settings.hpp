#pragma once
// A drafting tool's settings as a new installation reads them, their time
// aside: the same for the will drafter and the separation tool but for each
// tool's own disclaimer.
#include <string>

#include <nlohmann/json.hpp>

namespace tbtest {

inline nlohmann::json first_start_settings(const std::string& disclaimer) {
    return {{"default_mode", "simple"},
            {"restrict_archive_by_profile", true},
            {"auto_attach_to_new_matters", false},
            {"default_exports_path", nullptr},
            {"disclaimer_text", disclaimer},
            {"default_closing_checklist_json", "[]"},
            {"default_letterhead_mode", "firm"},
            {"permissions_json", "{}"}};
}

}  // namespace tbtest
