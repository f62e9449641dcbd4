/*
 * Builds one HTML page for reading a matter on screen and returns it together with the checklist
 * evaluation that supplied its progress figures. The evaluation runs first, then the listed items
 * become numbered blocks, and last a fixed sequence of page lines is filled in and joined with
 * newlines. Text taken from the matter record passes through the HTML escaper on its way into the
 * page, while the status labels and numbers are inserted as they are.
 */
#include "modules/requisitions_on_title/docgen/preview.hpp"

#include <cstdio>

#include "modules/requisitions_on_title/engine/evaluate.hpp"
#include "services/docgen/escape.hpp"
#include "base/text_replace.hpp"

namespace tb::rot {

namespace {

std::string esc(std::string_view s) { return docgen::html_escape(s); }

std::string joined(const std::vector<std::string>& v) { return text::join(v, ", "); }

const char* export_label(ExportMode m) {
    switch (m) {
        case ExportMode::first: return "First requisitions";
        case ExportMode::supplemental: return "Supplemental requisitions";
        case ExportMode::rejoinders: return "Rejoinders";
    }
    // A value outside the cases above gives an empty label and not a null pointer, which the
    // string concatenation in the page could not take.
    return "";
}

// Rounds through printf formatting, so 66.666 prints as 66.7 and 50 as 50.0. A result too long for
// the buffer would be cut, not written past its end.
std::string one_decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

RotPreview rot_preview_html(const RotMatterDetail& d) {
    RotPreview out;
    out.evaluation = evaluate_rot_checklist(d);
    const auto listed = listed_items(d);
    const auto rejoinders = rejoinder_items(d);

    std::string blocks;
    // Numbers follow the position in the listed items, from 1, in all export modes; the exported
    // letter labels rejoinders 4(a), 4(b) instead.
    for (std::size_t n = 0; n < listed.size(); ++n) {
        const auto& i = *listed[n];
        std::string reply, flag;
        // An absent reply and an empty one are treated alike: the item gets no reply line.
        if (i.reply_text && !i.reply_text->empty())
            reply = "<p class=\"reply\"><strong>Reply:</strong> " + esc(*i.reply_text) + "</p>";
        if (i.raised) flag = "<p class=\"raised\">Rejoinder flagged</p>";
        blocks += "<div class=\"item\"><p><strong>" + std::to_string(n + 1) + ".</strong> " + esc(i.text) +
                  " <span class=\"status\">[" + item_status_label(i.status) + "]</span></p>" + reply + flag + "</div>";
    }
    std::string rejoinder_part;
    // This section gives the number of rejoinders and a sample of their labels, not their text. In
    // other modes, or with no rejoinders, the string stays empty and leaves just a blank line in
    // the page source.
    if (d.meta.export_mode == ExportMode::rejoinders && !rejoinders.empty())
        rejoinder_part = "<h2>Rejoinders (" + std::to_string(rejoinders.size()) +
                         ")</h2><p>Numbering format: 4(a), 4(b)\xE2\x80\xA6</p>";

    std::vector<std::string> folios;
    for (const auto& f : d.property.folios) folios.push_back(f.folio_number);
    // Refers into out, so the evaluation there must stay in place until the lines below are built.
    const auto& p = out.evaluation.progress;
    // The figure before the slash is a sum: with answered 10, na 2 and total_visible 20 the page
    // shows 12/20 answered. The percentage is taken from the evaluation and not worked out again
    // here.
    const std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html><head><meta charset=\"utf-8\"/>",
        "<style>",
        "body { font-family: 'Times New Roman', Times, serif; max-width: 800px; margin: 2rem auto; line-height: 1.5; "
        "color: #1a1a1a; }",
        "h1 { text-align: center; font-size: 1.3rem; }",
        "h2 { font-size: 1.05rem; border-bottom: 1px solid #ccc; padding-bottom: 0.25rem; margin-top: 1.5rem; }",
        ".disclaimer { color: #b45309; font-style: italic; font-size: 0.85rem; }",
        ".progress { background: #f3f4f6; padding: 0.75rem; border-radius: 4px; }",
        ".item { margin-bottom: 0.75rem; }",
        ".status { color: #6b7280; font-size: 0.85rem; }",
        ".reply { margin-left: 1.5rem; color: #374151; }",
        ".raised { color: #dc2626; font-weight: bold; margin-left: 1.5rem; }",
        "</style></head><body>",
        "<h1>REQUISITIONS ON TITLE \xE2\x80\x94 PREVIEW</h1>",
        "<p class=\"disclaimer\">Preview only \xE2\x80\x94 not for service until exported.</p>",
        std::string("<p><strong>Mode:</strong> ") + (d.meta.mode == RotMode::full ? "Full" : "Quick") +
            " | <strong>Export:</strong> " + export_label(d.meta.export_mode) + "</p>",
        "<h2>Property</h2>",
        "<p><strong>Address:</strong> " + esc(d.property.address) + "</p>",
        "<p><strong>Folios:</strong> " + esc(joined(folios)) + "</p>",
        "<h2>Parties</h2>",
        "<p><strong>Vendor(s):</strong> " + esc(joined(d.parties.vendor_names)) + "</p>",
        "<p><strong>Purchaser(s):</strong> " + esc(joined(d.parties.purchaser_names)) + "</p>",
        "<p><strong>Vendor's Solicitors:</strong> " + esc(d.parties.vendor_solicitor.firm_name) + "</p>",
        "<div class=\"progress\">",
        "  <strong>Progress:</strong> " + one_decimal(p.pct_complete) + "% complete (" +
            std::to_string(p.answered + p.na) + "/" + std::to_string(p.total_visible) + " answered, " +
            std::to_string(p.raised) + " raised)",
        "</div>",
        "<h2>Requisitions (" + std::to_string(listed.size()) + ")</h2>",
        blocks,
        rejoinder_part,
        "</body></html>",
    };
    out.html = text::join(lines, "\n");
    return out;
}

}  // namespace tb::rot
