#include "modules/official_forms/docgen/acroform_fill.hpp"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "modules/official_forms/docgen/pdf_support.hpp"

namespace tb::official_forms {

namespace {

// The font resource the filled fields are drawn with.
constexpr const char* kFieldFont = "/TbHelv";

std::optional<std::string> partial_name(QPDFObjectHandle dict) {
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
    const FieldValueMap& values;
    std::vector<std::string> applied;
    std::vector<QPDFObjectHandle> text_fields;
    std::set<QPDFObjGen> visited;

    void note(const std::string& name) {
        if (std::find(applied.begin(), applied.end(), name) == applied.end()) applied.push_back(name);
    }

    void set_value(QPDFObjectHandle dict, const std::string& value, const std::optional<std::string>& ft) {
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
        auto name = partial_name(dict);
        if (!name) return false;
        auto it = values.find(*name);
        if (it == values.end() || it->second.empty()) return false;
        set_value(dict, it->second, field_type(dict));
        note(*name);
        return true;
    }

    void walk(QPDFObjectHandle obj) {
        if (obj.isIndirect() && !visited.insert(obj.getObjGen()).second) return;  // a cycle in the tree
        QPDFObjectHandle dict = obj.isStream() ? obj.getDict() : obj;
        if (!dict.isDictionary()) return;
        try_fill(dict);
        auto kids = dict.getKey("/Kids");
        if (!kids.isArray()) return;
        for (int i = 0; i < kids.getArrayNItems(); ++i) {
            auto kid = kids.getArrayItem(i);
            if (kid.isIndirect()) walk(kid);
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
    std::string out = std::string(kFieldFont) + " " + pdf::number(static_cast<float>(pt)) + " Tf";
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
    fonts.replaceKey(kFieldFont, pdf::standard_font(q));
    for (auto f : fields) {
        std::string da = QPDFFormFieldObjectHelper(f).getDefaultAppearance();
        f.replaceKey("/DA", QPDFObjectHandle::newString(rewrite_appearance(da, f)));
    }
    QPDFAcroFormDocumentHelper afdh(q);
    afdh.setNeedAppearances(true);
    afdh.generateAppearancesIfNeeded();
}

}  // namespace

bool pdf_has_acroform_fields(std::string_view bytes) {
    auto l = pdf::load(bytes);
    if (!l.ok()) return false;
    try {
        for (auto& o : l.value().q->getAllObjects())
            if (o.isDictionary() && o.hasKey("/T") && o.hasKey("/FT")) return true;
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

Result<std::pair<std::string, FormFillReport>> apply_acroform_values(std::string_view bytes,
                                                                     const FieldValueMap& values) {
    TB_TRY(auto l, pdf::load(bytes));
    QPDF& q = *l.q;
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
                        if (f.isIndirect()) st.walk(f);
                    }
                } else if (af.isIndirect() && fields.isIndirect()) {
                    st.walk(fields);
                }
            }
        }
    } catch (const std::exception& e) {
        return AppError::other(e.what());
    }

    FormFillReport report;
    report.tier = "acroform";
    report.applied = st.applied;
    for (const auto& [key, value] : values)
        if (std::find(st.applied.begin(), st.applied.end(), key) == st.applied.end())
            report.skipped_needle_not_found.push_back("widget not found: " + key);
    if (st.applied.empty())
        return AppError::validation(
            "No AcroForm fields were filled \xE2\x80\x94 check the PDF has widgets and matter data is present.");

    try {
        auto root = q.getTrailer().getKey("/Root");
        if (!root.isIndirect()) return AppError::other("PDF Root is not an indirect object");
        if (!root.isDictionary()) return AppError::other("PDF Root is not a dict");
        auto af = root.getKey("/AcroForm");
        if (af.isIndirect() && !af.isDictionary()) return AppError::other("AcroForm is not a dict");
        draw_text_fields(q, acroform, st.text_fields);
        if (af.isIndirect()) af.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
        strip_update_markers(q);
    } catch (const std::exception& e) {
        return AppError::other(e.what());
    }
    TB_TRY(auto out, pdf::save(q, "PDF save after AcroForm fill failed: "));
    return std::make_pair(std::move(out), std::move(report));
}

Result<std::pair<std::string, FormFillReport>> fill_acroform(std::string_view pdf_bytes, const MergeFields& merge) {
    auto map = build_lr17_field_map(merge);
    TB_TRY(auto filled, apply_acroform_values(pdf_bytes, map.fields));
    auto& report = filled.second;
    for (auto& n : map.notes) report.notes.push_back(std::move(n));
    for (auto& line : plan_acroform_fill(merge).skipped_missing_data)
        if (std::find(report.skipped_missing_data.begin(), report.skipped_missing_data.end(), line) ==
            report.skipped_missing_data.end())
            report.skipped_missing_data.push_back(std::move(line));
    return filled;
}

}  // namespace tb::official_forms
