#pragma once
// The estate's documents: the summary as PDF and Word file under the title
// of the export asked for, the CAT breakdown and IT38 mapping workbooks, the
// IT38 field mapping itself and the HTML preview. Everything is made in
// memory from the document, the firm's headings and the tool's settings.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/inheritance_tax/records/detail.hpp"
#include "modules/inheritance_tax/records/records.hpp"
#include "services/export_places.hpp"

namespace tb::inheritance {

struct ItDocContext {
    std::string firm_name;
    std::string primary_color;
    std::string letterhead_footer;
    InheritanceTaxSettings settings;
    std::string exports_folder;  // the firm's export folder, else the tool's, else the default
    std::string matter_title;
    std::optional<std::string> matter_reference;
    // "<title> (<reference>)", or the title alone without a reference.
    std::string matter_line() const;
};

// The headings and folders for the matter's documents: the export folder is
// judged and made for an export, taken as the settings choose it (made when
// missing) for the preview, which writes nothing there.
Result<ItDocContext> load_it_doc_context(db::Connection& c, const std::filesystem::path& data_dir,
                                         const std::string& matter_id,
                                         exports::FolderUse use = exports::FolderUse::written);

// A summary's file name from its bare export key (the key without "_pdf" or
// "_docx") and the extension: "CAT_Summary.pdf"; a key without a stem of
// its own gives "Export.<extension>".
std::string it_export_file_name(std::string_view bare_key, std::string_view extension);

// The package's "manifest.json": its documents in package order, the matter,
// the rules its figures were worked under and the tool, compact, keys sorted.
std::string it_zip_manifest(const std::string& matter_id, const std::vector<std::string>& file_names);

// "12500.00": two decimals, no separators.
std::string amount_text(double euros);

Result<std::string> write_it_summary_pdf(const InheritanceTaxDetail& d, const CatCalculationResult& calc,
                                         const ItDocContext& ctx, const std::string& title);
Result<std::string> write_it_summary_docx(const InheritanceTaxDetail& d, const CatCalculationResult& calc,
                                          const ItDocContext& ctx, const std::string& title);
// One row per beneficiary result of the document's current calculation: the
// stored one, or one worked out afresh when none is stored.
Result<std::string> write_cat_breakdown_xlsx(const InheritanceTaxDetail& d, const std::string& matter_title);

// The IT38 mapping of the estate; its tax year is the year of the documents'
// day (`docgen::document_day`), the year the return is prepared in.
CatReturnMapping build_cat_return_mapping(const InheritanceTaxDetail& d, const std::optional<std::string>& reference);
Result<std::string> write_it38_mapping_xlsx(const CatReturnMapping& m, const std::string& matter_title);

std::string it_preview_html(const InheritanceTaxDetail& d, const CatCalculationResult& calc, const ItDocContext& ctx);

}  // namespace tb::inheritance
