#pragma once
// Names and places of stored files: reducing a name that came from outside to
// a plain file name, keeping a path inside the folder it belongs to, finding
// a free name in a folder, and the media types the program guesses from names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::files {

// The plain file name of a name or path that came from outside (an argument,
// a ZIP entry, an upload): its last component after either kind of separator
// ("/" or "\") and after a drive prefix ("C:"), with control characters
// dropped and surrounding spaces trimmed. Nothing when no usable name is left
// ("", ".", "..", "a/", "C:").
std::optional<std::string> plain_file_name(std::string_view raw);

// Whether `candidate` lies strictly inside `folder` once both are made
// absolute and normalised ("." and ".." resolved, symbolic links followed
// where they exist). Never throws.
bool path_is_inside(const std::filesystem::path& folder, const std::filesystem::path& candidate);

// The name of the stored copy of a version: unchanged below version 2, else
// "{stem}_v{version}{extension}" ("Contract.pdf", 3 -> "Contract_v3.pdf";
// "letter", 2 -> "letter_v2"; ".profile", 2 -> ".profile_v2"; a name without
// a stem uses "document").
std::string versioned_file_name(std::string_view name, std::int64_t version);

// The n-th alternative of a name that is taken: "{stem} ({n}){extension}"
// ("Contract.pdf", 2 -> "Contract (2).pdf"). n below 2 gives the name itself.
// Both shorten the stem when the name would pass 255 bytes.
std::string numbered_file_name(std::string_view name, int n);

// Splits a plain name into stem and extension (with its dot). A leading dot
// starts no extension: ".profile" is all stem.
void split_extension(std::string_view name, std::string& stem, std::string& ext);

// The lower-cased extension without its dot, or nothing.
std::optional<std::string> lower_extension(std::string_view name);

// Media type of a stored document, from the end of its stored name (pdf,
// docx, doc, png, jpg/jpeg); nothing for any other name.
std::optional<std::string> stored_file_mime(std::string_view name);
// Media type of a picked file: the common types, else "application/" and the
// extension lowered ("application/" for a name ending in a dot); nothing
// without an extension or when the extension's bytes are not UTF-8.
std::optional<std::string> picked_file_mime(std::string_view name);
// Media type of a data URL: PNG, JPEG, GIF, WebP and PDF, else
// "application/octet-stream".
std::string data_url_mime(std::string_view name);

// A title made fit to be part of a folder name: letters and digits (of any
// script) stay, every other character (separators, dots, spaces, punctuation,
// symbols) becomes "_", so the result can never leave its parent folder.
// With `max_chars`, only the first that many characters of the title are used.
std::string folder_safe_name(std::string_view title, std::size_t max_chars = std::string_view::npos);

// The start of a file name a user takes away from a matter: its reference and
// title as the user knows them ("HV_14_Purchase_of_14_Harbour_View"), each
// reduced as folder_safe_name does with runs of "_" read as one; "matter"
// when the matter has neither.
std::string matter_file_stem(std::string_view reference, std::string_view title);

// Writes `bytes` as the whole content of `target`: first, flushed, under a
// working name of this machine and process in the same folder (a staged
// name, base/staged_file.hpp, which the start's sweep finds), then renamed
// over the target, so the target holds either its old content or all of the
// new, never a half-written file. A failure removes the working file and
// answers the Io error.
Result<void> write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

// The whole content of a file. Io "{path}: {system message} (os error N)"
// when it cannot be opened (a folder included) or read to its end.
Result<std::string> read_file_whole(const std::filesystem::path& p);
// The same read, answering the system's error number (0 once the whole file
// is in `out`) for a caller that words the refusal itself.
int read_file_bytes(const std::filesystem::path& p, std::string& out);

// Standard base64 (with padding, no line breaks).
std::string base64_encode(std::string_view bytes);

// Path text with any invalid UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& p);

}  // namespace tb::files
