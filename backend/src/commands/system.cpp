// The two commands that need neither the database nor the managed state:
// the update check (no update channel is connected) and the office-suite lookup.
#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "services/office_suite.hpp"

namespace tb {

namespace {

nlohmann::ordered_json check_for_updates() {
    nlohmann::ordered_json r;
    r["update_available"] = false;
    r["current_version"] = "1.0.2";
    r["latest_version"] = "1.0.2";
    r["release_notes"] = nullptr;
    r["download_url"] = nullptr;
    r["channel"] = "stable";
    r["stub"] = true;
    r["message"] = "Auto-update channel not yet connected. Install updates manually from your release package.";
    return r;
}

nlohmann::ordered_json get_libreoffice_status() {
    nlohmann::ordered_json r;
    auto found = find_soffice();
    r["installed"] = found.has_value();
    r["path"] = found ? nlohmann::ordered_json(found->string()) : nlohmann::ordered_json(nullptr);
    return r;
}

}  // namespace

TB_COMMANDS(system) {
    reg.command_without_state("check_for_updates", check_for_updates);
    reg.command_without_state("get_libreoffice_status", get_libreoffice_status);
}

}  // namespace tb
