#include "services/docgen/text_pdf.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include "base/utf8.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace {

constexpr double kPageW = 595.2756;  // A4 in points
constexpr double kPageH = 841.8898;
constexpr double kMargin = 28.3465;  // 10 mm
constexpr double kLineFactor = 1.2;  // baseline-to-baseline, as word processors do for single spacing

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
Face open_face(const std::filesystem::path& file, int synthesize = 0) {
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
    if (synthesize) cairo_ft_font_face_set_synthesize(cf, static_cast<unsigned int>(synthesize));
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

Result<std::shared_ptr<PdfFontFamily>> load_pdf_font() {
    auto fam = std::make_shared<PdfFontFamily>();
    std::vector<std::filesystem::path> dirs;
    if (const char* forced = std::getenv("TOLLBRAE_FONT_DIR"); forced && *forced) {
        dirs.emplace_back(forced);
    } else {
        if (auto pd = program_dir(); !pd.empty()) dirs.push_back(pd / "fonts");
        dirs.emplace_back("fonts");
        dirs.emplace_back("/usr/share/fonts/truetype/liberation");
    }
    static constexpr const char* kFaceNames[4] = {"Regular", "Bold", "Italic", "BoldItalic"};
    static constexpr int kSynth[4] = {0, CAIRO_FT_SYNTHESIZE_BOLD, CAIRO_FT_SYNTHESIZE_OBLIQUE,
                                      CAIRO_FT_SYNTHESIZE_BOLD | CAIRO_FT_SYNTHESIZE_OBLIQUE};
    for (const auto& dir : dirs) {
        auto regular = dir / "LiberationSans-Regular.ttf";
        if (!file_exists(regular)) continue;
        fam->faces[0] = open_face(regular);
        if (!fam->faces[0].cairo) continue;
        for (int k = 1; k < 4; ++k) {
            auto own = dir / (std::string("LiberationSans-") + kFaceNames[k] + ".ttf");
            Face f = file_exists(own) ? open_face(own) : Face{};
            fam->faces[static_cast<size_t>(k)] = f.cairo ? f : open_face(regular, kSynth[k]);
        }
        fam->info.directory = dir;
        fam->info.embedded = true;
        break;
    }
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

PdfFontInfo pdf_font_info(const PdfFontFamily& family) { return family.info; }

namespace {

struct Segment {
    const Face* face;
    std::string text;
};
using Word = std::vector<Segment>;

class Layout {
public:
    Layout(cairo_t* cr, const PdfFontFamily& fam) : cr_(cr), fam_(fam) {}

    void paragraph(const PdfParagraph& p) {
        const Face& main = fam_.faces[(p.bold ? 1u : 0u) + (p.italic ? 2u : 0u)];
        double lh = p.size_pt * kLineFactor;
        std::string text = clean_text(p.text);
        if (text.empty()) {
            advance(lh);
            return;
        }
        double space_w = measure({&main, " "}, p.size_pt);
        double width = kPageW - 2 * kMargin;
        std::vector<Word> line;
        std::vector<double> widths;
        double used = 0;
        auto flush = [&] {
            need(lh);
            draw_line(line, widths, space_w, p.size_pt, lh);
            line.clear();
            widths.clear();
            used = 0;
        };
        size_t start = 0;
        while (start <= text.size()) {
            size_t e = text.find(' ', start);
            std::string_view raw(text.data() + start, (e == std::string::npos ? text.size() : e) - start);
            start = e == std::string::npos ? text.size() + 1 : e + 1;
            if (raw.empty()) {  // runs of spaces keep their width
                if (!line.empty()) used += space_w, widths.back() += space_w;
                continue;
            }
            for (auto& piece : split_to_fit(segments(raw, main), p.size_pt, width)) {
                double w = word_width(piece, p.size_pt);
                double extra = line.empty() ? w : space_w + w;
                if (!line.empty() && used + extra > width) flush();
                used += line.empty() ? w : space_w + w;
                line.push_back(std::move(piece));
                widths.push_back(w);
            }
        }
        if (!line.empty()) flush();
    }

    void finish_page() { cairo_show_page(cr_); }

private:
    cairo_t* cr_;
    const PdfFontFamily& fam_;
    double y_ = kMargin;

    void need(double lh) {
        if (y_ + lh > kPageH - kMargin && y_ > kMargin) {
            cairo_show_page(cr_);
            y_ = kMargin;
        }
    }
    void advance(double lh) {
        need(lh);
        y_ += lh;
    }

    Word segments(std::string_view word, const Face& main) const {
        Word out;
        size_t i = 0;
        while (i < word.size()) {
            size_t b = i;
            uint32_t cp = utf8::next(word, i);
            const Face* f = &main;
            if (main.ft && fam_.fallback.cairo && FT_Get_Char_Index(main.ft, cp) == 0 &&
                FT_Get_Char_Index(fam_.fallback.ft, cp) != 0)
                f = &fam_.fallback;
            if (!out.empty() && out.back().face == f) out.back().text.append(word.substr(b, i - b));
            else out.push_back({f, std::string(word.substr(b, i - b))});
        }
        return out;
    }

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

    void draw_line(const std::vector<Word>& words, const std::vector<double>& widths, double space_w, double size,
                   double lh) {
        double x = kMargin;
        double baseline = y_ + (lh - size) / 2 + size * 0.8;
        for (size_t k = 0; k < words.size(); ++k) {
            if (k) x += space_w;
            double wx = x;
            for (const auto& s : words[k]) {
                cairo_set_font_face(cr_, s.face->cairo);
                cairo_set_font_size(cr_, size);
                cairo_move_to(cr_, wx, baseline);
                cairo_show_text(cr_, s.text.c_str());
                cairo_text_extents_t ext;
                cairo_text_extents(cr_, s.text.c_str(), &ext);
                wx += ext.x_advance;
            }
            x += widths[k];
        }
        y_ += lh;
    }
};

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::string> render_pdf_report(const PdfReport& report) {
    TB_TRY(auto fam, load_pdf_font());
    std::string out;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &out, kPageW, kPageH);
    std::string title = clean_text(report.title);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tollbrae");
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    {
        Layout layout(cr, *fam);
        for (const auto& p : report.flow) layout.paragraph(p);
        layout.finish_page();
    }
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) return AppError::other(std::string("PDF rendering failed: ") + cairo_status_to_string(st));
    return out;
}

Result<std::string> write_text_pdf(std::string_view title, std::string_view body, std::string_view firm_name,
                                   std::string_view disclaimer_text) {
    PdfReport r;
    r.title = std::string(title);
    r.flow.push_back({std::string(firm_name), 14, true});
    r.flow.push_back({"", 12});
    r.flow.push_back({std::string(title), 12, true});
    r.flow.push_back({"", 12});
    for (auto& line : split_body_lines(body)) r.flow.push_back({std::move(line), 12});
    r.flow.push_back({"", 12});
    r.flow.push_back({"", 12});
    r.flow.push_back({std::string(disclaimer_text), 10, false, true});
    return render_pdf_report(r);
}

Result<std::string> write_text_pdf(std::string_view title, std::string_view body, const DocLetterhead& letterhead) {
    return write_text_pdf(title, body, letterhead.firm_name, letterhead.disclaimer_text);
}

}  // namespace tb::docgen
