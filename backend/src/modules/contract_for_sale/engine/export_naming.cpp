/*
 * Names export files and works out the full path each is written to. A save location is checked
 * first for being acceptable; resolving it then joins it with the file name and, when it is blank
 * or relative, with the export folder. Checking and resolving both decide from the ending whether
 * a path means a file or a folder, so the list of endings must stay the same in both.
 */
#include "modules/contract_for_sale/engine/export_naming.hpp"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "base/file_names.hpp"
#include "services/output_files.hpp"

namespace tb::cfs {

namespace fs = std::filesystem;

bool is_known_export_type(std::string_view t) {
    return std::find(std::begin(kExportTypes), std::end(kExportTypes), t) != std::end(kExportTypes);
}

bool is_contract_export(std::string_view t) { return t.size() >= 8 && t.substr(0, 8) == "contract"; }

namespace {

// Letters and digits of every script, by the C library's Unicode tables.
bool is_letter_or_digit(char32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    // Created once and kept for the life of the program, without changing the process's own
    // locale. If it cannot be created, every character outside ASCII counts as neither letter nor
    // digit and becomes "_".
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8 && iswalnum_l(static_cast<wint_t>(cp), utf8);
}

// The next code point of UTF-8 text and its length; a stray byte is one character.
char32_t next_code_point(std::string_view s, std::size_t i, std::size_t& len) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 means two bytes, 1110 three, 11110 four. The
    // bytes C3 A9 give length 2, then 3 from the lead byte and 0x29 from the next, which together
    // make E9.
    len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is read as one byte, so the loop below stays
    // within the text.
    if (i + len > s.size()) len = 1;
    if (len == 1) return c < 0x80 ? c : 0xFFFD;
    char32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is used up, so the byte that broke the sequence is read again as
            // a character of its own.
            len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

std::string address_part(std::string_view address) {
    std::string out;
    std::size_t chars = 0;
    // Counts characters, not bytes, and copies each one whole, so the cut never splits a letter.
    // "Unit 7, Main St" becomes "Unit_7__Main_St".
    for (std::size_t i = 0; i < address.size() && chars < 40; ++chars) {
        std::size_t len = 1;
        const char32_t cp = next_code_point(address, i, len);
        if (is_letter_or_digit(cp)) out.append(address.substr(i, len));
        else out += '_';
        i += len;
    }
    return out;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string default_export_file_name(std::string_view export_type, std::string_view property_address) {
    std::string_view prefix = "Document";
    if (export_type == "contract_pdf" || export_type == "contract_docx") prefix = "Contract";
    else if (export_type == "searches_pdf" || export_type == "searches_docx") prefix = "Searches_Summary";
    else if (export_type == "requisitions_pdf" || export_type == "requisitions_docx") prefix = "Requisitions";
    // Goes by the ending alone, so a type without a prefix of its own still gets an extension,
    // "pdf" unless it ends in "docx".
    const std::string_view ext = ends_with(export_type, "docx") ? "docx" : "pdf";
    return std::string(prefix) + "_" + address_part(property_address) + "." + std::string(ext);
}

namespace {
bool blank_path(std::string_view p) {
    return std::all_of(p.begin(), p.end(), [](char c) { return c == ' ' || c == '\t'; });
}
}  // namespace

Result<void> check_export_output_path(const files::ProgramFolders& places, std::string_view output_path,
                                      bool into_folder) {
    const std::string base(output_path);
    if (ends_with(base, ".pdf") || ends_with(base, ".docx") || ends_with(base, ".zip"))
        return files::check_output_path(places, output_path);
    TB_TRY_VOID(files::check_output_folder(places, output_path));
    // With an error code, is_directory answers false instead of throwing when the path cannot be
    // looked up.
    std::error_code ec;
    if (!into_folder && !blank_path(base) && fs::is_directory(fs::path(base), ec))
        return AppError::validation(base + " is a folder; give a file name");
    return {};
}

bool export_path_needs_folder(std::string_view output_path) {
    return blank_path(output_path) || !fs::path(std::string(output_path)).is_absolute();
}

Result<std::string> resolve_export_path(std::string_view output_path, const std::optional<std::string>& file_name,
                                        const std::string& default_name, const fs::path& export_folder) {
    std::optional<std::string> plain = file_name ? files::plain_file_name(*file_name) : std::nullopt;
    const std::string name = plain ? *plain : default_name;

    std::string base(output_path);
    const bool blank = blank_path(base);
    const bool relative = !blank && !fs::path(base).is_absolute();
    // The slash makes the export folder count as a folder below, even if its own name ends in
    // ".zip".
    if (blank) base = files::path_text(export_folder) + "/";
    else if (relative) base = files::path_text(export_folder / fs::path(base));

    std::string path;
    if (ends_with(base, "/") || ends_with(base, "\\")) path = base + name;
    else if (ends_with(base, ".pdf") || ends_with(base, ".docx") || ends_with(base, ".zip")) path = base;
    else path = base + "/" + name;

    // Normalized before the tests so that ".." steps are worked out: "../x.pdf" under /srv/exports
    // becomes /srv/x.pdf, which is outside and refused. An absolute path is not held to the export
    // folder.
    const fs::path target = fs::path(path).lexically_normal();
    if (relative && !files::path_is_inside(export_folder, target))
        return AppError::validation("The export path must stay inside the export folder");
    const fs::path parent = target.parent_path();
    // "/x.pdf" has the root as its parent and is refused; "/exports/x.pdf" passes.
    if (target.filename().empty() || parent.empty() || parent == target.root_path())
        return AppError::validation("Choose a folder to export into: nothing is written to the root of the file system");
    return path;
}

}  // namespace tb::cfs
