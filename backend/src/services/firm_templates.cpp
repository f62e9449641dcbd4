#include "services/firm_templates.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/iso_date.hpp"
#include "base/shown_value.hpp"
#include "base/staged_file.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/firm_templates.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/branding_files.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/office_convert.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/word_files.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/letters_context.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::firm_templates {

namespace fs = std::filesystem;

namespace {

docgen::PlaceholderMap to_render_map(const FirmPlaceholderMap& m) {
    docgen::PlaceholderMap out;
    for (const auto& [tok, v] : m) out[tok] = docgen::PlaceholderMapping{v.field_key, v.fallback, v.format};
    return out;
}

std::string join(const std::vector<std::string>& v, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += sep;
        out += v[i];
    }
    return out;
}

// The template text with the matter's values put in.
docgen::RenderResult render_text(std::string_view template_docx, const FieldValues& fields,
                                 const FirmPlaceholderMap& map) {
    auto text = docgen::extract_docx_text(template_docx);
    return docgen::render_placeholders(text.ok() ? text.value() : std::string(), fields, to_render_map(map),
                                       std::nullopt);
}

// A row synced, imported or edited by hand may name any file on the machine,
// so only one under the data folder's templates is read: where uploads are
// written ("templates/<scope>") and where the tools' own files lie, which rows
// carried over from the tools still name. Any other is refused as a file that
// cannot be read, and never opened.
Result<std::string> read_template_file(const fs::path& data_dir, const std::string& path) {
    auto bytes = tool_templates::read_file_inside(data_dir / "templates", path);
    if (!bytes.ok() && bytes.error().kind() == AppError::Kind::Validation) return AppError::io(bytes.error().detail());
    return bytes;
}

}  // namespace

// The one rule every export's file and folder names follow, so a firm
// letter lands in the folder the matter's other letters are filed in.
std::string name_for_file(std::string_view text, std::size_t max_chars) {
    return files::folder_safe_name(text, max_chars);
}

// A display name may be longer than a file name can hold: its part keeps
// what fits beside the rest, the longer of the two extensions, the number a
// same-day export takes beside an earlier one and the working name the file
// is first written under, so the Word file and its PDF keep one stem.
std::string export_file_stem(std::string_view display_name) {
    const std::string day = utc_date("%Y%m%d");
    const std::size_t beside = std::string_view("Letter__.docx (99999)").size() + day.size() +
                               files::kStagedSuffixMaxBytes;
    return "Letter_" + docgen::name_part_that_fits(name_for_file(display_name), beside) + "_" + day;
}

// The day a template applies from, as given: a blank one is none (the upload
// then takes today, a governance change keeps the stored day); anything else
// must be a day of the calendar, stored in its one written form, since the
// library and the hub read it as a date.
static Result<std::optional<std::string>> checked_effective_date(const std::optional<std::string>& given) {
    if (!given) return std::optional<std::string>{};
    const std::string_view text = text::trim_unicode_space(*given);
    if (text.empty()) return std::optional<std::string>{};
    const auto day = dates::parse_iso_date(text);
    if (!day)
        return AppError::validation("effective_date must be a date written YYYY-MM-DD, not " +
                                    text::shown_value(*given));
    return std::optional<std::string>{dates::format_iso_date(*day)};
}

Result<CheckedUpload> check_upload(const UploadInput& in) {
    TB_TRY(std::string bytes, docgen::decode_upload(in.content_base64));
    // Trimmed as every name is: a no-break or other Unicode space alone is
    // no name.
    std::string name(text::trim_unicode_space(in.display_name));
    if (name.empty()) return AppError::validation("display_name is required");
    TB_TRY(auto effective_date, checked_effective_date(in.effective_date));
    TB_TRY_VOID(docgen::check_word_package(bytes));
    auto detected = detected_placeholders_of(bytes);
    return CheckedUpload{std::move(bytes), std::move(name), std::move(detected), std::move(effective_date)};
}

Result<FirmUploadResult> upload_firm_template(db::Connection& c, const fs::path& data_dir, const UploadInput& in,
                                              CheckedUpload checked) {
    if (in.tool_scope) {
        const auto all = template_scopes();
        if (std::find(all.begin(), all.end(), *in.tool_scope) == all.end()) {
            return AppError::validation("Invalid tool_scope '" + *in.tool_scope +
                                        "'. Expected one of: " + join(all, ", "));
        }
    }
    const std::string id = db::new_uuid_v4();
    fs::path folder = data_dir / "templates" / (in.tool_scope ? *in.tool_scope : std::string("general"));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message() + ": " + files::path_text(folder));
    fs::path file = folder / (id + ".docx");
    TB_TRY_VOID(files::write_file_replacing(file, checked.bytes));

    auto detected = std::move(checked.detected);
    const std::string now = db::now_rfc3339();
    repo::NewFirmTemplate row;
    row.id = id;
    row.tool_scope = in.tool_scope;
    row.template_key = "uploaded_" + id.substr(0, 8);
    row.display_name = checked.display_name;
    row.filename = in.file_name;
    row.file_path = files::path_text(file);
    row.detected_json = json::to_text(detected);
    row.owner_profile_id = in.owner_profile_id;
    row.approved_by_profile_id = in.approved_by_profile_id ? in.approved_by_profile_id : in.owner_profile_id;
    row.approved_at = now;
    row.effective_date = checked.effective_date ? *checked.effective_date : utc_date("%Y-%m-%d");
    row.now = now;
    auto inserted = repo::insert_firm_template(c, row);
    if (!inserted.ok()) {
        // No row names the file: leave nothing behind in the templates folder.
        fs::remove(file, ec);
        return std::move(inserted).error();
    }
    TB_TRY(auto stored, repo::get_firm_template(c, id));
    return FirmUploadResult{std::move(stored), std::move(detected)};
}

std::vector<DetectedPlaceholder> detected_placeholders_of(std::string_view docx) {
    std::vector<DetectedPlaceholder> out;
    // A firm template speaks the letters' vocabulary: "{{client_name}}" is
    // offered the client's name before the firm maps anything.
    for (auto& d : docgen::detect_docx_placeholders(docx, letters_context::letter_placeholders))
        out.push_back(DetectedPlaceholder{std::move(d.raw_token), std::move(d.normalised_key),
                                          std::move(d.mapped_field_key), d.confidence});
    return out;
}

Result<std::vector<DetectedPlaceholder>> detect_firm_template_placeholders(AppState& state, const std::string& id) {
    std::optional<std::string> stamp;
    std::string file_path;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(stamp, repo::firm_template_stamp(reader.conn(), id));
        if (!stamp) return AppError::not_found("Template " + text::shown_id(id) + " not found");
        TB_TRY(auto t, repo::get_firm_template(reader.conn(), id));
        file_path = t.file_path;
    }
    TB_TRY(auto bytes, read_template_file(state.data_dir(), file_path));
    auto detected = detected_placeholders_of(bytes);
    hold_points::reach(kPlaceholdersReadHold);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<DetectedPlaceholder>> {
        TB_TRY(auto now, repo::firm_template_stamp(c, id));
        if (!now) return AppError::not_found("Template " + text::shown_id(id) + " not found");
        if (*now != *stamp)
            return AppError::other("Template " + id +
                                   " changed while its placeholders were being read; nothing was stored. Detect "
                                   "them again.");
        TB_TRY(int n, repo::update_firm_template_detected(c, id, json::to_text(detected), db::now_rfc3339()));
        if (n == 0) return AppError::not_found("Template " + text::shown_id(id) + " not found");
        return detected;
    });
}

Result<FirmTemplate> save_firm_placeholder_map(db::Connection& c, const std::string& id,
                                               const FirmPlaceholderMap& map) {
    TB_TRY(int n, repo::update_firm_template_map(c, id, json::to_text(map), db::now_rfc3339()));
    if (n == 0) return AppError::not_found("Template " + text::shown_id(id) + " not found");
    return repo::get_firm_template(c, id);
}

Result<FirmTemplate> set_firm_template_governance(db::Connection& c, const FtSetGovernanceInput& in) {
    TB_TRY(auto effective_date, checked_effective_date(in.effective_date));
    TB_TRY(int n, repo::update_firm_template_governance(c, in.template_id, in.approved_by_profile_id,
                                                        effective_date, db::now_rfc3339()));
    if (n == 0) return AppError::not_found("Template " + text::shown_id(in.template_id) + " not found");
    return repo::get_firm_template(c, in.template_id);
}

Result<std::vector<FieldCatalogEntry>> list_available_fields(db::Connection& c,
                                                             const std::optional<std::string>& matter_id) {
    if (matter_id && !matter_id->empty()) return lng_field_groups(c, *matter_id);
    return letters_placeholder_catalog();
}

Result<FirmPreviewResult> preview_firm_template(db::Connection& c, const fs::path& data_dir,
                                                const FtGeneratePreviewInput& in) {
    TB_TRY(auto t, repo::get_firm_template(c, in.template_id));
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));
    auto fields = build_firm_template_fields(c, in.matter_id, t.tool_scope, s, b);
    // A Word file that cannot be read is told, as the export tells it: an
    // empty preview would pass for a template with no text.
    TB_TRY(auto bytes, read_template_file(data_dir, t.file_path));
    auto rendered = render_text(bytes, fields, t.placeholder_map);
    FirmPreviewResult out;
    for (const auto& [tok, m] : t.placeholder_map) {
        auto it = fields.find(m.field_key);
        if (it != fields.end() && !it->second.empty()) out.merged_fields[tok] = it->second;
        else if (!m.fallback.empty()) out.merged_fields[tok] = m.fallback;
    }
    out.unresolved_placeholders = std::move(rendered.unresolved);
    out.preview_text = std::move(rendered.text);
    return out;
}

std::vector<std::string> collect_unresolved_tokens(std::string_view filled_docx) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    auto keep = [&](std::string tok) {
        if (seen.insert(tok).second) out.push_back(std::move(tok));
    };
    for (auto& d : docgen::detect_docx_placeholders(filled_docx)) {
        const auto& r = d.raw_token;
        if (r.size() >= 2 && r.rfind("{{", 0) == 0 && r.compare(r.size() - 2, 2, "}}") == 0) keep(r);
    }
    // The text scan also finds what the detector's patterns do not, such as
    // an empty "{{}}", but never a token broken over two lines.
    auto text = docgen::extract_docx_text(filled_docx);
    if (text.ok()) {
        const std::string& t = text.value();
        std::size_t pos = t.find("{{");
        while (pos != std::string::npos) {
            std::size_t start = pos + 2;
            std::size_t next = t.find("{{", start);
            std::string_view piece(t.data() + start, (next == std::string::npos ? t.size() : next) - start);
            auto close = piece.find("}}");
            if (close != std::string_view::npos) {
                auto part = piece.substr(0, close);
                if (part.find('{') == std::string_view::npos && part.find('\n') == std::string_view::npos)
                    keep("{{" + std::string(part) + "}}");
            }
            pos = next;
        }
    }
    return out;
}

docgen::DocLetterhead output_letterhead(const settings::AppSettings& s, const TemplateOutputSettings& out) {
    docgen::DocLetterhead h;
    h.firm_name = s.firm.firm_name;
    h.address_line1 = s.firm.address_line1;
    if (!s.firm.address_line2.empty()) h.address_line2 = s.firm.address_line2;
    h.city = s.firm.city;
    h.county = s.firm.county;
    h.eircode = s.firm.eircode;
    h.phone = s.firm.phone;
    h.email = s.firm.email;
    h.disclaimer_text = out.disclaimer_text;
    return h;
}

Result<OutputPlace> matter_output_folder(db::Connection& c, const settings::AppSettings& s, const fs::path& data_dir,
                                         const matter::Matter& matter) {
    const TemplateOutput output = template_output();
    OutputPlace out;
    TB_TRY(out.settings, output.settings(c));
    TB_TRY(std::string root, exports::service_exports_folder(s, data_dir, out.settings.default_exports_path));
    auto plain_id = files::plain_file_name(matter.id);
    if (!plain_id || *plain_id != matter.id) return AppError::validation("Invalid matter id: " + matter.id);
    out.folder = fs::path(root) / docgen::tool_folder_name(output.folder_prefix, matter.title, matter.id);
    std::error_code ec;
    fs::create_directories(out.folder, ec);
    if (ec) return AppError::io(ec.message() + ": " + files::path_text(out.folder));
    return out;
}

Result<PreparedFirmExport> prepare_firm_export(db::Connection& c, const fs::path& data_dir,
                                               const FtExportDocumentInput& in) {
    TB_TRY(auto t, repo::get_firm_template(c, in.template_id));
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));

    // An unknown format is refused before anything is written or filed.
    const std::string format = text::lower_ascii(in.format);
    const bool want_pdf = format == "pdf";
    if (!want_pdf && format != "word" && format != "docx")
        return AppError::validation("Unknown export format '" + format + "'. Use word or pdf.");

    PreparedFirmExport made;
    // Read before the fields, so that a change made while they are read is
    // seen as one when the export is filed.
    TB_TRY(made.made_from, long_work::made_from_stamp(c, in.matter_id, "firm_templates", t.id));
    auto fields = build_firm_template_fields(c, in.matter_id, t.tool_scope, s, b);
    TB_TRY(auto matter, repo::read_matter(c, in.matter_id));

    // The output tool's folder for this matter.
    TB_TRY(auto place, matter_output_folder(c, s, data_dir, matter));
    const fs::path& folder = place.folder;

    TB_TRY(auto template_bytes, read_template_file(data_dir, t.file_path));

    // Every field under both brace forms, each placeholder the file holds
    // under the field it names, then the saved map. The filler replaces
    // longest tokens first, so "{{key}}" is always replaced whole before
    // "{key}" could match inside it.
    // A placeholder that names no field stays, for the check below.
    const docgen::TokenMap tokens = docgen::word_fill_tokens(template_bytes, t.placeholder_map, fields, {},
                                                                     docgen::UnknownPlaceholders::Keep);
    auto filled = docgen::fill_docx_template(template_bytes, tokens);
    if (!filled.ok()) return docgen::app_error_from_error(filled.error());

    auto unresolved = collect_unresolved_tokens(filled.value());
    if (!unresolved.empty() && !in.allow_unresolved.value_or(false))
        return AppError::validation("Unresolved placeholders remain in the filled document: " + join(unresolved, ", ") +
                                    ". Confirm export with allow_unresolved to proceed anyway.");

    // The letter's own names, under which it is filed; on disk the first
    // of them free for both files ("... (2)" beside an earlier export or a
    // file of the user's), claimed so that an export running at the same
    // time takes the next. What this export writes goes unless it is stored.
    const std::string base = export_file_stem(t.display_name);
    const std::string docx_name = base + ".docx";
    const std::string pdf_name = base + ".pdf";
    TB_TRY(const std::string stem, docgen::claim_free_stem(folder, base, {".docx", ".pdf"}));
    const fs::path docx_path = folder / (stem + ".docx");
    const fs::path pdf_path = folder / (stem + ".pdf");
    made.files = std::make_shared<long_work::PreparedFiles>(files::path_text(docx_path), files::path_text(pdf_path));
    TB_TRY_VOID(files::write_file_replacing(docx_path, filled.value()));

    std::string engine = "libreoffice";
    auto pdf = docgen::convert_docx_to_pdf(docx_path);
    if (!pdf.ok()) {
        // No office suite, or it failed: a plain text PDF still goes out.
        engine = "simple";
        auto text = docgen::extract_docx_text(filled.value());
        std::string body = text.ok() ? text.value() : render_text(template_bytes, fields, t.placeholder_map).text;
        pdf = docgen::write_text_pdf(t.display_name, body, output_letterhead(s, place.settings));
        if (!pdf.ok()) return AppError::other(pdf.error().detail());
    }
    TB_TRY_VOID(files::write_file_replacing(pdf_path, pdf.value()));

    if (s.case_hub.auto_archive_exports) {
        made.files->copies().prepare(data_dir, matter.id, docx_path);
        made.files->copies().prepare(data_dir, matter.id, pdf_path);
    }
    made.result.docx_path = files::path_text(docx_path);
    made.result.pdf_path = files::path_text(pdf_path);
    made.result.path = want_pdf ? made.result.pdf_path : made.result.docx_path;
    made.result.pdf_engine = engine;
    made.template_id = t.id;
    made.template_key = t.template_key;
    made.matter_id = matter.id;
    made.tool_id = t.tool_scope ? *t.tool_scope : std::string(kHubToolId);
    made.docx_name = docx_name;
    made.pdf_name = pdf_name;
    made.profile_id = in.profile_id;
    hold_points::reach(kExportMadeHold);
    return made;
}

Result<FirmExportResult> file_firm_export(db::Connection& c, const fs::path& data_dir, const PreparedFirmExport& made,
                                          SyncEventSink* sink) {
    TB_TRY_VOID(firm_export_still_current(c, made));
    // Filing is a courtesy: the files stand whether or not it succeeds.
    const repo::UsePreparedCopies use(made.files->copies());
    const auto& r = made.result;
    auto filed = sink ? files::file_generated_document_announced(c, data_dir, made.matter_id, made.tool_id,
                                                                 made.template_key, r.docx_path, r.pdf_path,
                                                                 made.docx_name, made.pdf_name, made.profile_id, *sink)
                      : files::file_generated_document(c, data_dir, made.matter_id, made.tool_id, made.template_key,
                                                       r.docx_path, r.pdf_path, made.docx_name, made.pdf_name,
                                                       made.profile_id);
    if (!filed.ok())
        std::fprintf(stderr, "[firm_templates] filing the export failed: %s\n", filed.error().message().c_str());
    return r;
}

Result<void> firm_export_still_current(db::Connection& c, const PreparedFirmExport& made) {
    // A template withdrawn while the export was made is told in the words of
    // any template that is not there, before the stamp of what it was made from.
    TB_TRY_VOID(repo::get_firm_template(c, made.template_id));
    TB_TRY(std::string now, long_work::made_from_stamp(c, made.matter_id, "firm_templates", made.template_id));
    if (now != made.made_from) return long_work::changed_while_made();
    long_work::keep_once_committed(c, made.files);
    return {};
}

Result<PreparedFirmExport> prepare_firm_letter_by_key(db::Connection& reader, const fs::path& data_dir,
                                                      const std::string& matter_id, const std::string& template_key,
                                                      const std::string& format,
                                                      const std::optional<std::string>& profile_id) {
    const std::string scope = template_output().letter_scope;
    TB_TRY(auto id, repo::find_firm_template_id_by_key(reader, template_key, scope));
    if (!id)
        return AppError::not_found("Template " + text::shown_value(template_key) + "/" + text::shown_value(scope) +
                                   " not found");
    return prepare_firm_export(reader, data_dir, FtExportDocumentInput{*id, matter_id, format, profile_id, false});
}

}  // namespace tb::firm_templates
