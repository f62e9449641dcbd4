// The command interface: every command name the front end may call, with the
// subsystem that owns it. A name is answered only once its command is built and
// registered; every registered name must be one of these. The core's own are
// listed here; each tool lists its own in its folder and registers them.
#include "lib/catalogue.hpp"

#include <algorithm>
#include <vector>

namespace tb {

namespace {
// Each row gives the name, the number of the owning subsystem and a set of flag bits, where 0
// means no flag applies. Flags are joined with `|`: `save_file_dialog` carries 2 | 4 = 6, so it is
// both answered by the handler and not called by the front end. The rows are copied into the
// catalogue in the order written here, ahead of any tool's list.
const CatalogueEntry core_entries[] = {
    // Added on this platform: the back end holds who is signed in, so the page
    // signs solicitors in and out through these.
    {"sign_in_profile", 5, kAddedHere},
    {"sign_out_profile", 5, kAddedHere | kNoArguments},
    {"get_current_session", 5, kAddedHere | kNoArguments},
    {"check_for_updates", 1, kNoArguments},
    {"get_libreoffice_status", 1, kNoArguments},
    {"attach_matter_tool", 4, 0},
    {"create_client", 4, 0},
    {"create_matter", 4, 0},
    {"create_matter_link", 4, 0},
    {"delete_matter", 4, 0},
    {"delete_matter_file", 4, 0},
    {"delete_matter_link", 4, 0},
    {"detach_matter_tool", 4, kNotCalledByFrontEnd},
    {"duplicate_matter", 4, 0},
    {"get_client", 4, kNotCalledByFrontEnd},
    {"get_matter", 4, 0},
    {"get_matter_hub", 4, 0},
    {"list_matter_activity", 4, kNotCalledByFrontEnd},
    {"list_matter_file_versions", 4, 0},
    {"list_matter_files", 4, 0},
    {"list_matter_links", 4, kNotCalledByFrontEnd},
    {"list_matters", 4, 0},
    {"pick_file", 4, kAnsweredByHandler},
    {"pick_folder", 4, kNoArguments},
    {"read_file_as_data_url", 4, 0},
    {"save_file_dialog", 4, kAnsweredByHandler | kNotCalledByFrontEnd},
    {"search_clients", 4, 0},
    {"update_client", 4, kNotCalledByFrontEnd},
    {"update_matter", 4, 0},
    {"upload_matter_file", 4, 0},
    {"complete_onboarding", 5, kNoArguments},
    {"create_auth_token", 5, 0},
    {"create_profile", 5, 0},
    {"delete_profile", 5, 0},
    {"firm_compliance_delete", 5, 0},
    {"firm_compliance_get", 5, kNotCalledByFrontEnd},
    {"firm_compliance_list", 5, kNoArguments},
    {"firm_compliance_upsert", 5, 0},
    {"get_branding", 5, kNoArguments},
    {"get_default_exports_path", 5, kNoArguments},
    {"get_firm_overview", 5, kNoArguments},
    {"get_onboarding_status", 5, kNoArguments},
    {"get_profile", 5, kNotCalledByFrontEnd},
    {"get_settings", 5, kNoArguments},
    {"get_tool_data", 5, 0},
    {"list_auth_tokens", 5, kNoArguments},
    {"list_profiles", 5, kNoArguments},
    {"revoke_auth_token", 5, 0},
    {"save_branding", 5, 0},
    {"save_settings", 5, 0},
    {"set_master_pin", 5, 0},
    {"update_profile", 5, 0},
    {"upsert_tool_data", 5, 0},
    {"verify_master_pin", 5, 0},
    {"ft_detect_placeholders", 6, 0},
    {"ft_export_document", 6, 0},
    {"ft_generate_preview", 6, 0},
    {"ft_get_template", 6, kAnsweredByHandler},
    {"ft_list_available_fields", 6, 0},
    {"ft_list_templates", 6, 0},
    {"ft_save_placeholder_map", 6, 0},
    {"ft_set_template_governance", 6, 0},
    {"ft_upload_template", 6, 0},
    {"pipeline_get_conveyancing", 6, kNoArguments},
    {"completion_get_dashboard", 44, kAnsweredByHandler},
    {"completion_set_cot_item", 44, 0},
    {"completion_set_funds_check", 44, kAnsweredByHandler},
    {"completion_set_stage", 44, 0},
    {"cot_export", 44, 0},
    {"lender_pack_build", 44, 0},
    {"matter_apply_hub_autofill", 44, 0},
    {"matter_get_autofill_drift", 44, 0},
    {"app_health_check", 45, kNoArguments},
    {"backup_create", 45, 0},
    {"backup_get_default_dir", 45, kNoArguments},
    {"data_safety_backup_now", 45, kNoArguments},
    {"data_safety_ensure_vault", 45, kNoArguments},
    {"data_safety_get_status", 45, kNoArguments},
    {"data_safety_mirror_now", 45, kNoArguments},
    {"detect_onedrive_sync_folder", 45, kNoArguments},
    {"get_matter_mirror_drift", 45, 0},
    {"get_sync_state", 45, kNoArguments},
    {"graph_disconnect", 45, kNoArguments},
    {"graph_get_status", 45, kNoArguments},
    {"graph_poll_device_login", 45, kNoArguments},
    {"graph_start_device_login", 45, kNoArguments},
    {"graph_sync_now", 45, kNoArguments},
    {"pull_matter_from_mirror", 45, 0},
    {"set_sync_enabled", 45, 0},
    {"trigger_sync", 45, 0},
    {"archive_matter_export_file", 46, kNotCalledByFrontEnd},
    {"client_pack_build", 46, 0},
    {"client_pack_get_meta", 46, 0},
    {"esign_apply_signature", 46, 0},
    {"esign_get_document", 46, kAddedHere},
    {"esign_queue_document", 46, kNotCalledByFrontEnd},
    {"export_matter", 46, 0},
    {"export_matter_documents_zip", 46, kAnsweredByHandler},
    {"export_matter_handoff", 46, 0},
    {"import_matter_handoff", 46, 0},
    {"payment_request_balance_summary", 46, 0},
    {"payment_request_create", 46, 0},
    {"payment_request_list", 46, 0},
    {"portal_create_token", 46, 0},
    {"portal_get_matter_summary", 46, 0},
    {"portal_get_status", 46, 0},
    {"portal_revoke_token", 46, 0},
    {"portal_upload", 46, 0},
    {"showcase_get_status", 47, kNoArguments},
    {"showcase_load_pack", 47, 0},
    {"showcase_reset", 47, kNoArguments},
};

// The list lives inside the function so that it is constructed at the first call. Registrations
// run from static objects in other source files, whose order of construction is not fixed; a plain
// global here could be used before it existed. There is no lock, so registering belongs to the
// single-threaded start of the program.
std::vector<std::span<const CatalogueEntry>>& registered_lists() {
    static std::vector<std::span<const CatalogueEntry>> lists;
    return lists;
}

// The core's entries, then each tool's list in the order of its first
// subsystem and name, whatever order the tools happened to link in. Built at
// the first call, after every static registration.
const std::vector<CatalogueEntry>& whole_catalogue() {
    // The lambda runs once, and the language makes concurrent first callers wait for it. The
    // result is then fixed: a list registered after the first look-up would not appear, so nothing
    // may query the catalogue during static initialisation.
    static const std::vector<CatalogueEntry> all = [] {
        // Copies the spans, not the entries behind them, so sorting leaves the registered order
        // untouched.
        auto lists = registered_lists();
        std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) {
            // Empty lists sort last, and two empty ones count as equal. This must come first,
            // because `front()` on an empty span is undefined.
            if (a.empty() || b.empty()) return !a.empty() && b.empty();
            // Only the first entry of each list decides its place: a list that starts with
            // subsystem 44 goes before one that starts with 50, whatever numbers follow inside
            // them.
            if (a.front().subsystem != b.front().subsystem) return a.front().subsystem < b.front().subsystem;
            // Wrapped in `string_view` to compare the text; comparing the bare `const char*`
            // values would order them by address.
            return std::string_view(a.front().name) < std::string_view(b.front().name);
        });
        std::vector<CatalogueEntry> out(std::begin(core_entries), std::end(core_entries));
        // Entries keep the order their tool wrote them in, and an empty list adds nothing. The
        // copied entries still point at the original name text, which must therefore live as long
        // as the program.
        for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
        return out;
    }();
    return all;
}
}  // namespace

// Keeps only a view of the caller's array, so that array must have static lifetime, not be a
// temporary or a local.
CatalogueRegistration::CatalogueRegistration(std::span<const CatalogueEntry> entries) {
    registered_lists().push_back(entries);
}

// The span looks into the static vector, which never changes once built, so callers may keep it.
std::span<const CatalogueEntry> command_catalogue() { return whole_catalogue(); }

// Compares names exactly, case included, in a linear scan from the core's entries on; if a name
// stood in two lists, the earlier one would be found. The pointer stays valid because it points
// into the static vector.
const CatalogueEntry* find_catalogue_entry(std::string_view name) {
    for (const auto& e : whole_catalogue())
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace tb
