/*
 * Settles what an upload is from its bytes and builds the name it is kept under. The signature
 * table drives both: the opening bytes pick a kind, and that kind's extension later finds its row
 * again for the endings a name may keep. The deeper check hands the whole content to the reader
 * for that kind. The content type is told from the finished name alone, so it relies on the ending
 * the cleaning step put there.
 */
#include "services/client_services/portal_upload_checks.hpp"

#include <array>

#include "base/text_fold.hpp"
#include "base/utf8.hpp"
#include "services/docgen/image_decode.hpp"
#include "services/docgen/pdf_module.hpp"
#include "services/docgen/pdf_merge.hpp"

namespace tb::client_services {

namespace {

constexpr std::size_t kMaxNameChars = 120;

// A kind with a single ending lists it twice to fill the array.
struct Signature {
    std::string_view first_bytes;
    UploadKind kind;
    std::array<std::string_view, 2> endings;  // endings a sent name may keep, lower case
};

constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
constexpr std::array<Signature, 3> kSignatures = {{
    {"%PDF-", {"pdf", "application/pdf"}, {"pdf", "pdf"}},
    {kJpeg, {"jpg", "image/jpeg"}, {"jpg", "jpeg"}},
    {kPng, {"png", "image/png"}, {"png", "png"}},
}};

// Null for an extension outside the table. `clean_upload_name` dereferences the answer directly,
// so its kind must carry an extension from the table.
const Signature* signature_of(std::string_view extension) {
    for (const auto& s : kSignatures)
        if (s.kind.extension == extension) return &s;
    return nullptr;
}

// The marks that reorder or hide text without showing: left-to-right and
// right-to-left marks, the embeddings and overrides, the isolates and the
// Arabic letter mark. "gpj.exe" behind U+202E reads "exe.jpg".
bool changes_direction(char32_t cp) {
    return cp == 0x200E || cp == 0x200F || cp == 0x061C || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool is_trimmed(char c) { return c == '.' || c == ' '; }

// The ending after the last dot when it reads as one (one to ten ASCII
// letters and digits), else empty.
std::string_view ending_of(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    const std::string_view tail = name.substr(dot + 1);
    if (tail.empty() || tail.size() > 10) return {};
    for (char c : tail)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
    return tail;
}

}  // namespace

std::optional<UploadKind> upload_kind_of(std::string_view bytes) {
    // Input shorter than a signature, empty input included, does not match it.
    for (const auto& s : kSignatures)
        if (bytes.starts_with(s.first_bytes)) return s.kind;
    return std::nullopt;
}

Result<bool> upload_reads_as(const UploadKind& kind, std::string_view bytes) {
    if (kind.extension == "pdf") {
        // Without this step a module that failed to load would look like an unreadable PDF, and
        // the client's file would be blamed.
        TB_TRY_VOID(pdf_module::table());  // a module that cannot be loaded says so
        const Result<int> pages = docgen::pdf_page_count(bytes);
        return pages.ok() && pages.value() > 0;
    }
    if (kind.extension == "png") return docgen::png_decodes(bytes);
    if (kind.extension == "jpg") return docgen::jpeg_decodes(bytes);
    return false;
}

Result<std::string> clean_upload_name(std::string_view sent, const UploadKind& kind) {
    std::string plain;
    for (std::size_t pos = 0; pos < sent.size();) {
        const utf8::Decoded d = utf8::decode(sent, pos);
        if (d.valid && changes_direction(d.cp))
            return AppError::validation("File name contains a character that changes the direction of text");
        const std::string_view ch = sent.substr(pos, d.len);
        const auto b = static_cast<unsigned char>(ch.front());
        if (!d.valid) utf8::append(plain, utf8::kReplacement);
        else if (ch == "/" || ch == "\\" || ch == ":" || b < 0x20 || b == 0x7f) plain += '_';
        else plain += ch;
        pos += d.len;
    }
    // These views point into `plain`, which must stay unchanged from here on. Trimming comes
    // before the ending is sought, so ".pdf" becomes "pdf", a stem without an ending, and is kept
    // as "pdf.pdf".
    std::string_view name = plain;
    while (!name.empty() && is_trimmed(name.front())) name.remove_prefix(1);
    while (!name.empty() && is_trimmed(name.back())) name.remove_suffix(1);

    std::string_view stem = name;
    std::string ending(kind.extension);
    // Only the last ending goes: for a PDF, "a.tar.gz" becomes "a.tar.pdf" and "invoice.v2"
    // becomes "invoice.pdf".
    if (const std::string_view sent_ending = ending_of(name); !sent_ending.empty()) {
        stem = name.substr(0, name.size() - sent_ending.size() - 1);
        const std::string lower = text::lower_ascii(std::string(sent_ending));
        // The client's own spelling of the kind's ending is kept ("Scan.JPEG").
        for (std::string_view allowed : signature_of(kind.extension)->endings)
            if (lower == allowed) ending = std::string(sent_ending);
    }
    while (!stem.empty() && is_trimmed(stem.back())) stem.remove_suffix(1);
    // One character is set aside for the dot: "pdf" leaves 120 - 1 - 3 = 116 for the stem, "jpeg"
    // 115.
    const std::size_t room = kMaxNameChars - 1 - utf8::length(ending);
    // The cut can leave a dot or space at the end, hence another trim after it.
    std::string_view kept = utf8::first_chars(stem, room);
    while (!kept.empty() && is_trimmed(kept.back())) kept.remove_suffix(1);
    std::string out(kept.empty() ? std::string_view("document") : kept);
    return out + "." + ending;
}

std::string_view upload_mime_type(std::string_view cleaned_name) {
    // A name without a usable ending gives an empty string here and falls through to the last
    // return.
    const std::string ending = text::lower_ascii(std::string(ending_of(cleaned_name)));
    if (ending == "png") return "image/png";
    if (ending == "jpg" || ending == "jpeg") return "image/jpeg";
    if (ending == "pdf") return "application/pdf";
    return "application/octet-stream";
}

}  // namespace tb::client_services
