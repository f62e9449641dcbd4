// The two commands that need neither the database nor the managed state:
// the update check (no update channel is connected) and the office-suite lookup.
#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/system/system.hpp"
#include "services/office_suite.hpp"

namespace tb {

namespace {

system_status::UpdateCheckResult check_for_updates() {
    system_status::UpdateCheckResult r;
    r.update_available = false;
    r.current_version = "1.0.2";
    r.latest_version = "1.0.2";
    r.channel = "stable";
    r.stub = true;
    r.message = "Auto-update channel not yet connected. Install updates manually from your release package.";
    return r;
}

system_status::LibreOfficeStatus get_libreoffice_status() {
    system_status::LibreOfficeStatus r;
    auto found = find_soffice();
    r.installed = found.has_value();
    // Shown to the user: a name that is not UTF-8 must not reach the page as raw bytes.
    if (found) r.path = files::path_text(*found);
    return r;
}

}  // namespace

TB_COMMANDS(system) {
    reg.command_without_state("check_for_updates", check_for_updates);
    reg.command_without_state("get_libreoffice_status", get_libreoffice_status);
}

}  // namespace tb
