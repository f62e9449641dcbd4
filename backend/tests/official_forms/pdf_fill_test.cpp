// The PDF side of the forms against PDFs made here with qpdf: the LR Form 17
// AcroForm filled and read back, Irish names printed through their field
// appearances, check boxes, page stamping of a flattened form, the
// particulars page and its join with a form.
#include <gtest/gtest.h>

#include "modules/official_forms/docgen/acroform_fill.hpp"
#include "modules/official_forms/docgen/page_stamp.hpp"
#include "modules/official_forms/docgen/particulars.hpp"
#include "official_forms/forms_fixture.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/zip_io.hpp"

using namespace tb::official_forms;
using namespace tbtest::forms;

namespace {

const std::vector<std::string> kLr17Fields = {"Text_FirstApplicant_Name", "Text_FirstApplicant_Surname",
                                              "Text_FirstApplicant_Address", "Text Field_2_Folio_1",
                                              "Text Field_2_Folio_2", "Text_7_NameOfFirm", "Text_LodgedByReference"};

MergeFields matter_fields() {
    return {{"client_name", kIrishName},
            {"property_address", "4 Quay St, Co. Wicklow"},
            {"folio_number", "DN12345F"},
            {"firm_name", "Kesterby & Partners"},
            {"matter_reference", "KP-2025-0007"},
            {"matter_type", "Residential purchase"},
            {"purchase_price", "EUR 350000.00"}};
}

// The content of every stream of the PDF, uncompressed, joined.
std::string all_stream_data(const std::string& pdf) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("x.pdf", pdf.data(), pdf.size());
    std::string out;
    for (auto& o : q.getAllObjects())
        if (o.isStream()) {
            auto b = o.getStreamData(qpdf_dl_generalized);
            out.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
            out += "\n";
        }
    return out;
}

// A "Text_7_Date" widget with no type of its own under the text field
// "Section7", reachable only through the form's Fields and the parent's Kids.
// With `loop` the widget lists its parent again among Kids of its own.
std::string date_under_a_parent(bool loop) {
    QPDF q;
    q.emptyPDF();
    auto page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
    QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    auto kid = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /T (Text_7_Date) /Rect [72 700 300 718] /F 4 >>"));
    auto parent = q.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Tx /T (Section7) >>"));
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{kid}));
    kid.replaceKey("/Parent", parent);
    if (loop) kid.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{parent}));
    kid.replaceKey("/P", page);
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{kid}));
    auto acro = QPDFObjectHandle::newDictionary();
    acro.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{parent}));
    q.getRoot().replaceKey("/AcroForm", q.makeIndirectObject(acro));
    return save_pdf(q);
}

}  // namespace

TEST(OfficialFormsAcroForm, FillsFieldsThatReadBackWithQpdf) {
    const std::string form = acroform_pdf(kLr17Fields, true);
    ASSERT_TRUE(pdf_has_acroform_fields(form));
    auto r = fill_acroform(form, matter_fields());
    ASSERT_TRUE(r.ok()) << r.error().message();
    auto values = field_values(r.value().first);
    EXPECT_EQ(values["Text_FirstApplicant_Name"], "Se\xC3\xA1n");
    EXPECT_EQ(values["Text_FirstApplicant_Surname"], "Briain");
    EXPECT_EQ(values["Text_FirstApplicant_Address"], "4 Quay St, Co. Wicklow");
    EXPECT_EQ(values["Text Field_2_Folio_1"], "D");
    EXPECT_EQ(values["Text Field_2_Folio_2"], "N");
    EXPECT_EQ(values["Text_7_NameOfFirm"], "Kesterby & Partners");
    EXPECT_EQ(values["Check Box_1_Dealing_Trasnfer"], "/Yes");

    const auto& rep = r.value().second;
    EXPECT_EQ(rep.tier, "acroform");
    EXPECT_EQ(std::count(rep.applied.begin(), rep.applied.end(), "Text_FirstApplicant_Name"), 1);
    // Fields the form lacks are reported, never claimed.
    EXPECT_NE(std::find(rep.skipped_needle_not_found.begin(), rep.skipped_needle_not_found.end(),
                        "widget not found: Text_Sale_Consideration1"),
              rep.skipped_needle_not_found.end());
    // Missing matter data comes from the dry run, once.
    EXPECT_EQ(std::count(rep.skipped_missing_data.begin(), rep.skipped_missing_data.end(),
                         "solicitor_name (no value for Text_LogdgeBySolicitor)"),
              1);

    QPDF q;
    q.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
    EXPECT_TRUE(q.getRoot().getKey("/AcroForm").getKey("/NeedAppearances").getBoolValue());

    // A form with fields is filled by field: nothing is stamped on its pages.
    auto official = fill_official_pdf("LR_17_3", form, matter_fields());
    ASSERT_TRUE(official.ok()) << official.error().message();
    EXPECT_EQ(field_values(official.value())["Text_7_NameOfFirm"], "Kesterby & Partners");
    EXPECT_EQ(all_stream_data(official.value()).find("(DN12345F) Tj"), std::string::npos);
}

// Irish names print: the value is a proper PDF text string and the field's
// appearance is drawn with a WinAnsi font, so "Seán Ó Briain" reads back from
// the rendered page, not "SeÃ¡n Ã\u0093 Briain".
TEST(OfficialFormsAcroForm, IrishNamesPrintInFieldAppearances) {
    auto r = apply_acroform_values(acroform_pdf({"Text_FirstApplicant_Name"}), {{"Text_FirstApplicant_Name", kIrishName}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string& pdf = r.value().first;
    EXPECT_EQ(field_values(pdf)["Text_FirstApplicant_Name"], kIrishName);
    // The appearance stream carries the WinAnsi bytes of "á" and "Ó".
    EXPECT_NE(all_stream_data(pdf).find("Se\xE1n \xD3 Briain"), std::string::npos);
    QPDF q;
    q.processMemoryFile("filled.pdf", pdf.data(), pdf.size());
    auto font = q.getRoot().getKey("/AcroForm").getKey("/DR").getKey("/Font").getKey("/TbHelv");
    EXPECT_EQ(font.getKey("/Encoding").getName(), "/WinAnsiEncoding");
    auto text = pdf_text(pdf);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find(kIrishName), std::string::npos) << *text;
}

TEST(OfficialFormsAcroForm, CheckBoxesTakeTheirOwnOnStateAndNothingMatchedIsRefused) {
    auto on = apply_acroform_values(acroform_pdf({}, true, "/On"), {{"Check Box_1_Dealing_Trasnfer", "yes"}});
    ASSERT_TRUE(on.ok()) << on.error().message();
    EXPECT_EQ(field_values(on.value().first)["Check Box_1_Dealing_Trasnfer"], "/On");
    auto off = apply_acroform_values(acroform_pdf({}, true), {{"Check Box_1_Dealing_Trasnfer", "maybe"}});
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(field_values(off.value().first)["Check Box_1_Dealing_Trasnfer"], "/Off");

    auto none = fill_acroform(acroform_pdf({"Some_Other_Field"}), matter_fields());
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message(),
              "Validation error: No AcroForm fields were filled \xE2\x80\x94 check the PDF has widgets and matter data "
              "is present.");
    // The form's own fill failing is the answer: the form is not stamped instead.
    auto official = fill_official_pdf("LR_17_3", acroform_pdf({"Some_Other_Field"}), matter_fields());
    ASSERT_FALSE(official.ok());
    EXPECT_EQ(official.error().message(), none.error().message());
    auto empty = fill_acroform(acroform_pdf(kLr17Fields), {});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().message(), none.error().message());
    EXPECT_FALSE(pdf_has_acroform_fields("not a pdf"));
    auto garbage = fill_acroform("not a pdf", matter_fields());
    ASSERT_FALSE(garbage.ok());
    EXPECT_EQ(garbage.error().kind(), tb::AppError::Kind::Other);
    EXPECT_FALSE(garbage.error().message().empty());
}

// The form is marked for its viewer to draw the fields again only where its
// AcroForm is an object of its own; one held inline in the catalogue keeps
// the mark it had, whatever the fill drew.
TEST(OfficialFormsAcroForm, AnInlineAcroFormKeepsItsOwnNeedAppearances) {
    for (const char* before : {"", "true", "false"}) {
        const std::string form = acroform_pdf({"Text_7_Date"});
        QPDF q;
        q.processMemoryFile("form.pdf", form.data(), form.size());
        auto acro = q.getRoot().getKey("/AcroForm").shallowCopy();
        if (*before) acro.replaceKey("/NeedAppearances", QPDFObjectHandle::parse(before));
        q.getRoot().replaceKey("/AcroForm", acro);

        auto r = fill_acroform(save_pdf(q), {{"date", "5 March 2026"}});
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(field_values(r.value().first)["Text_7_Date"], "5 March 2026");
        QPDF filled;
        filled.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
        auto after = filled.getRoot().getKey("/AcroForm");
        ASSERT_FALSE(after.isIndirect());
        EXPECT_EQ(after.hasKey("/NeedAppearances") ? after.getKey("/NeedAppearances").unparse() : "", before) << before;
    }
}

// A field found by the pass over the objects is filled whatever the
// catalogue's AcroForm entry holds, but an AcroForm object of its own that is
// no dictionary cannot take the mark to draw the fields again: the fill is
// refused rather than handing back a form its viewer would show unfilled.
TEST(OfficialFormsAcroForm, TheCatalogueAcroFormEntryOfEveryShape) {
    struct Case {
        const char* shape;
        std::string error;  // empty: filled
    };
    const std::vector<Case> cases = {
        {"an array of its own", "AcroForm is not a dict"},
        {"an inline array", ""},
        {"absent", ""},
    };
    for (const auto& c : cases) {
        const std::string form = acroform_pdf({"Text_7_Date"});
        QPDF q;
        q.processMemoryFile("form.pdf", form.data(), form.size());
        auto root = q.getRoot();
        const std::string shape = c.shape;
        if (shape == "an array of its own") root.replaceKey("/AcroForm", q.makeIndirectObject(QPDFObjectHandle::newArray()));
        if (shape == "an inline array") root.replaceKey("/AcroForm", QPDFObjectHandle::newArray());
        if (shape == "absent") root.removeKey("/AcroForm");

        auto r = fill_acroform(save_pdf(q), {{"date", "5 March 2026"}});
        if (!c.error.empty()) {
            ASSERT_FALSE(r.ok()) << shape;
            EXPECT_EQ(r.error().kind(), tb::AppError::Kind::Other) << shape;
            EXPECT_EQ(r.error().message(), c.error) << shape;
            continue;
        }
        ASSERT_TRUE(r.ok()) << shape << ": " << r.error().message();
        EXPECT_EQ(r.value().second.applied, std::vector<std::string>{"Text_7_Date"}) << shape;
        QPDF filled;
        filled.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
        bool dated = false, marked = false;
        for (auto& o : filled.getAllObjects()) {
            if (!o.isDictionary()) continue;
            dated = dated || (o.getKey("/T").isString() && o.getKey("/T").getUTF8Value() == "Text_7_Date" &&
                              o.getKey("/V").isString() && o.getKey("/V").getUTF8Value() == "5 March 2026");
            marked = marked || o.hasKey("/NeedAppearances");
        }
        EXPECT_TRUE(dated) << shape;
        EXPECT_FALSE(marked) << shape;
    }
}

// Only "1", "yes" in any case and "true" tick a box; the state goes into the
// value, the default value and the widget's appearance state alike.
TEST(OfficialFormsAcroForm, CheckBoxValuesTickOrClearTheBoxInEveryEntry) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", "/Yes"},   {"yes", "/Yes"},  {"YES", "/Yes"}, {"Yes", "/Yes"}, {"true", "/Yes"},
        {"TRUE", "/Off"}, {"True", "/Off"}, {"on", "/Off"}, {"0", "/Off"},   {" yes", "/Off"},
    };
    for (const auto& [value, state] : cases) {
        auto r = apply_acroform_values(acroform_pdf({}, true), {{"Check Box_1_Dealing_Trasnfer", value}});
        ASSERT_TRUE(r.ok()) << value << ": " << r.error().message();
        QPDF q;
        q.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
        auto box = q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0);
        for (const char* key : {"/V", "/DV", "/AS"})
            EXPECT_EQ(box.getKey(key).isName() ? box.getKey(key).getName() : "<none>", state) << value << " " << key;
    }
}

// A field's name is a PDF text string: one an editor saved in UTF-16 is the
// same name, and the field is filled rather than the whole fill refused.
TEST(OfficialFormsAcroForm, AFieldNamedInUtf16IsFilledByItsName) {
    const std::string form = acroform_pdf({"Text_7_Date"});
    QPDF q;
    q.processMemoryFile("form.pdf", form.data(), form.size());
    auto field = q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0);
    field.replaceKey("/T", QPDFObjectHandle::newString(QUtil::utf8_to_utf16("Text_7_Date")));
    ASSERT_EQ(field.getKey("/T").getStringValue().substr(0, 2), "\xFE\xFF");

    auto r = fill_acroform(save_pdf(q), {{"date", "5 March 2026"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value().second.applied, std::vector<std::string>{"Text_7_Date"});
    EXPECT_EQ(field_values(r.value().first)["Text_7_Date"], "5 March 2026");
}

// A field tree whose kid lists its parent again is walked once: the fill
// ends, the kid filled, instead of following the loop for ever.
TEST(OfficialFormsAcroForm, AFieldTreeThatLoopsIsWalkedOnce) {
    auto r = fill_acroform(date_under_a_parent(true), {{"date", "5 March 2026"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value().second.applied, std::vector<std::string>{"Text_7_Date"});
    QPDF filled;
    filled.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
    auto date = filled.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0).getKey("/Kids").getArrayItem(0);
    EXPECT_EQ(date.getKey("/V").getUTF8Value(), "5 March 2026");
}

// A widget with no type of its own is reached only by the walk from the
// form's Fields, in each shape a form may hold it: Fields a single reference
// rather than an array, the widget's name a PDF name rather than a string,
// the widget an object with a stream.
TEST(OfficialFormsAcroForm, AnUntypedWidgetIsFilledInEveryShapeOfTheTree) {
    enum class Shape { FieldsASingleReference, NamedByAName, AStream };
    for (Shape shape : {Shape::FieldsASingleReference, Shape::NamedByAName, Shape::AStream}) {
        const std::string form = date_under_a_parent(false);
        QPDF q;
        q.processMemoryFile("form.pdf", form.data(), form.size());
        auto acro = q.getRoot().getKey("/AcroForm");
        auto parent = acro.getKey("/Fields").getArrayItem(0);
        if (shape == Shape::FieldsASingleReference) acro.replaceKey("/Fields", parent);
        if (shape == Shape::NamedByAName)
            parent.getKey("/Kids").getArrayItem(0).replaceKey("/T", QPDFObjectHandle::newName("/Text_7_Date"));
        if (shape == Shape::AStream) {
            auto widget = q.newStream("");
            widget.getDict().replaceKey("/T", QPDFObjectHandle::newString("Text_7_Date"));
            widget.getDict().replaceKey("/Parent", parent);
            parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{widget}));
        }
        const int at = static_cast<int>(shape);

        auto r = fill_acroform(save_pdf(q), {{"date", "5 March 2026"}});
        if (!r.ok()) {
            ADD_FAILURE() << at << ": " << r.error().message();
            continue;
        }
        EXPECT_EQ(r.value().second.applied, std::vector<std::string>{"Text_7_Date"}) << at;
        QPDF filled;
        filled.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
        auto fields = filled.getRoot().getKey("/AcroForm").getKey("/Fields");
        auto date = (fields.isArray() ? fields.getArrayItem(0) : fields).getKey("/Kids").getArrayItem(0);
        if (date.isStream()) date = date.getDict();
        EXPECT_EQ(date.getKey("/V").isString() ? date.getKey("/V").getUTF8Value() : "<none>", "5 March 2026") << at;
    }
}

// The catalogue written into the trailer itself, as no conforming writer
// does: the fields are found by the pass over the objects, but the form
// cannot be marked for its viewer to draw them, and the fill is refused.
TEST(OfficialFormsAcroForm, ACatalogueHeldInsideTheTrailerIsRefused) {
    const std::vector<std::string> objects = {
        "<< /Type /Pages /Kids [2 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 595 842] /Annots [3 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Text_7_Date) /Rect [72 700 300 718] /P 2 0 R >>",
        "<< /Fields [3 0 R] >>",
    };
    std::string pdf = "%PDF-1.7\n";
    std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const auto xref_at = pdf.size();
    pdf += xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root << /Type /Catalog /Pages 1 0 R /AcroForm 4 0 R >> >>\nstartxref\n" + std::to_string(xref_at) +
           "\n%%EOF\n";
    ASSERT_TRUE(pdf_has_acroform_fields(pdf));

    auto r = fill_acroform(pdf, {{"date", "5 March 2026"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), tb::AppError::Kind::Other);
    EXPECT_EQ(r.error().message(), "PDF Root is not an indirect object");
}

// A field found only through its parent's Kids, its type inherited, is still
// filled (as text); a form saved with an incremental update comes out as one
// whole file, no /Prev in its trailer and no /Linearized anywhere.
TEST(OfficialFormsAcroForm, AKidWithAnInheritedTypeIsFilledAndTheOutputIsOneWholeFile) {
    std::string pdf = date_under_a_parent(false);

    // An update section appended as a viewer saves one: a new object, its
    // cross-reference and a trailer pointing back at the first.
    const auto startxref = pdf.rfind("startxref");
    const std::string previous = std::to_string(std::stol(pdf.substr(pdf.find_first_of("0123456789", startxref))));
    QPDF read;
    read.processMemoryFile("saved.pdf", pdf.data(), pdf.size());
    const int size = read.getTrailer().getKey("/Size").getIntValueAsInt();
    const std::string root = std::to_string(read.getTrailer().getKey("/Root").getObjectID());
    const auto object_at = pdf.size();
    pdf += std::to_string(size) + " 0 obj\n<< /Linearized 1 >>\nendobj\n";
    const auto xref_at = pdf.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object_at);
    pdf += "xref\n" + std::to_string(size) + " 1\n" + entry + "trailer\n<< /Size " + std::to_string(size + 1) +
           " /Root " + root + " 0 R /Prev " + previous + " >>\nstartxref\n" + std::to_string(xref_at) + "\n%%EOF\n";

    auto r = fill_acroform(pdf, {{"date", "5 March 2026"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value().second.applied, std::vector<std::string>{"Text_7_Date"});
    EXPECT_EQ(field_values(r.value().first)["Text_7_Date"], "5 March 2026");
    QPDF filled;
    filled.processMemoryFile("filled.pdf", r.value().first.data(), r.value().first.size());
    EXPECT_FALSE(filled.getTrailer().hasKey("/Prev"));
    for (auto& o : filled.getAllObjects()) EXPECT_FALSE(o.isDictionary() && o.hasKey("/Linearized"));
}

TEST(OfficialFormsStamp, FlattenedLr17GetsItsDataStampedInWinAnsi) {
    const std::string form = plain_pdf(2);
    ASSERT_FALSE(pdf_has_acroform_fields(form));
    auto r = fill_official_pdf("LR_17_3", form, matter_fields());
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string streams = all_stream_data(r.value());
    EXPECT_NE(streams.find("q 1 0 0 1 0 0 cm BT /TbStamp 9 Tf 1 0 0 1 72 74 Tm (DN12345F) Tj ET Q\n"), std::string::npos);
    EXPECT_NE(streams.find("/TbStamp 8.5 Tf 1 0 0 1 98 736 Tm (Se\xE1n \xD3 Briain) Tj"), std::string::npos);
    // The page's own F1 is left alone; the stamps use a WinAnsi Helvetica of their own.
    QPDF q;
    q.processMemoryFile("s.pdf", r.value().data(), r.value().size());
    auto page = QPDFPageDocumentHelper(q).getAllPages()[1].getObjectHandle();
    auto fonts = page.getKey("/Resources").getKey("/Font");
    EXPECT_EQ(fonts.getKey("/F1").getKey("/BaseFont").getName(), "/Helvetica");
    EXPECT_FALSE(fonts.getKey("/F1").hasKey("/Encoding"));
    EXPECT_EQ(fonts.getKey("/TbStamp").getKey("/Encoding").getName(), "/WinAnsiEncoding");
    EXPECT_TRUE(page.getKey("/Contents").isArray());
    auto text = pdf_text(r.value());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find(kIrishName), std::string::npos) << *text;

    // A one-page form takes only the folio; brackets and backslashes are escaped.
    auto one = stamp_matter_data_on_pages(plain_pdf(1), LR_17_PAGE_PLACEMENTS, {{"folio_number", "A (B) \\C"}});
    ASSERT_TRUE(one.ok());
    EXPECT_NE(all_stream_data(one.value()).find("(A \\(B\\) \\\\C) Tj"), std::string::npos);
    // Any other form comes back untouched, even one whose code is nearly the LR Form 17's.
    for (const char* other : {"LR_17_3 ", "lr_17_3", "LR_17"})
        EXPECT_EQ(fill_official_pdf(other, form, matter_fields()).value(), form) << other;

    // Bytes that are no PDF are refused in the reader's words, and the LR
    // Form 17 passes that refusal on rather than answering them as a form.
    EXPECT_FALSE(pdf_loads("not a pdf"));
    auto unread = stamp_matter_data_on_pages("not a pdf", LR_17_PAGE_PLACEMENTS, matter_fields());
    ASSERT_FALSE(unread.ok());
    EXPECT_EQ(unread.error().kind(), tb::AppError::Kind::Other);
    EXPECT_FALSE(unread.error().detail().empty());
    auto refused = fill_official_pdf("LR_17_3", "not a pdf", matter_fields());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), unread.error().message());
}

// A page with no F1 takes the stamp's Helvetica as its F1, once per page,
// and every stamp there draws with it; the content's words stay WinAnsi.
TEST(OfficialFormsStamp, APageWithoutAnF1TakesTheStampFontAsItsF1) {
    auto r = stamp_matter_data_on_pages(plain_pdf(2, false), LR_17_PAGE_PLACEMENTS, matter_fields());
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string streams = all_stream_data(r.value());
    EXPECT_NE(streams.find("q 1 0 0 1 0 0 cm BT /F1 9 Tf 1 0 0 1 72 74 Tm (DN12345F) Tj ET Q\n"), std::string::npos);
    EXPECT_NE(streams.find("q 1 0 0 1 0 0 cm BT /F1 8.5 Tf 1 0 0 1 95 318 Tm (KP-2025-0007) Tj ET Q\n"),
              std::string::npos);
    EXPECT_EQ(streams.find("/TbStamp"), std::string::npos);
    QPDF q;
    q.processMemoryFile("s.pdf", r.value().data(), r.value().size());
    auto pages = QPDFPageDocumentHelper(q).getAllPages();
    for (auto& p : pages) {
        auto fonts = p.getObjectHandle().getKey("/Resources").getKey("/Font");
        EXPECT_EQ(fonts.getKeys(), std::set<std::string>{"/F1"});
        EXPECT_EQ(fonts.getKey("/F1").getKey("/Encoding").getName(), "/WinAnsiEncoding");
    }
    // Page two: its own content, then one stream per value (client, address, firm, reference).
    EXPECT_EQ(pages[1].getObjectHandle().getKey("/Contents").getArrayNItems(), 5);
}

// A position or size is written as a plain decimal, the shortest that reads
// back as the same value: a PDF number has no exponent, so "1e+05" would
// leave the page unable to draw the stamp.
TEST(OfficialFormsStamp, PositionsAndSizesAreWrittenAsPlainDecimals) {
    struct Case {
        float x, y, size;
        const char* drawn;
    };
    const Case cases[] = {
        {72, 74, 9, "/F1 9 Tf 1 0 0 1 72 74 Tm"},
        {100000, 8.5f, 12, "/F1 12 Tf 1 0 0 1 100000 8.5 Tm"},
        {72.25f, 0.0001f, 0.5f, "/F1 0.5 Tf 1 0 0 1 72.25 0.0001 Tm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        auto r = stamp_matter_data_on_pages(plain_pdf(1, false), {{"folio_number", 0, c.x, c.y, c.size}},
                                            {{"folio_number", "DN12345F"}});
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_NE(all_stream_data(r.value()).find(std::string("q 1 0 0 1 0 0 cm BT ") + c.drawn + " (DN12345F) Tj ET Q\n"),
                  std::string::npos);
    }
}

// A page keeps drawing with the resources it had, wherever they are held
// (inherited from the page tree, or by reference), and takes the stamp's
// font beside them; its contents grow by one stream per value, whatever
// shape they had. With no value to draw, the form comes back as it was.
TEST(OfficialFormsStamp, EveryShapeOfAPageKeepsItsOwnFontsAndContents) {
    enum class Held { inherited, resources_by_reference, fonts_by_reference };
    enum class Contents { none, one_reference, direct_array, array_by_reference };
    struct Case {
        const char* what;
        Held held;
        Contents contents;
        int streams_after;  // the page's content streams once the folio is stamped; 0: a lone reference
    };
    const Case cases[] = {
        {"resources inherited, no contents", Held::inherited, Contents::none, 0},
        {"resources by reference, one reference", Held::resources_by_reference, Contents::one_reference, 2},
        {"fonts by reference, a direct array", Held::fonts_by_reference, Contents::direct_array, 3},
        {"resources inherited, an array by reference", Held::inherited, Contents::array_by_reference, 3},
    };
    for (const auto& c : cases) {
        QPDF q;
        q.emptyPDF();
        auto own_font = helvetica(q);
        auto page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
        auto fonts = QPDFObjectHandle::newDictionary({{"/F0", own_font}});
        if (c.held == Held::fonts_by_reference) fonts = q.makeIndirectObject(fonts);
        auto resources = QPDFObjectHandle::newDictionary({{"/Font", fonts}});
        if (c.held == Held::resources_by_reference) resources = q.makeIndirectObject(resources);
        // Set on the tree once the page hangs from it, so that nothing pushes it down.
        if (c.held == Held::inherited) q.getRoot().getKey("/Pages").replaceKey("/Resources", resources);
        else page.replaceKey("/Resources", resources);
        auto own = [&](int i) { return q.newStream("BT /F0 12 Tf 72 " + std::to_string(800 - 20 * i) + " Td (Own) Tj ET\n"); };
        if (c.contents == Contents::one_reference) page.replaceKey("/Contents", own(0));
        if (c.contents == Contents::direct_array) page.replaceKey("/Contents", QPDFObjectHandle::newArray({own(0), own(1)}));
        if (c.contents == Contents::array_by_reference)
            page.replaceKey("/Contents", q.makeIndirectObject(QPDFObjectHandle::newArray({own(0), own(1)})));
        const std::string form = save_pdf(q);

        auto r = stamp_matter_data_on_pages(form, LR_17_PAGE_PLACEMENTS, {{"folio_number", "DN12345F"}});
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().message();
        QPDF out;
        out.processMemoryFile("s.pdf", r.value().data(), r.value().size());
        QPDFPageObjectHelper stamped = QPDFPageDocumentHelper(out).getAllPages().at(0);
        auto drawn_with = stamped.getAttribute("/Resources", false).getKey("/Font");
        ASSERT_TRUE(drawn_with.isDictionary()) << c.what;
        EXPECT_EQ(drawn_with.getKeys(), (std::set<std::string>{"/F0", "/F1"})) << c.what;
        EXPECT_EQ(drawn_with.getKey("/F0").getKey("/BaseFont").getName(), "/Helvetica") << c.what;
        EXPECT_EQ(drawn_with.getKey("/F1").getKey("/Encoding").getName(), "/WinAnsiEncoding") << c.what;
        auto contents = stamped.getObjectHandle().getKey("/Contents");
        if (c.streams_after == 0) {
            EXPECT_TRUE(contents.isStream()) << c.what;
        } else {
            ASSERT_TRUE(contents.isArray()) << c.what;
            EXPECT_EQ(contents.getArrayNItems(), c.streams_after) << c.what;
            for (int i = 0; i < contents.getArrayNItems(); ++i)
                EXPECT_TRUE(contents.getArrayItem(i).isIndirect()) << c.what << " item " << i;
        }
        const std::string streams = all_stream_data(r.value());
        EXPECT_NE(streams.find("q 1 0 0 1 0 0 cm BT /F1 9 Tf 1 0 0 1 72 74 Tm (DN12345F) Tj ET Q\n"), std::string::npos)
            << c.what;
        if (c.contents != Contents::none) {
            EXPECT_NE(streams.find("(Own) Tj"), std::string::npos) << c.what;
        }

        // Nothing to draw: the same pages, fonts and contents, saved again.
        for (const MergeFields& nothing : {MergeFields{}, MergeFields{{"folio_number", ""}, {"client_name", ""}}}) {
            auto again = stamp_matter_data_on_pages(form, LR_17_PAGE_PLACEMENTS, nothing);
            ASSERT_TRUE(again.ok()) << c.what;
            EXPECT_EQ(all_stream_data(again.value()), all_stream_data(form)) << c.what;
            QPDF plain;
            plain.processMemoryFile("p.pdf", again.value().data(), again.value().size());
            auto kept = QPDFPageDocumentHelper(plain).getAllPages().at(0).getAttribute("/Resources", false);
            EXPECT_EQ(kept.getKey("/Font").getKeys(), std::set<std::string>{"/F0"}) << c.what;
        }
    }
}

// Two pages drawn from one shared contents array: each page shows only its
// own stamps, and the shared array keeps only the form's own content.
TEST(OfficialFormsStamp, PagesSharingOneContentsArrayEachShowOnlyTheirOwnStamps) {
    QPDF q;
    q.emptyPDF();
    auto fonts = QPDFObjectHandle::newDictionary({{"/F0", helvetica(q)}});
    auto shared = q.makeIndirectObject(QPDFObjectHandle::newArray({q.newStream("BT /F0 12 Tf 72 800 Td (Own) Tj ET\n")}));
    for (int i = 0; i < 2; ++i) {
        auto page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary({{"/Font", fonts.shallowCopy()}}));
        page.replaceKey("/Contents", shared);
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    }
    auto r = stamp_matter_data_on_pages(save_pdf(q), LR_17_PAGE_PLACEMENTS,
                                        {{"folio_number", "DN12345F"}, {"client_name", "Mary Byrne"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    QPDF out;
    out.processMemoryFile("s.pdf", r.value().data(), r.value().size());
    auto pages = QPDFPageDocumentHelper(out).getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    auto drawn = [](QPDFPageObjectHelper& page) {
        std::string text;
        for (auto& s : page.getPageContents()) {
            auto b = s.getStreamData(qpdf_dl_generalized);
            text.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
        }
        return text;
    };
    const std::string first = drawn(pages[0]), second = drawn(pages[1]);
    EXPECT_NE(first.find("(Own) Tj"), std::string::npos);
    EXPECT_NE(first.find("(DN12345F) Tj"), std::string::npos);
    EXPECT_EQ(first.find("(Mary Byrne) Tj"), std::string::npos);
    EXPECT_NE(second.find("(Own) Tj"), std::string::npos);
    EXPECT_NE(second.find("(Mary Byrne) Tj"), std::string::npos);
    EXPECT_EQ(second.find("(DN12345F) Tj"), std::string::npos);
}

TEST(OfficialFormsParticulars, PageListsFieldsInOrderAndLeadsTheMergedForm) {
    MergeFields m = matter_fields();
    m["lender"] = "";
    for (int i = 0; i < 50; ++i) m["zz_extra_" + std::to_string(100 + i)] = "x";
    auto page = write_schedule_pdf("LR Form 2 (draft) \\ test", m);
    ASSERT_TRUE(page.ok()) << page.error().message();
    auto text = pdf_text(page.value());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("Matter particulars (autofill)"), std::string::npos);
    EXPECT_NE(text->find("LR Form 2 (draft) \\ test"), std::string::npos);
    EXPECT_NE(text->find("client name: " + kIrishName), std::string::npos);
    EXPECT_LT(text->find("matter reference: KP-2025-0007"), text->find("client name:"));
    EXPECT_EQ(text->find("lender:"), std::string::npos);
    // 43 listing lines fit above the bottom margin: the six table keys, matter
    // type, then the extras up to 135; the rest are left off.
    EXPECT_NE(text->find("zz extra 135: x"), std::string::npos);
    EXPECT_EQ(text->find("zz extra 136"), std::string::npos);
    EXPECT_EQ(text->find("zz extra 149"), std::string::npos);
    EXPECT_EQ(tb::docgen::pdf_page_count(page.value()).value(), 1);
    {
        // The page takes its A4 box and its two fonts from the page tree's root.
        QPDF q;
        q.processMemoryFile("particulars.pdf", page.value().data(), page.value().size());
        EXPECT_EQ(q.getPDFVersion(), "1.5");
        auto tree = q.getRoot().getKey("/Pages");
        auto only = tree.getKey("/Kids").getArrayItem(0);
        EXPECT_FALSE(only.hasKey("/MediaBox"));
        EXPECT_FALSE(only.hasKey("/Resources"));
        EXPECT_EQ(tree.getKey("/MediaBox").unparse(), "[ 0 0 595 842 ]");
        auto fonts = tree.getKey("/Resources").getKey("/Font");
        EXPECT_EQ(fonts.getKey("/F1").getKey("/BaseFont").getName(), "/Helvetica");
        EXPECT_EQ(fonts.getKey("/F2").getKey("/BaseFont").getName(), "/Helvetica-Bold");
    }
    {
        // Every line is a text object of its own at x 50: the heading and the
        // form's name in bold, the guidance plain, each a line and a further 8
        // below the last, then the listing 16 apart down to the last line
        // that still starts at 50 or above.
        const std::string ops = all_stream_data(page.value());
        EXPECT_EQ(ops.rfind("BT /F2 16 Tf 50 800 Td (Matter particulars \\(autofill\\)) Tj ET\n"
                            "BT /F2 12 Tf 50 776 Td (LR Form 2 \\(draft\\) \\\\ test) Tj ET\n"
                            "BT /F1 10 Tf 50 752 Td (The following details are from your case file. Transfer onto "
                            "the official form on the next page\\(s\\) where required.) Tj ET\n"
                            "BT /F1 10 Tf 50 728 Td (matter reference: KP-2025-0007) Tj ET\n"
                            "BT /F1 10 Tf 50 712 Td (client name: ",
                            0),
                  0u)
            << ops;
        EXPECT_NE(ops.find("BT /F1 10 Tf 50 56 Td (zz extra 135: x) Tj ET\n"), std::string::npos) << ops;
    }

    auto merged = merge_two_pdfs(page.value(), plain_pdf(3));
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(tb::docgen::pdf_page_count(merged.value()).value(), 4);
    {
        // Joined with the form, the particulars page keeps its A4 box and its fonts.
        QPDF q;
        q.processMemoryFile("merged.pdf", merged.value().data(), merged.value().size());
        QPDFPageObjectHelper first = QPDFPageDocumentHelper(q).getAllPages().front();
        EXPECT_EQ(first.getMediaBox().unparseResolved(), "[ 0 0 595 842 ]");
        EXPECT_TRUE(first.getAttribute("/Resources", false).getKey("/Font").hasKey("/F2"));
        EXPECT_NE(pdf_text(merged.value())->find("Matter particulars (autofill)"), std::string::npos);
    }
    {
        // The join writes every stream as it came: the particulars page's
        // content stays compressed and a form's plain content stays plain.
        QPDF form;
        const std::string compressed = plain_pdf(2);
        form.processMemoryFile("form.pdf", compressed.data(), compressed.size());
        QPDFWriter w(form);
        w.setOutputMemory();
        w.setCompressStreams(false);
        w.setDecodeLevel(qpdf_dl_generalized);
        w.write();
        auto buffer = w.getBufferSharedPointer();
        const std::string plain(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        auto joined = merge_two_pdfs(page.value(), plain);
        ASSERT_TRUE(joined.ok()) << joined.error().message();
        QPDF q;
        q.processMemoryFile("joined.pdf", joined.value().data(), joined.value().size());
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        ASSERT_EQ(pages.size(), 3u);
        auto contents = [&](std::size_t i) { return pages[i].getObjectHandle().getKey("/Contents"); };
        EXPECT_EQ(contents(0).getDict().getKey("/Filter").unparse(), "/FlateDecode");
        for (std::size_t i : {1u, 2u}) {
            EXPECT_TRUE(contents(i).getDict().getKey("/Filter").isNull()) << i;
            auto raw = contents(i).getRawStreamData();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
                      "BT /F1 12 Tf 72 800 Td (Page " + std::to_string(i) + ") Tj ET\n");
        }
    }
    auto bad = merge_two_pdfs(page.value(), "not a pdf");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().detail().rfind("Merge load failed: ", 0), 0u);

    auto docx = build_schedule_docx("LR Form 17 \xE2\x80\x94 Transfer", m);
    ASSERT_TRUE(docx.ok());
    const std::string t = docx_text(docx.value());
    EXPECT_EQ(t.rfind("Autofill schedule \xE2\x80\x94 LR Form 17 \xE2\x80\x94 Transfer", 0), 0u);
    EXPECT_NE(t.find("zz extra 149: x"), std::string::npos);  // the schedule lists them all
    {
        // The heading alone is bold at 13 points; the guidance and each field are plain.
        auto entries = tb::docgen::read_zip(docx.value());
        ASSERT_TRUE(entries.ok());
        std::string body;
        for (const auto& e : entries.value())
            if (e.name == "word/document.xml") body = e.data;
        std::vector<std::string> paragraphs;
        for (auto at = body.find("<w:p>"); at != std::string::npos; at = body.find("<w:p>", at + 1))
            paragraphs.push_back(body.substr(at, body.find("</w:p>", at) - at));
        ASSERT_GE(paragraphs.size(), 3u);
        EXPECT_NE(paragraphs[0].find("<w:b/>"), std::string::npos) << paragraphs[0];
        EXPECT_NE(paragraphs[0].find("<w:sz w:val=\"26\"/>"), std::string::npos) << paragraphs[0];
        for (std::size_t i = 1; i < paragraphs.size(); ++i) {
            EXPECT_EQ(paragraphs[i].find("<w:rPr>"), std::string::npos) << paragraphs[i];
        }
        EXPECT_NE(paragraphs[2].find("client name: "), std::string::npos) << paragraphs[2];
    }
    EXPECT_EQ(docx_text(build_schedule_docx("X", {}).value()),
              "Autofill schedule \xE2\x80\x94 X\nUse this schedule alongside the official form. Matter fields from "
              "your case file:");
    // A client name with no text is no line: with nothing else the page is
    // its three header lines and the schedule its two opening paragraphs.
    const MergeFields no_client{{"client_name", ""}};
    auto bare = write_schedule_pdf("X", no_client);
    ASSERT_TRUE(bare.ok()) << bare.error().message();
    EXPECT_EQ(all_stream_data(bare.value()),
              "BT /F2 16 Tf 50 800 Td (Matter particulars \\(autofill\\)) Tj ET\n"
              "BT /F2 12 Tf 50 776 Td (X) Tj ET\n"
              "BT /F1 10 Tf 50 752 Td (The following details are from your case file. Transfer onto the official "
              "form on the next page\\(s\\) where required.) Tj ET\n\n");
    EXPECT_EQ(docx_text(build_schedule_docx("X", no_client).value()),
              "Autofill schedule \xE2\x80\x94 X\nUse this schedule alongside the official form. Matter fields from "
              "your case file:");
}

