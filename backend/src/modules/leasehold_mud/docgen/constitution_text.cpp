// qpdf's own smart pointers are used in their standard form.
#define POINTERHOLDER_TRANSITION 4
#include "modules/leasehold_mud/docgen/constitution_text.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "base/text_fold.hpp"
#include "base/utf8.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::leasehold {

namespace {

bool ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Collects the strings drawn by the text-showing operators of a content stream.
class ShownText : public QPDFObjectHandle::ParserCallbacks {
public:
    std::string text;
    void handleObject(QPDFObjectHandle obj, size_t, size_t) override {
        if (obj.isString()) {
            pending_.push_back(obj.getStringValue());
        } else if (obj.isArray()) {
            for (auto& item : obj.getArrayAsVector())
                if (item.isString()) pending_.push_back(item.getStringValue());
        } else if (obj.isOperator()) {
            const std::string op = obj.getOperatorValue();
            if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
                for (const auto& s : pending_) text += s;
                text += ' ';
            }
            pending_.clear();
        }
    }
    void handleEOF() override {}

private:
    std::vector<std::string> pending_;
};

// Runs of white space, line breaks included, as one space; none at the ends.
std::string collapse_space(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v') {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += ch;
    }
    return out;
}

}  // namespace

Result<std::string> extract_pdf_text(std::string_view bytes) {
    QPDF q;
    try {
        q.setSuppressWarnings(true);
        q.processMemoryFile("constitution.pdf", bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        return AppError::other(std::string("PDF read failed: ") + e.what());
    }
    std::string text;
    try {
        for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
            ShownText shown;
            page.parseContents(&shown);
            text += shown.text;
            text += '\n';
        }
    } catch (const std::exception& e) {
        return AppError::other(std::string("PDF text extraction failed: ") + e.what());
    }
    return utf8::sanitize(text);
}

Result<ConstitutionText> extract_constitution_text(std::string_view bytes, std::string_view file_name) {
    const std::string name = text::lower_unicode(file_name);
    if (ends_with(name, ".docx")) {
        TB_TRY(std::string text, docgen::extract_docx_text(bytes));
        return ConstitutionText{std::move(text), ConstitutionSourceType::docx};
    }
    if (ends_with(name, ".pdf")) {
        TB_TRY(std::string text, extract_pdf_text(bytes));
        return ConstitutionText{collapse_space(text), ConstitutionSourceType::pdf};
    }
    if (ends_with(name, ".txt")) return ConstitutionText{utf8::sanitize(bytes), ConstitutionSourceType::plain_text};
    return AppError::validation("Unsupported file type \xE2\x80\x94 upload DOCX, PDF, or plain text.");
}

}  // namespace tb::leasehold
