#include "services/docgen/text_pdf.hpp"

#include "services/docgen/html_text.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "base/shared_library.hpp"
#include "base/utf8.hpp"
#include "services/docgen/text_lines.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace {

// cairo and FreeType are opened by the first PDF (see base/shared_library.hpp).
constexpr const char* kCairoLibrary = "libcairo.so.2";
constexpr const char* kFreeTypeLibrary = "libfreetype.so.6";
#define TB_CAIRO_FUNCTIONS(X) \
    X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_font_extents) X(cairo_font_face_destroy) X(cairo_font_face_set_user_data) \
    X(cairo_font_face_status) X(cairo_ft_font_face_create_for_ft_face) \
    X(cairo_image_surface_create) X(cairo_image_surface_create_from_png_stream) \
    X(cairo_image_surface_get_height) X(cairo_image_surface_get_width) X(cairo_line_to) X(cairo_move_to) \
    X(cairo_paint) X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata) X(cairo_rectangle) \
    X(cairo_restore) X(cairo_save) X(cairo_scale) X(cairo_set_font_face) X(cairo_set_font_size) \
    X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_set_source_surface) X(cairo_show_page) \
    X(cairo_show_text) X(cairo_status) X(cairo_status_to_string) X(cairo_stroke) X(cairo_surface_destroy) \
    X(cairo_surface_finish) X(cairo_surface_set_mime_data) X(cairo_surface_status) X(cairo_text_extents) \
    X(cairo_toy_font_face_create) X(cairo_translate)
#define TB_FREETYPE_FUNCTIONS(X) \
    X(FT_Done_Face) X(FT_Get_Char_Index) X(FT_Init_FreeType) X(FT_New_Face)
TB_CAIRO_FUNCTIONS(TB_LIBRARY_POINTER)
TB_FREETYPE_FUNCTIONS(TB_LIBRARY_POINTER)

// Opens both libraries once; every way to a PDF passes through here first.
Result<void> open_pdf_libraries() {
    static const std::optional<AppError> failure = []() -> std::optional<AppError> {
        auto cairo = dynlib::open_library(kCairoLibrary);
        if (!cairo.ok()) return cairo.error();
        auto freetype = dynlib::open_library(kFreeTypeLibrary);
        if (!freetype.ok()) return freetype.error();
#define TB_BIND(library, handle, name) \
    if (auto bound = dynlib::bind_function(handle.value(), library, #name, name); !bound.ok()) return bound.error();
#define TB_BIND_CAIRO(name) TB_BIND(kCairoLibrary, cairo, name)
#define TB_BIND_FREETYPE(name) TB_BIND(kFreeTypeLibrary, freetype, name)
        TB_CAIRO_FUNCTIONS(TB_BIND_CAIRO)
        TB_FREETYPE_FUNCTIONS(TB_BIND_FREETYPE)
#undef TB_BIND_FREETYPE
#undef TB_BIND_CAIRO
#undef TB_BIND
        return std::nullopt;
    }();
    if (failure) return *failure;
    return {};
}

constexpr double kPageW = 595.2756;  // A4 in points
constexpr double kPageH = 841.8898;
constexpr double kPointsPerMm = 72.0 / 25.4;

// One FreeType library for the process: faces handed to cairo may be released
// by cairo's font cache at any later time, so the library must outlive them.
std::mutex& ft_mutex() {
    static std::mutex m;
    return m;
}
FT_Library ft_library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

cairo_user_data_key_t kFaceKey;

void release_ft_face(void* face) {
    std::lock_guard lock(ft_mutex());
    FT_Done_Face(static_cast<FT_Face>(face));
}

struct Face {
    cairo_font_face_t* cairo = nullptr;
    FT_Face ft = nullptr;  // owned by `cairo` (released with it); null for the toy font
};

// Opens a TrueType file as a cairo face; null when unreadable or not scalable.
Face open_face(const std::filesystem::path& file) {
    FT_Library lib = ft_library();
    if (!lib) return {};
    FT_Face ft = nullptr;
    {
        std::lock_guard lock(ft_mutex());
        if (FT_New_Face(lib, file.c_str(), 0, &ft) != 0) return {};
        if (!FT_IS_SCALABLE(ft)) {
            FT_Done_Face(ft);
            return {};
        }
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(cf, &kFaceKey, ft, release_ft_face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        std::lock_guard lock(ft_mutex());
        FT_Done_Face(ft);
        return {};
    }
    return {cf, ft};
}

std::filesystem::path program_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

bool file_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Tabs become spaces; other control characters are dropped.
std::string clean_text(std::string_view text) {
    std::string s = utf8::sanitize(text), out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\t') out += "    ";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
        else out.push_back(c);
    }
    return out;
}

}  // namespace

struct PdfFontFamily {
    std::array<Face, 4> faces;  // regular, bold, italic, bold italic
    Face fallback;              // for glyphs the family lacks
    PdfFontInfo info;

    PdfFontFamily() = default;
    PdfFontFamily(const PdfFontFamily&) = delete;
    PdfFontFamily& operator=(const PdfFontFamily&) = delete;
    ~PdfFontFamily() {
        for (auto& f : faces)
            if (f.cairo) cairo_font_face_destroy(f.cairo);
        if (fallback.cairo) cairo_font_face_destroy(fallback.cairo);
    }
};

Result<std::shared_ptr<PdfFontFamily>> load_pdf_font_family() { return load_pdf_font_family(PdfTypeface::sans); }

namespace {

// The folders named in $TOLLBRAE_FONT_DIR, a list separated by ":"; none
// when it is not set.
std::vector<std::filesystem::path> forced_font_dirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* forced = std::getenv("TOLLBRAE_FONT_DIR"); forced && *forced) {
        std::string_view rest(forced);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            if (colon != 0) dirs.emplace_back(std::string(rest.substr(0, colon)));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    return dirs;
}

Result<std::shared_ptr<PdfFontFamily>> load_family_from(PdfTypeface typeface,
                                                        const std::vector<std::filesystem::path>& dirs,
                                                        bool required) {
    TB_TRY_VOID(open_pdf_libraries());
    const std::string stem = typeface == PdfTypeface::serif ? "LiberationSerif-" : "LiberationSans-";
    auto fam = std::make_shared<PdfFontFamily>();
    std::string first_failure;  // of the last folder tried
    static constexpr const char* kFaceNames[4] = {"Regular", "Bold", "Italic", "BoldItalic"};
    // A folder serves only with all four faces: one that lacks a face, or
    // holds one that does not load, passes to the next folder whole, so a
    // document never mixes faces of two installations.
    for (const auto& dir : dirs) {
        std::array<Face, 4> faces;
        bool whole = true;
        for (std::size_t k = 0; k < 4 && whole; ++k) {
            const auto file = dir / (stem + kFaceNames[k] + ".ttf");
            const bool there = file_exists(file);
            faces[k] = there ? open_face(file) : Face{};
            whole = faces[k].cairo != nullptr;
            if (!whole)
                first_failure = (there ? "Failed to read font file " : "Failed to open font file ") + file.string();
        }
        if (!whole) {
            for (auto& f : faces)
                if (f.cairo) cairo_font_face_destroy(f.cairo);
            continue;
        }
        fam->faces = faces;
        fam->info.directory = dir;
        fam->info.embedded = true;
        break;
    }
    if (!fam->info.embedded && required) return AppError::other(first_failure);
    if (!fam->info.embedded) {
        for (int k = 0; k < 4; ++k)
            fam->faces[static_cast<size_t>(k)].cairo = cairo_toy_font_face_create(
                "Times", (k & 2) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                (k & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        for (auto& f : fam->faces)
            if (cairo_font_face_status(f.cairo) != CAIRO_STATUS_SUCCESS)
                return AppError::other(std::string("PDF font: ") + cairo_status_to_string(cairo_font_face_status(f.cairo)));
    }
    for (const auto& dir : {fam->info.directory, std::filesystem::path("/usr/share/fonts/truetype/dejavu")}) {
        if (dir.empty() || !file_exists(dir / "DejaVuSans.ttf")) continue;
        fam->fallback = open_face(dir / "DejaVuSans.ttf");
        if (fam->fallback.cairo) break;
    }
    fam->info.has_glyph_fallback = fam->fallback.cairo != nullptr;
    return fam;
}

}  // namespace

Result<std::shared_ptr<PdfFontFamily>> load_pdf_font_family(PdfTypeface typeface) {
    std::vector<std::filesystem::path> dirs = forced_font_dirs();
    if (dirs.empty()) {
        if (auto pd = program_dir(); !pd.empty()) dirs.push_back(pd / "fonts");
        dirs.emplace_back("fonts");
        dirs.emplace_back("/usr/share/fonts/truetype/liberation");
    }
    return load_family_from(typeface, dirs, false);
}

Result<std::shared_ptr<PdfFontFamily>> load_required_pdf_font_family(PdfTypeface typeface) {
    std::vector<std::filesystem::path> dirs = forced_font_dirs();
    if (dirs.empty())
        if (auto pd = program_dir(); !pd.empty()) dirs.push_back(pd / "fonts");
    dirs.emplace_back("fonts");
    dirs.emplace_back(".");
    return load_family_from(typeface, dirs, true);
}

PdfFontInfo pdf_font_info(const PdfFontFamily& family) { return family.info; }

namespace {

struct Segment {
    const Face* face;
    std::string text;
};
using Word = std::vector<Segment>;

// A text cut into runs of one face each: a character the main face lacks
// goes to the fallback face when that has it.
Word font_runs(const PdfFontFamily& fam, std::string_view text, const Face& main) {
    Word out;
    size_t i = 0;
    while (i < text.size()) {
        size_t b = i;
        uint32_t cp = utf8::next(text, i);
        const Face* f = &main;
        if (main.ft && fam.fallback.cairo && FT_Get_Char_Index(main.ft, cp) == 0 &&
            FT_Get_Char_Index(fam.fallback.ft, cp) != 0)
            f = &fam.fallback;
        if (!out.empty() && out.back().face == f) out.back().text.append(text.substr(b, i - b));
        else out.push_back({f, std::string(text.substr(b, i - b))});
    }
    return out;
}

// One wrapped line of a paragraph: its words (each cut into font runs) and
// their widths, and the width of the spaces a paragraph's first line opens
// with.
struct Line {
    std::vector<Word> words;
    std::vector<double> widths;
    double indent = 0;
};

// A cairo surface of the picture: a PNG decoded, a JPEG kept as it is (the
// PDF embeds its bytes). Null for anything else.
struct PngReader {
    std::string_view bytes;
    std::size_t at = 0;
};
cairo_status_t read_png_bytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes.data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* picture_surface(const RasterImage& pic) {
    cairo_surface_t* s = nullptr;
    if (pic.format == RasterImage::Format::png) {
        PngReader reader{pic.bytes};
        s = cairo_image_surface_create_from_png_stream(read_png_bytes, &reader);
    } else if (pic.format == RasterImage::Format::jpeg) {
        s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pic.width, pic.height);
        auto* copy = new std::string(pic.bytes);
        if (cairo_surface_set_mime_data(s, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()),
                                        copy->size(), [](void* p) { delete static_cast<std::string*>(p); },
                                        copy) != CAIRO_STATUS_SUCCESS)
            delete copy;
    }
    if (s && (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0 ||
              cairo_image_surface_get_height(s) <= 0)) {
        cairo_surface_destroy(s);
        s = nullptr;
    }
    return s;
}

class Layout {
public:
    Layout(cairo_t* cr, const PdfFontFamily& fam, const PdfReport& report)
        : cr_(cr),
          fam_(fam),
          margin_(report.margin_mm * kPointsPerMm),
          spacing_((report.single_line > 0 ? report.single_line : 1.2) * (report.line_spacing > 0 ? report.line_spacing : 1.0)),
          header_(report.page_header),
          y_(margin_),
          top_(margin_) {
        start_page();
    }

    void element(const PdfParagraph& p) {
        if (p.table) table(*p.table);
        else if (p.image) image(*p.image);
        else paragraph(p);
    }

    void finish_page() { cairo_show_page(cr_); }

    // Before the first paragraph of a kept run: when the run and the
    // paragraph that ends it do not fit in the room left but would on a
    // fresh page, the page breaks here, so the run is never split.
    void keep_run(const std::vector<PdfParagraph>& flow, std::size_t first) {
        double height = 0;
        for (std::size_t i = first; i < flow.size(); ++i) {
            const PdfParagraph& p = flow[i];
            if (p.table || p.image) break;
            const auto lines = wrap(p, width()).size();
            height += line_height(p.size_pt) * static_cast<double>(std::max<std::size_t>(lines, 1));
            if (!p.keep_with_next) break;
        }
        if (y_ + height > bottom() && y_ > top_ && height <= bottom() - top_) new_page();
    }

private:
    cairo_t* cr_;
    const PdfFontFamily& fam_;
    double margin_;
    double spacing_;  // a line's height in font sizes
    const std::function<std::vector<PdfParagraph>(int)>& header_;
    double y_;
    double top_;  // where the page's share of the flow starts (below its header)
    int page_ = 1;

    double line_height(double size) const { return size * spacing_; }

    // The page's header, drawn without page breaks: it is never longer than a page.
    void start_page() {
        y_ = margin_;
        if (header_) {
            for (const auto& p : header_(page_)) {
                const double lh = line_height(p.size_pt);
                const double space_w = measure({&face_of(p), " "}, p.size_pt);
                auto lines = wrap(p, width());
                if (lines.empty()) y_ += lh;
                for (const auto& line : lines) {
                    clear_top_edge(p.size_pt, lh, extent(line, p.size_pt).ascent);
                    draw_line(line, line_x(p, line, space_w), space_w, p.size_pt, lh);
                    y_ += lh;
                }
            }
        }
        top_ = y_;
    }

    double line_x(const PdfParagraph& p, const Line& line, double space_w) const {
        if (!p.centred) return margin_;
        double w = line.indent;
        for (std::size_t k = 0; k < line.widths.size(); ++k) w += line.widths[k] + (k ? space_w : 0);
        return margin_ + std::max(0.0, (width() - w) / 2);
    }

    void image(const PdfImage& img) {
        const auto& pic = img.picture;
        const double scale = img.scale * 72.0 / 300.0;  // pixels at 300 dpi, in points
        double w = pic.width * scale, h = pic.height * scale;
        if (img.shrink_to_fit) {
            const double k = std::min({1.0, width() / w, (bottom() - y_) / h});
            if (k > 0) w *= k, h *= k;
        }
        cairo_surface_t* surface = picture_surface(pic);
        if (!surface) return;
        if (y_ + h > bottom() && y_ > top_) new_page();
        const double x = img.centred ? margin_ + std::max(0.0, (width() - w) / 2) : margin_;
        cairo_save(cr_);
        cairo_translate(cr_, x, y_);
        cairo_scale(cr_, w / cairo_image_surface_get_width(surface), h / cairo_image_surface_get_height(surface));
        cairo_set_source_surface(cr_, surface, 0, 0);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cairo_surface_destroy(surface);
        y_ += h;
    }

    double width() const { return kPageW - 2 * margin_; }
    double bottom() const { return kPageH - margin_; }

    const Face& face_of(const PdfParagraph& p) const { return fam_.faces[(p.bold ? 1u : 0u) + (p.italic ? 2u : 0u)]; }

    void paragraph(const PdfParagraph& p) {
        double lh = line_height(p.size_pt);
        auto lines = wrap(p, width());
        if (lines.empty()) {
            advance(lh);
            return;
        }
        double space_w = measure({&face_of(p), " "}, p.size_pt);
        for (const auto& line : lines) {
            const Extent e = extent(line, p.size_pt);
            need(lh, p.size_pt, e.descent);
            clear_top_edge(p.size_pt, lh, e.ascent);
            draw_line(line, line_x(p, line, space_w), space_w, p.size_pt, lh);
            y_ += lh;
        }
    }

    // Rows flow line by line, so a cell longer than a page carries on in its
    // column on the next page; a row that would fit on a fresh page but not
    // on this one starts on the next.
    void table(const PdfTable& t) {
        int total = 0;
        for (int w : t.weights) total += w > 0 ? w : 0;
        if (total <= 0 || t.weights.empty()) return;
        std::vector<double> xs, ws;
        double x = margin_;
        for (int w : t.weights) {
            double cw = width() * (w > 0 ? w : 0) / total;
            xs.push_back(x);
            ws.push_back(cw);
            x += cw;
        }
        const double right = x;
        constexpr double kCellPad = 2.0;  // points between neighbouring cells
        const double inset = t.ruled ? kCellPad : 0.0;  // text clear of the rules
        for (const auto& row : t.rows) {
            std::vector<std::vector<Line>> cells;
            double lh = 0;
            std::size_t slots = 0;
            for (std::size_t c = 0; c < row.size() && c < ws.size(); ++c) {
                cells.push_back(wrap(row[c], std::max(1.0, ws[c] - kCellPad - inset)));
                lh = std::max(lh, line_height(row[c].size_pt));
                slots = std::max(slots, std::max<std::size_t>(cells.back().size(), 1));
            }
            if (cells.empty()) continue;
            const double height = lh * static_cast<double>(slots);
            if (y_ + height > bottom() && y_ > top_ && height <= bottom() - top_) new_page();
            // How far a slot's cell lines rise above its top and reach below
            // it, so that no letter leaves the page at a narrow margin.
            auto slot_reach = [&](std::size_t k) {
                Extent e;
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    if (k >= cells[c].size()) continue;
                    const Extent ce = extent(cells[c][k], row[c].size_pt);
                    const double at = baseline(0, row[c].size_pt, lh);
                    e.ascent = std::max(e.ascent, ce.ascent - at);
                    e.descent = std::max(e.descent, at + ce.descent);
                }
                return e;
            };
            y_ = std::max(y_, slot_reach(0).ascent);
            double part_top = y_;  // where the row's part on this page starts
            if (t.ruled) rule(margin_, y_, right, y_);
            for (std::size_t k = 0; k < slots; ++k) {
                const Extent reach = slot_reach(k);
                if ((y_ + lh > bottom() || y_ + reach.descent > kPageH) && y_ > top_) {
                    if (t.ruled) cell_walls(xs, right, part_top, y_);
                    new_page();
                    y_ = std::max(y_, reach.ascent);
                    part_top = y_;
                }
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    if (k >= cells[c].size()) continue;
                    double space_w = measure({&face_of(row[c]), " "}, row[c].size_pt);
                    draw_line(cells[c][k], xs[c] + inset, space_w, row[c].size_pt, lh);
                }
                y_ += lh;
            }
            if (t.ruled) {
                cell_walls(xs, right, part_top, y_);
                rule(margin_, y_, right, y_);
            }
        }
    }

    void rule(double x0, double y0, double x1, double y1) {
        cairo_save(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, 0.5);
        cairo_move_to(cr_, x0, y0);
        cairo_line_to(cr_, x1, y1);
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }
    // The vertical lines of a row's part on one page: left of every column and the right edge.
    void cell_walls(const std::vector<double>& xs, double right, double top, double bottom_y) {
        for (double cx : xs) rule(cx, top, cx, bottom_y);
        rule(right, top, right, bottom_y);
    }

    void new_page() {
        cairo_show_page(cr_);
        ++page_;
        start_page();
    }
    void need(double lh, double size = 0, double descent = 0) {
        const bool below_edge = size > 0 && baseline(y_, size, lh) + descent > kPageH;
        if ((y_ + lh > bottom() || below_edge) && y_ > top_) new_page();
    }

    // Where a line's baseline stands when its line starts at `y`.
    static double baseline(double y, double size, double lh) { return y + (lh - size) / 2 + size * 0.8; }

    // How far the faces a line is drawn in rise above its baseline and fall
    // below it, in points.
    struct Extent {
        double ascent = 0, descent = 0;
    };
    Extent extent(const Line& line, double size) const {
        Extent e;
        for (const auto& word : line.words)
            for (const auto& s : word) {
                cairo_set_font_face(cr_, s.face->cairo);
                cairo_set_font_size(cr_, size);
                cairo_font_extents_t fe;
                cairo_font_extents(cr_, &fe);
                e.ascent = std::max(e.ascent, fe.ascent);
                e.descent = std::max(e.descent, fe.descent);
            }
        return e;
    }

    // With a narrow top margin (none at all, say) the baseline's place within
    // the line height would put the tallest letters above the page's edge:
    // the line moves down until its ascent clears it, and the flow with it.
    void clear_top_edge(double size, double lh, double ascent) {
        const double over = ascent - baseline(y_, size, lh);
        if (over > 0) y_ += over;
    }
    void advance(double lh) {
        need(lh);
        y_ += lh;
    }

    // A line break typed into the text (a "\r\n" or a lone "\r" counting as
    // one) starts a new line, a blank one between two breaks; dropped with
    // the other control characters it ran the words either side together
    // ("attached.See folio"). A closing break adds no line.
    std::vector<Line> wrap(const PdfParagraph& p, double width) const {
        std::vector<Line> lines;
        const auto typed = split_body_lines(p.text);
        const bool closing_break = !p.text.empty() && (p.text.back() == '\n' || p.text.back() == '\r');
        for (std::size_t i = 0; i < typed.size(); ++i) {
            auto piece = wrap_line(p, typed[i], width);
            // A line that prints nothing still takes its place when a break follows it.
            if (piece.empty() && (i + 1 < typed.size() || closing_break)) piece.emplace_back();
            for (auto& l : piece) lines.push_back(std::move(l));
        }
        return lines;
    }

    // One typed line, wrapped to the width.
    std::vector<Line> wrap_line(const PdfParagraph& p, std::string_view typed, double width) const {
        const Face& main = face_of(p);
        std::string text = clean_text(typed);
        std::vector<Line> lines;
        if (text.empty()) return lines;
        double space_w = measure({&main, " "}, p.size_pt);
        Line line;
        double used = 0;
        auto flush = [&] {
            lines.push_back(std::move(line));
            line = Line{};
            used = 0;
        };
        size_t start = 0;
        while (start <= text.size()) {
            size_t e = text.find(' ', start);
            std::string_view raw(text.data() + start, (e == std::string::npos ? text.size() : e) - start);
            start = e == std::string::npos ? text.size() + 1 : e + 1;
            if (raw.empty()) {  // runs of spaces keep their width
                if (!line.words.empty()) used += space_w, line.widths.back() += space_w;
                // The spaces a paragraph opens with indent it, as typed; those
                // at a wrap are the break between two lines.
                else if (lines.empty() && used + space_w <= width) used += space_w, line.indent += space_w;
                continue;
            }
            const double room = line.words.empty() ? std::max(1.0, width - line.indent) : width;
            for (auto& piece : split_to_fit(segments(raw, main), p.size_pt, room)) {
                double w = word_width(piece, p.size_pt);
                double extra = line.words.empty() ? w : space_w + w;
                if (!line.words.empty() && used + extra > width) flush();
                used += line.words.empty() ? w : space_w + w;
                line.words.push_back(std::move(piece));
                line.widths.push_back(w);
            }
        }
        if (!line.words.empty()) flush();
        return lines;
    }

    Word segments(std::string_view word, const Face& main) const { return font_runs(fam_, word, main); }

    double measure(const Segment& s, double size) const {
        cairo_set_font_face(cr_, s.face->cairo);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, s.text.c_str(), &ext);
        return ext.x_advance;
    }
    double word_width(const Word& w, double size) const {
        double t = 0;
        for (const auto& s : w) t += measure(s, size);
        return t;
    }

    // A word wider than the line is cut between characters.
    std::vector<Word> split_to_fit(Word word, double size, double width) const {
        if (word_width(word, size) <= width) return {std::move(word)};
        std::vector<Word> out;
        Word cur;
        double used = 0;
        for (const auto& seg : word) {
            size_t i = 0;
            while (i < seg.text.size()) {
                size_t b = i;
                utf8::next(seg.text, i);
                Segment ch{seg.face, seg.text.substr(b, i - b)};
                double w = measure(ch, size);
                if (used + w > width && !cur.empty()) {
                    out.push_back(std::move(cur));
                    cur.clear();
                    used = 0;
                }
                if (!cur.empty() && cur.back().face == ch.face) cur.back().text += ch.text;
                else cur.push_back(std::move(ch));
                used += w;
            }
        }
        if (!cur.empty()) out.push_back(std::move(cur));
        return out;
    }

    void draw_line(const Line& line, double x, double space_w, double size, double lh) {
        const double baseline_y = baseline(y_, size, lh);
        x += line.indent;
        for (size_t k = 0; k < line.words.size(); ++k) {
            if (k) x += space_w;
            double wx = x;
            for (const auto& s : line.words[k]) {
                cairo_set_font_face(cr_, s.face->cairo);
                cairo_set_font_size(cr_, size);
                cairo_move_to(cr_, wx, baseline_y);
                cairo_show_text(cr_, s.text.c_str());
                cairo_text_extents_t ext;
                cairo_text_extents(cr_, s.text.c_str(), &ext);
                wx += ext.x_advance;
            }
            x += line.widths[k];
        }
    }
};

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

namespace {

// An A4 PDF with the family loaded, its title set and `draw` doing the pages.
template <class Draw>
Result<std::string> render_pdf(std::string_view raw_title, Draw&& draw, PdfTypeface typeface = PdfTypeface::sans,
                               bool fonts_required = false) {
    TB_TRY(auto fam, fonts_required ? load_required_pdf_font_family(typeface) : load_pdf_font_family(typeface));
    std::string out;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &out, kPageW, kPageH);
    std::string title = clean_text(raw_title);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tollbrae");
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    draw(cr, *fam);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) return AppError::other(std::string("PDF rendering failed: ") + cairo_status_to_string(st));
    return out;
}

}  // namespace

Result<std::string> render_pdf_report(const PdfReport& report) {
    return render_pdf(report.title, [&](cairo_t* cr, const PdfFontFamily& fam) {
        Layout layout(cr, fam, report);
        for (std::size_t i = 0; i < report.flow.size(); ++i) {
            const PdfParagraph& p = report.flow[i];
            if (p.keep_with_next && !p.table && !p.image && (i == 0 || !report.flow[i - 1].keep_with_next))
                layout.keep_run(report.flow, i);
            layout.element(p);
        }
        layout.finish_page();
    }, report.typeface, report.fonts_required);
}

void keep_pdf_flow_together(PdfReport& report, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < report.flow.size(); ++i) report.flow[i].keep_with_next = true;
}

void pdf_push_styled_line(PdfPageLayout& page, double x_mm, double y_mm, double size_pt, std::string text, bool bold) {
    PdfPageOp op;
    op.kind = PdfPageOp::text;
    op.x_mm = x_mm;
    op.y_mm = y_mm;
    op.size_pt = size_pt;
    op.bold = bold;
    op.content = std::move(text);
    page.ops.push_back(std::move(op));
}

void pdf_push_labelled_box(PdfPageLayout& page, std::string label, std::string value, double x_mm, double y_mm,
                           double width_mm) {
    pdf_push_styled_line(page, x_mm, y_mm - 4, 8, std::move(label), true);
    PdfPageOp box;
    box.kind = PdfPageOp::rect;
    box.x_mm = x_mm;
    box.y_mm = y_mm;
    box.width_mm = width_mm;
    box.height_mm = 10;
    box.rgb[0] = box.rgb[1] = box.rgb[2] = 0.15;
    box.line_width_pt = 0.5;
    page.ops.push_back(std::move(box));
    if (!value.empty()) pdf_push_styled_line(page, x_mm + 2, y_mm + 5, 9, std::move(value), false);
}

namespace {

// A text placed at a fixed point is one line: a line break typed into the
// value (a "\r\n" counting once) prints as a space, so the words either side
// stay apart rather than running together when the break is dropped.
std::string on_one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
    }
    return out;
}

void draw_page_ops(cairo_t* cr, const PdfFontFamily& fam, const PdfPageLayout& page) {
    constexpr double kPtPerMm = 2.834646;
    for (const auto& op : page.ops) {
        const double x = op.x_mm * kPtPerMm;
        const double y = op.y_mm * kPtPerMm;  // cairo measures from the top edge
        cairo_set_source_rgb(cr, op.rgb[0], op.rgb[1], op.rgb[2]);
        if (op.kind == PdfPageOp::rect) {
            cairo_rectangle(cr, x, y, op.width_mm * kPtPerMm, op.height_mm * kPtPerMm);
            if (op.filled) {
                cairo_fill(cr);
            } else {
                cairo_set_line_width(cr, op.line_width_pt);
                cairo_stroke(cr);
            }
            continue;
        }
        const std::string text = clean_text(on_one_line(op.content));
        if (text.empty()) continue;
        // Each run advances the current point, so the next starts where it ends.
        cairo_move_to(cr, x, y);
        for (const auto& run : font_runs(fam, text, fam.faces[op.bold ? 1 : 0])) {
            cairo_set_font_face(cr, run.face->cairo);
            cairo_set_font_size(cr, op.size_pt);
            cairo_show_text(cr, run.text.c_str());
        }
    }
    cairo_show_page(cr);
}

}  // namespace

Result<std::string> render_pdf_page(const PdfPageLayout& page) {
    return render_pdf(page.title, [&](cairo_t* cr, const PdfFontFamily& fam) { draw_page_ops(cr, fam, page); });
}

Result<std::string> render_pdf_pages(std::string_view title, const std::vector<PdfPageLayout>& pages) {
    return render_pdf(title, [&](cairo_t* cr, const PdfFontFamily& fam) {
        for (const auto& page : pages) draw_page_ops(cr, fam, page);
    });
}

PdfParagraph pdf_table_element(PdfTable table) {
    PdfParagraph p;
    p.table = std::make_shared<const PdfTable>(std::move(table));
    return p;
}

PdfParagraph pdf_image_element(PdfImage image) {
    PdfParagraph p;
    p.image = std::make_shared<const PdfImage>(std::move(image));
    return p;
}

Result<std::string> write_text_pdf(std::string_view title, std::string_view body, std::string_view firm_name,
                                   std::string_view disclaimer_text, double disclaimer_pt, BodyMarks marks,
                                   bool fonts_required) {
    PdfReport r;
    r.title = std::string(title);
    r.single_line = 1.0;
    r.fonts_required = fonts_required;
    r.flow.push_back({std::string(firm_name), 14, true});
    r.flow.push_back({"", 12});
    r.flow.push_back({std::string(title), 12, true});
    r.flow.push_back({"", 12});
    for (auto& line : split_body_lines(body)) {
        const bool bold = marks == BodyMarks::bold_lines && take_bold_marks(line);
        r.flow.push_back({std::move(line), 12, bold});
    }
    r.flow.push_back({"", 12});
    r.flow.push_back({"", 12});
    r.flow.push_back({std::string(disclaimer_text), disclaimer_pt, false, true});
    return render_pdf_report(r);
}

Result<std::string> write_text_pdf(std::string_view title, std::string_view body, const DocLetterhead& letterhead,
                                   double disclaimer_pt, BodyMarks marks, bool fonts_required) {
    return write_text_pdf(title, body, letterhead.firm_name, letterhead.disclaimer_text, disclaimer_pt, marks,
                          fonts_required);
}

}  // namespace tb::docgen
