#include "modules/letters_notices/docgen/generate.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <set>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/letter_frame.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/docgen/word_to_pdf.hpp"
#include "services/export_places.hpp"
#include "services/letters_context.hpp"
#include "services/long_work/checked_batch.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/output_files.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::letters {

namespace fs = std::filesystem;

namespace {

using MergeInputs = LetterMergeInputs;

Result<MergeInputs> merge_inputs(db::Connection& c, const std::string& matter_id) {
    return letter_merge_inputs(c, matter_id);
}

// The editor sends HTML; template drafts are read as the text they show, the
// same way once-off drafts are, so that no markup reaches the letter.
std::string draft_text(const std::optional<std::string>& draft_html) {
    return draft_html ? docgen::html_to_text(*draft_html) : std::string();
}

// A file's bytes, a failure to read them told as a file error in its own words.
Result<std::string> read_whole(Result<std::string> r) {
    if (!r.ok()) return AppError::io(r.error().detail());
    return std::move(r).value();
}

// The files of one letter, each put in place whole, once written and
// flushed under a working name (files::write_new_file): a kill at any point
// leaves no part of a letter under a letter's name, and no file that is
// there is replaced. The PDF is made first; the Word file then takes the
// first stem free for both ("Letter_<title>_<date>", then " (2)", ...: one
// taken meanwhile by a letter made at the same moment makes it the next
// free name), and the PDF the same stem. The PDF only when one of the two
// routes made it (an empty PDF is never written or recorded), and why there
// is none. The files go with the last holder of `files` unless the letter
// is stored.
struct WrittenFiles {
    std::string docx_path;
    std::optional<std::string> pdf_path;
    std::string no_pdf;
    std::shared_ptr<long_work::PreparedFiles> files;
};

Result<WrittenFiles> write_letter_files(const fs::path& folder, std::string_view title, const std::string& docx,
                                        const std::function<Result<std::string>(const std::string& docx_name)>& pdf_bytes) {
    const std::string stem = docgen::unique_document_stem(folder, "Letter", title, docgen::utc_day_stamp());
    WrittenFiles out;
    auto pdf = pdf_bytes(stem + ".docx");
    const bool has_pdf = pdf.ok() && !pdf.value().empty();
    if (!has_pdf) {
        out.no_pdf = pdf.ok() ? "empty output" : pdf.error().message();
        std::fprintf(stderr, "[letters] no PDF for %s.docx: %s\n", stem.c_str(), out.no_pdf.c_str());
    }
    TB_TRY(const fs::path docx_path, files::write_new_file(files::OutputGuard{}, folder / (stem + ".docx"), docx));
    out.docx_path = files::path_text(docx_path);
    if (has_pdf) {
        const fs::path wanted = docx_path.parent_path() / (docx_path.stem().string() + ".pdf");
        auto pdf_path = files::write_new_file(files::OutputGuard{}, wanted, pdf.value());
        if (!pdf_path.ok()) {
            std::error_code ignore;
            fs::remove(docx_path, ignore);
            return pdf_path.error();
        }
        out.pdf_path = files::path_text(pdf_path.value());
    }
    out.files = std::make_shared<long_work::PreparedFiles>(out.docx_path, out.pdf_path);
    return out;
}

std::string preview_page(const std::string& text, const std::string& firm_name, const std::string& disclaimer) {
    return docgen::build_preview_page(text, firm_name, disclaimer);
}

}  // namespace

Result<LngDocSettings> load_lng_doc_settings(db::Connection& c) {
    return tool_templates::read_doc_settings(c, get_lng_settings);
}

TextPdfWriter default_text_pdf_writer() {
    return [](std::string_view title, std::string_view text, const docgen::DocLetterhead& h) {
        return docgen::write_text_pdf(title, text, h);
    };
}

Result<std::string> build_plain_letter_docx(std::string_view title, std::string_view text, const LngDocSettings& d) {
    auto r = docgen::build_text_docx(title, text, docgen::letterhead_of(d, d.settings.disclaimer_text));
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

std::string lng_template_text(const fs::path& data_dir, const LngTemplate& t) {
    return lng_library().body_text(data_dir, t);
}

Result<std::string> fill_letter_shell(std::string_view shell, const std::string& letter_text,
                                      const std::map<std::string, std::string>& fields) {
    static const std::string kInstruction =
        "[Type your letter text here, or replace this paragraph with fixed wording and matter field placeholders "
        "for each letter type.]";
    static const char* kStandardLines[] = {"Dear {{client_name}},", "Re: {{matter_reference}} - {{property_address}}",
                                           "Re: {{matter_reference}} \xE2\x80\x94 {{property_address}}",
                                           "We write further to the above matter.",
                                           "Please contact us if you have any questions."};
    const auto detected = docgen::detect_docx_placeholders(shell, letters_context::letter_placeholders);
    bool has_body_token = false;
    for (const auto& p : detected)
        if (p.normalised_key == "letter_body") has_body_token = true;
    // The shell's own salutation, subject line and close stand and the
    // letter's go (its close with the signature after it), so the letter
    // greets, names its subject and signs off once; a letter that opens
    // "Dear" in place of the instruction paragraph takes the shell's standard
    // lines away, its greeting and subject line among them.
    const bool replaces_standard_lines = !has_body_token && letter_text.starts_with("Dear");
    const std::vector<std::string_view> emptied =
        replaces_standard_lines ? std::vector<std::string_view>(std::begin(kStandardLines), std::end(kStandardLines))
                                : std::vector<std::string_view>{};
    const auto frame = docgen::docx_letter_frame(shell, emptied);
    const std::string letter = docgen::without_shell_frame(letter_text, frame);
    // One fill, so the shell's runs are joined once, before anything is put
    // in: the letter's own line breaks, which come in with the text, are
    // never taken for the shell's. The longest token at a place wins, so a
    // standard line goes whole before a field inside it, and "{{key}}"
    // before "{key}".
    // A field named for the body fills the shell's body placeholders in the
    // letter's stead (the fields go in after); the instruction paragraph is
    // the letter's own place and takes the letter.
    docgen::TokenMap tokens{{"{{letter_body}}", letter}, {"{letter_body}", letter}};
    for (const auto& [k, v] : fields) {
        tokens["{{" + k + "}}"] = v;
        tokens["{" + k + "}"] = v;
    }
    // A body placeholder in another notation ("{{Letter Body}}") is read as
    // the shell's place for the letter, which then skips the instruction
    // paragraph: it takes what "{{letter_body}}" takes, or the letter would
    // be left out. The shell's fields the matter has no value for (a matter
    // without a property) are left empty, not printed as tokens.
    const std::string body = tokens.at("{{letter_body}}");
    for (const auto& p : detected) {
        if (tokens.count(p.raw_token)) continue;
        if (p.normalised_key == "letter_body")
            tokens[p.raw_token] = body;
        else if (p.mapped_field_key)
            tokens[p.raw_token] = "";
    }
    docgen::drop_separators_of_empty(tokens);
    if (!has_body_token) {
        if (replaces_standard_lines)
            for (const char* line : kStandardLines) tokens[line] = "";
        tokens[kInstruction] = letter;
    }
    auto filled = docgen::fill_docx_template_letters(shell, tokens);
    if (!filled.ok()) return docgen::app_error_from_error(filled.error());
    return std::move(filled).value();
}

namespace {

// What a letter from a template is made of before anything is written: its
// Word file, texts and fields, and the folder it goes to.
struct LetterWord {
    LngTemplate t;
    MergeInputs m;
    std::string letter_text;
    std::string docx;
    bool uploaded = false;
    fs::path folder;
    // The merge fields its texts name, whatever they were filled with.
    std::set<std::string> named_fields;
};

// The fields the placeholders found name: their own key, the letters
// vocabulary's field, the placeholder map's; more rather than fewer, since a
// field named but unused only costs a letter made again.
template <class Map>
void name_fields(std::set<std::string>& out, const std::vector<docgen::DetectedPlaceholder>& found, const Map& map) {
    for (const auto& p : found) {
        out.insert(p.normalised_key);
        if (p.mapped_field_key) out.insert(*p.mapped_field_key);
        if (auto it = map.find(p.raw_token); it != map.end()) out.insert(it->second.field_key);
    }
}

Result<LetterWord> letter_word(db::Connection& c, const fs::path& data_dir, const LngDocSettings& d,
                               const GenerateLetterInput& input) {
    LetterWord w;
    TB_TRY(w.t, get_lng_template(c, input.template_id));
    TB_TRY(w.m, merge_inputs(c, input.matter_id));
    const LngTemplate& t = w.t;
    const MergeInputs& m = w.m;
    const std::string source = input.draft_html ? draft_text(input.draft_html) : lng_template_text(data_dir, t);
    auto merged = letters_context::merge_letter_text(source, m.fields, t.placeholder_map);
    w.letter_text = docgen::without_prejudice_heading(json::enum_name(t.category), merged.text);
    TB_TRY(auto matter, repo::read_matter(c, input.matter_id));
    TB_TRY(w.folder, exports::document_exports_dir(d, data_dir, input.matter_id, matter.title, kToolId));
    // The letter's folder is named by the matter's title.
    w.named_fields.insert("matter_title");
    for (const auto& [token, mapping] : t.placeholder_map) w.named_fields.insert(mapping.field_key);
    name_fields(w.named_fields, letters_context::letter_placeholders(source), t.placeholder_map);

    w.uploaded = t.source_type == templates::TemplateSourceType::uploaded_docx;
    if (w.uploaded && t.file_path) {
        TB_TRY(std::string bytes, read_whole(lng_library().read_file(data_dir, *t.file_path)));
        name_fields(w.named_fields, docgen::detect_docx_placeholders(bytes, letters_context::letter_placeholders),
                    t.placeholder_map);
        auto tokens = docgen::word_fill_tokens(bytes, t.placeholder_map, m.fields, [](const std::string& k) {
            return letters_context::placeholder_field_alias(k);
        });
        // What of the firm's letter has nothing to say is left out, as in a
        // letter from the built-in text.
        for (auto& [token, value] : letters_context::empty_letter_texts(bytes, m.fields, t.placeholder_map, tokens))
            tokens[token] = std::move(value);
        auto filled = docgen::fill_docx_template_letters(bytes, tokens);
        if (!filled.ok()) return docgen::app_error_from_error(filled.error());
        w.docx = std::move(filled).value();
    } else if (!w.uploaded && m.branding.house_style_docx_path && !m.branding.house_style_docx_path->empty() &&
               fs::exists(*m.branding.house_style_docx_path)) {
        TB_TRY(std::string shell, read_whole(files::read_file_whole(*m.branding.house_style_docx_path)));
        name_fields(w.named_fields, docgen::detect_docx_placeholders(shell, letters_context::letter_placeholders),
                    t.placeholder_map);
        w.named_fields.insert("letter_body");
        TB_TRY(w.docx, fill_letter_shell(shell, w.letter_text, m.fields));
    } else {
        TB_TRY(w.docx, build_plain_letter_docx(t.title, w.letter_text, d));
    }
    return w;
}

}  // namespace

Result<std::string> lng_letter_docx(db::Connection& c, const fs::path& data_dir, const LngDocSettings& d,
                                    const GenerateLetterInput& input) {
    TB_TRY(LetterWord w, letter_word(c, data_dir, d, input));
    return std::move(w.docx);
}

namespace {

// A letter read and merged on a reader, its Word file made and nothing
// written, with what it was made from: `write_letter` makes it a prepared
// letter once its PDF can be had (in a batch, converted ahead with the
// other letters' after the reader is let go).
struct MergedLetter {
    LetterWord w;
    GenerateLetterInput input;
    LngDocSettings d;
    std::string made_from;
};

Result<MergedLetter> merge_letter(db::Connection& c, const fs::path& data_dir, const LngDocSettings& d,
                                  const GenerateLetterInput& input) {
    MergedLetter m{{}, input, d, {}};
    TB_TRY(m.w, letter_word(c, data_dir, d, input));
    TB_TRY(m.made_from, long_work::made_from_stamp(c, input.matter_id, "lng_templates", m.w.t.id));
    return m;
}

Result<PreparedLetter> write_letter(const MergedLetter& m, const TextPdfWriter& text_pdf) {
    const LetterWord& w = m.w;
    const LngTemplate& t = w.t;
    const std::string& docx = w.docx;
    const fs::path& folder = w.folder;
    // The files are written with the writer free, so another letter may be
    // choosing its name at the same moment: each file takes a name only as
    // it is put in place.
    auto extracted = docgen::extract_docx_text(docx);
    const std::string doc_text = extracted.ok() ? extracted.value() : w.letter_text;
    const auto head = docgen::letterhead_of(m.d, m.d.settings.disclaimer_text);
    std::string office_error;
    TB_TRY(WrittenFiles written,
           write_letter_files(folder, t.title, docx, [&](const std::string& docx_name) -> Result<std::string> {
               TB_TRY(auto pdf, docgen::pdf_of_word(docx_name, docx,
                                                    [&] { return text_pdf(t.title, doc_text, head); }));
               office_error = std::move(pdf.office_error);
               return std::move(pdf.pdf);
           }));

    PreparedLetter p;
    p.facts = facts_of(w.named_fields, w.m.fields);
    if (!written.pdf_path)
        p.pdf_note = "Stored without a PDF: " + written.no_pdf +
                     (office_error.empty() ? std::string() : " (the office suite: " + office_error + ")");
    else if (!office_error.empty())
        p.pdf_note = "Stored with a plain PDF of its text, as the office suite did not convert it: " + office_error;
    p.row = lng_documents().new_row(m.input, t);
    GeneratedLetter& g = p.row;
    g.merged_text = w.uploaded ? doc_text : w.letter_text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(w.m.fields);
    g.signature_placeholder = g.merged_text.find("signature") != std::string::npos;
    p.files = std::move(written.files);
    p.templates_table = "lng_templates";
    p.made_from = m.made_from;
    return p;
}

}  // namespace

Result<PreparedLetter> prepare_lng_letter(db::Connection& c, const fs::path& data_dir, const LngDocSettings& d,
                                          const GenerateLetterInput& input, const TextPdfWriter& text_pdf) {
    TB_TRY(MergedLetter m, merge_letter(c, data_dir, d, input));
    return write_letter(m, text_pdf);
}

Result<GeneratedLetter> store_lng_letter_rows(db::Connection& c, const GeneratedLetter& g) {
    TB_TRY_VOID(lng_documents().record(c, g, true, "generate"));
    TB_TRY_VOID(stamp_last_generated(c, g.matter_id, g.created_at));
    return read_lng_generated_letter(c, g.id);
}

Result<GeneratedLetter> generate_lng_letter(db::Connection& c, const fs::path& data_dir, const LngDocSettings& d,
                                            const GenerateLetterInput& input, const TextPdfWriter& text_pdf) {
    TB_TRY(PreparedLetter p, prepare_lng_letter(c, data_dir, d, input, text_pdf));
    TB_TRY(GeneratedLetter g, store_lng_letter_rows(c, p.row));
    p.files->keep();
    return g;
}

Result<GeneratedLetter> generate_lng_once_off(db::Connection& c, const fs::path& data_dir, const LngDocSettings& d,
                                              const OnceOffInput& input, const TextPdfWriter& text_pdf) {
    TB_TRY(std::string slot, once_off_slot_id(c));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id));
    auto merged = letters_context::merge_letter_text(input.draft_html, m.fields, {});
    const std::string letter_text = docgen::html_to_text(merged.text);
    // A title of only no-break or typographic spaces is as blank as one of plain spaces.
    std::string title(text::trim_unicode_space(input.title));
    if (title.empty()) title = "Once-off letter";
    TB_TRY(auto matter, repo::read_matter(c, input.matter_id));
    TB_TRY(fs::path folder, exports::document_exports_dir(d, data_dir, input.matter_id, matter.title, kToolId));
    TB_TRY(std::string docx, build_plain_letter_docx(title, letter_text, d));
    const auto head = docgen::letterhead_of(d, d.settings.disclaimer_text);
    // A once-off letter has no office-suite route to fall back on: a PDF the
    // text writer cannot make fails the letter, rather than storing one
    // answered as made with half its files.
    auto pdf = text_pdf(title, letter_text, head);
    if (!pdf.ok()) return AppError::other(pdf.error().message());
    TB_TRY(WrittenFiles written, write_letter_files(folder, title, docx, [&](const std::string&) { return pdf; }));

    GeneratedLetter g = lng_documents().new_row(input, slot, LetterCategory::general_practice, title);
    g.merged_text = letter_text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(m.fields);
    g.signature_placeholder = letter_text.find("signature") != std::string::npos;
    TB_TRY_VOID(lng_documents().record(c, g, false, "generate_once_off", nlohmann::json{{"title", title}}.dump()));
    TB_TRY_VOID(stamp_last_generated(c, input.matter_id, g.created_at));
    // The files are the letter's once its rows have committed.
    long_work::keep_once_committed(c, written.files);
    return read_lng_generated_letter(c, g.id);
}

Result<BatchResult> batch_generate_lng_letters(AppState& state, const BatchGenerateInput& input) {
    namespace checked = long_work::checked;
    using Outcome = checked::Outcome<GeneratedLetter>;
    const fs::path dir = state.data_dir();
    // The matter's fields as the last letter merged, or the last store, read
    // them: a store that finds the matter as they were reads nothing more.
    auto now = std::make_shared<FieldsNow>();
    return lng_documents().run_batch_checked(
        state, input,
        [dir, now](db::Connection& reader, const GenerateLetterInput& one) -> Result<checked::Merged<GeneratedLetter>> {
            TB_TRY(LngDocSettings d, load_lng_doc_settings(reader));
            TB_TRY(MergedLetter m, merge_letter(reader, dir, d, one));
            TB_TRY_VOID(now->read(reader, one.matter_id));
            auto merged = std::make_shared<const MergedLetter>(std::move(m));
            checked::Merged<GeneratedLetter> out;
            out.word = merged->w.docx;
            out.write = [merged, now]() -> Result<checked::Store<GeneratedLetter>> {
                TB_TRY(PreparedLetter p, write_letter(*merged, default_text_pdf_writer()));
                auto letter = std::make_shared<const PreparedLetter>(std::move(p));
                return checked::Store<GeneratedLetter>([letter, now](db::Connection& c) -> Result<Outcome> {
                    const GeneratedLetter& row = letter->row;
                    TB_TRY(std::optional<std::string> changed,
                           letter_facts_changed(c, row.matter_id, row.template_id, letter->made_from, letter->facts,
                                                *now));
                    if (changed) return Outcome{std::nullopt, std::move(*changed), {}};
                    TB_TRY(GeneratedLetter g, long_work::store_rows_keeping_files(c, *letter, store_lng_letter_rows));
                    return Outcome{std::move(g), {}, letter->pdf_note};
                });
            };
            return out;
        });
}

Result<PreviewResult> preview_lng_letter(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                         const std::string& template_id, const std::optional<std::string>& draft_html) {
    TB_TRY(LngTemplate t, get_lng_template(c, template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    const std::string source = draft_html ? draft_text(draft_html) : lng_template_text(data_dir, t);
    auto merged = letters_context::merge_letter_text(source, m.fields, t.placeholder_map);
    TB_TRY(LngSettings lng, get_lng_settings(c));
    const std::string text = docgen::without_prejudice_heading(json::enum_name(t.category), merged.text);
    return PreviewResult{preview_page(text, m.settings.firm.firm_name, lng.disclaimer_text), text,
                         std::move(merged.unresolved)};
}

Result<PreviewResult> preview_lng_once_off(db::Connection& c, const std::string& matter_id,
                                           const std::string& draft_html) {
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    auto merged = letters_context::merge_letter_text(draft_html, m.fields, {});
    const std::string text = docgen::html_to_text(merged.text);
    TB_TRY(LngSettings lng, get_lng_settings(c));
    return PreviewResult{preview_page(text, m.settings.firm.firm_name, lng.disclaimer_text), text,
                         std::move(merged.unresolved)};
}

}  // namespace tb::letters
