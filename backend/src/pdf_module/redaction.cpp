// Redaction that removes, not only covers. A black box painted over a page
// hides what is under it on screen and on paper, but the text stays in the
// file for anyone who selects, searches or extracts it. So before the box is
// painted, each page's content is rewritten:
//
// - text: the position of every glyph is followed through the graphics and
//   text state (the current matrix, Tm/Td/TD/T*, font size, character and
//   word spacing, horizontal scaling, rise) with the font's own widths; a
//   glyph whose box meets an area is cut out of its string and its advance
//   kept as a TJ displacement, so the text around it stays where it was. A
//   font without widths (the standard fonts) is measured generously (every
//   byte a wide glyph) and a string that may reach an area is removed whole.
// - images: an image drawn over an area gets a copy with the pixels under the
//   area set to 0; one whose pixels cannot be read (a mask, an unusual depth
//   or filter) is not drawn at all; inline images meeting an area are removed.
// - form XObjects drawn over an area are rewritten the same way, as copies,
//   so a form that other pages also use is left as it was for them.
// - annotations and form fields over an area, the page's thumbnail, and the
//   document's structure tree and the texts of marked content (/ActualText,
//   /Alt, /E), which can repeat what was drawn, are dropped.
//
// A page whose content cannot be followed with certainty is reported as
// unsafe: the caller replaces it by a picture of itself with the boxes burnt
// in. Vector drawing (paths, shadings) is left as it is: it holds no text.
#include "pdf_module/redaction.hpp"

#include "pdf_module/pdf_number.hpp"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Pl_Buffer.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tb::pdf_module {

namespace {

// ---- geometry -----------------------------------------------------------------

// A PDF matrix [a b c d e f]: a point (x, y) goes to (a x + c y + e, b x + d y + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// `m` applied first, then `n`.
Matrix then(const Matrix& m, const Matrix& n) {
    return {m.a * n.a + m.b * n.c,       m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d,       m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

struct Point {
    double x, y;
};
Point apply(const Matrix& m, double x, double y) { return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f}; }

std::optional<Matrix> inverse(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12) return std::nullopt;
    Matrix r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.e = -(m.e * r.a + m.f * r.c);
    r.f = -(m.e * r.b + m.f * r.d);
    return r;
}

// An axis-aligned rectangle in default user space.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The bounds of the unit-square-like quad (x0..x1, y0..y1) carried by `m`.
Box bounds(const Matrix& m, double x0, double y0, double x1, double y1) {
    const std::array<Point, 4> p = {apply(m, x0, y0), apply(m, x1, y0), apply(m, x0, y1), apply(m, x1, y1)};
    Box b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const auto& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

bool meets(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
bool meets_any(const Box& a, const std::vector<Box>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const Box& b) { return meets(a, b); });
}

double number_of(QPDFObjectHandle o, double fallback = 0) {
    if (o.isInteger()) return static_cast<double>(o.getIntValue());
    if (o.isReal()) return o.getNumericValue();
    return fallback;
}

std::optional<Box> box_of(QPDFObjectHandle arr) {
    if (!arr.isArray() || arr.getArrayNItems() < 4) return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (!arr.getArrayItem(i).isNumber()) return std::nullopt;
    const double a = number_of(arr.getArrayItem(0)), b = number_of(arr.getArrayItem(1));
    const double c = number_of(arr.getArrayItem(2)), d = number_of(arr.getArrayItem(3));
    return Box{std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

Matrix matrix_of(QPDFObjectHandle arr) {
    Matrix m;
    if (!arr.isArray() || arr.getArrayNItems() != 6) return m;
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = number_of(arr.getArrayItem(i), i == 0 || i == 3 ? 1 : 0);
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

struct RedactionError {
    std::string text;
};

// The page's effective box and turn.
PageBox effective_box(QPDFPageObjectHelper& page) {
    auto media = box_of(page.getAttribute("/MediaBox", false));
    if (!media) throw RedactionError{"the page has no usable MediaBox"};
    Box b = *media;
    if (auto crop = box_of(page.getAttribute("/CropBox", false))) {
        // The CropBox is clipped to the MediaBox.
        b = {std::max(b.x0, crop->x0), std::max(b.y0, crop->y0), std::min(b.x1, crop->x1), std::min(b.y1, crop->y1)};
        if (b.x1 <= b.x0 || b.y1 <= b.y0) b = *media;
    }
    int rotate = 0;
    auto r = page.getAttribute("/Rotate", false);
    if (r.isInteger()) rotate = static_cast<int>(((r.getIntValue() % 360) + 360) % 360);
    if (rotate % 90 != 0) rotate = 0;
    return {b.x0, b.y0, b.x1, b.y1, rotate};
}

// An area (fractions of the page as shown) in default user space.
Box area_box(const PageBox& p, const RedactArea& a) {
    const double W = p.x1 - p.x0, H = p.y1 - p.y0;
    const bool turned = p.rotate == 90 || p.rotate == 270;
    const double shown_w = turned ? H : W, shown_h = turned ? W : H;
    const double dx0 = a.x * shown_w, dx1 = (a.x + a.w) * shown_w;
    const double dy0 = a.y * shown_h, dy1 = (a.y + a.h) * shown_h;
    switch (p.rotate) {
        case 90:  // shown lower left is the box's lower right; shown x runs up, shown y runs left
            return {p.x1 - dy1, p.y0 + dx0, p.x1 - dy0, p.y0 + dx1};
        case 180:
            return {p.x1 - dx1, p.y1 - dy1, p.x1 - dx0, p.y1 - dy0};
        case 270:  // shown lower left is the box's upper left; shown x runs down, shown y runs right
            return {p.x0 + dy0, p.y1 - dx1, p.x0 + dy1, p.y1 - dx0};
        default:
            return {p.x0 + dx0, p.y0 + dy0, p.x0 + dx1, p.y0 + dy1};
    }
}

// ---- fonts ----------------------------------------------------------------------

// What is known of a font to place its glyphs.
struct Font {
    bool measured = false;  // widths known: glyphs can be cut one by one
    bool unsafe = false;    // codes cannot be told apart, or written vertically
    int code_bytes = 1;
    bool simple = true;  // word spacing applies to the single byte 32
    std::map<int, double> widths;  // code -> advance in text space per unit of font size
    double missing = 0;
    double width(int code) const {
        auto it = widths.find(code);
        return it == widths.end() ? missing : it->second;
    }
};

// A width for every byte of a font measured generously: wider than any
// ordinary glyph, so a string that may reach an area is taken as reaching it.
constexpr double kGenerousWidth = 1.25;
// The height of a glyph box from the baseline, in units of the font size.
constexpr double kDescent = -0.35, kAscent = 1.15;

int code_length_of_cmap(QPDFObjectHandle cmap) {
    if (!cmap.isStream()) return 0;
    std::string data;
    try {
        auto buf = cmap.getStreamData(qpdf_dl_generalized);
        data.assign(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
    } catch (const std::exception&) {
        return 0;
    }
    // Every range of "begincodespacerange <..> <..> endcodespacerange"
    // must use the same number of bytes.
    int length = 0;
    for (std::size_t at = data.find("begincodespacerange"); at != std::string::npos;
         at = data.find("begincodespacerange", at + 1)) {
        const std::size_t end = data.find("endcodespacerange", at);
        if (end == std::string::npos) return 0;
        for (std::size_t i = data.find('<', at); i != std::string::npos && i < end; i = data.find('<', i + 1)) {
            const std::size_t close = data.find('>', i);
            if (close == std::string::npos || close > end) return 0;
            int digits = 0;
            for (std::size_t k = i + 1; k < close; ++k)
                if (std::isxdigit(static_cast<unsigned char>(data[k]))) ++digits;
            const int bytes = (digits + 1) / 2;
            if (length == 0) length = bytes;
            else if (bytes != length) return 0;
            i = close;
        }
    }
    return length;
}

Font read_font(QPDFObjectHandle dict) {
    Font f;
    if (!dict.isDictionary()) return f;  // unknown: measured generously
    const std::string subtype = dict.getKey("/Subtype").isName() ? dict.getKey("/Subtype").getName() : "";
    if (subtype == "/Type0") {
        f.simple = false;
        auto enc = dict.getKey("/Encoding");
        if (enc.isName()) {
            const std::string name = enc.getName();
            if (name == "/Identity-H") f.code_bytes = 2;
            else {
                f.unsafe = true;
                return f;
            }
        } else {
            auto vertical = enc.isStream() ? enc.getDict().getKey("/WMode") : QPDFObjectHandle::newNull();
            const int n = code_length_of_cmap(enc);
            if (n == 0 || (vertical.isInteger() && vertical.getIntValue() == 1)) {
                f.unsafe = true;
                return f;
            }
            f.code_bytes = n;
        }
        auto kids = dict.getKey("/DescendantFonts");
        if (!kids.isArray() || kids.getArrayNItems() < 1 || !kids.getArrayItem(0).isDictionary()) return f;
        auto cid = kids.getArrayItem(0);
        f.missing = number_of(cid.getKey("/DW"), 1000) / 1000.0;
        auto w = cid.getKey("/W");
        if (w.isArray()) {
            const int n = w.getArrayNItems();
            for (int i = 0; i < n;) {
                auto first = w.getArrayItem(i);
                if (!first.isInteger()) break;
                auto next = i + 1 < n ? w.getArrayItem(i + 1) : QPDFObjectHandle::newNull();
                if (next.isArray()) {
                    const long long start = first.getIntValue();
                    for (int k = 0; k < next.getArrayNItems(); ++k)
                        f.widths[static_cast<int>(start + k)] = number_of(next.getArrayItem(k)) / 1000.0;
                    i += 2;
                } else if (next.isInteger() && i + 2 < n) {
                    const long long lo = first.getIntValue(), hi = next.getIntValue();
                    const double width = number_of(w.getArrayItem(i + 2)) / 1000.0;
                    if (hi - lo > 65536) break;
                    for (long long c = lo; c <= hi; ++c) f.widths[static_cast<int>(c)] = width;
                    i += 3;
                } else {
                    break;
                }
            }
        }
        f.measured = true;
        return f;
    }
    // A Type 3 glyph is a drawing of any size: its box cannot be told from
    // the font size, so its page is drawn as a picture.
    if (subtype == "/Type3") {
        f.unsafe = true;
        return f;
    }
    auto widths = dict.getKey("/Widths");
    if (!widths.isArray()) return f;  // a standard font: no widths in the file
    const double scale = 1.0 / 1000.0;
    const long long first = dict.getKey("/FirstChar").isInteger() ? dict.getKey("/FirstChar").getIntValue() : 0;
    for (int i = 0; i < widths.getArrayNItems(); ++i)
        f.widths[static_cast<int>(first + i)] = number_of(widths.getArrayItem(i)) * scale;
    auto desc = dict.getKey("/FontDescriptor");
    if (desc.isDictionary()) f.missing = number_of(desc.getKey("/MissingWidth")) * scale;
    f.measured = true;
    return f;
}

// ---- content rewriting -------------------------------------------------------

// One piece of the parsed content: an operand or an operator, with where it
// stands in the content text.
struct Token {
    mutable QPDFObjectHandle obj;  // qpdf's handles read through non-const members
    std::size_t offset = 0, length = 0;
};

class Collector : public QPDFObjectHandle::ParserCallbacks {
public:
    std::vector<Token> tokens;
    void handleObject(QPDFObjectHandle obj, size_t offset, size_t length) override {
        tokens.push_back({obj, offset, length});
    }
    void handleEOF() override {}
};

struct TextState {
    double Tc = 0, Tw = 0, Th = 1, TL = 0, Tfs = 0, Trise = 0;
    std::string font;  // resource name
};

struct GraphicsState {
    Matrix ctm;
    TextState text;
};

// The outcome of rewriting one content stream.
struct Rewritten {
    std::string content;
    bool changed = false;
    bool unsafe = false;
};

class ContentRewriter {
public:
    ContentRewriter(QPDF& q, QPDFObjectHandle resources, const std::vector<Box>& areas, int depth)
        : q_(q), resources_(resources), areas_(areas), depth_(depth) {}

    // The content `data` drawn with `ctm` as the current matrix.
    Rewritten run(const std::string& data, const Matrix& ctm) {
        Rewritten out;
        auto holder = QPDFObjectHandle::newStream(&q_, data);
        Collector collect;
        // Content the parser had to guess at (it warns and goes on) is not
        // followed with certainty.
        const auto warnings_before = q_.numWarnings();
        try {
            holder.parseAsContents(&collect);
        } catch (const std::exception&) {
            out.unsafe = true;
            out.content = data;
            return out;
        }
        if (q_.numWarnings() != warnings_before) unsafe_ = true;
        state_.clear();
        state_.push_back(GraphicsState{ctm, {}});
        walk(collect.tokens);
        // An XObject drawn only where it was cut is dropped from the
        // resources: else the file would still carry the uncut original.
        for (const auto& name : replaced_names_) {
            if (used_names_.count(name)) continue;
            own_resources();
            resources_.getKey("/XObject").removeKey(name);
        }
        out.unsafe = unsafe_;
        std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
        std::size_t at = 0;
        for (const auto& e : edits_) {
            if (e.from < at) continue;  // overlapping edits cannot happen; keep the first
            out.content.append(data, at, e.from - at);
            out.content += e.text;
            at = e.to;
        }
        out.content.append(data, at, std::string::npos);
        out.changed = !edits_.empty();
        return out;
    }

    // Resources with the copies this rewrite made (images, forms); the
    // original dictionary when nothing was added.
    QPDFObjectHandle resources() const { return resources_; }
    bool resources_changed() const { return resources_changed_; }

private:
    struct Edit {
        std::size_t from, to;
        std::string text;
    };

    GraphicsState& gs() { return state_.back(); }

    void replace(std::size_t from, std::size_t to, std::string text) { edits_.push_back({from, to, std::move(text)}); }

    static double num(const Token& t) { return number_of(t.obj); }

    const Font& font(const std::string& name) {
        auto it = fonts_.find(name);
        if (it != fonts_.end()) return it->second;
        QPDFObjectHandle dict;
        auto fonts = resources_.isDictionary() ? resources_.getKey("/Font") : QPDFObjectHandle::newNull();
        if (fonts.isDictionary()) dict = fonts.getKey(name);
        return fonts_.emplace(name, read_font(dict)).first->second;
    }

    // Follows the content from its first token to its last.
    void walk(const std::vector<Token>& tokens) {
        std::size_t operands_from = 0;  // index of the first operand of the next operator
        bool in_text = false;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (!t.obj.isOperator()) continue;
            const std::string op = t.obj.getOperatorValue();
            std::vector<const Token*> args;
            for (std::size_t k = operands_from; k < i; ++k) args.push_back(&tokens[k]);
            const std::size_t from = args.empty() ? t.offset : args.front()->offset;
            const std::size_t to = t.offset + t.length;
            operands_from = i + 1;

            if (op == "BI") {
                // An inline image runs to its EI: its parameters, ID, its data.
                std::size_t j = i + 1;
                while (j < tokens.size() && !(tokens[j].obj.isOperator() && tokens[j].obj.getOperatorValue() == "EI"))
                    ++j;
                if (j >= tokens.size()) {
                    unsafe_ = true;
                    return;
                }
                const Box b = bounds(gs().ctm, 0, 0, 1, 1);
                if (meets_any(b, areas_)) replace(t.offset, tokens[j].offset + tokens[j].length, "");
                i = j;
                operands_from = j + 1;
                continue;
            }
            if (op == "q") state_.push_back(gs());
            else if (op == "Q") {
                if (state_.size() > 1) state_.pop_back();
            } else if (op == "cm" && args.size() == 6) {
                Matrix m{num(*args[0]), num(*args[1]), num(*args[2]), num(*args[3]), num(*args[4]), num(*args[5])};
                gs().ctm = then(m, gs().ctm);
            } else if (op == "BT") {
                in_text = true;
                tm_ = tlm_ = Matrix{};
            } else if (op == "ET") {
                in_text = false;
            } else if (op == "Tc" && args.size() == 1) gs().text.Tc = num(*args[0]);
            else if (op == "Tw" && args.size() == 1) gs().text.Tw = num(*args[0]);
            else if (op == "Tz" && args.size() == 1) gs().text.Th = num(*args[0]) / 100.0;
            else if (op == "TL" && args.size() == 1) gs().text.TL = num(*args[0]);
            else if (op == "Ts" && args.size() == 1) gs().text.Trise = num(*args[0]);
            else if (op == "Tf" && args.size() == 2) {
                gs().text.font = args[0]->obj.isName() ? args[0]->obj.getName() : "";
                gs().text.Tfs = num(*args[1]);
            } else if (op == "Tm" && args.size() == 6) {
                tm_ = tlm_ = Matrix{num(*args[0]), num(*args[1]), num(*args[2]), num(*args[3]), num(*args[4]),
                                    num(*args[5])};
            } else if (op == "Td" && args.size() == 2) {
                next_line(num(*args[0]), num(*args[1]));
            } else if (op == "TD" && args.size() == 2) {
                gs().text.TL = -num(*args[1]);
                next_line(num(*args[0]), num(*args[1]));
            } else if (op == "T*") {
                next_line(0, -gs().text.TL);
            } else if (op == "gs" && args.size() == 1) {
                graphics_state(*args[0]);
            } else if (op == "BDC" && args.size() == 2 && args[1]->obj.isDictionary()) {
                marked_content(*args[0], *args[1], t);
            } else if ((op == "Tj" || op == "'" || op == "\"" || op == "TJ") && in_text) {
                show_text(op, args, from, to);
            } else if (op == "Do" && args.size() == 1 && args[0]->obj.isName()) {
                draw_xobject(args[0]->obj.getName(), *args[0], from, to);
            }
        }
    }

    void next_line(double tx, double ty) {
        tlm_ = then(Matrix{1, 0, 0, 1, tx, ty}, tlm_);
        tm_ = tlm_;
    }

    void graphics_state(const Token& name) {
        if (!name.obj.isName() || !resources_.isDictionary()) return;
        auto ext = resources_.getKey("/ExtGState");
        if (!ext.isDictionary()) return;
        auto dict = ext.getKey(name.obj.getName());
        if (!dict.isDictionary()) return;
        auto f = dict.getKey("/Font");
        if (f.isArray() && f.getArrayNItems() == 2) {
            // A font set through a graphics state has no resource name: it is
            // measured generously under a name no resource can have.
            gs().text.font = "\x01gs";
            gs().text.Tfs = number_of(f.getArrayItem(1));
        }
    }

    // Texts that marked content carries beside what it draws.
    void marked_content(const Token& tag, const Token& props, const Token& op) {
        auto d = props.obj;
        if (!d.hasKey("/ActualText") && !d.hasKey("/Alt") && !d.hasKey("/E")) return;
        auto copy = d.shallowCopy();
        copy.removeKey("/ActualText");
        copy.removeKey("/Alt");
        copy.removeKey("/E");
        replace(tag.offset, op.offset + op.length, tag.obj.unparse() + " " + copy.unparse() + " BDC");
    }

    // A string operand's glyphs, each kept or cut; a string with a cut
    // becomes TJ pieces with the cut glyphs' advance as a displacement.
    void show_text(const std::string& op, const std::vector<const Token*>& args, std::size_t from, std::size_t to) {
        TextState& ts = gs().text;
        const Font& f = font(ts.font);
        if (f.unsafe) {
            unsafe_ = true;
            // The string goes whole if it may reach an area; its advance is lost.
        }
        std::string prefix;  // what the operator does besides showing its string
        std::vector<QPDFObjectHandle> items;
        if (op == "Tj" && args.size() == 1) items.push_back(args[0]->obj);
        else if (op == "'" && args.size() == 1) {
            next_line(0, -ts.TL);
            prefix = "T* ";
            items.push_back(args[0]->obj);
        } else if (op == "\"" && args.size() == 3) {
            ts.Tw = num(*args[0]);
            ts.Tc = num(*args[1]);
            next_line(0, -ts.TL);
            prefix = args[0]->obj.unparse() + " Tw " + args[1]->obj.unparse() + " Tc T* ";
            items.push_back(args[2]->obj);
        } else if (op == "TJ" && args.size() == 1 && args[0]->obj.isArray()) {
            items = args[0]->obj.getArrayAsVector();
        } else {
            return;
        }

        const bool cut_glyphs = f.measured && !f.unsafe && ts.Tfs != 0 && ts.Th != 0;
        bool any_cut = false;
        // The TJ array written in place of the operator's string(s).
        std::vector<std::string> pieces;
        double pending = 0;  // displacement (text space) of cut glyphs not yet written
        auto flush_pending = [&] {
            if (pending == 0) return;
            const double n = -pending * 1000.0 / (ts.Tfs * ts.Th);
            pieces.push_back(pdf_number(static_cast<float>(n)));
            pending = 0;
        };
        for (auto& item : items) {
            if (item.isNumber()) {
                const double adj = number_of(item);
                tm_ = then(Matrix{1, 0, 0, 1, -adj / 1000.0 * ts.Tfs * ts.Th, 0}, tm_);
                flush_pending();
                pieces.push_back(item.unparse());
                continue;
            }
            if (!item.isString()) continue;
            const std::string bytes = item.getStringValue();
            std::string kept;
            const int n = f.code_bytes;
            for (std::size_t k = 0; k + static_cast<std::size_t>(n) <= bytes.size() || (k < bytes.size() && !cut_glyphs);
                 k += static_cast<std::size_t>(n)) {
                int code = 0;
                for (int b = 0; b < n && k + static_cast<std::size_t>(b) < bytes.size(); ++b)
                    code = (code << 8) | static_cast<unsigned char>(bytes[k + static_cast<std::size_t>(b)]);
                const double w0 = cut_glyphs ? f.width(code) : kGenerousWidth * n;
                const Matrix trm = then(Matrix{ts.Tfs * ts.Th, 0, 0, ts.Tfs, 0, ts.Trise}, then(tm_, gs().ctm));
                const Box glyph = bounds(trm, 0, kDescent, std::max(w0, 0.0), kAscent);
                const bool word_space = f.simple && n == 1 && code == 32;
                const double advance = (w0 * ts.Tfs + ts.Tc + (word_space ? ts.Tw : 0)) * ts.Th;
                tm_ = then(Matrix{1, 0, 0, 1, advance, 0}, tm_);
                const std::string glyph_bytes = bytes.substr(k, static_cast<std::size_t>(n));
                if (meets_any(glyph, areas_)) {
                    any_cut = true;
                    if (cut_glyphs) {
                        if (!kept.empty()) {
                            pieces.push_back(QPDFObjectHandle::newString(kept).unparse());
                            kept.clear();
                        }
                        pending += advance;
                    }
                } else {
                    if (cut_glyphs && pending != 0 && kept.empty()) flush_pending();
                    kept += glyph_bytes;
                }
            }
            if (!kept.empty()) {
                flush_pending();
                pieces.push_back(QPDFObjectHandle::newString(kept).unparse());
            }
        }
        if (!any_cut) return;
        if (!cut_glyphs) {
            // Glyph positions are not known well enough to cut: the whole
            // string goes (what the operator sets besides stays).
            replace(from, to, prefix);
            return;
        }
        std::string text = prefix + "[";
        for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? " " : "") + pieces[i];
        text += "] TJ";
        replace(from, to, text);
    }

    // The resources this content draws with, as a copy of its own (and of
    // their XObject dictionary), so that other pages sharing them keep theirs.
    void own_resources() {
        if (resources_changed_) return;
        resources_ = resources_.isDictionary() ? resources_.shallowCopy() : QPDFObjectHandle::newDictionary();
        auto xo = resources_.getKey("/XObject");
        resources_.replaceKey("/XObject", xo.isDictionary() ? xo.shallowCopy() : QPDFObjectHandle::newDictionary());
        resources_changed_ = true;
    }

    // The name of a new entry in the resources' XObject dictionary.
    std::string add_xobject(QPDFObjectHandle obj) {
        own_resources();
        auto xo = resources_.getKey("/XObject");
        for (int n = 1;; ++n) {
            std::string name = "/TbRedacted" + std::to_string(n);
            if (!xo.hasKey(name)) {
                xo.replaceKey(name, obj);
                return name;
            }
        }
    }

    // `from` to `to`: the whole "/Name Do".
    void draw_xobject(const std::string& name, const Token& operand, std::size_t from, std::size_t to) {
        auto xo = resources_.isDictionary() ? resources_.getKey("/XObject") : QPDFObjectHandle::newNull();
        auto obj = xo.isDictionary() ? xo.getKey(name) : QPDFObjectHandle::newNull();
        if (!obj.isStream()) return;
        auto dict = obj.getDict();
        const std::string subtype = dict.getKey("/Subtype").isName() ? dict.getKey("/Subtype").getName() : "";
        if (subtype == "/Image") {
            const Box b = bounds(gs().ctm, 0, 0, 1, 1);
            if (!meets_any(b, areas_)) {
                used_names_.insert(name);
                return;
            }
            replaced_names_.insert(name);
            auto blanked = blanked_image(obj);
            if (!blanked) {
                replace(from, to, "");  // pixels it cannot blank: the image is not drawn
                return;
            }
            replace(operand.offset, operand.offset + operand.length, add_xobject(*blanked));
            return;
        }
        if (subtype != "/Form") {
            used_names_.insert(name);
            return;
        }
        const Matrix m = then(matrix_of(dict.getKey("/Matrix")), gs().ctm);
        auto bbox = box_of(dict.getKey("/BBox"));
        if (bbox && !meets_any(bounds(m, bbox->x0, bbox->y0, bbox->x1, bbox->y1), areas_)) {
            used_names_.insert(name);
            return;
        }
        if (depth_ > 12) {
            unsafe_ = true;
            used_names_.insert(name);
            return;
        }
        std::string data;
        try {
            auto buf = obj.getStreamData(qpdf_dl_all);
            data.assign(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
        } catch (const std::exception&) {
            unsafe_ = true;
            used_names_.insert(name);
            return;
        }
        auto form_resources = dict.getKey("/Resources");
        ContentRewriter inner(q_, form_resources.isDictionary() ? form_resources : resources_, areas_, depth_ + 1);
        Rewritten r = inner.run(data, m);
        if (r.unsafe) unsafe_ = true;
        if (!r.changed && !inner.resources_changed()) {
            used_names_.insert(name);
            return;
        }
        replaced_names_.insert(name);
        auto copy = QPDFObjectHandle::newStream(&q_, r.content);
        for (const auto& key : dict.getKeys())
            if (key != "/Length" && key != "/Filter" && key != "/DecodeParms")
                copy.getDict().replaceKey(key, dict.getKey(key));
        if (inner.resources_changed()) copy.getDict().replaceKey("/Resources", inner.resources());
        replace(operand.offset, operand.offset + operand.length, add_xobject(q_.makeIndirectObject(copy)));
    }

    // A copy of the image with the pixels under the areas set to 0, or none
    // when its pixels cannot be read plainly.
    std::optional<QPDFObjectHandle> blanked_image(QPDFObjectHandle image) {
        auto dict = image.getDict();
        if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) return std::nullopt;
        if (!dict.getKey("/SMask").isNull() || !dict.getKey("/Mask").isNull()) return std::nullopt;
        if (!dict.getKey("/BitsPerComponent").isInteger() || dict.getKey("/BitsPerComponent").getIntValue() != 8)
            return std::nullopt;
        auto wv = dict.getKey("/Width"), hv = dict.getKey("/Height");
        if (!wv.isInteger() || !hv.isInteger()) return std::nullopt;
        const long long W = wv.getIntValue(), H = hv.getIntValue();
        if (W <= 0 || H <= 0 || W > 20000 || H > 20000) return std::nullopt;
        int components = 0;
        auto cs = dict.getKey("/ColorSpace");
        if (cs.isName()) {
            const std::string n = cs.getName();
            components = n == "/DeviceGray" ? 1 : n == "/DeviceRGB" ? 3 : n == "/DeviceCMYK" ? 4 : 0;
        } else if (cs.isArray() && cs.getArrayNItems() >= 2 && cs.getArrayItem(0).isName()) {
            const std::string n = cs.getArrayItem(0).getName();
            if (n == "/ICCBased" && cs.getArrayItem(1).isStream()) {
                auto comps = cs.getArrayItem(1).getDict().getKey("/N");
                if (comps.isInteger()) components = static_cast<int>(comps.getIntValue());
            } else if (n == "/Indexed") {
                components = 1;
            }
        }
        if (components <= 0) return std::nullopt;
        std::string pixels;
        try {
            auto buf = image.getStreamData(qpdf_dl_all);
            pixels.assign(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
        } catch (const std::exception&) {
            return std::nullopt;
        }
        const std::size_t row = static_cast<std::size_t>(W) * static_cast<std::size_t>(components);
        if (pixels.size() < row * static_cast<std::size_t>(H)) return std::nullopt;
        auto inv = inverse(gs().ctm);
        if (!inv) return std::nullopt;
        for (const auto& area : areas_) {
            const Box u = bounds(*inv, area.x0, area.y0, area.x1, area.y1);  // in the image's unit square
            if (u.x1 <= 0 || u.x0 >= 1 || u.y1 <= 0 || u.y0 >= 1) continue;
            const long long c0 = std::max(0LL, static_cast<long long>(std::floor(u.x0 * W)));
            const long long c1 = std::min(W, static_cast<long long>(std::ceil(u.x1 * W)));
            // Row 0 is the top of the image, at v = 1.
            const long long r0 = std::max(0LL, static_cast<long long>(std::floor((1 - u.y1) * H)));
            const long long r1 = std::min(H, static_cast<long long>(std::ceil((1 - u.y0) * H)));
            for (long long r = r0; r < r1; ++r)
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * row +
                                                                         static_cast<std::size_t>(c0 * components)),
                            static_cast<std::size_t>((c1 - c0) * components), '\0');
        }
        auto copy = QPDFObjectHandle::newStream(&q_, pixels);
        for (const auto& key : dict.getKeys())
            if (key != "/Length" && key != "/Filter" && key != "/DecodeParms")
                copy.getDict().replaceKey(key, dict.getKey(key));
        return q_.makeIndirectObject(copy);
    }

    QPDF& q_;
    QPDFObjectHandle resources_;
    bool resources_changed_ = false;
    const std::vector<Box>& areas_;
    int depth_;
    std::vector<GraphicsState> state_;
    Matrix tm_, tlm_;
    std::map<std::string, Font> fonts_;
    std::vector<Edit> edits_;
    std::set<std::string> used_names_, replaced_names_;  // XObjects drawn as they are / only as cut copies
    bool unsafe_ = false;
};

// ---- the document ---------------------------------------------------------------

std::string page_contents(QPDFPageObjectHelper& page) {
    Pl_Buffer buf("contents");
    page.pipeContents(&buf);
    auto b = buf.getBufferSharedPointer();
    return b ? std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize()) : std::string();
}

std::string fixed(double v) { return pdf_number(static_cast<float>(v)); }

// Removes the widgets and other annotations of the page that meet an area,
// and the fields that are left with no widget.
void drop_annotations(QPDF& q, QPDFObjectHandle page, const std::vector<Box>& areas) {
    auto annots = page.getKey("/Annots");
    if (!annots.isArray()) return;
    std::vector<QPDFObjectHandle> keep;
    std::set<QPDFObjGen> dropped;
    for (auto& a : annots.getArrayAsVector()) {
        auto rect = a.isDictionary() ? box_of(a.getKey("/Rect")) : std::nullopt;
        if (rect && meets_any(*rect, areas)) {
            dropped.insert(a.getObjGen());
            continue;
        }
        keep.push_back(a);
    }
    if (dropped.empty()) return;
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(keep));
    auto acro = q.getRoot().getKey("/AcroForm");
    if (!acro.isDictionary()) return;
    auto fields = acro.getKey("/Fields");
    if (!fields.isArray()) return;
    std::vector<QPDFObjectHandle> kept_fields;
    for (auto& f : fields.getArrayAsVector()) {
        if (dropped.count(f.getObjGen())) continue;
        auto kids = f.isDictionary() ? f.getKey("/Kids") : QPDFObjectHandle::newNull();
        if (kids.isArray()) {
            std::vector<QPDFObjectHandle> live;
            for (auto& k : kids.getArrayAsVector())
                if (!dropped.count(k.getObjGen())) live.push_back(k);
            if (live.empty() && kids.getArrayNItems() > 0) continue;
            if (static_cast<int>(live.size()) != kids.getArrayNItems()) f.replaceKey("/Kids", QPDFObjectHandle::newArray(live));
        }
        kept_fields.push_back(f);
    }
    acro.replaceKey("/Fields", QPDFObjectHandle::newArray(kept_fields));
}

std::unique_ptr<QPDF> load(std::string_view bytes, std::string& keep) {
    auto q = std::make_unique<QPDF>();
    keep.assign(bytes.data(), bytes.size());
    q->setSuppressWarnings(true);
    q->processMemoryFile("redact.pdf", keep.data(), keep.size());
    return q;
}

std::string save(QPDF& q) {
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    auto buf = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

}  // namespace

bool page_boxes(std::string_view pdf, std::vector<PageBox>* boxes, std::string* error) {
    std::string keep;
    try {
        auto q = load(pdf, keep);
        boxes->clear();
        for (auto& page : QPDFPageDocumentHelper(*q).getAllPages()) boxes->push_back(effective_box(page));
        return true;
    } catch (const RedactionError& e) {
        *error = "PDF load failed: " + e.text;
    } catch (const std::exception& e) {
        *error = std::string("PDF load failed: ") + e.what();
    }
    return false;
}

bool redact(std::string_view pdf, const std::vector<RedactArea>& areas, std::string* out,
            std::vector<unsigned>* unsafe_pages, std::string* error) {
    unsafe_pages->clear();
    std::string keep;
    std::unique_ptr<QPDF> q;
    try {
        q = load(pdf, keep);
    } catch (const std::exception& e) {
        *error = std::string("Redaction load failed: ") + e.what();
        return false;
    }
    try {
        auto pages = QPDFPageDocumentHelper(*q).getAllPages();
        std::map<unsigned, std::vector<Box>> by_page;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const auto& a = areas[i];
            const std::string which = "Redaction area " + std::to_string(i + 1) + ": ";
            auto fraction = [](double v) { return std::isfinite(v) && v >= 0 && v <= 1; };
            if (!fraction(a.x) || !fraction(a.y) || !fraction(a.w) || !fraction(a.h) || a.x + a.w > 1 + 1e-9 ||
                a.y + a.h > 1 + 1e-9)
                throw RedactionError{which + "the area must lie within the page (fractions from 0 to 1)"};
            if (a.w <= 0 || a.h <= 0) throw RedactionError{which + "the area has no size"};
            if (a.page >= pages.size())
                throw RedactionError{which + "the document has no page " + std::to_string(a.page + 1)};
            PageBox box;
            try {
                box = effective_box(pages[a.page]);
            } catch (const RedactionError& e) {
                throw RedactionError{which + "cannot place it on page " + std::to_string(a.page + 1) + ": " + e.text};
            }
            by_page[a.page].push_back(area_box(box, a));
        }
        if (by_page.empty()) {
            out->assign(pdf.data(), pdf.size());
            return true;
        }
        for (auto& [index, boxes] : by_page) {
            auto& page = pages[index];
            auto dict = page.getObjectHandle();
            // What the page inherits from its tree is put on the page itself,
            // so the rewritten page draws with the same resources.
            auto resources = page.getAttribute("/Resources", true);
            const std::string data = page_contents(page);
            ContentRewriter rewriter(*q, resources, boxes, 0);
            Rewritten r = rewriter.run(data, Matrix{});
            if (r.unsafe) unsafe_pages->push_back(index);
            std::string content = "q\n" + r.content + "\nQ\n";
            for (const auto& b : boxes)
                content += "q 0 0 0 rg " + fixed(b.x0) + " " + fixed(b.y0) + " " + fixed(b.x1 - b.x0) + " " +
                           fixed(b.y1 - b.y0) + " re f Q\n";
            dict.replaceKey("/Contents", q->makeIndirectObject(QPDFObjectHandle::newStream(q.get(), content)));
            if (rewriter.resources_changed() || !dict.hasKey("/Resources"))
                dict.replaceKey("/Resources", rewriter.resources().isDictionary() ? rewriter.resources()
                                                                                  : QPDFObjectHandle::newDictionary());
            dict.removeKey("/Thumb");
            dict.removeKey("/PieceInfo");
            drop_annotations(*q, dict, boxes);
        }
        // The structure tree's alternate texts may repeat what was cut.
        auto root = q->getRoot();
        root.removeKey("/StructTreeRoot");
        root.removeKey("/MarkInfo");
    } catch (const RedactionError& e) {
        *error = e.text;
        return false;
    } catch (const std::exception& e) {
        *error = std::string("Redaction failed: ") + e.what();
        return false;
    }
    try {
        *out = save(*q);
    } catch (const std::exception& e) {
        *error = std::string("Redaction save failed: ") + e.what();
        return false;
    }
    return true;
}

bool replace_page_with_image(std::string_view pdf, unsigned page_index, const std::string& rgb, unsigned width,
                             unsigned height, std::string* out, std::string* error) {
    if (width == 0 || height == 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        *error = "Page picture has the wrong size";
        return false;
    }
    std::string keep;
    try {
        auto q = load(pdf, keep);
        auto pages = QPDFPageDocumentHelper(*q).getAllPages();
        if (page_index >= pages.size()) {
            *error = "The document has no page " + std::to_string(page_index + 1);
            return false;
        }
        auto& page = pages[page_index];
        const PageBox box = effective_box(page);
        const bool turned = box.rotate == 90 || box.rotate == 270;
        const double w = turned ? box.y1 - box.y0 : box.x1 - box.x0;
        const double h = turned ? box.x1 - box.x0 : box.y1 - box.y0;
        auto image = QPDFObjectHandle::newStream(q.get(), rgb);
        auto d = image.getDict();
        d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        d.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
        d.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
        d.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        d.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Page", q->makeIndirectObject(image));
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        auto dict = page.getObjectHandle();
        const std::string content = "q " + fixed(w) + " 0 0 " + fixed(h) + " 0 0 cm /Page Do Q\n";
        dict.replaceKey("/Contents", q->makeIndirectObject(QPDFObjectHandle::newStream(q.get(), content)));
        dict.replaceKey("/Resources", resources);
        dict.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, w, h)));
        for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox", "/Annots", "/Thumb", "/PieceInfo"})
            dict.removeKey(key);
        dict.replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
        *out = save(*q);
        return true;
    } catch (const RedactionError& e) {
        *error = e.text;
    } catch (const std::exception& e) {
        *error = std::string("Page replacement failed: ") + e.what();
    }
    return false;
}

}  // namespace tb::pdf_module
