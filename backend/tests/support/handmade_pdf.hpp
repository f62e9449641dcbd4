#pragma once
// PDFs written by hand, object by object, so that every glyph's place is
// known: for tests of what redaction removes and where its box lands.
#include <cstdio>
#include <string>
#include <vector>

namespace tbtest {

// A PDF from numbered objects (1 is the catalogue), with a true xref table.
inline std::string make_pdf(const std::vector<std::string>& objects) {
    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline std::string stream(const std::string& dict_extra, const std::string& data) {
    return "<< " + dict_extra + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A monospaced font of the file's own: every glyph 600/1000 wide, so a
// 12-point glyph is 7.2 points.
inline std::string mono_font() {
    std::string widths;
    for (int c = 32; c <= 126; ++c) widths += "600 ";
    return "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 32 /LastChar 126 /Widths [" + widths + "] >>";
}

// One page: `page_extra` goes into the page dictionary, `pages_extra` into
// the page tree node; object 4 is the font, 5 the content, then `more`.
inline std::string one_page(const std::string& content, const std::string& page_extra = "/MediaBox [0 0 595 842]",
                     const std::string& pages_extra = "", const std::string& resources_extra = "",
                     const std::vector<std::string>& more = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 " + pages_extra + " >>",
        "<< /Type /Page /Parent 2 0 R " + page_extra + " /Resources << /Font << /F1 4 0 R >> " + resources_extra +
            " >> /Contents 5 0 R >>",
        mono_font(),
        stream("", content),
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return make_pdf(objects);
}

}  // namespace tbtest
