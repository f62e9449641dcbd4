#include "services/showcase/showcase.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/embedded.hpp"
#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/text_trim.hpp"
#include "base/prepared_writes.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/writer_trace.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/clients.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/branding_files.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/scanned_files.hpp"
#include "services/docgen/word_to_pdf.hpp"
#include "services/firm_templates.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/published/template_tools.hpp"
#include "services/read_db.hpp"
#include "services/sample_data.hpp"
#include "services/write_db.hpp"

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
// leaves nothing half-written and keeps no other tool from loading. The
// samples go in pieces that release the writer between them (a save waits
// for one piece, never for a matter's every sample); a piece that cannot
// commit ends the run's samples and is listed. Runs tools [from, to).
void load_samples_in_pieces(AppState& state, const std::vector<std::string>& tools, std::size_t from,
                            std::size_t to, DemoMatterReport& line) {
    std::vector<std::string> loaded;
    auto none = [](db::Connection&) -> Result<void> { return {}; };
    auto written = write_in_pieces(
        state, to - from, none,
        [&](db::Connection& c, std::size_t i) -> Result<void> {
            const std::string& tool = tools[from + i];
            auto sp = db::Transaction::begin(c);
            if (!sp.ok()) {
                line.sample_errors.push_back(tool + ": " + sp.error().message());
                return {};
            }
            auto sample = sample_data::load_tool_sample_data(c, line.matter_id, tool);
            if (!sample.ok()) {
                sp.value().rollback();
                line.sample_errors.push_back(tool + ": " + sample.error().message());
                return {};
            }
            if (auto done = sp.value().commit(); !done.ok()) {
                line.sample_errors.push_back(tool + ": " + done.error().message());
                return {};
            }
            if (sample.value()) loaded.push_back(tool);
            return {};
        },
        [&](db::Connection& c) -> Result<void> {
            // Counted once the piece that loaded them has committed.
            c.after_commit([&] {
                line.samples_loaded.insert(line.samples_loaded.end(), loaded.begin(), loaded.end());
                loaded.clear();
            });
            return {};
        });
    if (!written.ok()) line.sample_errors.push_back("samples: " + written.error().message());
}

// A tool's sample made ahead on a reader, which sees the samples stored
// before it, then stored in a short write of its own. One that fails, or
// whose matter changed meanwhile, stores nothing and is listed.
void load_sample_made_ahead(AppState& state, const std::string& tool, DemoMatterReport& line) {
    auto made = [&]() -> Result<std::optional<sample_data::StoreSample>> {
        TB_TRY(auto reader, read_db(state));
        return sample_data::prepare_tool_sample_data(reader.conn(), line.matter_id, tool);
    }();
    if (!made.ok()) {
        line.sample_errors.push_back(tool + ": " + made.error().message());
        return;
    }
    if (!made.value()) return;
    hold_points::reach(kSampleMadeHold);
    auto stored = in_write(state, [&](db::Connection& c) { return (*made.value())(c); });
    if (!stored.ok()) line.sample_errors.push_back(tool + ": " + stored.error().message());
    else line.samples_loaded.push_back(tool);
}

// The matter's samples in its tools' order: a tool that makes its sample
// ahead on its own, the tools between such tools in pieces.
void load_samples(AppState& state, const DemoMatterSpec& spec, DemoMatterReport& line) {
    const auto& tools = spec.attached_tool_ids;
    for (std::size_t from = 0; from < tools.size();) {
        if (sample_data::has_sample_data_preparer(tools[from])) {
            load_sample_made_ahead(state, tools[from], line);
            ++from;
            continue;
        }
        std::size_t to = from + 1;
        while (to < tools.size() && !sample_data::has_sample_data_preparer(tools[to])) ++to;
        load_samples_in_pieces(state, tools, from, to, line);
        from = to;
    }
}

// The firm's house-style letter shell, built and written into the branding
// folder with the writer free; answers its path, or the error text.
Result<std::filesystem::path> write_house_style_shell(AppState& state) {
    TB_TRY(auto bytes, docgen::build_house_style_shell_docx());
    const auto folder = branding::branding_folder(state.data_dir());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message());
    const auto file = folder / kShellFileName;
    TB_TRY_VOID(files::write_file_replacing(file, bytes));
    return file;
}

// The shell registered in the branding. Answers the error text when a step
// fails; a shell written before a failing branding update stays on disk.
std::optional<std::string> register_house_style_shell(db::Connection& c, AppState& state,
                                                      const std::filesystem::path& file) {
    auto sp = db::Transaction::begin(c);
    if (!sp.ok()) return sp.error().message();
    auto registered = [&]() -> Result<void> {
        TB_TRY(auto b, repo::read_branding(c));
        b.house_style_docx_path = file.string();
        TB_TRY(auto stored, repo::write_branding(c, b));
        TB_TRY(auto settings, repo::read_settings(c));
        auto filled = repo::letterhead_placeholders(std::move(stored), settings);
        return record_change(c, ChangeRecord{"branding", "default", "update", json::to_text_sorted(filled)},
                             state.sync_events());
    }();
    if (!registered.ok()) {
        sp.value().rollback();
        return registered.error().message();
    }
    if (auto done = sp.value().commit(); !done.ok()) return done.error().message();
    return std::nullopt;
}

// One firm-template row the pack writes, keyed by its id: a second load
// updates the same row and keeps its first approval. A row the firm has
// removed is updated but stays removed: a load never brings back what the
// firm took out of its library.
struct DemoLibraryRow {
    std::string id, tool_id, template_key, title, source_type, file_path, detected_json, map_json;
    std::int64_t version_number = 1;
    std::string created_at, updated_at;
};

Result<void> upsert_demo_library_row(db::Connection& c, const DemoLibraryRow& r) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO firm_templates (id, tool_scope, template_key, display_name, filename, source_type, file_path, "
        "detected_placeholders_json, placeholder_map_json, version_number, migrated_from, approved_at, "
        "effective_date, created_at, updated_at, deleted_at, sync_version) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, date(?13), ?13, ?14, NULL, 1) "
        "ON CONFLICT(id) DO UPDATE SET file_path = excluded.file_path, display_name = excluded.display_name, "
        "detected_placeholders_json = excluded.detected_placeholders_json, "
        "placeholder_map_json = excluded.placeholder_map_json, version_number = excluded.version_number, "
        "approved_at = COALESCE(firm_templates.approved_at, excluded.approved_at), "
        "effective_date = COALESCE(firm_templates.effective_date, excluded.effective_date), "
        "updated_at = excluded.updated_at, sync_version = firm_templates.sync_version + 1",
        r.id, r.tool_id, r.template_key, r.title, r.id + ".docx", r.source_type, r.file_path, r.detected_json,
        r.map_json, static_cast<long long>(r.version_number), "showcase:" + r.tool_id + ":" + r.template_key,
        db::now_rfc3339(), r.created_at, r.updated_at));
    return {};
}

// A firm letter of a key its tool keeps no template of (the payment
// instruction letter that payment requests look for): the Word file goes
// into the firm template library itself, scoped to the tool, in the tool's
// folder of "templates". A row the firm has since removed stays removed.
// Answers whether it was put in place.
Result<bool> install_library_only(db::Connection& c, const std::filesystem::path& data_dir, const DemoFirmTemplate& e,
                                  const std::string& bytes, const std::string& detected_json) {
    using Found = std::pair<std::string, bool>;
    TB_TRY(auto found, c.query_opt<Found>(
                           "SELECT id, deleted_at IS NOT NULL FROM firm_templates WHERE migrated_from = ?1 LIMIT 1",
                           [](const db::Row& r) { return Found{r.text(0), r.int64(1) != 0}; },
                           "showcase:" + e.tool_id + ":" + e.template_key));
    if (found && found->second) return false;
    DemoLibraryRow row;
    row.id = found ? found->first : db::new_uuid_v4();
    const auto folder = data_dir / "templates" / e.tool_id;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message() + ": " + files::path_text(folder));
    const auto file = folder / (row.id + ".docx");
    TB_TRY_VOID(files::write_file_replacing(file, bytes));
    row.tool_id = e.tool_id;
    row.template_key = e.template_key;
    row.title = e.title;
    row.source_type = "uploaded_docx";
    row.file_path = files::path_text(file);
    row.detected_json = detected_json;
    row.map_json = "{}";
    row.created_at = row.updated_at = db::now_rfc3339();
    TB_TRY_VOID(upsert_demo_library_row(c, row));
    return true;
}

// The Word files of the firm's templates, made before the writer is taken
// (each is a package built and compressed); none for an entry whose tool
// does not take a firm file.
Result<std::vector<std::optional<std::string>>> build_demo_firm_files(const DemoPack& pack) {
    std::vector<std::optional<std::string>> files;
    files.reserve(pack.firm_templates.size());
    for (const auto& e : pack.firm_templates) {
        if (!published::template_tool(e.tool_id).replace_with_firm_file) {
            files.emplace_back();
            continue;
        }
        auto bytes = e.letterhead ? docgen::build_letterhead_docx(e.title, e.lines)
                                  : docgen::build_demo_letter_docx(e.title, e.lines);
        if (!bytes.ok()) return AppError::other(bytes.error().message());
        files.emplace_back(std::move(bytes).value());
    }
    return files;
}

// One of the firm's templates put in place; answers whether it was. An entry
// for the library alone comes with the placeholders found in its file,
// found before the writer was taken.
Result<bool> install_demo_firm_template(db::Connection& c, AppState& state, const DemoFirmTemplate& e,
                                        const std::string& bytes, const std::string& detected_json) {
    if (e.library_only) return install_library_only(c, state.data_dir(), e, bytes, detected_json);
    const published::TemplateTool tool = published::template_tool(e.tool_id);
    TB_TRY(auto mirror, tool.replace_with_firm_file(c, state.data_dir(), e.template_key, bytes));
    if (!mirror) return false;
    TB_TRY_VOID(upsert_demo_library_row(
        c, DemoLibraryRow{mirror->id, e.tool_id, e.template_key, e.title, mirror->source_type, mirror->file_path,
                          mirror->detected_placeholders_json, mirror->placeholder_map_json, mirror->version_number,
                          mirror->created_at, mirror->updated_at}));
    return true;
}

// The rest: the tools' own samples kept as the firm's (the contract
// template), each counted like a replaced template; the firm's bodies of
// text templates (the billing documents), not counted; and an approval on
// every live firm template, the pack's and the firm's own.
Result<std::uint64_t> finish_demo_firm_templates(db::Connection& c, AppState& state, const DemoPack& pack) {
    std::uint64_t installed = 0;
    for (const auto& e : pack.tool_samples) {
        const published::TemplateTool tool = published::template_tool(e.tool_id);
        if (!tool.install_own_sample) continue;
        TB_TRY(bool kept, tool.install_own_sample(c, state.data_dir(), e.template_key));
        if (kept) ++installed;
    }
    for (const auto& e : pack.template_bodies) {
        const published::TemplateTool tool = published::template_tool(e.tool_id);
        if (!tool.replace_body_text) continue;
        std::string body;
        for (std::size_t i = 0; i < e.lines.size(); ++i) body += (i ? "\n" : "") + e.lines[i];
        TB_TRY_VOID(tool.replace_body_text(c, e.template_key, body));
    }
    TB_TRY_VOID(c.execute("UPDATE firm_templates SET approved_at = COALESCE(approved_at, updated_at), "
                          "effective_date = COALESCE(effective_date, date(created_at)) WHERE deleted_at IS NULL"));
    return installed;
}

// The demonstration firm's own templates, before the matters load: each
// entry's Word file (built before the writer is taken) put in place of its
// tool's template of the key, as the tool's own replace does, and listed in
// the firm template library keyed by the tool template's id (so a second
// load updates the same rows and keeps their first approval); an entry
// marked for the library alone goes there only. Then the rest (see above).
// An entry whose tool is not built in, or has no template of that key, is
// passed over. Each template commits on its own, so a save waits at most for
// one. The first one that fails keeps nothing of itself and ends the step:
// those before it stay, none after it (nor the rest) is touched, its error
// is listed in `errors` and the step's count is lost (0), as with any
// multi-step part of the load. Answers how many templates and samples were
// put in place.
std::uint64_t install_demo_firm_templates(AppState& state, const DemoPack& pack, std::vector<std::string>& errors) {
    auto firm_files = build_demo_firm_files(pack);
    if (!firm_files.ok()) {
        errors.push_back("firm_templates: " + firm_files.error().message());
        return 0;
    }
    std::uint64_t installed = 0;
    for (std::size_t i = 0; i < pack.firm_templates.size(); ++i) {
        const auto& bytes = firm_files.value()[i];
        if (!bytes) continue;
        const auto& e = pack.firm_templates[i];
        const std::string piece = "showcase_load_pack, firm template " + e.tool_id + " " + e.template_key;
        const db::writer_trace::Label label(piece.c_str());
        // The Word file goes into the templates folder flushed ahead; in the
        // writer it only takes its name.
        files::PreparedWrites ahead;
        ahead.prepare(state.data_dir() / "templates", *bytes);
        const files::UsePreparedWrites use(ahead);
        // Its placeholders are found ahead too: in the writer they are only
        // stored (and, for a tool's template, matched to the tool's fields).
        const std::string detected =
            e.library_only ? json::to_text(firm_templates::detected_placeholders_of(*bytes)) : std::string();
        docgen::ScannedFiles scanned;
        if (!e.library_only) scanned.scan(*bytes);
        const docgen::UseScannedFiles use_scanned(scanned);
        auto put = in_write(state,
                            [&](db::Connection& c) { return install_demo_firm_template(c, state, e, *bytes, detected); });
        if (!put.ok()) {
            errors.push_back("firm_templates: " + put.error().message());
            return 0;
        }
        if (put.value()) ++installed;
    }
    const db::writer_trace::Label label("showcase_load_pack, firm templates' samples and approvals");
    auto rest = in_write(state, [&](db::Connection& c) { return finish_demo_firm_templates(c, state, pack); });
    if (!rest.ok()) {
        errors.push_back("firm_templates: " + rest.error().message());
        return 0;
    }
    return installed + rest.value();
}

// The Word files the demonstration documents will convert, made on a reader
// from the matters as loaded, converted ahead in one run of the office suite
// with the writer free.
docgen::ConvertedAhead convert_documents_ahead(AppState& state, const DemoPack& pack,
                                               const std::vector<DemoMatterReport>& matters) {
    std::vector<std::string> words;
    {
        auto reader = read_db(state);
        if (!reader.ok()) return {};
        for (const auto& d : pack.documents) {
            auto line = std::find_if(matters.begin(), matters.end(),
                                     [&](const DemoMatterReport& m) { return m.reference == d.reference; });
            if (line == matters.end()) continue;
            const published::TemplateTool tool = published::template_tool(d.tool_id);
            if (!tool.word_from_key || !tool.generate_from_key) continue;
            auto word = tool.word_from_key(reader.value().conn(), state, line->matter_id, d.template_key, kDemoOwner);
            if (word.ok() && word.value()) words.push_back(std::move(*word.value()));
        }
    }
    return docgen::convert_ahead(words);
}

// One demonstration document. A tool that makes its documents in two steps
// makes this one with the writer free and takes the writer only to store it
// (made again when the matter changed meanwhile); any other generates it in a
// transaction of its own. Answers whether it was made.
Result<bool> generate_demo_document(AppState& state, const published::TemplateTool& tool, const std::string& matter_id,
                                    const std::string& template_key) {
    if (tool.prepare_from_key) {
        return long_work::generate_outside_writer(
            state,
            [&](db::Connection& reader) {
                return tool.prepare_from_key(reader, state, matter_id, template_key, kDemoOwner);
            },
            [&](db::Connection& c, const std::optional<published::PreparedDocument>& made) -> Result<bool> {
                if (!made) return false;
                TB_TRY_VOID(made->store(c));
                return true;
            });
    }
    TB_TRY(auto files, in_write(state, [&](db::Connection& c) {
               return tool.generate_from_key(c, state, matter_id, template_key, kDemoOwner);
           }));
    return files.has_value();
}

// The demonstration documents, after the matters load: each entry generated
// by its tool from the firm template of the key, as the tool's own generate
// command does (written, archived, filed among the matter's documents,
// timed), each stored in a transaction of its own so that one that fails
// costs only itself ("<reference> <key>: <error>") and a save waits at most
// for one document's rows. Their conversions were made ahead, so none of them
// starts the office suite at all. An entry whose tool or template is missing
// is passed over. Settings or branding that cannot be read end the step
// before any document ("demo_documents: <error>"): every document is made
// from both.
std::uint64_t generate_demo_documents(AppState& state, const DemoPack& pack,
                                      const std::vector<DemoMatterReport>& matters, std::vector<std::string>& errors) {
    auto firm = [&]() -> Result<void> {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto settings, repo::read_settings(reader.conn()));
        TB_TRY(auto branding, repo::read_branding(reader.conn()));
        (void)settings;
        (void)branding;
        return {};
    }();
    if (!firm.ok()) {
        errors.push_back("demo_documents: " + firm.error().message());
        return 0;
    }
    const docgen::ConvertedAhead ahead = convert_documents_ahead(state, pack, matters);
    const docgen::UseConvertedAhead use(ahead);
    std::uint64_t generated = 0;
    for (const auto& d : pack.documents) {
        auto line = std::find_if(matters.begin(), matters.end(),
                                 [&](const DemoMatterReport& m) { return m.reference == d.reference; });
        if (line == matters.end()) continue;
        const published::TemplateTool tool = published::template_tool(d.tool_id);
        if (!tool.generate_from_key && !tool.prepare_from_key) continue;
        const std::string piece = "showcase_load_pack, document " + d.reference + " " + d.template_key;
        const db::writer_trace::Label label(piece.c_str());
        auto made = generate_demo_document(state, tool, line->matter_id, d.template_key);
        if (!made.ok()) {
            errors.push_back(d.reference + " " + d.template_key + ": " + made.error().message());
            continue;
        }
        if (made.value()) ++generated;
    }
    return generated;
}

}  // namespace

Result<DemoPack> demo_pack() {
    const EmbeddedFile* file = find_embedded(embedded_data(), "/demo_pack.json");
    if (!file) return AppError::other("The demonstration pack is missing from this build");
    auto pack = json::from_text<DemoPack>(file->bytes());
    if (!pack.ok()) return AppError::other("The demonstration pack does not read: " + pack.error().detail());
    return pack;
}

Result<std::vector<DemoMatterSpec>> demo_matter_specs() {
    TB_TRY(DemoPack pack, demo_pack());
    return std::move(pack.matters);
}

// What the load is refused with in a real firm's folder, naming what it adds.
std::string real_firm_refusal(const RealFirmInFolder& firm) {
    std::string holds;
    if (firm.firm_name) holds = *firm.firm_name;
    if (firm.matter_count > 0) {
        const std::string matters =
            std::to_string(firm.matter_count) + (firm.matter_count == 1 ? " matter" : " matters") + " of its own";
        holds = holds.empty() ? "a firm's " + matters : holds + " and " + matters;
    }
    return "This data folder holds " + holds +
           ". Loading the demonstration data adds eleven demonstration matters (DEMO-01 to DEMO-11) and the "
           "demonstration firm's templates, whose letterhead (" +
           std::string(docgen::kDemoFirmName) +
           ") would then head this firm's letters. Confirm the load to add them to this folder.";
}

Result<ShowcaseLoadReport> load_demo_pack(AppState& state, bool confirmed) {
    const LongWork long_work;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto firm, real_firm_in_folder(reader.conn()));
        if (firm && !confirmed) return AppError::validation(real_firm_refusal(*firm));
    }
    TB_TRY(const std::vector<DemoMatterSpec> specs, demo_matter_specs());
    TB_TRY(DemoPack pack, demo_pack());
    ShowcaseLoadReport report;
    report.firm_templates_installed = install_demo_firm_templates(state, pack, report.errors);
    {
        const db::writer_trace::Label label("showcase_load_pack, house style shell");
        auto file = write_house_style_shell(state);
        if (!file.ok()) {
            report.errors.push_back("house_style_shell: " + file.error().message());
        } else {
            TB_TRY(auto db, state.lock_db());
            if (auto failed = register_house_style_shell(db.conn(), state, file.value()))
                report.errors.push_back("house_style_shell: " + *failed);
        }
    }

    // Matter by matter: each commits with its client, then its samples in
    // pieces, so a matter that fails leaves nothing half-made and a save
    // waits at most for one matter's rows or one piece of its samples.
    for (const auto& spec : specs) {
        const std::string piece = "showcase_load_pack, matter " + spec.reference;
        const db::writer_trace::Label label(piece.c_str());
        TB_TRY(DemoMatterReport line, in_write(state, [&](db::Connection& c) -> Result<DemoMatterReport> {
                   TB_TRY(Matter m, put_matter(c, state, spec, report));
                   TB_TRY(m, link_client(c, state, spec, std::move(m)));
                   // The line shows the matter as the pack left it; a tool's
                   // sample data may go on to change it (the contract names
                   // the matter after its property).
                   return report_line(spec.reference, m);
               }));
        {
            const std::string samples = "showcase_load_pack, samples of " + spec.reference;
            const db::writer_trace::Label of_samples(samples.c_str());
            load_samples(state, spec, line);
        }
        report.samples_loaded += line.samples_loaded.size();
        report.errors.insert(report.errors.end(), line.sample_errors.begin(), line.sample_errors.end());
        report.matters.push_back(std::move(line));
    }
    report.demo_documents_generated = generate_demo_documents(state, pack, report.matters, report.errors);
    return report;
}

// The set-up's stand-in for a firm left unnamed.
constexpr std::string_view kUnnamedFirm = "Your firm name";

Result<std::optional<RealFirmInFolder>> real_firm_in_folder(db::Connection& c) {
    RealFirmInFolder firm;
    TB_TRY(auto settings, repo::read_settings(c));
    const std::string name(text::trim_unicode_space(settings.firm.firm_name));
    if (!name.empty() && name != kUnnamedFirm && name != docgen::kDemoFirmName) firm.firm_name = name;
    TB_TRY(std::int64_t own,
           c.scalar_int("SELECT COUNT(*) FROM matters m WHERE m.deleted_at IS NULL AND NOT EXISTS (SELECT 1 FROM "
                        "demonstration_matters d WHERE d.matter_id = m.id)"));
    firm.matter_count = static_cast<std::uint64_t>(own);
    if (!firm.firm_name && firm.matter_count == 0) return std::optional<RealFirmInFolder>{};
    return std::optional<RealFirmInFolder>(std::move(firm));
}

Result<std::int64_t> count_firm_template_files(db::Connection& c, const std::string& matter_id) {
    return c.scalar_int(
        "SELECT COUNT(*) FROM matter_files\n         WHERE matter_id = ?1 AND deleted_at IS NULL AND is_current = 1\n"
        "         AND notes LIKE 'firm_template:%'",
        matter_id);
}

Result<ShowcaseStatus> read_showcase_status(db::Connection& c) {
    TB_TRY(auto ids, demo_matter_ids(c));
    ShowcaseStatus status;
    for (const auto& id : ids) {
        TB_TRY(Matter m, repo::read_matter(c, id));
        TB_TRY(auto filed, count_firm_template_files(c, id));
        status.firm_documents_archived += static_cast<std::uint64_t>(filed);
        if (!status.demo_primary_matter_id && m.reference == kPrimaryReference) status.demo_primary_matter_id = m.id;
        status.matters.push_back(report_line(m.reference.value_or(""), m));
    }
    status.demo_matter_count = status.matters.size();
    TB_TRY(status.real_firm, real_firm_in_folder(c));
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
