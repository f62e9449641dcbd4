#include "services/showcase/showcase.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/embedded.hpp"
#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/clients.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/branding_files.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/sample_data.hpp"

namespace tb::showcase {

namespace {

using matter::Matter;

// New demonstration matters belong to the built-in solicitor, not to the
// master, so they show on an ordinary solicitor's register.
constexpr const char* kDemoOwner = "profile-velmor";
constexpr std::string_view kPrimaryReference = "DEMO-01";
constexpr const char* kShellFileName = "kesterby_house_style_shell.docx";

// The live demonstration matters' ids, most recently updated first (the
// order of the matter register).
// Only matters the pack made carry its mark; the reference alone decides
// nothing, so a user's own "DEMO-99" is never counted, updated or archived.
Result<std::vector<std::string>> demo_matter_ids(db::Connection& c) {
    return db::read_rows<std::string>(
        c,
        "SELECT m.id FROM matters m JOIN demonstration_matters d ON d.matter_id = m.id "
        "WHERE m.deleted_at IS NULL ORDER BY m.updated_at DESC, m.rowid DESC",
        [](const db::Row& r) { return db::col_text(r, 0); });
}

// The live matter the pack made for this reference of its own.
Result<std::optional<std::string>> find_demo_matter(db::Connection& c, const std::string& reference) {
    return db::read_optional<std::string>(
        c,
        "SELECT m.id FROM matters m JOIN demonstration_matters d ON d.matter_id = m.id "
        "WHERE m.deleted_at IS NULL AND d.reference = ?1 ORDER BY m.updated_at DESC, m.rowid DESC LIMIT 1",
        [](const db::Row& r) { return db::col_text(r, 0); }, reference);
}

Result<void> announce(db::Connection& c, AppState& state, const Matter& m, std::string_view op) {
    return record_change(c, ChangeRecord{"matter", m.id, op, json::to_text_sorted(m)}, state.sync_events());
}

DemoMatterReport report_line(const std::string& reference, const Matter& m) {
    DemoMatterReport line;
    line.reference = reference;
    line.title = m.title;
    line.matter_id = m.id;
    line.tools_attached = m.attached_tool_ids;
    return line;
}

// Creates the matter, or brings the one found back to its definition.
Result<Matter> put_matter(db::Connection& c, AppState& state, const DemoMatterSpec& spec, ShowcaseLoadReport& report) {
    TB_TRY(auto found, find_demo_matter(c, spec.reference));
    matter::UpdateMatterInput update;
    update.case_profile = spec.case_profile;
    update.key_dates = spec.key_dates;
    if (!found) {
        matter::CreateMatterInput in;
        in.title = spec.title;
        in.reference = spec.reference;
        in.client_name = spec.client_name;
        in.primary_tool_id = spec.primary_tool_id;
        in.profile_id = kDemoOwner;
        in.matter_type = spec.matter_type;
        in.stage = spec.stage;
        in.tool_ids = spec.attached_tool_ids;
        TB_TRY(Matter created, repo::create_matter_record(c, in));
        TB_TRY_VOID(c.execute("INSERT INTO demonstration_matters (matter_id, reference, marked_at) VALUES (?1, ?2, ?3)",
                              created.id, spec.reference, db::now_rfc3339()));
        update.id = created.id;
        TB_TRY(Matter m, repo::update_matter_record(c, update));
        TB_TRY_VOID(announce(c, state, m, "create"));
        ++report.matters_created;
        return m;
    }
    // Tools the user detached come back; tools the user attached stay. The
    // reference, status, owner and primary tool are left as they are.
    for (const auto& tool : spec.attached_tool_ids) TB_TRY_VOID(repo::attach_tool_to_matter(c, *found, tool));
    update.id = *found;
    update.title = spec.title;
    update.client_name = spec.client_name;
    update.stage = spec.stage;
    update.matter_type = spec.matter_type;
    TB_TRY(Matter m, repo::update_matter_record(c, update));
    TB_TRY_VOID(announce(c, state, m, "update"));
    ++report.matters_updated;
    return m;
}

// A matter without a client is linked to the live client of the same name
// (letter case aside), created when there is none; a link the user made stays.
Result<Matter> link_client(db::Connection& c, AppState& state, const DemoMatterSpec& spec, Matter m) {
    if (m.client_id) return m;
    TB_TRY(auto same_name, repo::list_clients(c, spec.client_name));
    std::string client_id;
    if (!same_name.empty()) {
        client_id = same_name.front().id;
    } else {
        repo::CreateClientInput in;
        in.display_name = spec.client_name;
        in.address = spec.case_profile.client_address;
        TB_TRY(auto client, repo::insert_client(c, in));
        client_id = client.id;
    }
    matter::UpdateMatterInput update;
    update.id = m.id;
    update.client_name = spec.client_name;
    update.client_id = client_id;
    TB_TRY(m, repo::update_matter_record(c, update));
    TB_TRY_VOID(announce(c, state, m, "update"));
    return m;
}

// Each tool's sample data in a savepoint of its own: a loader that fails
// leaves nothing half-written and keeps no other tool from loading.
void load_samples(db::Connection& c, const DemoMatterSpec& spec, const Matter& m, DemoMatterReport& line) {
    for (const auto& tool : spec.attached_tool_ids) {
        auto sp = db::Transaction::begin(c);
        if (!sp.ok()) {
            line.sample_errors.push_back(tool + ": " + sp.error().message());
            continue;
        }
        auto loaded = sample_data::load_tool_sample_data(c, m.id, tool);
        if (!loaded.ok()) {
            sp.value().rollback();
            line.sample_errors.push_back(tool + ": " + loaded.error().message());
            continue;
        }
        if (auto done = sp.value().commit(); !done.ok()) {
            line.sample_errors.push_back(tool + ": " + done.error().message());
            continue;
        }
        if (loaded.value()) line.samples_loaded.push_back(tool);
    }
}

// The firm's house-style letter shell, written into the branding folder and
// registered in the branding. Answers the error text when a step fails; a
// shell written before a failing branding update stays on disk.
std::optional<std::string> install_house_style_shell(db::Connection& c, AppState& state) {
    auto bytes = docgen::build_house_style_shell_docx();
    if (!bytes.ok()) return bytes.error().message();
    const auto folder = branding::branding_folder(state.data_dir());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message()).message();
    const auto file = folder / kShellFileName;
    if (auto w = files::write_file_replacing(file, bytes.value()); !w.ok()) return w.error().message();

    auto sp = db::Transaction::begin(c);
    if (!sp.ok()) return sp.error().message();
    auto registered = [&]() -> Result<void> {
        TB_TRY(auto b, repo::read_branding(c));
        b.house_style_docx_path = file.string();
        TB_TRY(auto stored, repo::write_branding(c, b));
        TB_TRY(auto settings, repo::read_settings(c));
        auto filled = repo::letterhead_placeholders(std::move(stored), settings);
        return record_change(c, ChangeRecord{"branding", "default", "update", json::to_text(filled)},
                             state.sync_events());
    }();
    if (!registered.ok()) {
        sp.value().rollback();
        return registered.error().message();
    }
    if (auto done = sp.value().commit(); !done.ok()) return done.error().message();
    return std::nullopt;
}

}  // namespace

Result<DemoPack> demo_pack() {
    const EmbeddedFile* file = find_embedded(embedded_data(), "/demo_pack.json");
    if (!file) return AppError::other("The demonstration pack is missing from this build");
    auto pack = json::from_text<DemoPack>(file->bytes());
    if (!pack.ok()) return AppError::other("The demonstration pack does not read: " + pack.error().detail());
    return pack;
}

Result<ShowcaseLoadReport> load_demo_pack(db::Connection& c, AppState& state) {
    TB_TRY(DemoPack pack, demo_pack());
    ShowcaseLoadReport report;
    if (auto failed = install_house_style_shell(c, state)) report.errors.push_back("house_style_shell: " + *failed);

    for (const auto& spec : pack.matters) {
        TB_TRY(Matter m, put_matter(c, state, spec, report));
        TB_TRY(m, link_client(c, state, spec, std::move(m)));
        // The line shows the matter as the pack left it; a tool's sample data
        // may go on to change it (the contract names the matter after its
        // property).
        DemoMatterReport line = report_line(spec.reference, m);
        load_samples(c, spec, m, line);
        report.samples_loaded += line.samples_loaded.size();
        report.errors.insert(report.errors.end(), line.sample_errors.begin(), line.sample_errors.end());
        report.matters.push_back(std::move(line));
    }
    return report;
}

Result<ShowcaseStatus> read_showcase_status(db::Connection& c) {
    TB_TRY(auto ids, demo_matter_ids(c));
    ShowcaseStatus status;
    for (const auto& id : ids) {
        TB_TRY(Matter m, repo::read_matter(c, id));
        TB_TRY(auto filed, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL "
                                        "AND is_current = 1 AND notes LIKE 'firm_template:%'",
                                        id));
        status.firm_documents_archived += static_cast<std::uint64_t>(filed);
        if (!status.demo_primary_matter_id && m.reference == kPrimaryReference) status.demo_primary_matter_id = m.id;
        status.matters.push_back(report_line(m.reference.value_or(""), m));
    }
    status.demo_matter_count = status.matters.size();
    return status;
}

Result<std::uint64_t> archive_demo_matters(db::Connection& c, AppState& state) {
    TB_TRY(auto ids, demo_matter_ids(c));
    for (const auto& id : ids) {
        TB_TRY_VOID(repo::archive_matter(c, id));
        TB_TRY_VOID(record_change(c, ChangeRecord{"matter", id, "delete", std::nullopt}, state.sync_events()));
    }
    return static_cast<std::uint64_t>(ids.size());
}

}  // namespace tb::showcase
