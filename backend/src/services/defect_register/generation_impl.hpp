#pragma once
// A register tool's Generate in the two steps that keep the writer free (see
// long_work/prepared_document.hpp): its files made on a reader, its rows
// stored in one short write. Each tool brings its own library, settings,
// renderers and rows; the steps around them are the same for both tools.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"
#include "services/defect_register/documents.hpp"
#include "services/defect_register/exports.hpp"
#include "services/long_work/prepared_document.hpp"

namespace tb::defect_register {

// A merged template's two files written in `folder` under `names` (Word,
// then PDF: claimed already, so removed again if anything after fails), the
// row filled from them and noted with what it was made from.
template <class Generated>
Result<long_work::PreparedGeneration<Generated>> prepare_generated(
    db::Connection& reader, const std::filesystem::path& folder, const std::vector<std::string>& names, Merged& m,
    Generated row, const RenderText& pdf, const RenderText& docx, std::string templates_table) {
    auto claimed = std::make_shared<long_work::PreparedFiles>(files::path_text(folder / names[0]),
                                                                   files::path_text(folder / names[1]));
    TB_TRY(GeneratedFiles written, write_generated_files(folder, names[0], names[1], m, pdf, docx));
    long_work::PreparedGeneration<Generated> p;
    p.row = std::move(row);
    fill_generated_row(p.row, m, written);
    p.files = std::move(claimed);
    TB_TRY_VOID(long_work::note_made_from(reader, p, std::move(templates_table)));
    return p;
}

// A tool's document made on a reader, over its binding of its own parts:
//     struct XyzDocumentParts {
//         static constexpr const char* templates_table = "xyz_templates";
//         static constexpr auto library = &xyz_library;      // its template library
//         static constexpr auto documents = &xyz_documents;  // its generated documents' store
//         static constexpr auto merge = &merge_for_matter;   // (c, data_dir, template, matter, draft)
//         static constexpr auto document_folder = &xyz_document_folder;  // (data_dir, settings, matter, title)
//         static constexpr auto file_name = &xyz_file_name;  // (template title, extension)
//         static constexpr auto render_pdf = &render_xyz_text_pdf;  // (title, text, settings)
//         static constexpr auto render_docx = &render_xyz_text_docx;
//     };
// The template merged for the matter, its names claimed in the matter's
// export folder as they are chosen (another document may be choosing at the
// same moment, the writer being free), and its files written.
template <class Parts, class Generated, class Settings, class Input>
Result<long_work::PreparedGeneration<Generated>> prepare_document_of(db::Connection& c,
                                                                          const std::filesystem::path& data_dir,
                                                                          const Settings& settings,
                                                                          const Input& input) {
    TB_TRY(auto t, Parts::library().get(c, input.template_id));
    TB_TRY(Merged m, Parts::merge(c, data_dir, t, input.matter_id, input.draft_html));
    TB_TRY(auto matter, repo::read_matter(c, input.matter_id));
    TB_TRY(std::filesystem::path folder,
           Parts::document_folder(data_dir, settings, input.matter_id, matter.title));
    TB_TRY(const auto names, claim_output_names(
                                 folder, [&](const std::string& ext) { return Parts::file_name(t.title, ext); },
                                 {"docx", "pdf"}));
    return prepare_generated(
        c, folder, names, m, Parts::documents().new_row(input, t),
        [&](const std::string& text) { return Parts::render_pdf(t.title, text, settings); },
        [&](const std::string& text) { return Parts::render_docx(t.title, text, settings); },
        Parts::templates_table);
}

// The first step, on a reader. The merge reads the matter's register record,
// which a first look sets up and a reader cannot: a matter without one gets
// it in a short write (`load_detail` makes it) and the document is made
// again. The files are then made and copied ahead for the document room.
template <class LoadDetail>
Result<void> register_set_up_first(db::Connection& reader, AppState& state, const std::string& records_table,
                                   const std::string& matter_id, LoadDetail&& load_detail) {
    return long_work::record_set_up_first(reader, state, records_table, matter_id,
                                               [&](db::Connection& c) -> Result<void> {
                                                   auto made = load_detail(c, matter_id);
                                                   if (!made.ok()) return std::move(made).error();
                                                   return {};
                                               });
}
template <class Prepared, class Input, class LoadDetail, class LoadSettings, class PrepareDocument>
Result<Prepared> prepare_generation(db::Connection& reader, AppState& state, const std::string& records_table,
                                    const Input& input, LoadDetail&& load_detail, LoadSettings&& load_settings,
                                    PrepareDocument&& prepare_document) {
    TB_TRY_VOID(register_set_up_first(reader, state, records_table, input.matter_id, load_detail));
    return long_work::prepare_ahead(reader, state.data_dir(), input, load_settings, prepare_document);
}

// The same for a document of a batch, which is not filed: no copies made
// ahead for the document room.
template <class Prepared, class Input, class LoadDetail, class LoadSettings, class PrepareDocument>
Result<Prepared> prepare_unfiled_generation(db::Connection& reader, AppState& state, const std::string& records_table,
                                            const Input& input, LoadDetail&& load_detail, LoadSettings&& load_settings,
                                            PrepareDocument&& prepare_document) {
    TB_TRY_VOID(register_set_up_first(reader, state, records_table, input.matter_id, load_detail));
    TB_TRY(auto settings, load_settings(reader));
    return prepare_document(reader, state.data_dir(), settings, input);
}

// The second step, in the caller's write transaction: the rows, then what
// follows a stored document (its filing, time entry and announcement).
template <class Generated, class StoreRows, class AfterStored>
Result<Generated> store_generation(db::Connection& c, const long_work::PreparedGeneration<Generated>& p,
                                   StoreRows&& store_rows, AfterStored&& after_stored) {
    return long_work::store_prepared(c, p, [&](db::Connection& conn, const Generated& row) -> Result<Generated> {
        TB_TRY(Generated g, store_rows(conn, row));
        TB_TRY_VOID(after_stored(conn, g));
        return g;
    });
}

// Both steps in the caller's write transaction, for work that holds the
// writer already (a tool's published generation): the
// files made, the rows stored, the files kept.
template <class Prepared, class Settings, class Input, class PrepareDocument, class StoreRows>
auto generate_in_writer(db::Connection& c, const std::filesystem::path& data_dir, const Settings& settings,
                        const Input& input, PrepareDocument&& prepare_document, StoreRows&& store_rows)
    -> decltype(store_rows(c, std::declval<const Prepared&>().row)) {
    TB_TRY(Prepared p, prepare_document(c, data_dir, settings, input));
    TB_TRY(auto g, store_rows(c, p.row));
    p.files->keep();
    return g;
}

// The same with the tool's settings read first and what follows a stored
// document after.
template <class Generated, class Input, class LoadSettings, class Generate, class AfterStored>
Result<Generated> produce_in_writer(db::Connection& c, AppState& state, const Input& input, LoadSettings&& load_settings,
                                    Generate&& generate, AfterStored&& after_stored) {
    TB_TRY(auto settings, load_settings(c));
    TB_TRY(Generated g, generate(c, state.data_dir(), settings, input));
    TB_TRY_VOID(after_stored(c, g));
    return g;
}

}  // namespace tb::defect_register
