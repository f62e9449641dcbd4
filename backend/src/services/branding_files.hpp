#pragma once
// The firm logo on disk: uploads arrive as data URLs and are written as
// "logo.<ext>" in the "branding" folder of the application data folder; a
// stored logo path is only ever read or written inside that folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/staged_file.hpp"
#include "records/settings/branding.hpp"

namespace tb::branding {

// Standard base64 (RFC 4648 alphabet, "=" fill).
std::string base64_encode(std::string_view bytes);
// Strict decoding; the error text says what is wrong and where
// ("Invalid symbol 33, offset 4.", "Invalid padding", "Invalid input length: 5",
// "Invalid last symbol 66, offset 2.").
Result<std::string> base64_decode(std::string_view text);

// "png" -> "image/png", "jpg"/"jpeg" -> "image/jpeg", gif, webp, svg;
// anything else "application/octet-stream" (case-sensitive).
std::string mime_for_extension(std::string_view ext);
// "image/png" -> "png", "image/jpeg" -> "jpg", gif, webp, "image/svg+xml" ->
// "svg"; anything else "bin" (exact comparison).
std::string extension_for_mime(std::string_view mime);

// <data_dir>/branding
std::filesystem::path branding_folder(const std::filesystem::path& data_dir);

// The stored logo a stored `logo_path` names: an absolute path to a file
// inside the branding folder. Any other path (one an older build kept as
// sent, naming a file elsewhere or nothing) is none, so nothing reads a
// file from outside the folder as the firm's logo.
std::optional<std::filesystem::path> stored_logo_file(const std::filesystem::path& data_dir,
                                                      const std::optional<std::string>& path);

// The files a branding save writes, each under a working name beside its
// final one, and the branding that names their final paths. They are put in
// place only once the row naming them has committed; dropped unplaced, they
// go and the files that were there stay as they were.
struct StagedBranding {
    settings::BrandingSettings branding;
    std::vector<files::StagedFile> files;
};

// An uploaded logo staged as "logo.<ext>" in the branding folder: the file,
// its final path and the data URL rebuilt from the bytes read back.
struct LogoFile {
    files::StagedFile file;
    std::string path;
    std::string data_url;
};

// Decodes a logo's data URL (validation "Invalid data URL", "Invalid data URL
// format", "Invalid base64 in data URL: ...", and the refusals of
// check_logo_bytes, before anything is written) and stages its file; Io for
// the folder, the write or the read-back.
Result<LogoFile> write_logo_file(const std::filesystem::path& data_dir, std::string_view url);

// When `logo_data_url` holds an uploaded data URL ("data:..."), writes it
// through write_logo_file: `logo_path` becomes the file's path and
// `logo_data_url` the URL rebuilt from the bytes written. Anything else is
// answered as it came, with nothing staged. Fails as write_logo_file does.
Result<StagedBranding> store_logo_file(const std::filesystem::path& data_dir, settings::BrandingSettings b);

// The files of a branding save: the logo through store_logo_file; when no
// logo was uploaded, `logo_path` must name a file inside the branding folder
// (Validation otherwise, before anything is written; empty is none). The
// house-style letter shell chosen in
// a plain browser, which has no path to give, arrives as a data URL in
// `house_style_docx_path`: it is staged as "letter-shell.docx" there and the
// path takes the URL's place; a path is passed unchanged. Io for the folder,
// the write or the read-back.
Result<StagedBranding> stage_branding_files(const std::filesystem::path& data_dir, settings::BrandingSettings b);

// Puts the staged files in place, in order; the first failure stops there.
Result<void> place_branding_files(std::vector<files::StagedFile>& staged);

// Whether `url` is a logo as check_branding and check_logo_bytes take one:
// a stored logo that is not (kept by an older build) is answered as none.
bool is_usable_logo(std::string_view url);

// The data URL of the logo file at `path` (confined to the branding folder),
// MIME from its extension; Io when the file cannot be read.
Result<std::string> logo_data_url_from_file(const std::filesystem::path& data_dir, const std::string& path);

}  // namespace tb::branding
