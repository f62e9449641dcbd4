#include "modules/official_forms/docgen/page_stamp.hpp"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "modules/official_forms/docgen/acroform_fill.hpp"
#include "modules/official_forms/docgen/pdf_support.hpp"

namespace tb::official_forms {

namespace {

// The stamp's own font name in the page's resources.
constexpr const char* kStampFont = "/TbStamp";

struct StampError {
    std::string text;
};

QPDFObjectHandle page_dict(QPDFObjectHandle page) {
    if (!page.isDictionary()) throw StampError{"PDF page is not a dictionary"};
    return page;
}

// Registers the stamp font in the page's own resources, following a
// reference rather than hiding what it names.
void ensure_font(QPDFObjectHandle page, QPDFObjectHandle font) {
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
    if (!fonts.hasKey(kStampFont)) fonts.replaceKey(kStampFont, font);
}

void append_contents(QPDF& q, QPDFObjectHandle page, QPDFObjectHandle stream) {
    auto contents = page.getKey("/Contents");
    QPDFObjectHandle next;
    if (contents.isNull()) {
        next = stream;
    } else if (contents.isIndirect() && !contents.isArray()) {
        next = QPDFObjectHandle::newArray({contents, stream});
    } else if (contents.isArray() && contents.isIndirect()) {
        contents.appendItem(stream);  // the array object itself now ends with the stamp
        return;
    } else if (contents.isArray()) {
        // A fresh array: the page's own is never put back under its own key.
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

}  // namespace

const std::vector<PagePlacement>& lr17_page_placements() {
    static const std::vector<PagePlacement> p = {
        {"folio_number", 0, 72, 74, 9},        {"client_name", 1, 98, 736, 8.5f},
        {"property_address", 1, 98, 708, 8.5f}, {"vendor_name", 1, 98, 622, 8.5f},
        {"firm_name", 1, 168, 386, 8.5f},       {"solicitor_name", 1, 130, 352, 8.5f},
        {"matter_reference", 1, 95, 318, 8.5f}, {"date", 1, 430, 122, 8.5f},
    };
    return p;
}

Result<std::string> stamp_matter_data_on_pages(std::string_view bytes, const std::vector<PagePlacement>& placements,
                                               const MergeFields& merge) {
    TB_TRY(auto l, pdf::load(bytes));
    QPDF& q = *l.q;
    try {
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        QPDFObjectHandle font;
        for (const auto& p : placements) {
            if (p.page >= pages.size() || merge.empty()) continue;
            auto it = merge.find(p.key);
            if (it == merge.end() || it->second.empty()) continue;
            auto page = page_dict(pages[p.page].getObjectHandle());
            // Resources inherited from the page tree are copied onto the page
            // first, so the page keeps drawing with them.
            if (!page.hasKey("/Resources")) {
                auto inherited = pages[p.page].getAttribute("/Resources", true);
                if (inherited.isDictionary()) page.replaceKey("/Resources", inherited.shallowCopy());
            }
            if (!font.isInitialized()) font = pdf::standard_font(q);
            ensure_font(page, font);
            std::string text = "q 1 0 0 1 0 0 cm BT " + std::string(kStampFont) + " " + pdf::number(p.size) +
                               " Tf 1 0 0 1 " + pdf::number(p.x) + " " + pdf::number(p.y) + " Tm " +
                               pdf::literal(pdf::win_ansi(it->second)) + " Tj ET Q\n";
            auto stream = q.newStream(text);
            append_contents(q, page_dict(page), stream);
        }
    } catch (const StampError& e) {
        return AppError::other(e.text);
    } catch (const std::exception& e) {
        return AppError::other(e.what());
    }
    return pdf::save(q);
}

Result<std::string> fill_official_pdf(std::string_view short_code, std::string_view bytes, const MergeFields& merge) {
    if (short_code != "LR_17_3") return std::string(bytes);
    if (pdf_has_acroform_fields(bytes)) {
        TB_TRY(auto filled, fill_acroform(bytes, merge));
        if (pdf_loads(filled.first)) return std::move(filled.first);
    }
    TB_TRY(auto stamped, stamp_matter_data_on_pages(bytes, lr17_page_placements(), merge));
    if (pdf_loads(stamped)) return stamped;
    return std::string(bytes);
}

bool pdf_loads(std::string_view bytes) { return pdf::loads(bytes); }

}  // namespace tb::official_forms
