/*
 * Checks xml_unescaped against small XML snippets, from named entities to decimal and hexadecimal
 * references and malformed input that must come back unchanged.
 */
#include "support/pdf_text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PdfTextSupport, PlacedWordsAreReadBackAsPrintedText) {
    // Decoding is a single pass: `&amp;lt;` gives `&lt;`, not `<`.
    const std::pair<const char*, const char*> cases[] = {
        {"Kilbride&amp;Co", "Kilbride&Co"},
        {"&lt;b&gt;&quot;x&quot;&apos;", "<b>\"x\"'"},
        {"&#38;&#x26;&#xC9;", "&&\xC3\x89"},
        {"&amp;lt;", "&lt;"},
        {"A&B &unknown; &#;", "A&B &unknown; &#;"},
    };
    for (const auto& [xml, text] : cases) EXPECT_EQ(tbtest::xml_unescaped(xml), text) << xml;
}

}  // namespace
