/*
 * Builds the Word form of one application as a flat list of paragraphs, which `write_simple_docx`
 * turns into the package at the end. The form type picks one of three layouts; matter, properties
 * and firm come from the detail and the settings, the parties from the application itself. The
 * paragraphs appear in the order they are pushed.
 */
#include "modules/pra_builder/docgen/docx.hpp"

#include <vector>

#include "modules/pra_builder/engine/text.hpp"
#include "services/docgen/minimal_docx.hpp"

namespace tb::pra {

namespace {

// Only an absent value becomes a dash; a stored empty text stays empty after its label.
std::string or_dash(const std::optional<std::string>& v) { return v ? *v : std::string(kEmDash); }

}  // namespace

Result<std::string> build_pra_form_docx(const MatterDetail& d, const ApplicationWithParties& aw,
                                        const PraFirmSettings& firm) {
    const auto& m = d.matter;
    const auto& a = aw.application;
    const std::string sep(kSep);
    std::vector<std::string> body;
    // The one way into `body`, so typed names and addresses all pass through `docx_xml_escape`. An
    // empty text serves as a spacer between blocks.
    auto para = [&](const std::string& text, bool bold = false) { body.push_back(docgen::docx_xml_escape(text, bold)); };
    // Shared by the three layouts, so a change here shows in every form.
    auto parties = [&] {
        para("Parties:", true);
        for (const auto& p : aw.parties) para("\xE2\x80\xA2 " + p.party_type + sep + p.name);
    };
    if (a.form_type == FormType::lr_form_17) {
        para("LR FORM 17", true);
        para(std::string(form_type_title(a.form_type)));
        para("");
        para("Category: " + std::string(lr17_category_label(a.lr17_category)));
        para("Matter: " + m.title);
        para("Reference: " + or_dash(m.reference));
        para("Client: " + or_dash(m.client_name));
        para("Consideration: " + or_dash(a.consideration));
        para("");
        para("Properties:", true);
        // This layout alone adds tenure and folios to each address; the other two list the address
        // only.
        for (const auto& p : d.properties)
            para("\xE2\x80\xA2 " + p.property.address + sep + std::string(tenure_text(p.property.tenure)) + sep +
                 folio_list(p));
        para("");
        parties();
        para("");
        para("Applicant Firm: " + firm.firm_name);
        para("Notes: " + or_dash(a.notes));
    } else if (a.form_type == FormType::rod_form_1) {
        para("ROD FORM 1", true);
        para(std::string(form_type_title(a.form_type)));
        para("");
        para("Deed: " + a.title);
        para("Matter: " + m.title);
        para("");
        para("Properties:", true);
        for (const auto& p : d.properties) para("\xE2\x80\xA2 " + p.property.address);
        para("");
        parties();
        para("");
        para("Lodging Firm: " + firm.firm_name);
    } else {
        // Every remaining form type lands here, including one added later, with its heading taken
        // from `form_type_label`.
        para(std::string(form_type_label(a.form_type)), true);
        para(std::string(form_type_title(a.form_type)));
        para("");
        para("Application: " + a.title);
        para("Matter: " + m.title);
        para("Reference: " + or_dash(m.reference));
        para("Client: " + or_dash(m.client_name));
        para("");
        para("Properties:", true);
        for (const auto& p : d.properties) para("\xE2\x80\xA2 " + p.property.address);
        para("");
        parties();
        para("");
        para("Lodging Firm: " + firm.firm_name);
    }
    auto docx = docgen::write_simple_docx(body);
    // Only the writer's detail text is carried over, under the general error kind.
    if (!docx.ok()) return AppError::other(docx.error().detail());
    return docx;
}

}  // namespace tb::pra
