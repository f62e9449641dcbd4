#include "base/file_names.hpp"

#include "base/crypto.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/private_files.hpp"
#include "base/text_fold.hpp"
#include "base/utf8.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string folder_safe_name(std::string_view title, std::size_t max_chars) {
    return text::replace_non_alphanumeric(title, '_', max_chars);
}

std::string matter_file_stem(std::string_view reference, std::string_view title) {
    auto part = [](std::string_view text, std::size_t max_chars) {
        std::string s = folder_safe_name(text, max_chars);
        // Runs of "_" read as one gap, and none is left at either end.
        std::string out;
        for (char ch : s)
            if (ch != '_' || (!out.empty() && out.back() != '_')) out += ch;
        while (!out.empty() && out.back() == '_') out.pop_back();
        return out;
    };
    std::string ref = part(reference, 40);
    std::string name = part(title, 80);
    if (!ref.empty() && !name.empty()) return ref + "_" + name;
    if (!ref.empty() || !name.empty()) return ref + name;
    return "matter";
}

std::optional<std::string> plain_file_name(std::string_view raw) {
    auto cut = raw.find_last_of("/\\");
    std::string_view last = cut == std::string_view::npos ? raw : raw.substr(cut + 1);
    // A Windows drive-relative name ("C:form.docx") names "form.docx" on that
    // drive: the drive is not followed, as a folder in front is not.
    if (last.size() >= 2 && last[1] == ':' &&
        ((last[0] >= 'A' && last[0] <= 'Z') || (last[0] >= 'a' && last[0] <= 'z')))
        last.remove_prefix(2);
    std::string name;
    name.reserve(last.size());
    for (char c : last) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;
        name.push_back(c);
    }
    auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    auto end = name.find_last_not_of(' ');
    name = name.substr(first, end - first + 1);
    if (name == "." || name == "..") return std::nullopt;
    return name;
}

bool path_is_inside(const fs::path& folder, const fs::path& candidate) {
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return false;
    fs::path target = fs::weakly_canonical(fs::absolute(candidate, ec), ec);
    if (ec) return false;
    base = base.lexically_normal();
    target = target.lexically_normal();
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty() && std::next(b) == base.end()) break;  // trailing separator of the folder
        if (t == target.end() || *b != *t) return false;
    }
    // Something must remain below the folder, and it must not be empty.
    for (; t != target.end(); ++t)
        if (!t->empty()) return true;
    return false;
}

void split_extension(std::string_view name, std::string& stem, std::string& ext) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        stem = std::string(name);
        ext.clear();
        return;
    }
    stem = std::string(name.substr(0, dot));
    ext = std::string(name.substr(dot));
}

namespace {
// Most file systems take names of at most 255 bytes: a tag added to a name
// that already fills them shortens the stem (never cutting a character in
// two) so the name still fits.
constexpr std::size_t kMaxNameBytes = 255;

std::string fitted_name(std::string stem, const std::string& tag, std::string ext) {
    if (stem.size() + tag.size() + ext.size() > kMaxNameBytes) {
        std::size_t room = kMaxNameBytes > tag.size() + ext.size() ? kMaxNameBytes - tag.size() - ext.size() : 0;
        if (room == 0) {
            // An extension that leaves no room keeps one byte of stem.
            room = 1;
            std::size_t ext_room = kMaxNameBytes - tag.size() - room;
            while (ext_room > 0 && (static_cast<unsigned char>(ext[ext_room]) & 0xc0) == 0x80) --ext_room;
            ext.resize(ext_room);
        }
        while (room > 0 && room < stem.size() && (static_cast<unsigned char>(stem[room]) & 0xc0) == 0x80) --room;
        stem.resize(std::min(room, stem.size()));
    }
    return stem + tag + ext;
}
}  // namespace

std::string versioned_file_name(std::string_view name, std::int64_t version) {
    if (version < 2) return std::string(name);
    std::string stem, ext;
    split_extension(name, stem, ext);
    if (stem.empty()) stem = "document";
    return fitted_name(std::move(stem), "_v" + std::to_string(version), std::move(ext));
}

std::string numbered_file_name(std::string_view name, int n) {
    if (n < 2) return std::string(name);
    std::string stem, ext;
    split_extension(name, stem, ext);
    return fitted_name(std::move(stem), " (" + std::to_string(n) + ")", std::move(ext));
}

std::optional<std::string> lower_extension(std::string_view name) {
    auto cut = name.find_last_of('/');
    std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    auto dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return std::nullopt;
    return text::lower_ascii(last.substr(dot + 1));
}

std::optional<std::string> stored_file_mime(std::string_view name) {
    std::string lower = text::lower_ascii(name);
    if (ends_with(lower, ".pdf")) return "application/pdf";
    if (ends_with(lower, ".docx")) return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    if (ends_with(lower, ".doc")) return "application/msword";
    if (ends_with(lower, ".png")) return "image/png";
    if (ends_with(lower, ".jpg") || ends_with(lower, ".jpeg")) return "image/jpeg";
    return std::nullopt;
}

std::optional<std::string> picked_file_mime(std::string_view name) {
    // The extension as the picker's own words give it: its bytes must be
    // text, and it is lowered by Unicode's rules ("SCAN.ÄBC" reads as
    // "application/äbc"). A name ending in a dot has an empty extension, so
    // "Deed." reads as "application/"; only a name with no dot past its first
    // character has none.
    const auto cut = name.find_last_of('/');
    const std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view given = last.substr(dot + 1);
    if (!utf8::is_valid(given)) return std::nullopt;
    const std::string ext = text::lower_unicode(given);
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "png") return "image/png";
    if (ext == "pdf") return "application/pdf";
    if (ext == "docx") return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    return "application/" + ext;
}

std::string data_url_mime(std::string_view name) {
    auto ext = lower_extension(name).value_or("");
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "webp") return "image/webp";
    if (ext == "pdf") return "application/pdf";
    return "application/octet-stream";
}

Result<void> write_file_replacing(const fs::path& target, std::string_view bytes) {
    return write_file_replacing_with_mode(target, bytes, 0666);
}

int read_file_bytes(const fs::path& p, std::string& out) {
    out.clear();
    errno = 0;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return errno ? errno : ENOENT;
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.append(buf, n);
        if (n < sizeof buf) break;
    }
    // Reading a folder opens but fails with EISDIR on the first read.
    const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    return err;
}

Result<std::string> read_file_whole(const fs::path& p) {
    std::string out;
    if (const int err = read_file_bytes(p, out)) return io_error_from_errno(err, path_text(p));
    return out;
}

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.resize(4 * ((bytes.size() + 2) / 3) + 1);  // + the encoder's closing NUL
    // EVP_EncodeBlock takes an int length; encode in slices that fit.
    constexpr std::size_t slice = 3 * (1 << 20);
    if (!bytes.empty()) crypto::open();
    std::size_t written = 0;
    for (std::size_t i = 0; i < bytes.size(); i += slice) {
        std::size_t n = std::min(slice, bytes.size() - i);
        written += static_cast<std::size_t>(
            crypto::EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(bytes.data() + i), static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

std::string path_text(const fs::path& p) { return utf8::sanitize(p.string()); }

}  // namespace tb::files
