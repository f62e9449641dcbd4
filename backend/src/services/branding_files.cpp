#include "services/branding_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/file_names.hpp"
#include "services/branding_checks.hpp"

namespace tb::branding {

namespace fs = std::filesystem;

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
}

bool inside(const fs::path& folder, const fs::path& p) {
    auto f = fs::weakly_canonical(folder).lexically_normal();
    auto q = fs::weakly_canonical(p).lexically_normal();
    auto rel = q.lexically_relative(f);
    if (rel.empty()) return false;
    auto first = *rel.begin();
    return first != ".." && first != "." && !rel.is_absolute();
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

Result<std::string> base64_decode(std::string_view text) {
    std::size_t pad = 0;
    while (pad < text.size() && pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
    const std::size_t body = text.size() - pad;
    for (std::size_t i = 0; i < body; ++i) {
        auto ch = static_cast<unsigned char>(text[i]);
        if (sextet(ch) < 0)
            return AppError::validation("Invalid symbol " + std::to_string(ch) + ", offset " + std::to_string(i) + ".");
    }
    // One symbol past a whole group can never be a byte, whatever follows;
    // anything else of the wrong length is missing (or has too much) "=".
    if (body % 4 == 1) return AppError::validation("Invalid input length: " + std::to_string(body));
    if (text.size() % 4 != 0) return AppError::validation("Invalid padding");
    std::string out;
    out.reserve(body * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < body; ++i) {
        acc = (acc << 6) | static_cast<unsigned>(sextet(static_cast<unsigned char>(text[i])));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Bits left over beyond the last whole byte must be zero.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0)
        return AppError::validation("Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[body - 1])) +
                                    ", offset " + std::to_string(body - 1) + ".");
    return out;
}

std::string mime_for_extension(std::string_view ext) {
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "webp") return "image/webp";
    if (ext == "svg") return "image/svg+xml";
    return "application/octet-stream";
}

std::string extension_for_mime(std::string_view mime) {
    if (mime == "image/png") return "png";
    if (mime == "image/jpeg") return "jpg";
    if (mime == "image/gif") return "gif";
    if (mime == "image/webp") return "webp";
    if (mime == "image/svg+xml") return "svg";
    return "bin";
}

fs::path branding_folder(const fs::path& data_dir) { return data_dir / "branding"; }

namespace {

// A logo path kept inside the branding folder: a path already inside it is
// kept; any other is reduced to its plain file name within the folder; no
// usable name gives none. Only the logo reader below uses it: every other
// reader of a stored path goes through `stored_logo_file`, which takes no
// path from outside the folder at all.
std::optional<std::string> confine_logo_path(const fs::path& data_dir, const std::optional<std::string>& path) {
    if (!path || path->empty()) return path;
    const fs::path folder = branding_folder(data_dir);
    const fs::path p(*path);
    if (p.is_absolute() && inside(folder, p)) return path;
    // Anything else (another folder, a relative path, "..") keeps only its
    // plain name, placed inside the branding folder.
    std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return (folder / name).string();
}

}  // namespace

std::optional<fs::path> stored_logo_file(const fs::path& data_dir, const std::optional<std::string>& path) {
    if (!path || path->empty()) return std::nullopt;
    const fs::path p(*path);
    std::error_code ec;
    if (p.is_absolute() && inside(branding_folder(data_dir), p) && fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

namespace {

struct DataUrl {
    std::string mime;
    std::string bytes;
};

Result<DataUrl> decode_data_url(std::string_view url) {
    if (url.size() < 5 || !url.starts_with("data:")) return AppError::validation("Invalid data URL");
    std::string_view rest = url.substr(5);
    auto comma = rest.find(',');
    if (comma == std::string_view::npos) return AppError::validation("Invalid data URL format");
    std::string_view header = rest.substr(0, comma);
    auto bytes = base64_decode(rest.substr(comma + 1));
    if (!bytes.ok()) return AppError::validation("Invalid base64 in data URL: " + bytes.error().detail());
    return DataUrl{std::string(header.substr(0, header.find(';'))), std::move(bytes).value()};
}

// Stages `bytes` as `name` in the branding folder; the file there stays
// whole until the staged one is placed.
Result<files::StagedFile> stage_branding_file(const fs::path& data_dir, const std::string& name,
                                              std::string_view bytes) {
    const fs::path folder = branding_folder(data_dir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message());
    return files::StagedFile::write(folder / name, bytes);
}

bool is_data_url(const std::optional<std::string>& text) { return text && text->size() > 4 && text->starts_with("data:"); }

}  // namespace

Result<LogoFile> write_logo_file(const fs::path& data_dir, std::string_view url) {
    TB_TRY(DataUrl d, decode_data_url(url));
    // The bytes are the picture the URL names, whole, before any file is written.
    TB_TRY_VOID(check_logo_bytes(d.mime, d.bytes));
    TB_TRY(auto logo, stage_branding_file(data_dir, "logo." + extension_for_mime(d.mime), d.bytes));
    TB_TRY(std::string back, files::read_file_whole(logo.working()));
    std::string path = logo.target().string();
    return LogoFile{std::move(logo), std::move(path), "data:" + d.mime + ";base64," + base64_encode(back)};
}

Result<StagedBranding> store_logo_file(const fs::path& data_dir, settings::BrandingSettings b) {
    StagedBranding out;
    if (is_data_url(b.logo_data_url)) {
        TB_TRY(LogoFile logo, write_logo_file(data_dir, *b.logo_data_url));
        b.logo_path = std::move(logo.path);
        b.logo_data_url = std::move(logo.data_url);
        out.files.push_back(std::move(logo.file));
    }
    out.branding = std::move(b);
    return out;
}

namespace {

// A logo path sent without an upload: the page sends back the path it was
// answered, naming the file a save wrote. Any other path would be stored
// naming nothing, and every later read of the branding would fail on it; it
// is refused, and an empty one is no logo.
Result<std::optional<std::string>> kept_logo_path(const fs::path& data_dir, const std::optional<std::string>& path) {
    if (!path || path->empty()) return std::optional<std::string>{};
    if (stored_logo_file(data_dir, path)) return path;
    return AppError::validation("Logo must be a PNG or JPEG image sent as a data: URL; the path " + *path +
                                " names no logo stored with the firm's branding");
}

}  // namespace

Result<StagedBranding> stage_branding_files(const fs::path& data_dir, settings::BrandingSettings incoming) {
    const bool uploaded = is_data_url(incoming.logo_data_url);
    if (!uploaded) {
        TB_TRY(incoming.logo_path, kept_logo_path(data_dir, incoming.logo_path));
    }
    TB_TRY(StagedBranding out, store_logo_file(data_dir, std::move(incoming)));
    settings::BrandingSettings& b = out.branding;
    if (is_data_url(b.house_style_docx_path)) {
        TB_TRY(DataUrl d, decode_data_url(*b.house_style_docx_path));
        TB_TRY(auto shell, stage_branding_file(data_dir, "letter-shell.docx", d.bytes));
        b.house_style_docx_path = shell.target().string();
        out.files.push_back(std::move(shell));
    }
    return out;
}

Result<void> place_branding_files(std::vector<files::StagedFile>& staged) {
    for (auto& f : staged) TB_TRY_VOID(f.place());
    return {};
}

bool is_usable_logo(std::string_view url) {
    if (!is_image_data_url(url)) return false;
    const std::string_view payload = url.substr(url.find(',') + 1);
    if (decoded_size(payload.size()) > kMaxLogoBytes + 3) return false;
    auto bytes = base64_decode(payload);
    return bytes.ok() && check_logo_bytes(data_url_mime(url), bytes.value()).ok();
}

Result<std::string> logo_data_url_from_file(const fs::path& data_dir, const std::string& path) {
    auto confined = confine_logo_path(data_dir, path);
    if (!confined) return AppError::io("No such file or directory (" + path + ")");
    const fs::path p(*confined);
    TB_TRY(std::string bytes, files::read_file_whole(p));
    std::string ext = p.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return "data:" + mime_for_extension(ext) + ";base64," + base64_encode(bytes);
}

}  // namespace tb::branding
