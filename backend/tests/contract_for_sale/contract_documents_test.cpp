// The contract's documents through the export command: where each lands,
// what it says (Word XML and PDF read back), the export history and the
// filing into the matter's documents, and the firm's own Word template.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "contract_for_sale/contract_fixture.hpp"
#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/docgen/letterhead.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/pdf_text.hpp"
#include "support/scoped_env.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string document_xml(const std::string& docx) {
    auto entries = tb::docgen::read_zip(docx);
    EXPECT_TRUE(entries.ok());
    if (!entries.ok()) return {};
    for (const auto& e : entries.value())
        if (e.name == "word/document.xml") return e.data;
    return {};
}

bool has_entry(const std::string& docx, const std::string& name) {
    auto entries = tb::docgen::read_zip(docx);
    if (!entries.ok()) return false;
    for (const auto& e : entries.value())
        if (e.name == name) return true;
    return false;
}

// Each body paragraph of a Word document as "<look>|<text>": "c" centred,
// "b" bold, "i" italic and the size in half-points when one is set, taken
// from its one run (a paragraph of any other number of runs fails).
std::vector<std::string> paragraph_looks(const std::string& xml) {
    pugi::xml_document doc;
    // A text of spaces alone is kept as it stands, not dropped as layout.
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
    std::vector<std::string> got;
    for (auto p : doc.child("w:document").child("w:body").children("w:p")) {
        const auto runs = p.children("w:r");
        EXPECT_EQ(std::distance(runs.begin(), runs.end()), 1) << p.child("w:r").child("w:t").text().get();
        const auto rpr = p.child("w:r").child("w:rPr");
        const std::string align = p.child("w:pPr").child("w:jc").attribute("w:val").value();
        std::string look = align == "center" ? "c" : "";
        if (rpr.child("w:b")) look += "b";
        if (rpr.child("w:i")) look += "i";
        look += rpr.child("w:sz").attribute("w:val").value();
        got.push_back(look + "|" + p.child("w:r").child("w:t").text().get());
    }
    return got;
}

struct PdfFacts {
    int pages = 0;
    std::string title;
    bool has_image = false;
};

PdfFacts pdf_facts(const std::string& bytes) {
    QPDF q;
    q.processMemoryFile("contract.pdf", bytes.data(), bytes.size());
    PdfFacts f;
    auto pages = QPDFPageDocumentHelper(q).getAllPages();
    f.pages = static_cast<int>(pages.size());
    auto info = q.getTrailer().getKey("/Info");
    if (info.isDictionary() && info.getKey("/Title").isString()) f.title = info.getKey("/Title").getUTF8Value();
    for (auto& page : pages) {
        auto xobjects = page.getAttribute("/Resources", false).getKey("/XObject");
        if (!xobjects.isDictionary()) continue;
        for (auto& key : xobjects.getKeys())
            if (xobjects.getKey(key).getDict().getKey("/Subtype").isNameAndEquals("/Image")) f.has_image = true;
    }
    return f;
}

// The page text through poppler's pdftotext (installed with the test tools).
// With `layout`, each line as it stands on the page, gaps and all.
std::string pdf_text(const std::string& bytes, const fs::path& scratch, bool layout = false) {
    const fs::path in = scratch / "read.pdf", out = scratch / "read.txt";
    std::ofstream(in, std::ios::binary) << bytes;
    const std::string cmd = std::string("pdftotext -enc UTF-8 ") + (layout ? "-layout '" : "'") + in.string() + "' '" +
                            out.string() + "'";
    if (std::system(cmd.c_str()) != 0) return "<pdftotext failed>";
    return slurp(out);
}

class ContractDocuments : public ContractFixture {
protected:
    void SetUp() override {
        ContractFixture::SetUp();
        out_ = outside_.path() / "out";
        fs::create_directories(out_);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" +
             (outside_.path() / "exports").string() + "') WHERE id = 'default'");
        // The firm acts for the vendor here: its details head the vendor's side.
        matter_ = new_matter("Sale", {{"matter_type", "residential_sale"}});
        exec("UPDATE matters SET reference = 'TB-2026-0042' WHERE id = '" + matter_ + "'");
        json d = complete(matter_);
        d["sellers"][0]["capacity"] = "beneficial owner";
        d["searches"][0]["status"] = "complete";
        d["searches"][10]["notes"] = "Ask about the folio map";
        d["specialConditions"]["selected"] = {{{"conditionId", nullptr}, {"sortOrder", 0}, {"isCustom", true},
                                               {"title", "Access"}, {"text", "Access to {{PROPERTY_ADDRESS}} until {{COMPLETION_DATE}}."}}};
        save(matter_, d);
    }

    json request(const std::string& type, const json& output, const json& file_name = nullptr, bool branding = true) {
        return {{"request",
                 {{"matterId", matter_}, {"exportType", type}, {"outputPath", output}, {"fileName", file_name},
                  {"includeBranding", branding}}}};
    }
    std::string export_to(const std::string& type, const json& output, const json& file_name = nullptr,
                          bool branding = true) {
        return ok("cfs_export_document", request(type, output, file_name, branding));
    }

    fs::path out_;
    std::string matter_;
};

// A contract document is built and written with the writer free: a save
// sent while the export is held there is answered, and the export is
// recorded and filed once let go.
TEST_F(ContractDocuments, ADocumentIsMadeWithTheWriterFree) {
    const tb::Answer made =
        call_saving_while_held(tb::kExportMadeHold, "cfs_export_document", request("contract_pdf", out_.string()), matter_);
    ASSERT_TRUE(made.ok) << made.error_text();
    const std::string path = json::parse(made.json);
    EXPECT_EQ(path, (out_ / "Contract_12_Main_St___Dublin_4.pdf").string());
    std::ifstream in(path, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_EQ(*text("SELECT export_type FROM cfs_export_history WHERE matter_id = ?1 AND file_path = ?2", matter_, path),
              "contract_pdf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_ +
                    "' AND file_name = 'Contract_12_Main_St___Dublin_4.pdf' AND deleted_at IS NULL"),
              1);
}

// A matter whose contract was never opened likewise: the contract is built
// for the document with the writer free, and set up as its first opening
// would store it only as the export is recorded.
TEST_F(ContractDocuments, AContractNeverOpenedIsExportedWithTheWriterFreeAndSetUpAsItIsRecorded) {
    const std::string fresh = new_matter("Never opened", {{"matter_type", "residential_sale"}});
    json args = request("searches_pdf", out_.string());
    args["request"]["matterId"] = fresh;
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "cfs_export_document", args, fresh);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_export_history WHERE matter_id = '" + fresh + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + fresh + "'"), 15);
    EXPECT_EQ(ok("cfs_get_matter", {{"matterId", fresh}})["summary"]["status"], "draft");
}

TEST_F(ContractDocuments, EachExportTypeIsWrittenAtItsPathRecordedAndFiled) {
    struct Case {
        const char* type;
        const char* file;
        const char* category;
    } cases[] = {
        {"contract_pdf", "Contract_12_Main_St___Dublin_4.pdf", "contract"},
        {"contract_docx", "Contract_12_Main_St___Dublin_4.docx", "contract"},
        {"searches_pdf", "Searches_Summary_12_Main_St___Dublin_4.pdf", "searches"},
        {"searches_docx", "Searches_Summary_12_Main_St___Dublin_4.docx", "searches"},
        {"requisitions_pdf", "Requisitions_12_Main_St___Dublin_4.pdf", "requisitions"},
        {"requisitions_docx", "Requisitions_12_Main_St___Dublin_4.docx", "requisitions"},
    };
    for (const auto& c : cases) {
        const std::string path = export_to(c.type, out_.string());
        EXPECT_EQ(path, (out_ / c.file).string()) << c.type;
        EXPECT_TRUE(fs::is_regular_file(path)) << c.type;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_ + "' AND file_name = '" +
                        c.file + "' AND category = '" + c.category + "' AND direction = 'outbound'"),
                  1)
            << c.type;
    }
    json history = ok("cfs_list_exports", {{"matterId", matter_}});
    ASSERT_EQ(history.size(), 6u);
    EXPECT_EQ(history[0]["exportType"], "requisitions_docx");
    EXPECT_EQ(history[5]["exportType"], "contract_pdf");
    EXPECT_EQ(history[0]["filePath"], (out_ / "Requisitions_12_Main_St___Dublin_4.docx").string());

    // Exporting again keeps the first file: the new one takes the next free
    // name, and is filed as the next version of the export's own name.
    const std::string first = slurp((out_ / "Contract_12_Main_St___Dublin_4.pdf").string());
    EXPECT_EQ(export_to("contract_pdf", (out_ / "").string()), (out_ / "Contract_12_Main_St___Dublin_4 (2).pdf").string());
    EXPECT_EQ(slurp((out_ / "Contract_12_Main_St___Dublin_4.pdf").string()), first);
    EXPECT_EQ(text("SELECT group_concat(file_name || ' v' || version, ' | ') FROM (SELECT file_name, version FROM "
                   "matter_files WHERE matter_id = '" + matter_ + "' AND source_export_id = 'contract_pdf' "
                   "ORDER BY version)"),
              "Contract_12_Main_St___Dublin_4.pdf v1 | Contract_12_Main_St___Dublin_4_v2.pdf v2");
    EXPECT_EQ(ok("cfs_list_exports", {{"matterId", matter_}}).size(), 7u);
}

TEST_F(ContractDocuments, TheContractReadsBackInWordAndPdf) {
    const std::string docx = slurp(export_to("contract_docx", out_.string()));
    const std::string xml = document_xml(docx);
    for (const char* expected :
         {"Kilbride &amp; Co", "3 Quay Street, Galway, H91 X2Y3", "Tel: 091 555 010 | Email: office@kilbride.ie",
          "CONTRACT FOR SALE", "VENDOR(S): Aoife Brennan (beneficial owner)", "PURCHASER(S): Cian Walsh",
          "Folio number(s): DN12345F", "Purchase Price: EUR 350,000", "Deposit: EUR 35,000",
          "Completion date: 2026-03-10", "6. SPECIAL CONDITIONS", "1. Access", "Access to 12 Main St., Dublin 4 until 2026-03-10.",
          "7. SOLICITORS", "Purchaser&apos;s Solicitors: Harbour Solicitors"})
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;

    const std::string pdf = slurp(export_to("contract_pdf", out_.string()));
    const PdfFacts facts = pdf_facts(pdf);
    EXPECT_GE(facts.pages, 2);
    EXPECT_EQ(facts.title, "Contract for Sale");
    const std::string text = pdf_text(pdf, dir_.path());
    for (const char* expected : {"Kilbride & Co | Ref: TB-2026-0042", "Page 1", "Page 2", "CONTRACT FOR SALE",
                                 "VENDOR(S): Aoife Brennan (beneficial owner)", "Address: 1 Main Street, Galway",
                                 "Completion date: 2026-03-10", "Access to 12 Main St., Dublin 4 until 2026-03-10.",
                                 "8. SOLICITORS", "9. SIGNATURES",
                                 "Exported from Tollbrae · tool: contract-for-sale"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("7. BER CERTIFICATE"), std::string::npos);
    // Each page's heading: the firm and the reference on one row, the
    // page's number on the row under it.
    EXPECT_NE(text.find("Kilbride & Co | Ref: TB-2026-0042\nPage 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Kilbride & Co | Ref: TB-2026-0042\nPage 2\n"), std::string::npos) << text;

    // Without branding: no letterhead, no page header (the firm still stands
    // as the vendor's solicitors).
    const std::string plain = pdf_text(slurp(export_to("contract_pdf", out_.string(), "plain.pdf", false)), dir_.path());
    EXPECT_EQ(plain.find("Kilbride & Co | Ref"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Tel: 091 555 010"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Page 1"), std::string::npos);

    // A list of registered owners holding only blanks prints no owners' line;
    // the blanks beside a name are left out of it.
    EXPECT_EQ(text.find("Registered owner(s)"), std::string::npos) << text;
    json d = get(matter_)["data"];
    d["property"]["registeredOwners"] = {"Aoife Brennan", "  "};
    save(matter_, d);
    const std::string named = pdf_text(slurp(export_to("contract_pdf", out_.string(), "named.pdf")), dir_.path());
    EXPECT_NE(named.find("Registered owner(s): Aoife Brennan\n"), std::string::npos) << named;
}

// Each side's signature block stands whole on one page: on the sample
// matter the purchaser's no longer leaves its names at the foot of one page
// and its lines to sign at the head of the next.
TEST_F(ContractDocuments, EachSignatureBlockStandsOnOnePage) {
    ok("cfs_load_sample_data", {{"matterId", matter_}});
    const std::string text = pdf_text(slurp(export_to("contract_pdf", out_.string(), "sample.pdf", false)), dir_.path());
    std::vector<std::string> pages;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\f', at);
        // Led by a line feed, so that a label opening a page reads as a line too.
        pages.push_back("\n" + text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (const char* label : {"VENDOR", "PURCHASER"}) {
        int found = 0;
        for (const auto& page : pages) {
            const std::size_t at = page.find("\n" + std::string(label) + "\n");
            if (at == std::string::npos) continue;
            ++found;
            const std::size_t signed_at = page.find("Signed: ___", at);
            EXPECT_NE(signed_at, std::string::npos) << label << " is parted from its lines to sign:\n" << page;
            EXPECT_NE(page.find("Date: ___", signed_at), std::string::npos) << label << ":\n" << page;
        }
        EXPECT_EQ(found, 1) << label << "\n" << text;
    }
}

// The lease's particulars print only for a tenure of exactly "leasehold";
// the energy-rating section, when there is one, takes the number 7. (The
// text reader drops the particulars' indent.)
TEST_F(ContractDocuments, TheContractPdfPrintsTheLeaseAndTheEnergyRatingWhereTheyApply) {
    struct Case {
        const char* tenure;
        bool ber;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"leasehold", true,
         {"Leasehold particulars:\nLessor: Quay Estates Ltd\nGround rent: EUR 250\n",
          "7. BER CERTIFICATE\nBER Rating: B2\n", "8. SOLICITORS"},
         {"Term: ", "BER Number: "}},
        {"Leasehold", false, {"8. SOLICITORS"}, {"Leasehold particulars:", "Lessor:", "7. BER CERTIFICATE"}},
    };
    for (const auto& c : cases) {
        json d = get(matter_)["data"];
        d["property"]["tenure"] = c.tenure;
        d["property"]["leasehold"] = {{"lessorName", "Quay Estates Ltd"}, {"groundRentAmount", 250}};
        d["property"]["ber"] = c.ber ? json{{"rating", "B2"}} : json(nullptr);
        save(matter_, d);
        const std::string text = pdf_text(slurp(export_to("contract_pdf", out_.string(), std::string(c.tenure) + ".pdf", false)), dir_.path());
        for (const auto& line : c.present) EXPECT_NE(text.find(line), std::string::npos) << c.tenure << ": " << line << "\n" << text;
        for (const auto& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << c.tenure << ": " << line;
    }
}

// What the contract PDF prints where its data is missing or only blank, read
// back from the document the builder answers (the text reader drops trailing
// spaces and runs of empty lines).
TEST_F(ContractDocuments, TheContractPdfFillsOrLeavesOutWhatItsDataLacks) {
    using tb::cfs::MatterPayload;
    struct Case {
        const char* what;
        void (*change)(MatterPayload&);
        std::vector<std::string> present, absent;
    } cases[] = {
        {"no seller with a name",
         [](MatterPayload& d) {
             d.sellers = {tb::cfs::Party{}};
             d.sellers[0].full_name = "  ";
             d.sellers[0].address = "1 Main St";
         },
         {"VENDOR(S):\nAddress: 1 Main St\n", "VENDOR\n\nSigned: "},
         {"Aoife"}},
        {"conditions of only blank free text",
         [](MatterPayload& d) { d.special_conditions.free_text = " \t "; },
         {"6. SPECIAL CONDITIONS\nNone.\n"},
         {"Additional special conditions:"}},
        {"a condition's date with no completion date",
         [](MatterPayload& d) {
             d.transaction.proposed_completion_date.reset();
             tb::cfs::SelectedCondition c;
             c.title = "Access";
             c.text = "Access to {{PROPERTY_ADDRESS}} until {{COMPLETION_DATE}} for {{PURCHASE_PRICE}}.";
             d.special_conditions.selected = {c};
         },
         {"1. Access\n", "Access to 12 Main St until completion for EUR 350,000."},
         {"None.", "Completion date:", "{{"}},
        {"an address holding another field's token",
         [](MatterPayload& d) {
             d.property.address = "12 {{PURCHASE_PRICE}} St";
             tb::cfs::SelectedCondition c;
             c.title = "Access";
             c.text = "Access to {{PROPERTY_ADDRESS}}.";
             d.special_conditions.selected = {c};
         },
         {"Access to 12 {{PURCHASE_PRICE}} St."},
         {"12 EUR"}},
        {"blank property lines and a buyer with no address",
         [](MatterPayload& d) {
             d.property.description = " \t ";
             d.property.folios = {{}, {}, {}};
             d.property.folios[0].folio_number = "DN1F";
             d.property.folios[1].folio_number = "  ";
             d.property.folios[2].folio_number = "DN2F";
             d.buyers = {tb::cfs::Party{}};
             d.buyers[0].full_name = "Cian Walsh";
             d.buyers[0].address = "   ";
             d.transaction.deposit.payment_method = "bank_transfer";
             d.transaction.keys_possession = "On completion";
         },
         {"PURCHASER(S): Cian Walsh\n", "Folio number(s): DN1F, DN2F\n",
          "Deposit payment method: bank_transfer\nBalance due on completion: To be agreed\n"
          "Completion date: 2026-03-10\nKeys/possession: On completion\n"},
         {"Description:", "Address:", "DN1F, ,"}},
    };
    for (const auto& c : cases) {
        MatterPayload d;
        d.sellers = {tb::cfs::Party{}};
        d.sellers[0].full_name = "Aoife Brennan";
        d.property.address = "12 Main St";
        d.transaction.currency = "EUR";
        d.transaction.purchase_price = 350000;
        d.transaction.proposed_completion_date = "2026-03-10";
        c.change(d);
        auto pdf = tb::cfs::contract_pdf(d, tb::cfs::CfsLetterhead{});
        ASSERT_TRUE(pdf.ok()) << c.what;
        const std::string text = pdf_text(pdf.value(), dir_.path());
        // Without the letterhead the document opens with its title.
        EXPECT_EQ(text.rfind("CONTRACT FOR SALE\n", 0), 0u) << c.what << "\n" << text;
        for (const auto& line : c.present) EXPECT_NE(text.find(line), std::string::npos) << c.what << ": " << line << "\n" << text;
        for (const auto& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << c.what << ": " << line;
    }
}

// The contract PDF is A4 portrait with no colour profile and no XMP packet;
// a special condition too long for one page flows on, and with the
// letterhead every page opens with the firm, the reference and its number.
TEST_F(ContractDocuments, ALongContractIsA4AndEveryPageCarriesTheHeading) {
    tb::cfs::MatterPayload d;
    d.sellers = {tb::cfs::Party{}};
    d.sellers[0].full_name = "Aoife Brennan";
    d.property.address = "12 Main St";
    d.transaction.currency = "EUR";
    tb::cfs::SelectedCondition c;
    c.title = "Access";
    for (int i = 0; i < 400; ++i) c.text += "The purchaser may enter the property to measure it. ";
    d.special_conditions.selected = {c};
    tb::cfs::CfsLetterhead lh;
    lh.enabled = true;
    lh.firm_name = "Kilbride & Co";
    lh.reference = "TB-2026-0042";
    auto pdf = tb::cfs::contract_pdf(d, lh);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();

    QPDF q;
    q.processMemoryFile("contract.pdf", pdf.value().data(), pdf.value().size());
    auto pages = QPDFPageDocumentHelper(q).getAllPages();
    ASSERT_GE(pages.size(), 3u);
    for (auto& page : pages) {
        auto box = page.getAttribute("/MediaBox", false).getArrayAsVector();
        ASSERT_EQ(box.size(), 4u);
        EXPECT_NEAR(box[2].getNumericValue() - box[0].getNumericValue(), 210 / 25.4 * 72, 0.5);
        EXPECT_NEAR(box[3].getNumericValue() - box[1].getNumericValue(), 297 / 25.4 * 72, 0.5);
    }
    EXPECT_FALSE(q.getRoot().hasKey("/Metadata"));
    EXPECT_FALSE(q.getRoot().hasKey("/OutputIntents"));
    for (auto& object : q.getAllObjects()) {
        if (object.isArray() && object.getArrayNItems() > 0) {
            EXPECT_FALSE(object.getArrayItem(0).isNameAndEquals("/ICCBased"));
        }
    }

    // Page by page, the first two lines written are the heading's rows: the
    // firm and the reference centred, then that page's number at the left,
    // where the page's text starts.
    const std::string laid_out = pdf_text(pdf.value(), dir_.path(), true);
    std::size_t start = 0;
    for (std::size_t n = 1; n <= pages.size(); ++n) {
        const std::size_t end = laid_out.find('\f', start);
        std::istringstream page(laid_out.substr(start, end == std::string::npos ? std::string::npos : end - start));
        std::vector<std::string> lines;
        std::size_t left = std::string::npos;  // where the page's text starts
        for (std::string line; std::getline(page, line);) {
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            lines.push_back(line);
            left = std::min(left, line.find_first_not_of(' '));
        }
        ASSERT_GE(lines.size(), 3u) << "page " << n;
        EXPECT_GT(lines[0].find_first_not_of(' '), left + 10) << "page " << n << ": " << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].find_first_not_of(' ')), "Kilbride & Co | Ref: TB-2026-0042") << "page " << n;
        EXPECT_EQ(lines[1], std::string(left, ' ') + "Page " + std::to_string(n)) << "page " << n;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// A matter with no reference is named in the page heading by its id, and a
// firm with no name there as "Solicitor Firm".
TEST_F(ContractDocuments, TheHeadingNamesAMatterWithNoReferenceByItsId) {
    struct Case {
        const char* reference;
        const char* firm;
        std::string heading;
    } cases[] = {
        {"NULL", "'Kilbride & Co'", "Kilbride & Co | Ref: " + matter_ + "\nPage 1\n"},
        {"'TB-9'", "' '", "Solicitor Firm | Ref: TB-9\nPage 1\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        exec(std::string("UPDATE matters SET reference = ") + c.reference + " WHERE id = '" + matter_ + "'");
        exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ") + c.firm +
             ") WHERE id = 'default'");
        const std::string path = export_to("contract_pdf", out_.string(), "heading" + std::to_string(++n) + ".pdf");
        const std::string text = pdf_text(slurp(path), dir_.path());
        EXPECT_NE(text.find(c.heading), std::string::npos) << c.reference << "\n" << text.substr(0, 400);
    }
}

TEST_F(ContractDocuments, SearchesSummaryAndRequisitionsLetterListTheOutstandingItems) {
    const std::string summary = pdf_text(slurp(export_to("searches_pdf", out_.string())), dir_.path());
    for (const char* expected : {"SEARCHES & REQUISITIONS SUMMARY", "Outstanding: 14", "Complete: 1",
                                 "Not applicable: 0", "• Title requisitions [requisition]",
                                 "Notes: Ask about the folio map"})
        EXPECT_NE(summary.find(expected), std::string::npos) << expected;
    EXPECT_EQ(summary.find("• Land Registry folio search"), std::string::npos);

    const std::string letter = pdf_text(slurp(export_to("requisitions_pdf", out_.string())), dir_.path());
    for (const char* expected : {"Re: Sale of 12 Main St., Dublin 4 to Cian Walsh", "Dear Sirs,",
                                 "1. Title requisitions", "Ask about the folio map", "5. Vacant possession requisitions",
                                 "Yours faithfully,"})
        EXPECT_NE(letter.find(expected), std::string::npos) << expected;

    const std::string xml = document_xml(slurp(export_to("requisitions_docx", out_.string())));
    EXPECT_NE(xml.find("To: Kilbride &amp; Co"), std::string::npos);
    EXPECT_NE(xml.find("2. Planning requisitions"), std::string::npos);
    EXPECT_EQ(xml.find("Ask about the folio map"), std::string::npos);
}

// The four working papers drawn straight from a contract: items chosen by
// their exact status and category, each form with its own lines, missing
// values printed empty, and the PDFs set from the page's top left corner
// with no margin.
TEST(CfsWorkingPapers, TheSummaryAndTheLetterPrintTheirOwnLinesFromThePagesCorner) {
    using namespace tb::cfs;
    auto item = [](const char* category, const char* title, const char* status, const char* notes) {
        SearchItem s;
        s.category = category;
        s.title = title;
        s.status = status;
        s.notes = notes;
        return s;
    };
    MatterPayload listed;
    listed.property.address = "3 Mill Lane, Cork";
    for (const char* name : {"Aoife Byrne", "Liam Byrne"}) {
        Party p;
        p.full_name = name;
        listed.buyers.push_back(p);
    }
    listed.searches = {item("search", "Planning search", "complete", "Seen"),
                       item("requisition", "Title requisitions", "pending", "Ask about the map"),
                       item("search", "Local authority search", "na", ""),
                       item("search", "Bankruptcy search", "Pending", ""),
                       item("requisition", "Judgment search", "waiting", "")};
    MatterPayload bare;  // no searches, no address, no buyers, no vendor's solicitors
    CfsLetterhead lh;
    lh.firm_name = "Quay Solicitors";  // printed under the letter even with the letterhead off
    const std::string today = "03 January 2027";
    const std::string ask = "We act for the Purchaser in the above matter. Please furnish replies to the following ";

    // The PDF's lines, trimmed and joined by " "; the Word file's runs, one a paragraph.
    auto pdf_lines = [](const std::string& pdf) {
        std::string joined, line;
        std::istringstream in(::tbtest::pdf_text(pdf));
        while (std::getline(in, line)) {
            const auto from = line.find_first_not_of(' '), to = line.find_last_not_of(' ');
            if (from != std::string::npos) joined += (joined.empty() ? "" : " ") + line.substr(from, to - from + 1);
        }
        return joined;
    };
    auto docx_runs = [](const std::string& docx) {
        std::vector<std::string> runs;
        const std::string xml = document_xml(docx);
        const std::regex run("<w:t[^>]*>([^<]*)</w:t>");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it)
            runs.push_back(std::regex_replace((*it)[1].str(), std::regex("&amp;"), "&"));
        return runs;
    };
    auto bytes = [](const tb::Result<std::string>& r) { return r.ok() ? r.value() : std::string(); };

    // Line steps: from the line that begins with one word to the line that
    // begins with another, in 12 pt lines (a gap of n lines makes n + 1).
    struct Step {
        const char* from;
        const char* to;
        int lines;
    };
    struct PdfCase {
        const char* name;
        std::string pdf, title, text;
        std::vector<Step> steps;
    };
    const PdfCase pdfs[] = {
        {"summary", bytes(searches_summary_pdf(listed, lh)), "Searches Outstanding Summary",
         "SEARCHES & REQUISITIONS SUMMARY Matter: 3 Mill Lane, Cork Outstanding: 1 Complete: 1 Not applicable: 1 "
         "OUTSTANDING ITEMS \xE2\x80\xA2 Title requisitions [requisition] Notes: Ask about the map",
         {{"Matter:", "Outstanding:", 3}, {"Outstanding:", "Complete:", 1}, {"applicable:", "OUTSTANDING", 3},
          {"OUTSTANDING", "\xE2\x80\xA2", 1}, {"\xE2\x80\xA2", "Notes:", 1}}},
        {"empty summary", bytes(searches_summary_pdf(bare, lh)), "Searches Outstanding Summary",
         "SEARCHES & REQUISITIONS SUMMARY Matter: Outstanding: 0 Complete: 0 Not applicable: 0 OUTSTANDING ITEMS "
         "No outstanding items.",
         {{"OUTSTANDING", "No", 1}}},
        {"letter", bytes(requisitions_letter_pdf(listed, lh, today)), "Requisitions Letter",
         "Date: 03 January 2027 To: Re: Sale of 3 Mill Lane, Cork to Aoife Byrne and Liam Byrne Dear Sirs, " + ask +
             "requisitions on title and provide copies of all relevant documentation: 1. Title requisitions "
             "Ask about the map Yours faithfully, Quay Solicitors",
         {{"Date:", "To:", 2}, {"To:", "Re:", 3}, {"Re:", "Dear", 3}, {"Dear", "We", 2}, {"documentation:", "1.", 2},
          {"1.", "Ask", 1}, {"Ask", "Yours", 3}, {"Yours", "Quay", 4}}},
        {"empty letter", bytes(requisitions_letter_pdf(bare, lh, today)), "Requisitions Letter",
         "Date: 03 January 2027 To: Re: Sale of to Dear Sirs, " + ask +
             "requisitions on title and provide copies of all relevant documentation: 1. Standard Law Society "
             "requisitions on title. Yours faithfully, Quay Solicitors",
         {{"documentation:", "Standard", 2}, {"Standard", "Yours", 3}}},
    };
    constexpr double kA4Width = 595.28, kA4Height = 841.89;  // points
    for (const PdfCase& c : pdfs) {
        ASSERT_FALSE(c.pdf.empty()) << c.name;
        EXPECT_EQ(pdf_title(c.pdf), c.title) << c.name;
        EXPECT_EQ(pdf_lines(c.pdf), c.text) << c.name;
        const auto words = placed_words(c.pdf);
        if (!words) GTEST_SKIP() << "no pdftotext";
        ASSERT_FALSE(words->empty()) << c.name;
        EXPECT_NEAR(words->front().x, 0, 2) << c.name << ": left margin";
        EXPECT_NEAR(words->front().y, 0, 2) << c.name << ": top margin";
        for (const auto& w : *words) {
            EXPECT_GE(w.x, 0) << c.name << " " << w.text;
            EXPECT_LE(w.x_max, kA4Width) << c.name << " " << w.text;
            EXPECT_LE(w.y_max, kA4Height) << c.name << " " << w.text;
            // The letter's notes stand on their own line, set in by three spaces.
            if (w.text == "Ask") {
                EXPECT_GT(w.x, 5) << c.name;
            }
        }
        auto top_of = [&](const char* word) {
            for (const auto& w : *words)
                if (w.text == word) return w.y;
            ADD_FAILURE() << c.name << ": no " << word;
            return 0.0;
        };
        constexpr double kLine = 12 * 1.2;  // 12 pt at single spacing
        for (const Step& s : c.steps)
            EXPECT_NEAR(top_of(s.to) - top_of(s.from), s.lines * kLine, 0.5) << c.name << ": " << s.from << " to " << s.to;
    }

    struct DocxCase {
        const char* name;
        std::string docx;
        std::vector<std::string> runs;
    };
    const DocxCase docxs[] = {
        {"summary", bytes(searches_summary_docx(listed, lh)),
         {"SEARCHES & REQUISITIONS SUMMARY", "Matter: 3 Mill Lane, Cork", "Outstanding: 1",
          "\xE2\x80\xA2 Title requisitions [requisition]", "  Notes: Ask about the map"}},
        {"empty summary", bytes(searches_summary_docx(bare, lh)),
         {"SEARCHES & REQUISITIONS SUMMARY", "Matter: ", "Outstanding: 0"}},
        {"letter", bytes(requisitions_letter_docx(listed, lh, today)),
         {"Date: 03 January 2027", "To: ", "Re: Sale of 3 Mill Lane, Cork to Aoife Byrne and Liam Byrne",
          ask + "requisitions:", "1. Title requisitions", "Yours faithfully,", "Quay Solicitors"}},
        {"empty letter", bytes(requisitions_letter_docx(bare, lh, today)),
         {"Date: 03 January 2027", "To: ", "Re: Sale of  to ", ask + "requisitions:", "Yours faithfully,",
          "Quay Solicitors"}},
    };
    // Left-aligned in the writer's own style; only the summary's title set
    // apart, bold at 14 points.
    const std::string title_run = R"(<w:r><w:rPr><w:b/><w:bCs/><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr>)"
                                  R"(<w:t xml:space="preserve">SEARCHES &amp; REQUISITIONS SUMMARY</w:t>)";
    for (const DocxCase& c : docxs) {
        ASSERT_FALSE(c.docx.empty()) << c.name;
        EXPECT_EQ(docx_runs(c.docx), c.runs) << c.name;
        const std::string xml = document_xml(c.docx);
        const bool summary = c.runs.front() == "SEARCHES & REQUISITIONS SUMMARY";
        EXPECT_EQ(xml.find(title_run) != std::string::npos, summary) << c.name;
        std::size_t styled = 0;
        for (auto at = xml.find("<w:rPr>"); at != std::string::npos; at = xml.find("<w:rPr>", at + 1)) ++styled;
        EXPECT_EQ(styled, summary ? 1u : 0u) << c.name;
        EXPECT_EQ(xml.find("<w:jc "), std::string::npos) << c.name;
    }
}

// The letter is dated with today's date in UTC, whatever the machine's own
// zone: in a zone fourteen hours ahead or twelve behind, one of which is
// always on another day than UTC.
TEST_F(ContractDocuments, TheRequisitionsLetterIsDatedWithTheUtcDay) {
    auto utc_day = [](std::time_t at) {
        std::tm tm{};
        gmtime_r(&at, &tm);
        char buf[64];
        return std::string(buf, std::strftime(buf, sizeof buf, "%d %B %Y", &tm));
    };
    for (const char* zone : {"TBE-14", "TBW+12"}) {
        for (const char* type : {"requisitions_pdf", "requisitions_docx"}) {
            SCOPED_TRACE(std::string(zone) + " " + type);
            std::string bytes;
            std::time_t before = 0, after = 0;
            {
                ScopedEnv tz("TZ", std::string(zone));
                tzset();
                before = std::time(nullptr);
                bytes = slurp(export_to(type, out_.string()));
                after = std::time(nullptr);
            }
            tzset();
            const std::string text = std::string(type).ends_with("pdf") ? ::tbtest::pdf_text(bytes) : document_xml(bytes);
            // An export across midnight may take either day.
            EXPECT_TRUE(text.find("Date: " + utc_day(before)) != std::string::npos ||
                        text.find("Date: " + utc_day(after)) != std::string::npos)
                << text.substr(0, 400);
        }
    }
}

TEST_F(ContractDocuments, ContractExportsWaitForAValidContractOtherExportsDoNot) {
    json d = get(matter_)["data"];
    d["buyers"][0]["fullName"] = " ";
    d["transaction"]["purchasePrice"] = nullptr;
    save(matter_, d);
    EXPECT_EQ(fail("cfs_export_document", request("contract_pdf", out_.string())),
              "Validation error: Cannot export: At least one buyer name is required.; Purchase price is required.");
    EXPECT_EQ(fail("cfs_export_document", request("contract_rtf", out_.string())),
              "Validation error: Cannot export: At least one buyer name is required.; Purchase price is required.");
    EXPECT_EQ(fail("cfs_export_document", request("CONTRACT_PDF", out_.string())),
              "Validation error: Unknown export type: CONTRACT_PDF");
    json unbranded = request("searches_pdf", out_.string());
    unbranded["request"].erase("includeBranding");
    EXPECT_EQ(fail("cfs_export_document", unbranded),
              "invalid args `request` for command `cfs_export_document`: missing field `includeBranding`");
    EXPECT_TRUE(fs::is_empty(out_));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_export_history"), 0);
    EXPECT_TRUE(fs::is_regular_file(export_to("searches_pdf", out_.string())));
    EXPECT_EQ(fail("cfs_export_document", {{"request", {{"matterId", "nope"}, {"exportType", "searches_pdf"},
                                                         {"outputPath", out_.string()}, {"includeBranding", true}}}}),
              "Not found: Matter not found: nope");

    // Warnings alone (no folio number, searches outstanding) never block.
    d["buyers"][0]["fullName"] = "Cian Walsh";
    d["transaction"]["purchasePrice"] = 350000;
    d["property"]["folios"] = json::array();
    save(matter_, d);
    EXPECT_TRUE(fs::is_regular_file(export_to("contract_pdf", out_.string(), "warned.pdf")));
    // Past the gate, a type led by "contract" that no builder makes is refused by name.
    const auto exported = count("SELECT COUNT(*) FROM cfs_export_history");
    EXPECT_EQ(fail("cfs_export_document", request("contract_rtf", out_.string(), "valid.rtf")),
              "Validation error: Unknown export type: contract_rtf");
    EXPECT_FALSE(fs::exists(out_ / "valid.rtf"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_export_history"), exported);
}

TEST_F(ContractDocuments, PathsComeFromTheChosenFolderOrTheExportFolderAndNeverTheRoot) {
    // No folder: the export folder.
    EXPECT_EQ(export_to("searches_docx", ""),
              (outside_.path() / "exports" / "Searches_Summary_12_Main_St___Dublin_4.docx").string());
    // A file name from the page is only a name.
    EXPECT_EQ(export_to("searches_pdf", out_.string(), "../../escape.pdf"), (out_ / "escape.pdf").string());
    EXPECT_FALSE(fs::exists(dir_.path() / "escape.pdf"));
    // Never into the root.
    const std::string e = fail("cfs_export_document", request("searches_pdf", "/", "root.pdf"));
    EXPECT_EQ(e.rfind("Validation error: ", 0), 0u) << e;
    EXPECT_FALSE(fs::exists("/root.pdf"));
    // A path naming its file is used whole; what is written follows the export type, not the path's extension.
    const fs::path word = out_ / "word.pdf", summary = out_ / "summary.docx";
    EXPECT_EQ(export_to("contract_docx", word.string(), "ignored.docx"), word.string());
    EXPECT_EQ(slurp(word).substr(0, 2), "PK");
    EXPECT_EQ(export_to("searches_pdf", summary.string()), summary.string());
    EXPECT_EQ(slurp(summary).substr(0, 5), "%PDF-");
    // An unwritable place is an IO error, and nothing is recorded.
    const auto before = count("SELECT COUNT(*) FROM cfs_export_history");
    const std::string io = fail("cfs_export_document", request("searches_pdf", (out_ / "missing" / "x.pdf").string()));
    EXPECT_EQ(io.rfind("IO error: ", 0), 0u) << io;
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_export_history"), before);
    // Filing switched off: the export stands and is recorded, nothing is filed.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false')) "
         "WHERE id = 'default'");
    const auto files = count("SELECT COUNT(*) FROM matter_files");
    export_to("searches_pdf", out_.string(), "unfiled.pdf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_export_history"), before + 1);
    // A typed name with none of the three endings makes the path a folder:
    // the name goes inside it, so the write fails until that folder exists.
    const std::string named = fail("cfs_export_document", request("searches_pdf", (out_ / "report").string(), "report"));
    EXPECT_EQ(named.rfind("IO error: ", 0), 0u) << named;
    EXPECT_FALSE(fs::exists(out_ / "report"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_export_history"), before + 1);
    fs::create_directories(out_ / "report");
    EXPECT_EQ(export_to("searches_pdf", (out_ / "report").string(), "report"), (out_ / "report" / "report").string());
}

TEST_F(ContractDocuments, TheLogoHeadsBothKindsOfDocument) {
    fs::create_directories(dir_.path() / "branding");
    auto picture = [](const fs::path& p) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 80);
        EXPECT_EQ(cairo_surface_write_to_png(s, p.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    };
    // A picture stored outside the branding folder (a path an older build
    // kept as sent) is no logo: neither kind of document reads it.
    const fs::path elsewhere = dir_.path() / "elsewhere.png";
    picture(elsewhere);
    for (const fs::path& stored : {elsewhere, dir_.path() / "branding" / ".." / "elsewhere.png"}) {
        exec("UPDATE branding SET logo_path = '" + stored.string() + "' WHERE id = 'default'");
        EXPECT_FALSE(has_entry(slurp(export_to("searches_docx", out_.string())), "word/media/image1.png")) << stored;
        EXPECT_FALSE(pdf_facts(slurp(export_to("searches_pdf", out_.string()))).has_image) << stored;
    }
    const fs::path logo = dir_.path() / "branding" / "logo.png";
    picture(logo);
    exec("UPDATE branding SET logo_path = '" + logo.string() + "' WHERE id = 'default'");
    const std::string docx = slurp(export_to("searches_docx", out_.string()));
    EXPECT_TRUE(has_entry(docx, "word/media/image1.png"));
    EXPECT_NE(document_xml(docx).find(R"(<wp:extent cx="1905000" cy="762000"/>)"), std::string::npos);
    EXPECT_TRUE(pdf_facts(slurp(export_to("searches_pdf", out_.string()))).has_image);
    EXPECT_FALSE(pdf_facts(slurp(export_to("searches_pdf", out_.string(), "bare.pdf", false))).has_image);
    // A logo that is no picture is left out; the export goes on.
    std::ofstream(logo) << "not a picture";
    EXPECT_FALSE(has_entry(slurp(export_to("searches_docx", out_.string())), "word/media/image1.png"));
}

// The letterhead's values and elements: blank settings fall back or drop
// out, the contact line tests length, and the PDF logo is scaled to at most
// 120 dots wide (0.35 of its size at most) and left out when transparent.
TEST(CfsLetterhead, ValuesAndElementsOfBothRenderers) {
    using namespace tb::cfs;
    TempDir dir;
    auto png = [&](const char* name, cairo_format_t format, int width) {
        const fs::path p = dir.path() / name;
        cairo_surface_t* s = cairo_image_surface_create(format, width, 40);
        EXPECT_EQ(cairo_surface_write_to_png(s, p.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        return p.string();
    };
    tb::settings::FirmSettings firm;
    firm.firm_name = " \t ";
    firm.address_line1 = "1 Quay St";
    firm.city = "Galway";
    firm.county = "   ";
    firm.eircode = "H91 X2Y3";
    firm.email = "office@quay.ie";
    tb::settings::BrandingSettings branding;
    CfsLetterhead lh = build_cfs_letterhead(firm, branding, dir.path(), "REF-1", true);
    EXPECT_EQ(lh.firm_name, "Solicitor Firm");
    EXPECT_EQ(lh.address, "1 Quay St, Galway, H91 X2Y3");
    EXPECT_EQ(letterhead_contact_line(lh), "Email: office@quay.ie");
    lh.phone = "  ";
    EXPECT_EQ(letterhead_contact_line(lh), "Tel:    | Email: office@quay.ie");
    lh.phone = lh.email = "";
    EXPECT_EQ(letterhead_contact_line(lh), "");
    // Blank is the Unicode white space a trim removes (here a no-break and an
    // ideographic space); what is kept is kept as typed, spaces and all.
    {
        tb::settings::FirmSettings spaced = firm;
        spaced.firm_name = "\u00A0\u3000";
        spaced.city = " Galway ";
        EXPECT_EQ(build_cfs_letterhead(spaced, branding, dir.path(), "REF-1", true).firm_name, "Solicitor Firm");
        spaced.firm_name = " Quay Solicitors ";
        const CfsLetterhead kept = build_cfs_letterhead(spaced, branding, dir.path(), "REF-1", true);
        EXPECT_EQ(kept.firm_name, " Quay Solicitors ");
        EXPECT_EQ(kept.address, "1 Quay St,  Galway , H91 X2Y3");
    }

    struct Case {
        std::optional<std::string> logo;
        double pdf_scale;  // 0: no picture in the PDF
        bool docx_picture;
    };
    const fs::path text = dir.path() / "logo.png.txt";
    std::ofstream(text) << "not a picture";
    const Case cases[] = {
        {std::nullopt, 0, false},
        {png("wide.png", CAIRO_FORMAT_RGB24, 1000), 0.12, true},
        {png("narrow.png", CAIRO_FORMAT_RGB24, 200), 0.35, true},
        {png("clear.png", CAIRO_FORMAT_ARGB32, 200), 0, true},
        {text.string(), 0, false},
    };
    for (const Case& c : cases) {
        lh.logo_path = c.logo;
        tb::docgen::PdfReport pdf;
        render_pdf_letterhead(pdf, lh);
        // [logo, gap,] name, address, gap: no contact line without phone or e-mail.
        ASSERT_EQ(pdf.flow.size(), c.pdf_scale ? 5u : 3u) << c.logo.value_or("none");
        if (c.pdf_scale) {
            EXPECT_NEAR(pdf.flow[0].image->scale, c.pdf_scale, 1e-9) << *c.logo;
        }
        const auto& name = pdf.flow[c.pdf_scale ? 2 : 0];
        EXPECT_EQ(name.text, "Solicitor Firm");
        EXPECT_TRUE(name.bold && name.centred);
        EXPECT_EQ(pdf.flow.back().text, "");
        const auto docx = render_docx_letterhead(lh);
        ASSERT_EQ(docx.size(), c.docx_picture ? 4u : 3u) << c.logo.value_or("none");
        EXPECT_EQ(docx.front().picture != nullptr, c.docx_picture);
        const auto& docx_name = docx[c.docx_picture ? 1 : 0];
        EXPECT_EQ(docx_name.size_half_points, 28);
        EXPECT_TRUE(docx_name.bold && docx_name.centred);
        EXPECT_TRUE(docx.back().text.empty() && !docx.back().centred);
    }
    lh.enabled = false;
    tb::docgen::PdfReport none;
    render_pdf_letterhead(none, lh);
    EXPECT_TRUE(none.flow.empty());
    EXPECT_TRUE(render_docx_letterhead(lh).empty());
}

// The values a firm's own contract template is filled with: every key
// always there, the firm's only with the letterhead on, the reference
// either way; what is missing reads "To be agreed", "TBC", "None." or the
// standard fixtures text; the conditions numbered with a blank line
// between them and nothing after the last.
TEST(CfsTemplateValues, EveryKeyWithItsStandardTextsAndTheNumberedConditions) {
    using namespace tb::cfs;
    tb::settings::FirmSettings firm;
    firm.firm_name = "Kilbride & Co";
    firm.address_line1 = "3 Quay Street";
    firm.phone = "091 555 010";
    firm.email = "office@kilbride.ie";
    MatterPayload bare;
    bare.special_conditions.free_text = " \n ";
    bare.property.fixtures_fittings = "  ";
    bare.property.folios = {{"f1", " "}};
    MatterPayload full;
    full.property.folios = {{"f1", "DN12345F"}, {"f2", "  "}, {"f3", "DN678F"}};
    full.transaction.purchase_price = 350000;
    full.transaction.proposed_completion_date = "2026-03-10";
    full.special_conditions.selected = {{std::nullopt, 0, false, "Access", "Keys by arrangement."},
                                        {std::nullopt, 1, true, "Vacant possession", "On completion."}};
    full.special_conditions.free_text = "The purchaser takes the shed as it stands.";
    MatterPayload free_only;
    free_only.special_conditions.free_text = "Nothing else.";
    MatterPayload one_condition;
    one_condition.special_conditions.selected = {{std::nullopt, 0, false, "Access", "Keys by arrangement."}};
    struct Case {
        const char* what;
        const MatterPayload& data;
        bool branded;
        std::map<std::string, std::string> values;  // beside them, the keys not named here are checked present
    };
    const Case cases[] = {
        {"a bare contract, no letterhead", bare, false,
         {{"{{FIRM_NAME}}", ""}, {"{{FIRM_ADDRESS}}", ""}, {"{{FIRM_PHONE}}", ""}, {"{{FIRM_EMAIL}}", ""},
          {"{{FIRM_DX}}", ""}, {"{{MATTER_REFERENCE}}", "TB-1"}, {"{{FOLIO_NUMBERS}}", ""},
          {"{{PURCHASE_PRICE}}", "To be agreed"}, {"{{DEPOSIT}}", "To be agreed"}, {"{{BALANCE_DUE}}", "To be agreed"},
          {"{{COMPLETION_DATE}}", "TBC"},
          {"{{FIXTURES_FITTINGS}}", "Standard fixtures and fittings included unless otherwise stated."},
          {"{{SPECIAL_CONDITIONS}}", "None."}, {"{{TEMPLATE_VERSION}}", "2022.1-IRE"},
          {"{{TEMPLATE_NOTICE}}", "DRAFT \xE2\x80\x93 VERIFY AGAINST CURRENT LAW SOCIETY EDITION"}}},
        {"two conditions and free text, with the letterhead", full, true,
         {{"{{FIRM_NAME}}", "Kilbride & Co"}, {"{{FIRM_ADDRESS}}", "3 Quay Street"}, {"{{FIRM_PHONE}}", "091 555 010"},
          {"{{FIRM_EMAIL}}", "office@kilbride.ie"}, {"{{FIRM_DX}}", ""}, {"{{MATTER_REFERENCE}}", "TB-1"},
          {"{{FOLIO_NUMBERS}}", "DN12345F, DN678F"}, {"{{COMPLETION_DATE}}", "2026-03-10"},
          {"{{SPECIAL_CONDITIONS}}", "1. Access\nKeys by arrangement.\n\n2. Vacant possession\nOn completion.\n\n"
                                     "Additional special conditions:\nThe purchaser takes the shed as it stands."}}},
        {"free text alone", free_only, true,
         {{"{{SPECIAL_CONDITIONS}}", "Additional special conditions:\nNothing else."}}},
        {"one condition alone", one_condition, true, {{"{{SPECIAL_CONDITIONS}}", "1. Access\nKeys by arrangement."}}},
    };
    const char* const keys[] = {
        "{{FIRM_NAME}}", "{{FIRM_ADDRESS}}", "{{FIRM_DX}}", "{{FIRM_PHONE}}", "{{FIRM_EMAIL}}", "{{MATTER_REFERENCE}}",
        "{{SELLER_NAMES}}", "{{BUYER_NAMES}}", "{{PROPERTY_ADDRESS}}", "{{PROPERTY_DESCRIPTION}}", "{{PROPERTY_TYPE}}",
        "{{TENURE}}", "{{TITLE_TYPE}}", "{{FOLIO_NUMBERS}}", "{{PURCHASE_PRICE}}", "{{DEPOSIT}}", "{{BALANCE_DUE}}",
        "{{COMPLETION_DATE}}", "{{FIXTURES_FITTINGS}}", "{{VENDOR_SOLICITOR}}", "{{PURCHASER_SOLICITOR}}",
        "{{SPECIAL_CONDITIONS}}", "{{TEMPLATE_VERSION}}", "{{TEMPLATE_NOTICE}}"};
    for (const Case& c : cases) {
        const auto map = fill_contract_template(c.data, build_cfs_letterhead(firm, {}, {}, "TB-1", c.branded));
        std::set<std::string> got;
        for (const auto& [k, v] : map) got.insert(k);
        EXPECT_EQ(got, std::set<std::string>(std::begin(keys), std::end(keys))) << c.what;
        for (const auto& [k, v] : c.values) {
            const auto it = map.find(k);
            EXPECT_TRUE(it != map.end() && it->second == v)
                << c.what << ": " << k << " is \"" << (it == map.end() ? "<none>" : it->second) << "\"";
        }
    }
}

// Each paragraph of the built Word contract with its look: "c" centred, "b"
// bold, "i" italic and the size in half-points when one is set. A contract
// lacking a completion date, folios and conditions prints no line for the
// first two and "None." for the third; one run a paragraph throughout.
TEST(CfsBuiltWord, EveryParagraphInOrderWithItsLookAndNoLineForWhatIsMissing) {
    using namespace tb::cfs;
    tb::settings::FirmSettings firm;
    firm.firm_name = "Kilbride & Co";
    firm.address_line1 = "3 Quay Street";
    MatterPayload bare;
    bare.transaction.currency = "EUR";
    bare.property.folios = {{"f1", "  "}};
    bare.special_conditions.free_text = " ";
    MatterPayload full = bare;
    full.sellers = {{"s1", "Aoife Brennan", "", "", "", std::nullopt, "beneficial owner"}};
    full.buyers = {{"b1", "Cian Walsh", "", "", "", std::nullopt, std::nullopt}, {"b2", "Orla Walsh"}};
    full.property.address = "12 Main St.";
    full.property.property_type = "House";
    full.property.tenure = "freehold";
    full.property.title_type = "registered";
    full.property.folios = {{"f1", "DN1F"}, {"f2", " "}, {"f3", "DN2F"}};
    full.property.fixtures_fittings = "Cooker";
    full.transaction.purchase_price = 350000;
    full.transaction.deposit.amount = 35000;
    full.transaction.balance_due = 315000;
    full.transaction.proposed_completion_date = "2026-03-10";
    full.special_conditions.selected = {
        {std::nullopt, 0, true, "Access", "At {{PROPERTY_ADDRESS}} for {{PURCHASE_PRICE}}."}};
    full.special_conditions.free_text = "The shed as it stands.";
    full.solicitors.vendor.firm_name = "Kilbride & Co";
    full.solicitors.purchaser.firm_name = "Harbour";
    const std::vector<std::string> head = {"cb32|CONTRACT FOR SALE",
                                           "i|DRAFT \xE2\x80\x93 VERIFY AGAINST CURRENT LAW SOCIETY EDITION",
                                           "|Template version: 2022.1-IRE", "b24|1. PARTIES"};
    const std::string general =
        "|The General Conditions of Sale (Law Society of Ireland edition) shall apply to this contract save "
        "insofar as they are varied by the Special Conditions hereinafter set out.";
    struct Case {
        const char* what;
        const MatterPayload& data;
        bool branded;
        std::vector<std::string> paragraphs;  // after the four of `head`
    };
    const Case cases[] = {
        {"a bare contract without the letterhead", bare, false,
         {"|VENDOR(S): ", "|PURCHASER(S): ", "b24|2. PROPERTY", "|The property known as: ",
          "|Property type:  | Tenure:  | Title: ", "b24|3. PURCHASE PRICE AND DEPOSIT", "|Purchase Price: To be agreed",
          "|Deposit: To be agreed", "|Balance due on completion: To be agreed", "b24|4. FIXTURES AND FITTINGS",
          "|Standard fixtures and fittings included unless otherwise stated.", "b24|5. GENERAL CONDITIONS", general,
          "b24|6. SPECIAL CONDITIONS", "|None.", "b24|7. SOLICITORS", "|Vendor's Solicitors: ",
          "|Purchaser's Solicitors: "}},
        {"a full contract under the letterhead", full, true,
         {"|VENDOR(S): Aoife Brennan (beneficial owner)", "|PURCHASER(S): Cian Walsh and Orla Walsh", "b24|2. PROPERTY",
          "|The property known as: 12 Main St.", "|Property type: House | Tenure: freehold | Title: registered",
          "|Folio number(s): DN1F, DN2F", "b24|3. PURCHASE PRICE AND DEPOSIT", "|Purchase Price: EUR 350,000",
          "|Deposit: EUR 35,000", "|Balance due on completion: EUR 315,000", "|Completion date: 2026-03-10",
          "b24|4. FIXTURES AND FITTINGS", "|Cooker", "b24|5. GENERAL CONDITIONS", general, "b24|6. SPECIAL CONDITIONS",
          "b|1. Access", "|At 12 Main St. for EUR 350,000.", "b|Additional special conditions:",
          "|The shed as it stands.", "b24|7. SOLICITORS", "|Vendor's Solicitors: Kilbride & Co",
          "|Purchaser's Solicitors: Harbour"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CfsLetterhead lh = build_cfs_letterhead(firm, {}, {}, "TB-1", c.branded);
        auto docx = contract_docx(c.data, lh);
        ASSERT_TRUE(docx.ok()) << docx.error().message();
        const std::vector<std::string> got = paragraph_looks(document_xml(docx.value()));
        // The letterhead's own paragraphs, when it is on, come first.
        const std::size_t letterhead = render_docx_letterhead(lh).size();
        EXPECT_EQ(letterhead == 0, !c.branded);
        ASSERT_GE(got.size(), letterhead);
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.paragraphs.begin(), c.paragraphs.end());
        EXPECT_EQ(std::vector<std::string>(got.begin() + static_cast<std::ptrdiff_t>(letterhead), got.end()), expected);
    }
}

TEST_F(ContractDocuments, TheFirmsWordTemplateIsUploadedFilledAndCleared) {
    EXPECT_TRUE(ok("cfs_get_contract_template_path").is_null());
    const std::string sample_path = ok("cfs_export_sample_contract_template", {{"outputPath", (out_ / "sample.docx").string()}});
    EXPECT_EQ(sample_path, (out_ / "sample.docx").string());
    // The path comes back as sent while it names the file written; a name
    // already taken is never replaced and the numbered file is answered.
    const std::string dotted = out_.string() + "/./sample.docx";
    EXPECT_EQ(ok("cfs_export_sample_contract_template", {{"outputPath", dotted}}), (out_ / "sample (2).docx").string());
    const std::string fresh = out_.string() + "/./fresh.docx";
    EXPECT_EQ(ok("cfs_export_sample_contract_template", {{"outputPath", fresh}}), fresh);
    EXPECT_TRUE(std::filesystem::exists(out_ / "fresh.docx"));
    // A folder that is not there is the caller's mistake: told as the
    // system's own words, and never made on the caller's behalf.
    EXPECT_EQ(fail("cfs_export_sample_contract_template", {{"outputPath", (out_ / "gone" / "s.docx").string()}}),
              "IO error: " + (out_ / "gone" / "s.docx").string() + ": No such file or directory (os error 2)");
    EXPECT_FALSE(std::filesystem::exists(out_ / "gone"));
    const std::string sample = slurp(sample_path);
    const std::string sample_xml = document_xml(sample);
    for (const char* key : {"{{FIRM_NAME}}", "{{SELLER_NAMES}}", "{{SPECIAL_CONDITIONS}}", "{{TEMPLATE_NOTICE}}",
                            "{{PROPERTY_TYPE}}", "{{TENURE}}", "{{PURCHASER_SOLICITOR}}"})
        EXPECT_NE(sample_xml.find(key), std::string::npos) << key;
    EXPECT_EQ(sample_xml.find("{{PROPERTY_DESCRIPTION}}"), std::string::npos);

    std::vector<int> bytes(sample.begin(), sample.end());
    for (auto& b : bytes) b &= 0xFF;
    EXPECT_EQ(fail("cfs_save_contract_template", {{"fileName", "contract.doc"}, {"bytes", bytes}}),
              "Validation error: Contract template must be a .docx file");
    EXPECT_EQ(fail("cfs_save_contract_template", {{"fileName", "notes.docx"}, {"bytes", {1, 2, 3}}}),
              "Validation error: Contract template must be a .docx file");
    EXPECT_EQ(fail("cfs_save_contract_template", {{"fileName", "x.docx"}, {"bytes", {256}}}).rfind(
                  "invalid args `bytes` for command `cfs_save_contract_template`: ", 0),
              0u);
    const std::string stored = ok("cfs_save_contract_template", {{"fileName", "Contract.DOCX"}, {"bytes", bytes}});
    EXPECT_EQ(stored, (dir_.path() / "templates" / "kesterby_contract_template.docx").string());
    EXPECT_EQ(ok("cfs_get_contract_template_path"), stored);
    ok("cfs_save_contract_template", {{"fileName", "docx"}, {"bytes", bytes}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'cfs_contract_template_path'"), 1);

    const std::string filled = document_xml(slurp(export_to("contract_docx", out_.string())));
    for (const char* expected : {"Kilbride &amp; Co", "Matter ref: TB-2026-0042",
                                 "Vendor(s): Aoife Brennan (beneficial owner)", "Tenure: freehold",
                                 "Price: EUR 350,000 | Deposit: EUR 35,000 | Balance: EUR 315,000",
                                 "DRAFT \xE2\x80\x93 VERIFY AGAINST CURRENT LAW SOCIETY EDITION", "1. Access",
                                 // The firm's wording carries the date as the contract holds it.
                                 "Completion: 2026-03-10", "Access to 12 Main St., Dublin 4 until 2026-03-10.",
                                 "Purchaser: Harbour Solicitors"})
        EXPECT_NE(filled.find(expected), std::string::npos) << expected;
    for (const char* key : {"{{FIRM_NAME}}", "{{FIRM_DX}}", "{{SELLER_NAMES}}", "{{TEMPLATE_NOTICE}}", "{{TENURE}}",
                            "{{SPECIAL_CONDITIONS}}", "{{PURCHASER_SOLICITOR}}", "{{COMPLETION_DATE}}"})
        EXPECT_EQ(filled.find(key), std::string::npos) << key;
    EXPECT_EQ(filled.find("CONTRACT FOR SALE"), filled.rfind("CONTRACT FOR SALE"));  // the template's, not ours
    const std::string unbranded = document_xml(slurp(export_to("contract_docx", out_.string(), "u.docx", false)));
    // The letterhead's fields go empty; the vendor's solicitors stay named.
    EXPECT_EQ(unbranded.find("3 Quay Street"), std::string::npos);
    EXPECT_EQ(unbranded.find("office@kilbride.ie"), std::string::npos);
    EXPECT_EQ(unbranded.find("Kilbride"), unbranded.find("Vendor: Kilbride &amp; Co") + 8);
    EXPECT_NE(unbranded.find("Matter ref: TB-2026-0042"), std::string::npos);

    EXPECT_TRUE(ok("cfs_clear_contract_template").is_null());
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_TRUE(ok("cfs_get_contract_template_path").is_null());
    EXPECT_TRUE(ok("cfs_clear_contract_template").is_null());
    const std::string builtin = document_xml(slurp(export_to("contract_docx", out_.string())));
    EXPECT_NE(builtin.find("6. SPECIAL CONDITIONS"), std::string::npos);

    // A registration whose file went missing falls back to the built-in contract.
    ok("cfs_save_contract_template", {{"fileName", "c.docx"}, {"bytes", bytes}});
    fs::remove(stored);
    EXPECT_NE(document_xml(slurp(export_to("contract_docx", out_.string()))).find("6. SPECIAL CONDITIONS"),
              std::string::npos);
    EXPECT_EQ(ok("cfs_get_contract_template_path"), stored);
    EXPECT_TRUE(ok("cfs_clear_contract_template").is_null());
    EXPECT_TRUE(ok("cfs_get_contract_template_path").is_null());
}

// The sample names each placeholder the firm may use once, bar the
// description it leaves out, and the three it adds; an upload is judged by
// the part of its name after the last dot, and a second one takes the
// first's place in the one stored file.
TEST_F(ContractDocuments, TheSampleTemplatesPlaceholdersAndTheUploadsNameAndReplacement) {
    const std::string sample = slurp(ok("cfs_export_sample_contract_template",
                                        {{"outputPath", (out_ / "sample.docx").string()}})
                                         .get<std::string>());
    const std::string xml = document_xml(sample);
    std::map<std::string, int> seen;
    const std::regex key(R"(\{\{[A-Z_]+\}\})");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), key); it != std::sregex_iterator(); ++it)
        ++seen[it->str()];
    std::map<std::string, int> expected{{"{{TEMPLATE_NOTICE}}", 1}, {"{{PROPERTY_TYPE}}", 1}, {"{{TENURE}}", 1}};
    for (const auto& entry : ok("cfs_get_placeholder_help"))
        if (entry["key"] != "{{PROPERTY_DESCRIPTION}}") expected[entry["key"].get<std::string>()] = 1;
    EXPECT_EQ(seen, expected);

    std::vector<int> first(sample.begin(), sample.end());
    for (auto& b : first) b &= 0xFF;
    struct Name {
        const char* file_name;
        bool accepted;
    } names[] = {{"Contract.DOCX", true}, {"contract.doc", false}, {"contract.docx.pdf", false},
                 {"docx", true},          {"contract", false}};
    for (const auto& n : names) {
        const json args{{"fileName", n.file_name}, {"bytes", first}};
        if (n.accepted)
            EXPECT_EQ(ok("cfs_save_contract_template", args),
                      (dir_.path() / "templates" / "kesterby_contract_template.docx").string())
                << n.file_name;
        else
            EXPECT_EQ(fail("cfs_save_contract_template", args), "Validation error: Contract template must be a .docx file")
                << n.file_name;
    }

    const std::string second = slurp(export_to("contract_docx", out_.string(), "second.docx"));
    ASSERT_NE(second, sample);
    std::vector<int> again(second.begin(), second.end());
    for (auto& b : again) b &= 0xFF;
    const std::string stored = ok("cfs_save_contract_template", {{"fileName", "firm.docx"}, {"bytes", again}});
    EXPECT_EQ(slurp(stored), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "templates"), fs::directory_iterator{}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'cfs_contract_template_path'"), 1);
}

// The sample a firm starts from: one paragraph a line, each of one run, in
// its look (the headings bold at their sizes, the notice italic, the rest
// plain at the default size), the fourth an empty run, and the placeholders
// of a line separated by a plain bar with a space either side; and the help
// offered beside it, word for word in its order.
TEST_F(ContractDocuments, TheSampleTemplateAndThePlaceholderHelpWordForWord) {
    const std::string sample = slurp(ok("cfs_export_sample_contract_template",
                                        {{"outputPath", (out_ / "sample.docx").string()}})
                                         .get<std::string>());
    const std::vector<std::string> expected = {
        "b28|{{FIRM_NAME}}",
        "|{{FIRM_ADDRESS}}",
        "|Tel: {{FIRM_PHONE}} | Email: {{FIRM_EMAIL}} | DX: {{FIRM_DX}}",
        "|",
        "b32|CONTRACT FOR SALE",
        "i|{{TEMPLATE_NOTICE}}",
        "|Matter ref: {{MATTER_REFERENCE}}",
        "b24|1. PARTIES",
        "|Vendor(s): {{SELLER_NAMES}}",
        "|Purchaser(s): {{BUYER_NAMES}}",
        "b24|2. PROPERTY",
        "|{{PROPERTY_ADDRESS}}",
        "|Folio(s): {{FOLIO_NUMBERS}} | Type: {{PROPERTY_TYPE}} | Tenure: {{TENURE}}",
        "b24|3. PURCHASE PRICE",
        "|Price: {{PURCHASE_PRICE}} | Deposit: {{DEPOSIT}} | Balance: {{BALANCE_DUE}}",
        "|Completion: {{COMPLETION_DATE}}",
        "b24|4. FIXTURES AND FITTINGS",
        "|{{FIXTURES_FITTINGS}}",
        "b24|5. SPECIAL CONDITIONS",
        "|{{SPECIAL_CONDITIONS}}",
        "b24|6. SOLICITORS",
        "|Vendor: {{VENDOR_SOLICITOR}}",
        "|Purchaser: {{PURCHASER_SOLICITOR}}",
    };
    EXPECT_EQ(paragraph_looks(document_xml(sample)), expected);
    // The fourth paragraph holds its run with an empty text, not no run.
    pugi::xml_document doc;
    const std::string xml = document_xml(sample);
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    auto paragraph = doc.child("w:document").child("w:body").children("w:p").begin();
    std::advance(paragraph, 3);
    EXPECT_TRUE(paragraph->child("w:r").child("w:t")) << "the empty line has no text element";

    const json help = json::parse(R"j([
        {"key":"{{FIRM_NAME}}","description":"Your firm name"},
        {"key":"{{FIRM_ADDRESS}}","description":"Your firm address"},
        {"key":"{{FIRM_DX}}","description":"DX address"},
        {"key":"{{FIRM_PHONE}}","description":"Firm phone"},
        {"key":"{{FIRM_EMAIL}}","description":"Firm email"},
        {"key":"{{MATTER_REFERENCE}}","description":"Matter reference number"},
        {"key":"{{SELLER_NAMES}}","description":"Vendor(s)"},
        {"key":"{{BUYER_NAMES}}","description":"Purchaser(s)"},
        {"key":"{{PROPERTY_ADDRESS}}","description":"Property address"},
        {"key":"{{PROPERTY_DESCRIPTION}}","description":"Property description"},
        {"key":"{{FOLIO_NUMBERS}}","description":"Folio number(s)"},
        {"key":"{{PURCHASE_PRICE}}","description":"Purchase price"},
        {"key":"{{DEPOSIT}}","description":"Deposit amount"},
        {"key":"{{BALANCE_DUE}}","description":"Balance due on completion"},
        {"key":"{{COMPLETION_DATE}}","description":"Proposed completion date"},
        {"key":"{{FIXTURES_FITTINGS}}","description":"Fixtures and fittings"},
        {"key":"{{SPECIAL_CONDITIONS}}","description":"Numbered special conditions"},
        {"key":"{{VENDOR_SOLICITOR}}","description":"Vendor's solicitor firm"},
        {"key":"{{PURCHASER_SOLICITOR}}","description":"Purchaser's solicitor firm"}])j");
    EXPECT_EQ(ok("cfs_get_placeholder_help").dump(), help.dump());
}

// The firm's template is filled where a placeholder stands unbroken in the
// text: one Word split over runs (part of it in bold, or two plain runs)
// stays as typed, as does a placeholder the contract does not know, and the
// DX number the firm settings lack leaves its label bare.
TEST_F(ContractDocuments, AFirmTemplatesSplitOrUnknownPlaceholderStaysAsTyped) {
    const std::string sample = slurp(ok("cfs_export_sample_contract_template",
                                        {{"outputPath", (out_ / "sample.docx").string()}})
                                         .get<std::string>());
    auto entries = tb::docgen::read_zip(sample);
    ASSERT_TRUE(entries.ok());
    const std::string body =
        "<w:p><w:r><w:t xml:space=\"preserve\">Vendor: {{SELLER_</w:t></w:r>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t>NAMES}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>{{BUYER_</w:t></w:r><w:r><w:t>NAMES}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">DX: {{FIRM_DX}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">{{FIRM_NAME}} {{FIRM_FAX}}</w:t></w:r></w:p>";
    for (auto& e : entries.value()) {
        if (e.name != "word/document.xml") continue;
        const auto start = e.data.find("<w:body>") + 8;
        e.data.replace(start, e.data.find("<w:sectPr", start) - start, body);
    }
    auto firm_template = tb::docgen::write_zip(entries.value());
    ASSERT_TRUE(firm_template.ok());
    std::vector<int> bytes(firm_template.value().begin(), firm_template.value().end());
    for (auto& b : bytes) b &= 0xFF;
    ok("cfs_save_contract_template", {{"fileName", "firm.docx"}, {"bytes", bytes}});

    const std::string filled = document_xml(slurp(export_to("contract_docx", out_.string())));
    for (const char* expected : {"Vendor: {{SELLER_</w:t>", "<w:t>NAMES}}</w:t>", "<w:t>{{BUYER_</w:t>",
                                 "DX: </w:t>", "Kilbride &amp; Co {{FIRM_FAX}}</w:t>"})
        EXPECT_NE(filled.find(expected), std::string::npos) << expected << "\n" << filled;
    EXPECT_EQ(filled.find("Aoife Brennan"), std::string::npos) << filled;
}

TEST_F(ContractDocuments, PreviewAndComparisonOfTheStoredContract) {
    json preview = ok("cfs_get_contract_preview", {{"matterId", matter_}});
    EXPECT_EQ(preview["html"].get<std::string>().rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(preview["warnings"], json::array({{{"field", "searches"},
                                                 {"message", "14 search/requisition items remain outstanding."},
                                                 {"severity", "warning"}}}));
    json cmp = ok("cfs_compare_documents", {{"matterId", matter_}});
    EXPECT_EQ(cmp["vendorLabel"], "Vendor contract (Kilbride & Co)");
    EXPECT_EQ(cmp["firmLabel"], "Firm draft (Harbour Solicitors)");
    std::vector<std::string> keys;
    for (const auto& d : cmp["diffs"]) keys.push_back(d["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"completion_date", "deposit", "balance_due", "special_conditions"}));
    EXPECT_EQ(cmp["diffCount"], 4);
    EXPECT_EQ(cmp["diffs"][1]["vendorValue"], "EUR 17,500");
}

}  // namespace
}  // namespace tbtest
