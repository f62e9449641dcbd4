/*
 * Redacts areas of a PDF and reads its page boxes through the PDF module's table. redact_pdf lets
 * the module cut and paint first and gets back the pages whose content could not be read with
 * certainty. Each of those is drawn by pdftoppm in a temporary folder, parsed into RGB samples and
 * put back as a picture. Every round works on the previous round's output, and one failure ends
 * the whole redaction with an error.
 */
#include "services/docgen/pdf_redaction.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "services/docgen/child_process.hpp"

namespace tb::docgen {

namespace fs = std::filesystem;

namespace {

// The resolution pages are drawn at when they must become pictures: sharp
// enough to read and to print, small enough to keep a bundle's size sensible.
constexpr int kPictureDpi = 150;

// Returns the first regular file of that name in PATH order, or an empty path when there is none.
// Empty entries are skipped, so they do not stand for the current folder.
fs::path find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::error_code ec;
        fs::path candidate = fs::path(dir) / program;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

// A folder of our own for one drawing, removed afterwards.
struct WorkDir {
    fs::path path;
    // The error_code overload keeps a failed removal from throwing out of the destructor. The path
    // is still empty if the folder was never made.
    ~WorkDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

struct Picture {
    unsigned width = 0, height = 0;
    std::string rgb;
};

// A binary PPM (P6, 8 bits) as pdftoppm writes it.
std::optional<Picture> read_ppm(const std::string& bytes) {
    std::size_t at = 0;
    // Skips whitespace and # comments, then returns the next word, leaving `at` on the character
    // right after it. At the end of the input it returns an empty string.
    auto next_token = [&]() -> std::string {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        std::size_t start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        return bytes.substr(start, at - start);
    };
    if (next_token() != "P6") return std::nullopt;
    Picture p;
    // std::stoul throws on an empty or non-numeric token, so a header cut short ends in the catch
    // as no picture.
    try {
        p.width = static_cast<unsigned>(std::stoul(next_token()));
        p.height = static_cast<unsigned>(std::stoul(next_token()));
        if (std::stoul(next_token()) != 255) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Exactly one byte is skipped: a sample may itself have the value of a space or line feed, and
    // skipping further would shift every pixel.
    ++at;  // the one whitespace before the samples
    // Three bytes a pixel: 1240 by 1754 needs 6,524,880. The cast makes the multiplication run in
    // size_t rather than unsigned.
    const std::size_t size = static_cast<std::size_t>(p.width) * p.height * 3;
    // Too few samples means no picture; bytes beyond the expected size are ignored.
    if (p.width == 0 || p.height == 0 || bytes.size() < at + size) return std::nullopt;
    p.rgb = bytes.substr(at, size);
    return p;
}

Result<Picture> draw_page(const std::string& pdf, unsigned page) {
    const std::string which = "Page " + std::to_string(page + 1) + " cannot be redacted safely: ";
    const fs::path program = find_on_path("pdftoppm");
    if (program.empty()) return AppError::other(which + "pdftoppm (poppler-utils) is not installed to draw it");
    WorkDir dir;
    std::string tmpl = (fs::temp_directory_path() / "tollbrae-redact-XXXXXX").string();
    // mkdtemp replaces the Xs in the string itself, so the real folder name is known, and handed
    // to WorkDir for removal, only after it succeeds.
    if (!::mkdtemp(tmpl.data())) return AppError::other(which + "no working folder");
    dir.path = tmpl;
    const fs::path in = dir.path / "page.pdf";
    {
        // The inner block closes the stream, which writes out its buffer before pdftoppm opens the
        // file.
        std::ofstream out(in, std::ios::binary);
        out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        if (!out) return AppError::other(which + "could not write its working copy");
    }
    // pdftoppm counts pages from 1: index 2 becomes "3", given as both first and last page. With
    // -singlefile the output name gets no page number, so it is page.ppm.
    const std::string n = std::to_string(page + 1);
    auto run = run_with_limit(program,
                              {"-f", n, "-l", n, "-r", std::to_string(kPictureDpi), "-singlefile", in.string(),
                               (dir.path / "page").string()},
                              std::chrono::seconds(60));
    if (!run.started) return AppError::other(which + "pdftoppm did not start: " + run.start_error);
    if (run.timed_out) return AppError::other(which + "pdftoppm ran past its time and was stopped");
    if (!run.exited_ok) return AppError::other(which + "pdftoppm failed (" + run.failure + "): " + run.err);
    // A missing file gives empty bytes, which read_ppm rejects at its "P6" test.
    std::ifstream ppm(dir.path / "page.ppm", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(ppm), std::istreambuf_iterator<char>()};
    auto picture = read_ppm(bytes);
    if (!picture) return AppError::other(which + "pdftoppm gave no picture");
    return std::move(*picture);
}

}  // namespace

Result<std::string> redact_pdf(std::string_view pdf, const std::vector<RedactArea>& areas) {
    TB_TRY(const pdf_module::Table* t, pdf_module::table());
    std::string out, error;
    std::vector<unsigned> unsafe;
    if (!t->redact(pdf, areas, &out, &unsafe, &error)) return AppError::other(error);
    // The boxes are already painted on these pages: their pictures carry them.
    for (unsigned page : unsafe) {
        // Draws from `out`, not from `pdf`, which still shows what the areas cover. Replacing a
        // page swaps one for one, so the remaining indices in `unsafe` still fit.
        TB_TRY(Picture p, draw_page(out, page));
        std::string replaced;
        if (!t->replace_page_with_image(out, page, p.rgb, p.width, p.height, &replaced, &error))
            return AppError::other("Page " + std::to_string(page + 1) + " cannot be redacted safely: " + error);
        out = std::move(replaced);
    }
    return out;
}

// Boxes come in page order, so boxes[2] belongs to the page a RedactArea calls 2.
Result<std::vector<PageBox>> pdf_page_boxes(std::string_view pdf) {
    TB_TRY(const pdf_module::Table* t, pdf_module::table());
    std::vector<PageBox> boxes;
    std::string error;
    if (!t->page_boxes(pdf, &boxes, &error)) return AppError::other(error);
    return boxes;
}

}  // namespace tb::docgen
