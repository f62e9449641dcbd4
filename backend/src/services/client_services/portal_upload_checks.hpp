#pragma once
// What a client may send through the portal, and the name it is kept under.
// The portal is reached by anyone holding a link, so a file is taken for
// what its bytes are, never for what its name says: only PDF, JPEG and PNG,
// known by their first bytes and read whole, and the stored name always ends
// as its kind does. A script named "passport.pdf" is not stored, nor one
// behind a PDF's first line, and no stored name can start a program
// (".desktop", ".sh"), open as a page (".html"), hide itself (a leading dot)
// or read backwards (a right-to-left override).
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::client_services {

struct UploadKind {
    std::string_view extension;  // the stored name's ending, without the dot
    std::string_view mime_type;
};

// The kind of the bytes, or none when they are not a PDF, a JPEG or a PNG.
std::optional<UploadKind> upload_kind_of(std::string_view bytes);

// Whether the whole of `bytes` reads as `kind` says, not only its first
// bytes: a PDF that parses with at least one page, a PNG or a JPEG whose
// every row decodes. "%PDF-1.4" before a page of HTML is no PDF. A reader
// that cannot be loaded (the PDF module, libpng, libjpeg) is an error.
Result<bool> upload_reads_as(const UploadKind& kind, std::string_view bytes);

// The name an upload of `kind` is kept under, from the name the client sent:
// "/", "\", ":" and control characters as "_", leading and trailing dots and
// spaces dropped, its ending made the kind's own (an ending of another kind
// is replaced, a name without one gets it), at most 120 characters in all;
// "document" when nothing of the name is left. Validation "File name
// contains a character that changes the direction of text" for a name with
// an invisible direction mark or override.
Result<std::string> clean_upload_name(std::string_view sent, const UploadKind& kind);

// The type of a stored upload by its cleaned name's ending, in any case:
// "image/png", "image/jpeg" (".jpg", ".jpeg"), "application/pdf";
// "application/octet-stream" for any other.
std::string_view upload_mime_type(std::string_view cleaned_name);

}  // namespace tb::client_services
