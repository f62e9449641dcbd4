#pragma once
// Fixtures of the official forms tests: small PDFs made here with qpdf (an
// AcroForm like the land registry's transfer form, a flattened one), Word
// forms made from lines, the page text through pdftotext, an installation
// with a matter whose client is "Seán Ó Briain", and a stand-in publisher.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "repositories/sqlite/settings.hpp"
#include "support/scoped_env.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest::forms {

namespace fs = std::filesystem;
using tbtest::docx_of;
using tbtest::docx_text;
using tbtest::read_bytes;

inline const std::string kIrishName = "Se\xC3\xA1n \xC3\x93 Briain";  // Seán Ó Briain

inline std::string save_pdf(QPDF& q) {
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    auto b = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

inline QPDFObjectHandle helvetica(QPDF& q) {
    return q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// A PDF of `pages` A4 pages, each drawing "Page N" with its own font F1
// (without fonts, its resources hold none).
inline std::string plain_pdf(int pages, bool with_fonts = true) {
    QPDF q;
    q.emptyPDF();
    auto font = helvetica(q);
    for (int i = 0; i < pages; ++i) {
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
        auto res = QPDFObjectHandle::newDictionary();
        if (with_fonts) res.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
        page.replaceKey("/Resources", res);
        page.replaceKey("/Contents", q.newStream("BT /F1 12 Tf 72 800 Td (Page " + std::to_string(i + 1) + ") Tj ET\n"));
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
    }
    return save_pdf(q);
}

// An AcroForm PDF in the shape of the land registry's transfer form: one text
// field per name (on page one), plus a check box whose "on" appearance is
// named `check_on` when `with_checkbox`, and a second page.
inline std::string acroform_pdf(const std::vector<std::string>& text_fields, bool with_checkbox = false,
                                const std::string& check_on = "/Yes") {
    QPDF q;
    q.emptyPDF();
    auto font = helvetica(q);
    std::vector<QPDFObjectHandle> pages;
    for (int i = 0; i < 2; ++i) {
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
        page.replaceKey("/Resources", QPDFObjectHandle::parse("<< >>"));
        page.replaceKey("/Contents", q.newStream("BT /F1 12 Tf 72 800 Td (Form) Tj ET\n"));
        page.getKey("/Resources").replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
        auto ind = q.makeIndirectObject(page);
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(ind), false);
        pages.push_back(ind);
    }
    auto fields = QPDFObjectHandle::newArray();
    auto annots = QPDFObjectHandle::newArray();
    double y = 780;
    for (const auto& name : text_fields) {
        auto f = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /DA (/Helv 0 Tf 0 g) >>");
        f.replaceKey("/T", QPDFObjectHandle::newString(name));
        f.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(72, y - 18, 400, y)));
        f.replaceKey("/P", pages[0]);
        auto ind = q.makeIndirectObject(f);
        fields.appendItem(ind);
        annots.appendItem(ind);
        y -= 24;
    }
    if (with_checkbox) {
        auto on = q.newStream("0 0 m 10 10 l S\n");
        auto off = q.newStream("\n");
        for (auto s : {on, off}) {
            s.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            s.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            s.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 10, 10)));
        }
        auto cb = QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Btn /F 4 /T (Check Box_1_Dealing_Trasnfer) /V /Off /AS /Off >>");
        cb.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(72, 100, 82, 110)));
        cb.replaceKey("/P", pages[0]);
        auto n = QPDFObjectHandle::newDictionary();
        n.replaceKey(check_on, on);
        n.replaceKey("/Off", off);
        cb.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", n}}));
        auto ind = q.makeIndirectObject(cb);
        fields.appendItem(ind);
        annots.appendItem(ind);
    }
    pages[0].replaceKey("/Annots", annots);
    auto acro = QPDFObjectHandle::newDictionary();
    acro.replaceKey("/Fields", fields);
    acro.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
    acro.replaceKey("/DR", QPDFObjectHandle::newDictionary(
                               {{"/Font", QPDFObjectHandle::newDictionary({{"/Helv", helvetica(q)}})}}));
    q.getRoot().replaceKey("/AcroForm", q.makeIndirectObject(acro));
    return save_pdf(q);
}

// Field partial name -> value as qpdf reads it back (UTF-8).
inline std::map<std::string, std::string> field_values(const std::string& pdf) {
    std::map<std::string, std::string> out;
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("filled.pdf", pdf.data(), pdf.size());
    QPDFAcroFormDocumentHelper afdh(q);
    for (auto& f : afdh.getFormFields()) {
        auto v = f.getValue();
        out[f.getPartialName()] = v.isName() ? v.getName() : f.getValueAsString();
    }
    return out;
}

// The page text through poppler's pdftotext (installed with the build's
// dependencies).
inline std::optional<std::string> pdf_text(const std::string& pdf) {
    if (!fs::exists("/usr/bin/pdftotext")) return std::nullopt;
    auto dir = fs::temp_directory_path() / ("tb-forms-pdftext-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::rand()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.pdf", std::ios::binary) << pdf;
    std::string cmd = "/usr/bin/pdftotext -enc UTF-8 " + (dir / "in.pdf").string() + " " + (dir / "out.txt").string() +
                      " 2>/dev/null";
    std::optional<std::string> text;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(dir / "out.txt");
        text = std::string((std::istreambuf_iterator<char>(in)), {});
    }
    fs::remove_all(dir);
    return text;
}

using tbtest::ScopedEnv;

// An installation with the firm's details, an export folder in the test's
// folder and a conveyancing matter for "Seán Ó Briain". The office suite is
// out of reach unless a test brings it back, so PDFs are the plain ones.
class FormsFixture : public CommandFixture {
protected:
    fs::path data;
    fs::path exports;
    ScopedEnv no_office{"TOLLBRAE_SOFFICE", std::string("/nonexistent/soffice")};

    void SetUp() override {
        engagement_notice_.restore();
        data = dir_.path() / "data";
        exports = dir_.path() / "exports";
        ASSERT_NO_FATAL_FAILURE(open_installation(data));
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, case_profile_json, "
             "key_dates_json, created_at, updated_at) VALUES ('m1', 'Purchase of 4 Quay St', 'KP-2025-0007', ?1, "
             "'contract-for-sale', 'residential_purchase', ?2, '{}', '2025-01-01T00:00:00+00:00', "
             "'2025-01-01T00:00:00+00:00')",
             kIrishName,
             std::string("{\"property_address\":\"4 Quay St, Co. Wicklow\",\"vendor_name\":\"Pat Quill\","
                         "\"folios\":[\"DN12345F\"],\"purchase_price\":350000}"));
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.firm.firm_name = "Kesterby & Partners";
        settings.firm.solicitor_name = "Aoife N\xC3\xAD Bhriain";
        settings.firm.email = "office@kesterby.ie";
        settings.export_.folder_path = exports.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    fs::path letters_folder() const { return exports / "letters-notices_Purchase_of_4_Quay_St_m1"; }
};

}  // namespace tbtest::forms
