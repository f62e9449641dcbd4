#include "services/client_services/esign.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <system_error>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/shown_value.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/branding_files.hpp"
#include "services/output_files.hpp"
#include "services/client_services/clock.hpp"
#include "services/client_services/portal.hpp"
#include "services/client_services/written_rows.hpp"
#include "services/read_db.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/raster_image.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::client_services {

namespace fs = std::filesystem;

namespace {

// The label as one plain name component: separators, spaces, ":" and
// control characters become "_".
std::string label_for_file(std::string_view label) {
    std::string out;
    for (char ch : label) {
        const unsigned char b = static_cast<unsigned char>(ch);
        out += (ch == '/' || ch == '\\' || ch == ' ' || ch == ':' || b < 0x20 || b == 0x7f) ? '_' : ch;
    }
    return out;
}

// A signature request not yet signed, asked for through a portal link of its
// matter: the link's refusals, NotFound "Signature request not found or
// already signed", Validation "Document does not belong to this portal".
struct OpenRequest {
    std::string token_id;
    std::string matter_id;
    std::string source;
    std::string label;
};
Result<OpenRequest> open_request(db::Connection& c, const std::string& plain_token, const std::string& pending_id) {
    TB_TRY(PortalTokenRef token, find_portal_token(c, plain_token));
    auto pending = db::read_optional<OpenRequest>(
        c,
        "SELECT matter_id, source_file_path, document_label FROM client_portal_esign_pending WHERE id = ?1 AND "
        "signed_at IS NULL",
        [](const db::Row& r) -> Result<OpenRequest> {
            OpenRequest p;
            TB_TRY(p.matter_id, db::col_text(r, 0));
            TB_TRY(p.source, db::col_text(r, 1));
            TB_TRY(p.label, db::col_text(r, 2));
            return p;
        },
        pending_id);
    if (!pending.ok() || !pending.value()) return AppError::not_found("Signature request not found or already signed");
    OpenRequest req = std::move(*pending.value());
    if (req.matter_id != token.matter_id) return AppError::validation("Document does not belong to this portal");
    req.token_id = token.id;
    return req;
}

}  // namespace

Result<std::string> queue_esign_document(db::Connection& c, const EsignQueueInput& in,
                                         const std::optional<std::string>& token_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, in.matter_id));
    std::string path;
    if (in.file_path) {
        // Only a document of the matter is offered: a path from outside never
        // reaches the rest of the disk through the signed copy.
        TB_TRY(std::int64_t known, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE matter_id = ?1 AND "
                                                "deleted_at IS NULL AND file_path = ?2",
                                                m.id, *in.file_path));
        if (known == 0) return AppError::not_found("File not found: " + text::shown_path(*in.file_path));
        path = *in.file_path;
    } else {
        auto newest = db::read_single_opt(c,
                                          "SELECT file_path FROM matter_files WHERE matter_id = ?1 AND deleted_at IS "
                                          "NULL AND file_name LIKE '%.pdf' ORDER BY created_at DESC LIMIT 1",
                                          db::col_text, m.id);
        if (!newest.ok() || !newest.value()) return AppError::not_found("No PDF to sign");
        path = *newest.value();
    }
    // The path is now one of the matter's own documents' (a stored path, not
    // whatever a caller sent), so the refusal names it whole: which file has
    // gone is what the solicitor needs to know.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return AppError::not_found("File not found: " + path);
    const std::string id = db::new_uuid_v4();
    const std::string label = in.document_label.value_or("Document");
    TB_TRY_VOID(c.execute("INSERT INTO client_portal_esign_pending (id, matter_id, token_id, source_file_path, "
                          "document_label, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          id, m.id, token_id, path, label, now_text()));
    TB_TRY_VOID(log_portal_event(c, m.id, token_id, "esign_queued", {{"label", label}, {"pending_id", id}}));
    return id;
}

Result<EsignSource> esign_source(db::Connection& c, const EsignDocumentInput& in) {
    TB_TRY(OpenRequest req, open_request(c, in.plain_token, in.pending_id));
    // The document's own extension when it is a plain one (".pdf").
    std::string extension = fs::path(req.source).extension().string();
    const bool plain = extension.size() >= 2 && extension.size() <= 9 &&
                       std::all_of(extension.begin() + 1, extension.end(),
                                   [](unsigned char ch) { return std::isalnum(ch) != 0; });
    if (!plain) extension.clear();
    const std::string label = label_for_file(req.label);
    return EsignSource{req.source, (label.empty() ? std::string("Document") : label) + extension};
}

Result<std::string> esign_certificate_pdf(const std::string& signer_name, const std::string& document_label,
                                          const std::string& signature_method, const std::string& png_bytes) {
    // Printed in the family the page is laid out for or not at all, the
    // loader's own words answered when its fonts are missing.
    TB_TRY_VOID(docgen::load_required_pdf_font_family(docgen::PdfTypeface::sans));
    docgen::PdfReport r;
    r.title = "Electronic signature certificate";
    r.fonts_required = true;
    r.margin_mm = 0;  // the page is the certificate alone: no margins, header or footer
    auto line = [&](std::string text, double size = 11, bool bold = false) {
        docgen::PdfParagraph p;
        p.text = std::move(text);
        p.size_pt = size;
        p.bold = bold;
        r.flow.push_back(std::move(p));
    };
    line("Electronic signature certificate", 14, true);
    line("");
    line("Document: " + document_label);
    line("Signed by: " + signer_name);
    line("Date: " + now_formatted("%Y-%m-%d %H:%M UTC"));
    line("Method: " + signature_method);
    line("");
    line("I confirm that I intend to sign this document electronically.");
    line("");
    if (auto picture = docgen::decode_raster_image(png_bytes)) {
        docgen::PdfParagraph p;
        auto image = std::make_shared<docgen::PdfImage>();
        image->picture = std::move(*picture);
        // The drawing's natural size is taken at 96 dots per inch (a screen's
        // canvas), then shown at 0.35 of it; the writer draws at 300. A
        // drawing larger than the page (a stored or imported one) is drawn
        // smaller, within the page below the lines, so none of it is lost.
        image->scale = 0.35 * 300.0 / 96.0;
        image->centred = false;
        image->shrink_to_fit = true;
        p.image = std::move(image);
        r.flow.push_back(std::move(p));
    }
    auto pdf = docgen::render_pdf_report(r);
    if (!pdf.ok()) return AppError::other("Signature page render: " + pdf.error().detail());
    return std::move(pdf).value();
}

Result<std::string> merge_signature_certificate(const fs::path& source, const std::string& certificate) {
    // The system's reason alone, never the path: the client meets this on
    // the signing page, and where the document lies on the firm's disk is
    // not theirs to see. A folder put where the document was opens but does
    // not read.
    std::string bytes;
    if (const int err = files::read_file_bytes(source, bytes))
        return AppError::other(std::string("Read source PDF: ") + std::strerror(err));
    auto doc = docgen::PdfDocument::load(bytes);
    if (!doc.ok()) return AppError::other("Load source PDF: " + docgen::pdf_load_reason(doc.error().detail()));
    if (doc.value().page_count() == 0) {
        auto alone = docgen::PdfDocument::load(certificate);
        if (!alone.ok())
            return AppError::other("Load signature PDF: " + docgen::pdf_load_reason(alone.error().detail()));
        auto saved = alone.value().save();
        if (!saved.ok()) return AppError::other("Save merged PDF: " + saved.error().detail());
        return std::move(saved).value();
    }
    TB_TRY_VOID(docgen::merge_pdf_pages(doc.value(), certificate));
    auto saved = doc.value().save();
    if (!saved.ok()) return AppError::other("Save merged PDF: " + saved.error().detail());
    return std::move(saved).value();
}

Result<SignedCopy> write_signed_copy(db::Connection& reader, const fs::path& data_dir, const EsignApplyInput& in) {
    TB_TRY(const OpenRequest req, open_request(reader, in.plain_token, in.pending_id));
    const std::string signer(text::trim_unicode_space(in.signer_name));
    if (signer.empty()) return AppError::validation("Signer name is required");
    auto png = branding::base64_decode(text::trim_unicode_space(in.signature_png_base64));
    if (!png.ok()) return AppError::validation("Invalid signature image: " + png.error().detail());
    // A certificate without the drawing would certify nothing the client did.
    auto picture = docgen::decode_raster_image(png.value());
    if (!picture || picture->format != docgen::RasterImage::Format::png)
        return AppError::validation("Invalid signature image: not a PNG image");
    TB_TRY(std::string certificate, esign_certificate_pdf(signer, req.label, in.signature_method, png.value()));
    TB_TRY(std::string signed_pdf, merge_signature_certificate(req.source, certificate));

    if (!files::plain_file_name(req.matter_id)) return AppError::validation("Invalid matter id");
    const fs::path folder = repo::portal_signed_dir(data_dir, req.matter_id);
    // "signed_<label>_<yyyymmdd>.pdf"; a second signed copy of the same name
    // takes the next numbered name beside it rather than replacing the first.
    const std::string wanted = "signed_" + label_for_file(req.label) + "_" + now_formatted("%Y%m%d") + ".pdf";
    if (!files::path_is_inside(folder, folder / wanted) || (folder / wanted).parent_path() != folder)
        return AppError::validation("Invalid document label");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message());
    TB_TRY(const fs::path target, files::write_new_file(files::OutputGuard{}, folder / wanted, signed_pdf));
    hold_points::reach(kSignedCopyWrittenHold);
    return SignedCopy{req.token_id,      req.matter_id, signer, target.string(), target.filename().string(),
                      static_cast<std::int64_t>(signed_pdf.size())};
}

Result<EsignApplyResult> record_signed_copy(db::Connection& c, const SignedCopy& copy, const EsignApplyInput& in) {
    EsignApplyResult out{copy.stored_path, now_text()};
    auto recorded = [&]() -> Result<void> {
        TB_TRY(const OpenRequest req, open_request(c, in.plain_token, in.pending_id));
        if (req.token_id != copy.token_id || req.matter_id != copy.matter_id)
            return AppError::not_found("Signature request not found or already signed");
        TB_TRY(int changed, c.execute("UPDATE client_portal_esign_pending SET signed_file_path = ?1, signer_name = ?2, "
                                      "signature_method = ?3, signed_at = ?4 WHERE id = ?5 AND signed_at IS NULL",
                                      out.signed_file_path, copy.signer, in.signature_method, out.signed_at,
                                      in.pending_id));
        if (changed == 0) return AppError::not_found("Signature request not found or already signed");
        TB_TRY_VOID(c.execute("INSERT INTO matter_files (id, matter_id, file_name, file_path, mime_type, file_size, "
                              "created_at, updated_at, category, direction, notes, source_tool) VALUES (?1, ?2, ?3, "
                              "?4, 'application/pdf', ?5, ?6, ?6, 'client_signed', 'inbound', 'esign-signed', "
                              "'client-portal')",
                              db::new_uuid_v4(), copy.matter_id, copy.name, out.signed_file_path, copy.size,
                              out.signed_at));
        TB_TRY_VOID(log_portal_event(c, copy.matter_id, copy.token_id, "esign_completed",
                                     {{"pending_id", in.pending_id},
                                      {"signature_method", in.signature_method},
                                      {"signed_file", out.signed_file_path},
                                      {"signer_name", copy.signer}}));
        return {};
    }();
    if (!recorded.ok()) {
        std::error_code ec;
        fs::remove(copy.stored_path, ec);
        return recorded.error();
    }
    return out;
}

// The certificate page is drawn, put behind the document and written on a
// reader; only the signature's rows take the writer.
Result<EsignApplyResult> apply_esign_signature(AppState& state, const EsignApplyInput& in) {
    std::optional<SignedCopy> written;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto w, write_signed_copy(reader.conn(), state.data_dir(), in));
        written.emplace(std::move(w));
    }
    return rows_for_written_file(
        state, [&](db::Connection& c) { return record_signed_copy(c, *written, in); },
        [](const EsignApplyResult& r) { return fs::path(r.signed_file_path); });
}

}  // namespace tb::client_services
