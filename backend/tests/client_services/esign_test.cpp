// Signing through the portal: the certificate page appended to the document,
// the client's refusals, signed files that never replace one another, and
// the copy made with the writer free.
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "client_services/client_services_fixture.hpp"
#include "base/shown_value.hpp"
#include "services/branding_files.hpp"
#include "services/client_services/esign.hpp"
#include "services/client_services/payment_requests.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/docgen/text_pdf.hpp"
#include "support/fonts_at_hand.hpp"
#include "support/pdf_text.hpp"
#include "support/pictures.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

using Esign = ClientServicesFixture;

std::string three_pages() {
    std::vector<std::string> pages;
    for (const char* body : {"Page one", "Page two", "Page three"})
        pages.push_back(tb::docgen::write_text_pdf("Contract", body, "Firm", "").value());
    return tb::docgen::merge_pdfs(pages).value();
}

TEST_F(Esign, ASignedDocumentEndsWithItsCertificatePage) {
    const std::string id = matter();
    document(id, "Contract.pdf", three_pages(), "Contract.pdf");
    json t = link(id);
    const std::string pending = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Contract for sale"}}}});
    json apply = {{"plain_token", t["plain_token"]}, {"pending_id", pending}, {"signer_name", "  Aoife Brennan "},
                  {"signature_png_base64", kPngBase64}, {"signature_method", "drawn"}};

    apply["signer_name"] = "   ";
    EXPECT_EQ(fail("esign_apply_signature", {{"input", apply}}), "Validation error: Signer name is required");
    apply["signer_name"] = "  Aoife Brennan ";
    apply["signature_png_base64"] = tb::files::base64_encode("GIF89a not a drawing");
    EXPECT_EQ(fail("esign_apply_signature", {{"input", apply}}), "Validation error: Invalid signature image: not a PNG image");
    apply["signature_png_base64"] = kPngBase64;
    const std::string other = matter();
    json other_link = link(other);
    json through_other = apply;
    through_other["plain_token"] = other_link["plain_token"];
    EXPECT_EQ(fail("esign_apply_signature", {{"input", through_other}}),
              "Validation error: Document does not belong to this portal");
    const std::filesystem::path signed_folder = dir_.path() / "portal_signed" / id;
    EXPECT_EQ(files_in(signed_folder), 0u);

    tb::client_services::fix_now(at(2, 14, 5));
    json r = ok("esign_apply_signature", {{"input", apply}});
    EXPECT_EQ(r["signed_at"], "2026-03-02T14:05:00+00:00");
    const std::string path = r["signed_file_path"];
    EXPECT_EQ(std::filesystem::path(path).parent_path(), signed_folder);
    // Named by the request's label and the day of signing, never by an id.
    EXPECT_EQ(std::filesystem::path(path).filename(), "signed_Contract_for_sale_20260302.pdf");
    const std::string pdf = read_file(path);
    EXPECT_EQ(tb::docgen::pdf_page_count(pdf).value(), 4);
    const auto pages = pdf_page_texts(pdf);
    EXPECT_NE(pages[2].find("Page three"), std::string::npos);
    for (const char* line : {"Electronic signature certificate", "Document: Contract for sale", "Signed by: Aoife Brennan",
                             "Date: 2026-03-02 14:05 UTC", "Method: drawn",
                             "I confirm that I intend to sign this document electronically."})
        EXPECT_NE(pages[3].find(line), std::string::npos) << line << "\n" << pages[3];
    EXPECT_EQ(text("SELECT category || '|' || mime_type || '|' || notes FROM matter_files WHERE file_path = ?1", path),
              "client_signed|application/pdf|esign-signed");
    EXPECT_EQ(text("SELECT signer_name FROM client_portal_esign_pending WHERE id = ?1", pending), "Aoife Brennan");

    EXPECT_EQ(fail("esign_apply_signature", {{"input", apply}}),
              "Not found: Signature request not found or already signed");
}

// The certificate page has no margins, yet every line is on it: the heading
// starts at the page's top left corner, its letters below the top edge.
TEST_F(Esign, TheCertificateStartsAtThePagesCornerWithEveryLineOnThePage) {
    const auto png = tb::branding::base64_decode(kPngBase64);
    ASSERT_TRUE(png.ok());
    const auto pdf = tb::client_services::esign_certificate_pdf("Aoife Brennan", "Contract for sale", "drawn", png.value());
    ASSERT_TRUE(pdf.ok()) << pdf.error().detail();
    const auto words = placed_words(pdf.value());
    if (!words) GTEST_SKIP() << "no pdftotext";
    ASSERT_FALSE(words->empty());
    const PlacedWord& heading = words->front();
    EXPECT_EQ(heading.text, "Electronic");
    EXPECT_NEAR(heading.x, 0, 2) << "left margin";
    EXPECT_NEAR(heading.y, 0, 2) << "top margin";
    constexpr double kA4Width = 595.28, kA4Height = 841.89;  // points
    for (const auto& w : *words) {
        EXPECT_GE(w.x, 0) << w.text;
        EXPECT_GE(w.y, 0) << w.text;
        EXPECT_LE(w.x_max, kA4Width) << w.text;
        EXPECT_LE(w.y_max, kA4Height) << w.text;
    }
}

// A picture of a PDF as `pdfimages -list` reports it: its page, its pixels
// and the size it is drawn at, in points.
struct ShownPicture {
    int page = 0, width = 0, height = 0;
    double shown_width = 0, shown_height = 0;
};
std::optional<std::vector<ShownPicture>> shown_pictures(const std::string& pdf) {
    TempDir dir;
    const auto file = dir.path() / "certificate.pdf";
    std::ofstream(file, std::ios::binary) << pdf;
    const std::string cmd = "pdfimages -list '" + file.string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (pclose(p) != 0) return std::nullopt;
    std::vector<ShownPicture> pictures;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        ShownPicture s;
        std::string type, colour, comp, bpc, enc, interp, object, generation;
        double x_ppi = 0, y_ppi = 0;
        int num = 0;
        if (!(f >> s.page >> num >> type >> s.width >> s.height >> colour >> comp >> bpc >> enc >> interp >> object >>
              generation >> x_ppi >> y_ppi) ||
            type != "image" || x_ppi <= 0 || y_ppi <= 0)
            continue;
        s.shown_width = s.width / x_ppi * 72;
        s.shown_height = s.height / y_ppi * 72;
        pictures.push_back(s);
    }
    return pictures;
}

// The drawing is shown at 0.35 of its size at a screen's 96 dots per inch;
// one wider than the page or taller than the room below the lines is drawn
// smaller, its proportions kept, so that all of it is on the one page.
TEST_F(Esign, TheSignatureDrawingIsWhollyOnTheCertificatesOnePage) {
    constexpr double kA4Width = 595.28, kA4Height = 841.89;  // points
    const struct {
        int width, height;
        double shown_width;  // 0: within the page, whatever its size
    } cases[] = {
        {400, 120, 400 / 96.0 * 0.35 * 72},  // the portal's canvas, as drawn
        {3000, 2600, 0},
        {300, 9000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string png = page_png_sized(c.width, c.height);
        if (png.empty()) GTEST_SKIP() << "no pdftoppm";
        const auto pdf = tb::client_services::esign_certificate_pdf("Aoife Brennan", "Contract for sale", "drawn", png);
        ASSERT_TRUE(pdf.ok()) << pdf.error().detail();
        const auto pictures = shown_pictures(pdf.value());
        const auto words = placed_words(pdf.value());
        if (!pictures || !words) GTEST_SKIP() << "no pdfimages or pdftotext";
        EXPECT_EQ(pdf_page_texts(pdf.value()).size(), 1u);
        ASSERT_EQ(pictures->size(), 1u);
        const ShownPicture& s = pictures->front();
        EXPECT_EQ(s.page, 1);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        // Proportions kept, to the report's whole dots per inch.
        EXPECT_NEAR(s.shown_width / s.shown_height, double(c.width) / c.height, 0.01 * c.width / c.height);
        EXPECT_LE(s.shown_width, kA4Width + 1);
        // Drawn below the last line, down to the page's foot at most.
        EXPECT_LE(words->back().y_max + s.shown_height, kA4Height + 1);
        if (c.shown_width > 0) {
            EXPECT_NEAR(s.shown_width, c.shown_width, 1);
        }
    }
}

TEST_F(Esign, TwoRequestsOfOneLabelSignedOneDayKeepTwoFilesAndAFailedSigningKeepsNone) {
    const std::string id = matter();
    const std::string doc = document(id, "Contract.pdf", three_pages(), "Contract.pdf");
    const std::string source = *text("SELECT file_path FROM matter_files WHERE id = ?1", doc);
    json t = link(id);
    auto queue = [&] {
        return ok("esign_queue_document",
                  {{"input", {{"matter_id", id}, {"file_path", source}, {"document_label", "Contract / final\\draft"}}}})
            .get<std::string>();
    };
    auto sign = [&](const std::string& pending) {
        return call("esign_apply_signature", {{"input",
                                               {{"plain_token", t["plain_token"]}, {"pending_id", pending},
                                                {"signer_name", "Aoife"}, {"signature_png_base64", kPngBase64},
                                                {"signature_method", "drawn"}}}});
    };
    const std::string a = queue();
    const std::string b = queue();
    const tb::Answer first = sign(a);
    const tb::Answer second = sign(b);
    ASSERT_TRUE(first.ok && second.ok);
    const std::filesystem::path folder = dir_.path() / "portal_signed" / id;
    EXPECT_EQ(files_in(folder), 2u);
    // The second of one name takes the next numbered name beside the first.
    const std::string first_name =
        std::filesystem::path(json::parse(first.json)["signed_file_path"].get<std::string>()).filename().string();
    const std::string second_name =
        std::filesystem::path(json::parse(second.json)["signed_file_path"].get<std::string>()).filename().string();
    EXPECT_EQ(first_name, "signed_Contract___final_draft_20260301.pdf") << "spaces and slashes become \"_\"";
    EXPECT_EQ(second_name, tb::files::numbered_file_name(first_name, 2));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT file_path) FROM matter_files WHERE category = 'client_signed'"), 2);

    const std::string c = queue();
    break_inserts("matter_files");
    EXPECT_NE(sign(c).json.find("refused by test"), std::string::npos);
    EXPECT_EQ(files_in(folder), 2u);
    EXPECT_EQ(text("SELECT signed_at FROM client_portal_esign_pending WHERE id = ?1", c), std::nullopt);

    // Only the matter's own documents are offered for signature.
    EXPECT_EQ(fail("esign_queue_document", {{"input", {{"matter_id", id}, {"file_path", "/etc/passwd"}}}}),
              "Not found: File not found: /etc/passwd");
    const std::string bare = matter();
    EXPECT_EQ(fail("esign_queue_document", {{"input", {{"matter_id", bare}}}}), "Not found: No PDF to sign");
}

// Every portal operation leaves its event, in order, with its link and its
// payload's texts: the engagement letter queued with the link made for it,
// the page read, an upload by its cleaned name, a request queued by the firm
// (no link), the signature with the trimmed signer and the signed file, and
// the revocation.
TEST_F(Esign, EachPortalOperationLogsItsEventWithItsPayload) {
    const std::string id = matter();
    document(id, "Engagement_notice.pdf", three_pages(), "Engagement_notice.pdf");
    document(id, "Contract.pdf", three_pages(), "Contract.pdf", "2026-03-01T08:30:00+00:00");
    const json t = link(id);
    const std::string token = t["token_id"];
    const std::string letter = *text("SELECT id FROM client_portal_esign_pending WHERE matter_id = ?1", id);
    ok("portal_get_status", {{"plainToken", t["plain_token"]}});
    ok("portal_upload", {{"input",
                          {{"plain_token", t["plain_token"]},
                           {"upload_type", "proof_of_address"},
                           {"filename", "bills:march.png"},
                           {"content_base64", kPngBase64}}}});
    const std::string pending = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Contract"}}}});
    const json r = ok("esign_apply_signature", {{"input",
                                                 {{"plain_token", t["plain_token"]}, {"pending_id", pending},
                                                  {"signer_name", " Aoife Brennan "}, {"signature_png_base64", kPngBase64},
                                                  {"signature_method", "drawn"}}}});
    ok("portal_revoke_token", {{"tokenId", token}});

    using E = std::tuple<std::string, std::string, json>;
    std::vector<E> events;
    {
        auto db = state_->lock_db();
        auto rows = db.value().conn().query_all<E>(
            "SELECT event_type, COALESCE(token_id, '-'), payload_json FROM client_portal_events WHERE matter_id = ?1 "
            "ORDER BY rowid",
            [](const tb::db::Row& row) { return E{row.text(0), row.text(1), json::parse(row.text(2))}; }, id);
        ASSERT_TRUE(rows.ok());
        events = rows.value();
    }
    EXPECT_EQ(events, (std::vector<E>{
                          {"portal_token_created", token, {{"expires_at", t["expires_at"]}}},
                          {"esign_queued", token, {{"label", "Engagement letter"}, {"pending_id", letter}}},
                          {"portal_viewed", token, json::object()},
                          {"portal_upload", token, {{"filename", "bills_march.png"}, {"upload_type", "proof_of_address"}}},
                          {"esign_queued", "-", {{"label", "Contract"}, {"pending_id", pending}}},
                          {"esign_completed", token,
                           {{"pending_id", pending},
                            {"signature_method", "drawn"},
                            {"signed_file", r["signed_file_path"]},
                            {"signer_name", "Aoife Brennan"}}},
                          {"portal_token_revoked", token, json::object()},
                      }));
}

// "Download all" holds the client's side of the matter too: an upload and a
// signed copy are documents of the matter like any other, newest first.
TEST_F(Esign, TheDocumentsArchiveHoldsTheClientsUploadsAndSignedCopies) {
    const std::string id = matter();
    document(id, "Contract.pdf", three_pages(), "Contract.pdf");
    const json t = link(id);
    tb::client_services::fix_now(at(1, 10));
    ok("portal_upload", {{"input",
                          {{"plain_token", t["plain_token"]},
                           {"upload_type", "id"},
                           {"filename", "passport.png"},
                           {"content_base64", kPngBase64}}}});
    const std::string pending = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Contract"}}}});
    tb::client_services::fix_now(at(1, 11));
    ok("esign_apply_signature", {{"input",
                                  {{"plain_token", t["plain_token"]}, {"pending_id", pending}, {"signer_name", "Aoife"},
                                   {"signature_png_base64", kPngBase64}, {"signature_method", "drawn"}}}});
    const std::string zip = ok("export_matter_documents_zip", {{"matterId", id}});
    auto entries = tb::docgen::read_zip(tb::files::read_file_whole(zip).value());
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> names;
    for (const auto& e : entries.value()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"signed_Contract_20260301.pdf", "passport.png", "Contract.pdf",
                                               "manifest.json"}));
    EXPECT_EQ(json::parse(entries.value().back().data)["file_count"], 3);
}

// A document of the matter that is no longer a file on the disk (removed, or
// a folder in its place) is refused by its whole stored path, however long,
// whether it was named or taken as the newest PDF.
TEST_F(Esign, ADocumentGoneFromTheDiskIsRefusedByItsWholePath) {
    struct Case {
        std::string what;
        bool named;          // queued by its path, else as the newest PDF
        bool folder_in_its_place;
    };
    const std::vector<Case> cases = {
        {"the newest PDF removed", false, false},
        {"a named document removed", true, false},
        {"a folder where a named document was", true, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const std::string id = matter();
        const std::string stored = "Contract " + std::to_string(i) + ".pdf";
        const std::string doc = document(id, stored, three_pages(), stored);
        const std::string path = *text("SELECT file_path FROM matter_files WHERE id = ?1", doc);
        ASSERT_GT(path.size(), tb::text::kShownBytes) << "a path longer than a caller's value is shown";
        std::filesystem::remove(path);
        if (k.folder_in_its_place) std::filesystem::create_directory(path);
        json in = {{"matter_id", id}};
        if (k.named) in["file_path"] = path;
        EXPECT_EQ(fail("esign_queue_document", {{"input", in}}), "Not found: File not found: " + path);
        EXPECT_EQ(count("SELECT COUNT(*) FROM client_portal_esign_pending WHERE matter_id = '" + id + "'"), 0);
    }
}

// The certificate page is drawn, put behind the document and written with
// the writer free: held once the copy is written, a save is answered. The
// signature is stored only if the link still holds and the request is still
// open, so a link revoked or a request signed meanwhile stores nothing of
// the held signing and takes its copy away again.
TEST_F(Esign, ASignedCopyIsMadeWithTheWriterFreeAndStoredOnlyWhileItsRequestIsOpen) {
    const std::string id = matter();
    const std::string doc = document(id, "Contract.pdf", three_pages(), "Contract.pdf");
    const std::string source = *text("SELECT file_path FROM matter_files WHERE id = ?1", doc);
    const std::filesystem::path folder = dir_.path() / "portal_signed" / id;
    struct Case {
        const char* meanwhile;
        const char* refusal;  // nullptr: the held signing is stored
    } cases[] = {
        {"a save", nullptr},
        {"the link revoked", "Validation error: Portal link has been revoked"},
        {"the request signed", "Not found: Signature request not found or already signed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.meanwhile);
        const json t = link(id);
        const std::string pending = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"file_path", source}}}});
        const json apply = {{"input",
                             {{"plain_token", t["plain_token"]}, {"pending_id", pending}, {"signer_name", "Aoife"},
                              {"signature_png_base64", kPngBase64}, {"signature_method", "drawn"}}}};
        const auto files_before = files_in(folder);
        const auto rows_before = count("SELECT COUNT(*) FROM matter_files WHERE category = 'client_signed'");
        tbtest::HeldPoint held(tb::client_services::kSignedCopyWrittenHold);
        auto signing = std::async(std::launch::async, [&] { return call("esign_apply_signature", apply); });
        ASSERT_TRUE(held.wait_reached());
        std::string other_copy;
        if (k.refusal == nullptr)
            EXPECT_EQ(ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Saved meanwhile"}}}})["internal_notes"],
                      "Saved meanwhile");
        else if (std::string(k.meanwhile) == "the link revoked") ok("portal_revoke_token", {{"tokenId", t["token_id"]}});
        else other_copy = ok("esign_apply_signature", apply)["signed_file_path"];
        held.release();
        const tb::Answer answer = signing.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        const auto stored = text("SELECT signed_file_path FROM client_portal_esign_pending WHERE id = ?1", pending);
        if (k.refusal == nullptr) {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            const std::string path = json::parse(answer.json)["signed_file_path"];
            EXPECT_EQ(stored, path);
            EXPECT_EQ(tb::docgen::pdf_page_count(read_file(path)).value(), 4);
        } else {
            EXPECT_EQ(answer.error_text(), k.refusal);
            // Only what was signed meanwhile is there.
            EXPECT_EQ(stored.value_or(""), other_copy);
        }
        const std::size_t kept = k.refusal == nullptr || !other_copy.empty() ? 1 : 0;
        EXPECT_EQ(files_in(folder), files_before + kept);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'client_signed'"),
                  rows_before + static_cast<std::int64_t>(kept));
    }
}

// The signing page opens the document before the client signs it: that
// request's own document, through the link of its matter, while the request
// is open; the file is read through the read guard.
TEST_F(Esign, TheDocumentToSignOpensThroughItsLinkWhileTheRequestIsOpen) {
    const std::string id = matter();
    const std::string pdf = three_pages();
    document(id, "Engagement letter.pdf", pdf, "Engagement letter.pdf");
    const json t = link(id);
    const std::string pending = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", "Engagement letter"}}}});
    auto ask = [&](const json& token, const std::string& request) {
        return json{{"input", {{"plain_token", token}, {"pending_id", request}}}};
    };
    const json doc = ok("esign_get_document", ask(t["plain_token"], pending));
    EXPECT_EQ(doc["file_name"], "Engagement_letter.pdf");
    EXPECT_EQ(doc["mime_type"], "application/pdf");
    EXPECT_EQ(tb::branding::base64_decode(doc["content_base64"].get<std::string>()).value(), pdf);

    const json other_link = link(matter());
    const std::string own_file = ok("esign_queue_document", {{"input", {{"matter_id", id}}}});
    exec("UPDATE client_portal_esign_pending SET source_file_path = ?1 WHERE id = ?2",
         (dir_.path() / "tollbrae.db").string(), own_file);
    struct Case {
        json args;
        std::string error;
    } refused[] = {
        {ask(other_link["plain_token"], pending), "Validation error: Document does not belong to this portal"},
        {ask(std::string(64, 'a'), pending), "Validation error: Invalid or expired portal link"},
        {ask(t["plain_token"], "no-such-request"), "Not found: Signature request not found or already signed"},
        {ask(t["plain_token"], own_file), "Validation error: Not allowed: " + (dir_.path() / "tollbrae.db").string() +
                                              " is one of the program's own files"},
    };
    for (const auto& k : refused) EXPECT_EQ(fail("esign_get_document", k.args), k.error) << k.args.dump();

    ok("esign_apply_signature", {{"input",
                                  {{"plain_token", t["plain_token"]}, {"pending_id", pending}, {"signer_name", "Aoife"},
                                   {"signature_png_base64", kPngBase64}, {"signature_method", "drawn"}}}});
    EXPECT_EQ(fail("esign_get_document", ask(t["plain_token"], pending)),
              "Not found: Signature request not found or already signed");
}

// A PDF whose page tree holds no page, written with its own cross-reference table.
std::string no_pages() {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> at;
    for (const char* object : {"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
                               "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"}) {
        at.push_back(pdf.size());
        pdf += object;
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (std::size_t offset : at) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// A request queued without a label is the "Document" (an empty label stays
// empty), and a document without pages is signed as its certificate alone.
TEST_F(Esign, AnUnnamedRequestIsTheDocumentAndAPagelessOneIsSignedAsItsCertificate) {
    const std::string id = matter();
    document(id, "Blank.pdf", no_pages(), "Blank.pdf");
    const json t = link(id);
    const std::string unnamed = ok("esign_queue_document", {{"input", {{"matter_id", id}}}});
    const std::string empty = ok("esign_queue_document", {{"input", {{"matter_id", id}, {"document_label", ""}}}});
    const std::string labels = "SELECT document_label FROM client_portal_esign_pending WHERE id = ?1";
    EXPECT_EQ(text(labels, unnamed), "Document");
    EXPECT_EQ(text(labels, empty), "");

    tb::client_services::fix_now(at(2, 14, 5));
    const json r = ok("esign_apply_signature", {{"input",
                                                 {{"plain_token", t["plain_token"]}, {"pending_id", unnamed},
                                                  {"signer_name", "Aoife"}, {"signature_png_base64", kPngBase64},
                                                  {"signature_method", "drawn"}}}});
    EXPECT_EQ(std::filesystem::path(r["signed_file_path"].get<std::string>()).filename(), "signed_Document_20260302.pdf");
    const std::string pdf = read_file(r["signed_file_path"].get<std::string>());
    ASSERT_EQ(tb::docgen::pdf_page_count(pdf).value(), 1);
    const std::string page = pdf_page_texts(pdf)[0];
    for (const char* line : {"Electronic signature certificate", "Document: Document", "Signed by: Aoife"})
        EXPECT_NE(page.find(line), std::string::npos) << line << "\n" << page;
}

// A drawing that does not decode, and a document gone or damaged since it
// was queued, are refused in their own words, and nothing is signed.
TEST_F(Esign, ADrawingThatDoesNotDecodeOrADocumentThatNoLongerReadsSignsNothing) {
    const std::string id = matter();
    document(id, "Contract.pdf", three_pages(), "Contract.pdf");
    const std::string gone = document(id, "Gone.pdf", three_pages(), "Gone.pdf");
    const std::string broken = document(id, "Broken.pdf", "not a PDF at all", "Broken.pdf");
    const std::string moved = document(id, "Moved.pdf", three_pages(), "Moved.pdf");
    const json t = link(id);
    auto queued = [&](const std::optional<std::string>& doc) {
        json in = {{"matter_id", id}};
        if (doc) in["file_path"] = *text("SELECT file_path FROM matter_files WHERE id = ?1", *doc);
        return ok("esign_queue_document", {{"input", in}}).get<std::string>();
    };
    struct Case {
        std::string pending;
        std::string drawing;
        std::string error;  // the answer begins with it
    };
    const std::string gone_request = queued(gone), broken_request = queued(broken), moved_request = queued(moved);
    std::filesystem::remove(*text("SELECT file_path FROM matter_files WHERE id = ?1", gone));
    // A folder where the document was: it opens, but does not read.
    const std::string moved_path = *text("SELECT file_path FROM matter_files WHERE id = ?1", moved);
    std::filesystem::remove(moved_path);
    std::filesystem::create_directory(moved_path);
    const std::vector<Case> cases = {
        {queued(std::nullopt), "data:image/png;base64," + kPngBase64,
         "Validation error: Invalid signature image: Invalid symbol 58, offset 4."},
        {queued(std::nullopt), "iVBORw0KGgo", "Validation error: Invalid signature image: Invalid padding"},
        // The system's reason, never where the document lay on the firm's disk.
        {gone_request, kPngBase64, "Read source PDF: No such file or directory"},
        {moved_request, kPngBase64, "Read source PDF: Is a directory"},
        {broken_request, kPngBase64, "Load source PDF: "},
    };
    for (const auto& k : cases) {
        const std::string answer = fail("esign_apply_signature", {{"input",
                                                                  {{"plain_token", t["plain_token"]},
                                                                   {"pending_id", k.pending},
                                                                   {"signer_name", "Aoife"},
                                                                   {"signature_png_base64", k.drawing},
                                                                   {"signature_method", "drawn"}}}});
        EXPECT_EQ(answer.rfind(k.error, 0), 0u) << answer;
        // The step that failed is said once, then the reader's own reason.
        EXPECT_EQ(answer.find("Merge load failed"), std::string::npos) << answer;
        EXPECT_EQ(text("SELECT signed_at FROM client_portal_esign_pending WHERE id = ?1", k.pending), std::nullopt);
    }
    EXPECT_EQ(files_in(dir_.path() / "portal_signed" / id), 0u);
}


// The payment letter and the signature page print in Liberation Sans or not
// at all: with its faces in "./fonts" each is made in them; with none to be
// found each is refused in the loader's words, never drawn in a look-alike.
TEST(ClientServicePdfs, TheLetterAndTheSignaturePageAreRefusedWithoutTheirFonts) {
    if (!FontsAtHand::available()) GTEST_SKIP() << "no fonts beside the tests";
    tb::client_services::LetterFacts letter;
    letter.firm_name = "Byrne Solicitors";
    letter.matter_name = "Walsh sale";
    letter.purpose_label = "Search fees";
    letter.amount_cents = 5000;
    letter.payment_reference = "2025/7";
    const std::vector<std::pair<std::string, std::function<tb::Result<std::string>()>>> writers = {
        {"payment letter", [&] { return tb::client_services::payment_letter_pdf(letter); }},
        {"signature page",
         [] { return tb::client_services::esign_certificate_pdf("Aoife Brennan", "Contract", "typed", ""); }},
    };
    for (const bool fonts : {true, false}) {
        const FontsAtHand here(fonts ? FontsAtHand::all_faces() : std::vector<std::string>{});
        for (const auto& [name, write] : writers) {
            SCOPED_TRACE(name + (fonts ? " with its fonts" : " without fonts"));
            const auto pdf = write();
            if (fonts) {
                ASSERT_TRUE(pdf.ok()) << pdf.error().message();
                EXPECT_TRUE(std::ranges::all_of(pdf_fonts(pdf.value()),
                                                [](const std::string& f) { return f.find("LiberationSans") != std::string::npos; }))
                    << testing::PrintToString(pdf_fonts(pdf.value()));
            } else {
                ASSERT_FALSE(pdf.ok());
                EXPECT_EQ(pdf.error().message(), "Failed to open font file ./LiberationSans-Regular.ttf");
            }
        }
    }
}

}  // namespace
}  // namespace tbtest
