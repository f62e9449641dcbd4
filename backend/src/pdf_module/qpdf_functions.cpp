// The PDF module: everything the program does with qpdf, behind the table of
// services/docgen/pdf_module.hpp. Built on its own as "tollbrae-pdf.so"; it
// uses nothing of the program but that header, and lets no exception out.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "pdf_module/pdf_number.hpp"
#include "pdf_module/redaction.hpp"
#include "services/docgen/pdf_module.hpp"

namespace tb::pdf_module {

namespace {

// ---- reading and writing ----------------------------------------------------

// A PDF parsed from bytes it keeps.
struct Loaded {
    std::string bytes;
    QPDF q;
};

// Throws what qpdf throws.
std::unique_ptr<Loaded> load(std::string_view bytes, const char* name) {
    auto l = std::make_unique<Loaded>();
    l->bytes.assign(bytes.data(), bytes.size());
    l->q.setSuppressWarnings(true);
    l->q.processMemoryFile(name, l->bytes.data(), l->bytes.size());
    return l;
}

// The whole document as one file (no incremental section).
std::string save(QPDF& q, const char* force_version = nullptr, const char* minimum_version = nullptr,
                 bool streams_as_stored = false) {
    QPDFWriter w(q);
    w.setOutputMemory();
    if (streams_as_stored) {
        w.setCompressStreams(false);
        w.setDecodeLevel(qpdf_dl_none);
    }
    if (force_version) w.forcePDFVersion(force_version);
    if (minimum_version) w.setMinimumPDFVersion(minimum_version);
    w.write();
    auto buf = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

// Saves a changed document into `out`; a failure is `error_prefix` and qpdf's words.
bool save_into(QPDF& q, std::string* out, std::string* error, const char* error_prefix) {
    try {
        *out = save(q);
        return true;
    } catch (const std::exception& e) {
        *error = std::string(error_prefix) + e.what();
        return false;
    }
}

// UTF-8 text as WinAnsi bytes ("?" for what the encoding lacks).
std::string win_ansi(std::string_view utf8) { return QUtil::utf8_to_win_ansi(std::string(utf8), '?'); }

// Bytes as a PDF literal string, brackets and backslashes escaped.
std::string literal(std::string_view bytes) {
    std::string out = "(";
    for (char c : bytes) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '(': out += "\\("; break;
            case ')': out += "\\)"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out.push_back(c);
        }
    }
    out += ")";
    return out;
}

// A new indirect Type1 font dictionary: Helvetica (or Helvetica-Bold) with
// the WinAnsi encoding.
QPDFObjectHandle standard_font(QPDF& q, bool bold = false) {
    auto font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName(bold ? "/Helvetica-Bold" : "/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return q.makeIndirectObject(font);
}

std::string number(float v) { return pdf_number(v); }

bool loads(std::string_view bytes) {
    try {
        auto l = load(bytes, "form.pdf");
        l->q.getAllPages();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- joining ------------------------------------------------------------------

// A parsed source with its page tree walked (a broken one fails here) and
// inherited attributes (resources, boxes, rotation) pushed down to the pages,
// so that a page draws the same once it hangs from another tree.
std::shared_ptr<QPDF> parse_source(std::string_view bytes, std::string& error) {
    try {
        std::shared_ptr<Loaded> h = load(bytes, "source.pdf");
        h->q.pushInheritedAttributesToPage();
        h->q.getAllPages();
        return std::shared_ptr<QPDF>(h, &h->q);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

struct Document {
    std::shared_ptr<QPDF> pdf;
    // Appended documents: qpdf reads their streams when the target is saved.
    std::vector<std::shared_ptr<QPDF>> sources;
    ~Document() {
        // The target refers to the sources' streams: drop it first.
        pdf.reset();
        sources.clear();
    }
};

bool page_count(std::string_view bytes, int* pages, std::string* error) {
    std::string err;
    auto q = parse_source(bytes, err);
    if (!q) {
        *error = "Merge load failed: " + err;
        return false;
    }
    try {
        *pages = static_cast<int>(QPDFPageDocumentHelper(*q).getAllPages().size());
        return true;
    } catch (const std::exception& e) {
        *error = std::string("Read page failed: ") + e.what();
        return false;
    }
}

void* document_empty(std::string* error) {
    try {
        auto d = std::make_unique<Document>();
        d->pdf = std::make_shared<QPDF>();
        d->pdf->emptyPDF();
        d->pdf->setSuppressWarnings(true);
        return d.release();
    } catch (const std::exception& e) {
        *error = std::string("Could not start a PDF: ") + e.what();
        return nullptr;
    }
}

void* document_load(std::string_view bytes, std::string* error) {
    std::string err;
    auto loaded = parse_source(bytes, err);
    if (!loaded) {
        *error = "Merge load failed: " + err;
        return nullptr;
    }
    try {
        auto d = std::make_unique<Document>();
        d->pdf = std::move(loaded);  // keeps its own catalogue, outlines and page tree
        return d.release();
    } catch (const std::exception& e) {
        *error = std::string("Merge load failed: ") + e.what();
        return nullptr;
    }
}

void document_free(void* document) { delete static_cast<Document*>(document); }

int document_page_count(void* document) {
    try {
        return static_cast<int>(QPDFPageDocumentHelper(*static_cast<Document*>(document)->pdf).getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

bool document_append(void* document, std::string_view source, std::string* error) {
    auto fail = [&](std::string text) {
        *error = std::move(text);
        return false;
    };
    auto& target = *static_cast<Document*>(document);
    std::string err;
    auto src = parse_source(source, err);
    if (!src) return fail("Merge load failed: " + err);

    // A document with no pages yet becomes the first file whole: its
    // bookmarks, title and viewer settings come with it, as the file opened
    // on its own shows them.
    try {
        if (QPDFPageDocumentHelper(*target.pdf).getAllPages().empty()) {
            target.pdf = std::move(src);
            return true;
        }
    } catch (const std::exception& e) {
        return fail(std::string("Pages dict failed: ") + e.what());
    }

    QPDF& t = *target.pdf;
    std::vector<QPDFPageObjectHelper> pages;
    try {
        auto root = t.getTrailer().getKey("/Root");
        if (!root.isDictionary()) return fail("Target PDF missing catalog: no /Root dictionary");
        auto tree = root.getKey("/Pages");
        if (!tree.isDictionary()) return fail("Target PDF missing pages root: no /Pages dictionary");
        if (!tree.hasKey("/Kids")) return fail("Target PDF pages missing Kids: the page tree has no /Kids");
        if (!tree.getKey("/Kids").isArray())
            return fail("Target PDF Kids not array: /Kids of the page tree is not an array");
    } catch (const std::exception& e) {
        return fail(std::string("Catalog dict failed: ") + e.what());
    }
    try {
        pages = QPDFPageDocumentHelper(*src).getAllPages();
    } catch (const std::exception& e) {
        return fail(std::string("Read page failed: ") + e.what());
    }
    if (pages.empty()) return true;

    // Copy into a scratch list first: when a copy fails half-way, nothing has
    // been linked into the target's page tree.
    std::vector<QPDFObjectHandle> copies;
    try {
        for (auto& p : pages) copies.push_back(t.copyForeignObject(p.getObjectHandle()));
    } catch (const std::exception& e) {
        return fail(std::string("Read page failed: ") + e.what());
    }
    try {
        QPDFPageDocumentHelper helper(t);
        for (auto& c : copies) helper.addPage(QPDFPageObjectHelper(c), false);
        target.sources.push_back(src);
    } catch (const std::exception& e) {
        return fail(std::string("Pages dict failed: ") + e.what());
    }
    return true;
}

bool document_save(void* document, bool streams_as_stored, std::string* out, std::string* error) {
    try {
        *out = save(*static_cast<Document*>(document)->pdf, nullptr, "1.5", streams_as_stored);
        return true;
    } catch (const std::exception& e) {
        *error = std::string("Could not write the merged PDF: ") + e.what();
        return false;
    }
}

// ---- text ---------------------------------------------------------------------

// Collects the strings drawn by the text-showing operators of a content
// stream. A text object that ends, or a move to another line, ends the line
// of text, so that a statement's rows come out one to a line. A string's
// bytes are read in the Windows encoding that simple fonts use (and that this
// program writes its own PDFs in): "Ó" and a no-break space come out as
// themselves, not as characters that could not be read.
class ShownText : public QPDFObjectHandle::ParserCallbacks {
public:
    std::string text;
    void handleObject(QPDFObjectHandle obj, size_t, size_t) override {
        if (obj.isString()) {
            pending_.push_back(QUtil::win_ansi_to_utf8(obj.getStringValue()));
        } else if (obj.isArray()) {
            for (auto& item : obj.getArrayAsVector())
                if (item.isString()) pending_.push_back(QUtil::win_ansi_to_utf8(item.getStringValue()));
        } else if (obj.isNumber()) {
            numbers_.push_back(obj.getNumericValue());
        } else if (obj.isOperator()) {
            const std::string op = obj.getOperatorValue();
            const bool moves_down = op == "ET" || op == "T*" || op == "'" || op == "\"" ||
                                    ((op == "Td" || op == "TD") && numbers_.size() >= 2 && numbers_.back() != 0) ||
                                    op == "Tm";
            if (moves_down) end_line();
            if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
                for (const auto& s : pending_) text += s;
                text += ' ';
            }
            pending_.clear();
            numbers_.clear();
        }
    }
    void handleEOF() override { end_line(); }

private:
    void end_line() {
        if (text.empty() || text.back() == '\n') return;
        if (text.back() == ' ') text.back() = '\n';
        else text += '\n';
    }
    std::vector<std::string> pending_;
    std::vector<double> numbers_;
};

bool page_text(std::string_view bytes, std::string* text, std::string* error) {
    std::unique_ptr<Loaded> l;
    try {
        l = load(bytes, "constitution.pdf");
    } catch (const std::exception& e) {
        *error = std::string("PDF read failed: ") + e.what();
        return false;
    }
    std::string out;
    try {
        for (auto& page : QPDFPageDocumentHelper(l->q).getAllPages()) {
            ShownText shown;
            page.parseContents(&shown);
            out += shown.text;
            if (out.empty() || out.back() != '\n') out += '\n';
        }
    } catch (const std::exception& e) {
        *error = std::string("PDF text extraction failed: ") + e.what();
        return false;
    }
    *text = std::move(out);
    return true;
}

// Appends one line as a text object of its own, placed at (x, y) whatever
// came before it, and lowers the cursor by the line height. A page line is
// one line: a value's own line breaks become spaces.
void push_text_line(float x, float line_height, std::string& ops, std::string_view font, float size,
                    std::string_view text, float& y) {
    std::string shown(text);
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';
    ops += "BT /" + std::string(font) + " " + number(size) + " Tf " + number(x) + " " + number(y) + " Td " +
           literal(win_ansi(shown)) + " Tj ET\n";
    y -= line_height;
}

bool text_page(const std::vector<TextLine>& lines, std::string* out, std::string* error) {
    constexpr float kLeft = 50;
    constexpr float kLineHeight = 16;
    constexpr float kBottom = 50;
    try {
        std::string ops;
        float y = 800;
        for (const auto& line : lines) {
            y -= line.gap_before;
            if (y < kBottom) break;
            push_text_line(kLeft, kLineHeight, ops, line.bold ? "F2" : "F1", line.size, line.text, y);
        }
        QPDF q;
        q.emptyPDF();
        auto fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", standard_font(q, false));
        fonts.replaceKey("/F2", standard_font(q, true));
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        auto page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/Contents", q.newStream(ops));
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
        // The page takes its A4 box and its fonts from the page tree's root,
        // set once the page is in it (adding a page pushes inherited keys
        // down to the pages).
        auto tree = q.getRoot().getKey("/Pages");
        tree.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 595, 842)));
        tree.replaceKey("/Resources", q.makeIndirectObject(resources));
        *out = save(q, "1.5");
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}

// ---- form fields --------------------------------------------------------------

// The font resource the filled fields are drawn with.
constexpr const char* kFieldFont = "/TbHelv";

std::optional<std::string> read_field_partial_name(QPDFObjectHandle dict) {
    auto t = dict.getKey("/T");
    if (t.isString()) return t.getUTF8Value();
    if (t.isName()) return t.getName().substr(1);
    return std::nullopt;
}

std::optional<std::string> field_type(QPDFObjectHandle dict) {
    auto ft = dict.getKey("/FT");
    if (ft.isName()) return ft.getName();
    return std::nullopt;
}

bool counts_true(const std::string& v) {
    std::string l = v;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return v == "1" || l == "yes" || v == "true";
}

// The name of a check box's "on" appearance: the first state other than Off
// in its own normal appearances or its widgets'; "Yes" when it has none.
std::string on_state(QPDFObjectHandle dict) {
    auto from = [](QPDFObjectHandle d) -> std::optional<std::string> {
        auto n = d.getKey("/AP").getKey("/N");
        if (!n.isDictionary()) return std::nullopt;
        for (const auto& k : n.getKeys())
            if (k != "/Off") return k;
        return std::nullopt;
    };
    if (auto s = from(dict)) return *s;
    auto kids = dict.getKey("/Kids");
    if (kids.isArray())
        for (int i = 0; i < kids.getArrayNItems(); ++i)
            if (auto s = from(kids.getArrayItem(i))) return *s;
    return "/Yes";
}

struct FillState {
    const std::map<std::string, std::string>& values;
    std::vector<std::string> applied;
    std::vector<QPDFObjectHandle> text_fields;
    std::set<QPDFObjGen> visited;

    void note(const std::string& name) {
        if (std::find(applied.begin(), applied.end(), name) == applied.end()) applied.push_back(name);
    }

    void set_acroform_field_value(QPDFObjectHandle dict, const std::string& value,
                                  const std::optional<std::string>& ft) {
        if (ft && *ft == "/Btn") {
            auto state = QPDFObjectHandle::newName(counts_true(value) ? on_state(dict) : "/Off");
            dict.replaceKey("/V", state);
            dict.replaceKey("/DV", state);
            dict.replaceKey("/AS", state);
            return;
        }
        // A text string (PDFDocEncoding, else UTF-16 with its mark), never raw UTF-8.
        dict.replaceKey("/V", QPDFObjectHandle::newUnicodeString(value));
        dict.replaceKey("/DV", QPDFObjectHandle::newUnicodeString(value));
        text_fields.push_back(dict);
    }

    bool try_fill(QPDFObjectHandle dict) {
        auto name = read_field_partial_name(dict);
        if (!name) return false;
        auto it = values.find(*name);
        if (it == values.end() || it->second.empty()) return false;
        set_acroform_field_value(dict, it->second, field_type(dict));
        note(*name);
        return true;
    }

    void walk_acroform_field(QPDFObjectHandle obj) {
        if (obj.isIndirect() && !visited.insert(obj.getObjGen()).second) return;  // a cycle in the tree
        QPDFObjectHandle dict = obj.isStream() ? obj.getDict() : obj;
        if (!dict.isDictionary()) return;
        try_fill(dict);
        auto kids = dict.getKey("/Kids");
        if (!kids.isArray()) return;
        for (int i = 0; i < kids.getArrayNItems(); ++i) {
            auto kid = kids.getArrayItem(i);
            if (kid.isIndirect()) walk_acroform_field(kid);
        }
    }
};

void strip_update_markers(QPDF& q) {
    q.getTrailer().removeKey("/Prev");
    for (auto& o : q.getAllObjects())
        if (o.isDictionary() && o.hasKey("/Linearized")) o.removeKey("/Linearized");
}

// "/Font size Tf" of a default appearance replaced by the fill's own font at
// the same size; a size of 0 (automatic) is worked out from the widget.
std::string rewrite_appearance(const std::string& da, QPDFObjectHandle field) {
    std::istringstream in(da);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    std::string size;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "Tf" && i >= 2 && !rest.empty() && rest.size() >= 2) {
            size = rest.back();
            rest.pop_back();
            rest.pop_back();
            continue;
        }
        rest.push_back(tokens[i]);
    }
    double pt = 0;
    try {
        pt = size.empty() ? 0 : std::stod(size);
    } catch (...) {
        pt = 0;
    }
    if (pt <= 0) {
        pt = 10;
        auto rect = field.getKey("/Rect");
        if (!rect.isArray()) {
            auto kids = field.getKey("/Kids");
            if (kids.isArray() && kids.getArrayNItems() > 0) rect = kids.getArrayItem(0).getKey("/Rect");
        }
        double h = 0;
        if (rect.isArray() && rect.getArrayNItems() == 4 && rect.getArrayItem(1).isNumber() &&
            rect.getArrayItem(3).isNumber())
            h = std::abs(rect.getArrayItem(3).getNumericValue() - rect.getArrayItem(1).getNumericValue());
        if (h > 0) pt = std::clamp(h * 0.7, 6.0, 12.0);
    }
    std::string out = std::string(kFieldFont) + " " + number(static_cast<float>(pt)) + " Tf";
    bool colour = false;
    for (const auto& t : rest) {
        out += " " + t;
        colour = colour || t == "g" || t == "rg" || t == "k";
    }
    if (!colour) out += " 0 g";
    return out;
}

// Gives every filled text field an appearance drawn with a font that has the
// value's characters, as viewers that ignore NeedAppearances show it.
void draw_text_fields(QPDF& q, QPDFObjectHandle acroform, const std::vector<QPDFObjectHandle>& fields) {
    if (fields.empty() || !acroform.isDictionary()) return;
    auto dr = acroform.getKey("/DR");
    if (!dr.isDictionary()) {
        dr = QPDFObjectHandle::newDictionary();
        acroform.replaceKey("/DR", dr);
    }
    auto fonts = dr.getKey("/Font");
    if (!fonts.isDictionary()) {
        fonts = QPDFObjectHandle::newDictionary();
        dr.replaceKey("/Font", fonts);
    }
    fonts.replaceKey(kFieldFont, standard_font(q));
    for (auto f : fields) {
        std::string da = QPDFFormFieldObjectHelper(f).getDefaultAppearance();
        f.replaceKey("/DA", QPDFObjectHandle::newString(rewrite_appearance(da, f)));
    }
    QPDFAcroFormDocumentHelper afdh(q);
    afdh.setNeedAppearances(true);
    afdh.generateAppearancesIfNeeded();
}

bool has_form_fields(std::string_view bytes) {
    try {
        auto l = load(bytes, "form.pdf");
        l->q.getAllPages();
        for (auto& o : l->q.getAllObjects())
            if (o.isDictionary() && o.hasKey("/T") && o.hasKey("/FT")) return true;
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool fill_form_fields(std::string_view bytes, const std::map<std::string, std::string>& values, std::string* out,
                      std::vector<std::string>* applied, std::string* error) {
    std::unique_ptr<Loaded> l;
    try {
        l = load(bytes, "form.pdf");
        l->q.getAllPages();
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    QPDF& q = l->q;
    FillState st{values, {}, {}, {}};
    QPDFObjectHandle acroform;
    try {
        strip_update_markers(q);
        auto objects = q.getAllObjects();
        std::sort(objects.begin(), objects.end(),
                  [](QPDFObjectHandle& a, QPDFObjectHandle& b) { return a.getObjGen() < b.getObjGen(); });
        for (auto& o : objects)
            if (o.isDictionary() && o.hasKey("/T") && o.hasKey("/FT")) st.try_fill(o);

        auto root = q.getTrailer().getKey("/Root");
        if (root.isIndirect() && root.isDictionary()) {
            auto af = root.getKey("/AcroForm");
            if (af.isDictionary()) {
                acroform = af;
                auto fields = af.getKey("/Fields");
                if (fields.isArray()) {
                    for (int i = 0; i < fields.getArrayNItems(); ++i) {
                        auto f = fields.getArrayItem(i);
                        if (f.isIndirect()) st.walk_acroform_field(f);
                    }
                } else if (af.isIndirect() && fields.isIndirect()) {
                    st.walk_acroform_field(fields);
                }
            }
        }
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    *applied = st.applied;
    if (st.applied.empty()) return true;

    try {
        auto root = q.getTrailer().getKey("/Root");
        if (!root.isIndirect()) {
            *error = "PDF Root is not an indirect object";
            return false;
        }
        if (!root.isDictionary()) {
            *error = "PDF Root is not a dict";
            return false;
        }
        auto af = root.getKey("/AcroForm");
        if (af.isIndirect() && !af.isDictionary()) {
            *error = "AcroForm is not a dict";
            return false;
        }
        // Drawing the appearances clears the form's NeedAppearances. The mark is
        // set only on an AcroForm that is an object of its own; one held inline
        // in the catalogue is given back the mark it had.
        auto inline_mark = af.isIndirect() ? QPDFObjectHandle::newNull() : af.getKey("/NeedAppearances");
        draw_text_fields(q, acroform, st.text_fields);
        if (af.isIndirect()) {
            af.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
        } else if (af.isDictionary()) {
            if (inline_mark.isNull()) af.removeKey("/NeedAppearances");
            else af.replaceKey("/NeedAppearances", inline_mark);
        }
        strip_update_markers(q);
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return save_into(q, out, error, "PDF save after AcroForm fill failed: ");
}

// ---- stamping -----------------------------------------------------------------

// The stamp's own font name in the resources of a page that has an F1 of its own.
constexpr const char* kStampFont = "/TbStamp";

struct StampError {
    std::string text;
};

QPDFObjectHandle page_dict(QPDFObjectHandle page) {
    if (!page.isDictionary()) throw StampError{"PDF page is not a dictionary"};
    return page;
}

// Registers the stamp font in the page's own resources, following a
// reference rather than hiding what it names, and answers the name the stamps
// draw with: "/F1" when the page has no F1 (or it is the stamp's, from an
// earlier stamp), else a name of the stamp's own, so a page's own F1 (often a
// subset of another encoding) never draws a name with a fada it lacks.
std::string ensure_font(QPDFObjectHandle page, QPDFObjectHandle font) {
    auto res = page.getKey("/Resources");
    if (res.isNull()) {
        res = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Resources", res);
    }
    if (!res.isDictionary()) throw StampError{"Resources not dict"};
    auto fonts = res.getKey("/Font");
    if (fonts.isNull()) {
        fonts = QPDFObjectHandle::newDictionary();
        res.replaceKey("/Font", fonts);
    }
    if (!fonts.isDictionary()) throw StampError{"Font resources not dict"};
    if (!fonts.hasKey("/F1")) {
        fonts.replaceKey("/F1", font);
        return "/F1";
    }
    if (fonts.getKey("/F1").getObjGen() == font.getObjGen()) return "/F1";
    if (!fonts.hasKey(kStampFont)) fonts.replaceKey(kStampFont, font);
    return kStampFont;
}

void append_contents(QPDF& q, QPDFObjectHandle page, QPDFObjectHandle stream) {
    auto contents = page.getKey("/Contents");
    QPDFObjectHandle next;
    if (contents.isNull()) {
        next = stream;
    } else if (contents.isIndirect() && !contents.isArray()) {
        next = QPDFObjectHandle::newArray({contents, stream});
    } else if (contents.isArray()) {
        // A fresh array held in the page: an array object of its own may be
        // shared by other pages, which must not draw this page's stamps.
        auto items = contents.getArrayAsVector();
        items.push_back(stream);
        next = QPDFObjectHandle::newArray(items);
    } else if (contents.isStream()) {
        auto own = q.makeIndirectObject(contents);
        next = QPDFObjectHandle::newArray({own, stream});
    } else {
        next = stream;
    }
    page.replaceKey("/Contents", next);
}

bool stamp_pages(std::string_view bytes, const std::vector<Placement>& placements, std::string* out,
                 std::string* error) {
    std::unique_ptr<Loaded> l;
    try {
        l = load(bytes, "form.pdf");
        l->q.getAllPages();
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    QPDF& q = l->q;
    try {
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        QPDFObjectHandle font;
        for (const auto& p : placements) {
            if (p.page >= pages.size()) continue;
            auto page = page_dict(pages[p.page].getObjectHandle());
            // Resources inherited from the page tree are copied onto the page
            // first, so the page keeps drawing with them.
            if (!page.hasKey("/Resources")) {
                auto inherited = pages[p.page].getAttribute("/Resources", true);
                if (inherited.isDictionary()) page.replaceKey("/Resources", inherited.shallowCopy());
            }
            if (!font.isInitialized()) font = standard_font(q);
            const std::string name = ensure_font(page, font);
            std::string text = "q 1 0 0 1 0 0 cm BT " + name + " " + number(p.size) +
                               " Tf 1 0 0 1 " + number(p.x) + " " + number(p.y) + " Tm " +
                               literal(win_ansi(p.text)) + " Tj ET Q\n";
            auto stream = q.newStream(text);
            append_contents(q, page_dict(page), stream);
        }
    } catch (const StampError& e) {
        *error = e.text;
        return false;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return save_into(q, out, error, "");
}

}  // namespace

}  // namespace tb::pdf_module

extern "C" __attribute__((visibility("default"))) const tb::pdf_module::Table* tollbrae_pdf_module_table() {
    using namespace tb::pdf_module;
    static const Table table{
        kTableVersion,   loads,          page_count,          page_text,       document_empty,
        document_load,   document_free,  document_page_count, document_append, document_save,
        has_form_fields, fill_form_fields, stamp_pages,       text_page,       page_boxes,
        redact,          replace_page_with_image,
    };
    return &table;
}
