#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <zip.h>
#include <zlib.h>

#include "base/text_trim.hpp"
#include "docgen/docgen_test_util.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/empty_clauses.hpp"
#include "services/docgen/text_render.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/icalendar.hpp"

using namespace tb::docgen;
using namespace tb::docgen::testing;

namespace {
std::string fill_body(const std::string& body, const TokenMap& values) {
    auto r = fill_docx_template(make_docx(body), values);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() ? entry(r.value(), "word/document.xml") : "";
}
}  // namespace

TEST(DocgenFill, SplitRunsAreJoinedAndFilledFormattedPiecesToo) {
    std::string body =
        "<w:p><w:r w:rsidR=\"00A1\"><w:t>Dear {{client_</w:t></w:r><w:r w:rsidR=\"00B2\"><w:t>name}},</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Re {{matter_</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>reference}} (bold)</w:t></w:r></w:p>"
        // Empty properties, as LibreOffice saves every run, are no formatting.
        "<w:p><w:r><w:rPr></w:rPr><w:t>For {{fi</w:t></w:r><w:r><w:rPr></w:rPr><w:t>rm_na</w:t></w:r>"
        "<w:r><w:rPr/><w:t>me}}</w:t></w:r></w:p>"
        // Three runs of three formats, with proofing marks between them.
        "<w:p><w:r><w:t>Executors: {{exec</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t>utor_names</w:t></w:r><w:proofErr w:type=\"spellEnd\"/><w:r><w:rPr><w:i/></w:rPr><w:t>}}.</w:t></w:r></w:p>"
        // A tab or a break between the pieces keeps them apart.
        "<w:p><w:r><w:t>{{client_</w:t><w:tab/><w:t>name}}</w:t><w:br/><w:t>{{client_</w:t></w:r>"
        "<w:r><w:rPr><w:b/></w:rPr><w:br/><w:t>name}}</w:t></w:r></w:p>";
    auto xml = fill_body(body, {{"{{client_name}}", "Seán Ó Súilleabháin"}, {"{{matter_reference}}", "M-1"},
                                {"{{firm_name}}", "K&P"}, {"{{executor_names}}", "Mary Byrne"}});
    EXPECT_NE(xml.find("Dear Seán Ó Súilleabháin,"), std::string::npos) << xml;
    EXPECT_NE(xml.find(">For K&amp;P</w:t>"), std::string::npos) << xml;
    // The token takes the formatting of the run it starts in; the text after it keeps its own.
    EXPECT_NE(xml.find(">Re M-1</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> (bold)</w:t>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(">Executors: Mary Byrne</w:t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:i/></w:rPr><w:t xml:space=\"preserve\">.</w:t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("{{client_</w:t><w:tab/><w:t>name}}"), std::string::npos) << xml;
    EXPECT_NE(xml.find("{{client_</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:br/><w:t>name}}"), std::string::npos) << xml;
    EXPECT_TRUE(well_formed(xml));
}

// Every delimiter form is found, filled and reported by its whole form: no
// form takes a piece of another's token, so no stray bracket or brace is left.
TEST(DocgenFill, EachDelimiterFormIsFoundAndFilledWhole) {
    std::vector<std::string> raw;
    for (const auto& d : placeholder_patterns("{{a}} {b} [[c]] [d] <<e>> \xC2\xAB" "f\xC2\xBB {{a}} {{b} [[c] {{{g}}}"))
        raw.push_back(d.raw_token);
    EXPECT_EQ(raw, (std::vector<std::string>{"{{a}}", "{{{g}}}", "{b}", "{{b}", "[[c]]", "[d]", "[[c]", "<<e>>",
                                             "\xC2\xAB" "f\xC2\xBB"}));
    const std::string body =
        "<w:p><w:r><w:t>[[testator_name]] | &lt;&lt;folio&gt;&gt; | \xC2\xAB" "client\xC2\xBB | {{ref}} | {ref} | {{{ref}}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>[[testa</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>tor_name]]</w:t></w:r></w:p>";
    TokenMap values;
    for (const auto& d : detect_docx_placeholders(make_docx(body))) values[d.raw_token] = "<" + d.normalised_key + ">";
    auto xml = fill_body(body, values);
    EXPECT_NE(xml.find("&lt;testator_name&gt; | &lt;folio&gt; | &lt;client&gt; | &lt;ref&gt; | &lt;ref&gt; | &lt;ref&gt;</w:t>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(">&lt;testator_name&gt;</w:t>"), std::string::npos) << xml;
    for (const char* stray : {"]", "}", "\xC2\xBB", "&gt;&gt;"}) EXPECT_EQ(xml.find(stray), std::string::npos) << stray;
}

TEST(DocgenFill, ValuesAreEscapedAndLineBreaksKept) {
    auto xml = fill_body("<w:p><w:r><w:t>{{a}}</w:t><w:tab/><w:t>{{b}}|{{gone}}|{{unknown}}</w:t></w:r></w:p>",
                         {{"{{a}}", "R&D <draft> \"x\" O'Brien"}, {"{{b}}", "Line one\nLine two"}, {"{{gone}}", ""}});
    EXPECT_NE(xml.find("R&amp;D &lt;draft&gt; &quot;x&quot; O'Brien"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Line one</w:t><w:br/><w:t xml:space=\"preserve\">Line two||{{unknown}}"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<w:tab/>"), std::string::npos);
    EXPECT_TRUE(well_formed(xml));
    // The element whose text changed now preserves its spaces.
    EXPECT_NE(xml.find("<w:t xml:space=\"preserve\">R&amp;D"), std::string::npos) << xml;
}

TEST(DocgenFill, LongestTokenWinsAndValuesAreNotFilledAgain) {
    auto xml = fill_body("<w:p><w:r><w:t>{{key}} and {key}</w:t></w:r></w:p>",
                         {{"{key}", "single"}, {"{{key}}", "double {key}"}});
    EXPECT_NE(xml.find("double {key} and single"), std::string::npos) << xml;
}

TEST(DocgenFill, HeadersPropertiesAndAttributesAreFilledOtherPartsCopied) {
    std::string rels = "<Relationships><Relationship Target=\"{{client_name}}\"/></Relationships>";
    std::string bad_utf8 = "<w:hdr " + std::string(kW) + "><w:p><w:r><w:t>{{client_name}} \xff</w:t></w:r></w:p></w:hdr>";
    const std::string glossary = "<w:glossaryDocument " + std::string(kW) +
                                 "><w:p><w:r><w:t>{{client_name}}</w:t></w:r></w:p></w:glossaryDocument>";
    auto tpl = make_docx("<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing><wp:docPr xmlns:wp=\"urn:x\" descr=\"{{client_name}}\"/></w:drawing></w:r></w:p>",
                         {{"word/header1.xml", bad_utf8},
                          {"docProps/core.xml", "<cp:coreProperties xmlns:cp=\"urn:cp\"><dc:title xmlns:dc=\"urn:dc\">Letter to {{client_name}}</dc:title></cp:coreProperties>"},
                          {"word/_rels/document.xml.rels", rels},
                          {"word/media/image1.bin", "\xff{{client_name}}"},
                          // A part in a folder under word/ is filled; XML outside
                          // word/ other than the two document properties is not.
                          {"word/glossary/document.xml", glossary},
                          {"customXml/item1.xml", "<x>{{client_name}}</x>"},
                          {"docProps/custom.xml", "<Properties>{{client_name}}</Properties>"}});
    auto r = fill_docx_template(tpl, {{"{{client_name}}", "A \"B\"\nC"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    const auto& out = r.value();
    EXPECT_EQ(entry_names(out), entry_names(tpl));
    auto hdr = entry(out, "word/header1.xml");
    EXPECT_NE(hdr.find("A &quot;B&quot;</w:t><w:br/>"), std::string::npos) << hdr;
    EXPECT_NE(hdr.find("\xEF\xBF\xBD"), std::string::npos);
    auto core = entry(out, "docProps/core.xml");
    // Outside word/ and in attribute values a value stays on one line.
    EXPECT_NE(core.find("Letter to A &quot;B&quot; C</dc:title>"), std::string::npos) << core;
    EXPECT_TRUE(well_formed(core));
    auto doc = entry(out, "word/document.xml");
    EXPECT_NE(doc.find("descr=\"A &quot;B&quot; C\""), std::string::npos) << doc;
    EXPECT_TRUE(well_formed(doc));
    EXPECT_EQ(entry(out, "word/_rels/document.xml.rels"), rels);
    EXPECT_EQ(entry(out, "word/media/image1.bin"), "\xff{{client_name}}");
    EXPECT_NE(entry(out, "word/glossary/document.xml").find("A &quot;B&quot;</w:t><w:br/>"), std::string::npos)
        << entry(out, "word/glossary/document.xml");
    EXPECT_EQ(entry(out, "customXml/item1.xml"), "<x>{{client_name}}</x>");
    EXPECT_EQ(entry(out, "docProps/custom.xml"), "<Properties>{{client_name}}</Properties>");
}

namespace {
// A raw Deflate stream of `data` at `level`, as the archive writer makes one.
std::string raw_deflate(const std::string& data, int level) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
}  // namespace

TEST(DocgenFill, OutputEntriesAreDeflatedWithOneTime) {
    // A footer long enough that the Deflate levels give different streams.
    std::string footer = "<w:ftr>";
    for (int i = 0; i < 400; ++i)
        footer += "<w:p><w:r><w:t>Clause " + std::to_string(i * 7919 % 1000) + "</w:t></w:r></w:p>";
    footer += "</w:ftr>";
    ASSERT_NE(raw_deflate(footer, 6), raw_deflate(footer, 1));
    ASSERT_NE(raw_deflate(footer, 6), raw_deflate(footer, 9));
    auto r = fill_docx_template(make_docx("<w:p/>", {{"word/footer1.xml", footer}}), {});
    ASSERT_TRUE(r.ok());
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(r.value().data(), r.value().size(), 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    std::set<time_t> times;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, idx, 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        times.insert(st.mtime);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(za, idx, 0, &opsys, &attributes), 0);
        EXPECT_EQ(opsys, ZIP_OPSYS_UNIX) << st.name;
        EXPECT_EQ(attributes >> 16, 0100644u) << st.name;  // a regular file, rw-r--r--
        if (std::string(st.name) == "word/footer1.xml") {
            std::string raw(st.comp_size, '\0');
            zip_file_t* f = zip_fopen_index(za, idx, ZIP_FL_COMPRESSED);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(zip_fread(f, raw.data(), raw.size()), static_cast<zip_int64_t>(raw.size()));
            zip_fclose(f);
            const std::string level6 = raw_deflate(footer, 6);
            EXPECT_TRUE(raw == level6) << "a stream of " << raw.size() << " bytes, level 6 makes " << level6.size();
        }
    }
    EXPECT_EQ(times.size(), 1u);
    zip_discard(za);
    zip_error_fini(&err);
}

TEST(DocgenFill, UnreadableTemplateIsAnArchiveError) {
    auto r = fill_docx_template("this is not a zip file", {{"{{a}}", "b"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), tb::AppError::Kind::Archive);
    EXPECT_FALSE(extract_docx_text("nope").ok());
    EXPECT_TRUE(detect_docx_placeholders("nope").empty());
}

TEST(DocgenFill, ParticularsBlockGoesAfterBodyStart) {
    std::map<std::string, std::string> values = {
        {"client_name", "Áine & Co"}, {"zeta_field", "z"}, {"alpha_field", "a"}, {"lender", ""}, {"{{x}}", ""},
        // Keys sort "address_line1" first; their labels put "address line 2" first.
        {"address_line1", "Main Street"}, {"address_line_2", "Ennis"}};
    auto r = fill_docx_template_with_particulars(make_docx("<w:p><w:r><w:t>{{client_name}} \xff</w:t></w:r></w:p>"),
                                                 "Form 17", values, {"lender", "client_name"});
    ASSERT_TRUE(r.ok());
    auto xml = entry(r.value(), "word/document.xml");
    EXPECT_TRUE(well_formed(xml));
    auto heading = xml.find("Matter particulars (autofill)");
    auto client = xml.find("client name: </w:t></w:r><w:r><w:t xml:space=\"preserve\">Áine &amp; Co");
    auto alpha = xml.find("alpha field: "), zeta = xml.find("zeta field: ");
    ASSERT_NE(heading, std::string::npos);
    ASSERT_NE(client, std::string::npos) << xml;
    EXPECT_LT(heading, client);
    EXPECT_LT(client, alpha);
    EXPECT_LT(alpha, zeta);
    auto line2 = xml.find("address line 2: "), line1 = xml.find("address line1: ");
    ASSERT_NE(line1, std::string::npos);
    EXPECT_LT(client, line2);
    EXPECT_LT(line2, line1);
    EXPECT_LT(line1, alpha);
    EXPECT_EQ(xml.find("lender:"), std::string::npos);
    EXPECT_NE(xml.find("<w:t>{{client_name}} \xEF\xBF\xBD</w:t>"), std::string::npos);  // nothing replaced
    EXPECT_NE(xml.find("<w:br w:type=\"page\"/>"), std::string::npos);
}

// With no value to list the block is its four fixed pieces alone, put just
// after the body's start; no token is filled anywhere; and a main document
// with no body keeps its text.
TEST(DocgenFill, ParticularsWithNothingToListAndADocumentWithoutABody) {
    const std::string body = "<w:p><w:r><w:t>{{client_name}}</w:t></w:r></w:p>";
    const std::string header = "<w:hdr><w:p><w:r><w:t>{{client_name}}</w:t></w:r></w:p></w:hdr>";
    auto r = fill_docx_template_with_particulars(make_docx(body, {{"word/header1.xml", header}}), "Form 17 & <B>\nPage",
                                                 {{"client_name", ""}, {"lender", ""}}, {"client_name"});
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string block =
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t xml:space=\"preserve\">Matter particulars (autofill)</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Form 17 &amp; &lt;B&gt;</w:t><w:br/><w:t xml:space=\"preserve\">Page</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Copy these details onto the official form below.</w:t></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    EXPECT_EQ(entry(r.value(), "word/document.xml"), document_xml(block + body));
    EXPECT_EQ(entry(r.value(), "word/header1.xml"), header);

    auto bare = write_zip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}});
    ASSERT_TRUE(bare.ok());
    auto kept = fill_docx_template_with_particulars(bare.value(), "Form 17", {{"client_name", "Aoife"}}, {"client_name"});
    ASSERT_TRUE(kept.ok()) << kept.error().message();
    EXPECT_EQ(entry(kept.value(), "word/document.xml"), "<w:document/>");
    EXPECT_EQ(entry_names(kept.value()), entry_names(bare.value()));
}

TEST(DocgenDetect, TokensAreFoundOncePerFormInOrderWithoutMarkup) {
    std::string body =
        "<w:p><w:r><w:t>{{client_</w:t></w:r><w:r><w:t>name}} [Purchase Price] &lt;&lt;Folio&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>{a</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>b}</w:t></w:r></w:p>";
    auto tpl = make_docx(body, {{"word/header1.xml", "<w:hdr " + std::string(kW) +
                                                         "><w:p><w:r><w:t>{{client_name}} { Date }</w:t></w:r></w:p></w:hdr>"}});
    auto found = detect_docx_placeholders(tpl, [](std::string_view t) {
        return placeholder_patterns(t, [](const std::string& k) -> std::optional<std::string> {
            if (k == "purchase_price") return "price";
            return std::nullopt;
        });
    });
    std::vector<std::string> raw;
    for (auto& d : found) raw.push_back(d.raw_token);
    // Each token once, by its whole form; the pieces of "{ab}", bold or not,
    // are one token. A part lists its tokens form by form, each form in
    // reading order, so the second paragraph's "{ab}" comes before the first
    // one's "[Purchase Price]"; the header's part follows the body's.
    EXPECT_EQ(raw, (std::vector<std::string>{"{{client_name}}", "{ab}", "[Purchase Price]", "<<Folio>>", "{ Date }"}));
    EXPECT_EQ(found[0].normalised_key, "client_name");
    EXPECT_EQ(found[2].normalised_key, "purchase_price");
    EXPECT_EQ(found[2].mapped_field_key, "price");
    EXPECT_EQ(found[2].confidence, 90);
    EXPECT_EQ(found[3].normalised_key, "folio");
    EXPECT_EQ(found[4].normalised_key, "date");
    EXPECT_EQ(found[4].confidence, 40);
    // A detected "<<...>>" token fills as it is found.
    auto filled = fill_docx_template(tpl, {{"<<Folio>>", "DN123"}});
    ASSERT_TRUE(filled.ok());
    EXPECT_NE(entry(filled.value(), "word/document.xml").find("DN123"), std::string::npos);
}

TEST(DocgenExtract, ParagraphsEntitiesBreaksAndTables) {
    std::string body =
        "<w:p><w:r><w:t xml:space=\"preserve\">  R&amp;D &lt;draft&gt; &amp;amp;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">   </w:t></w:r></w:p><w:p/>"
        "<w:p><w:r><w:t>one</w:t><w:br/><w:t>two</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell A</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>cell B</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        // A tab keeps its words apart; every reference is read as its
        // character, so no "&apos;" reaches a plain-text document.
        "<w:p><w:r><w:t>Date:</w:t><w:tab/><w:t>O&apos;Brien &#8364;5</w:t></w:r></w:p>"
        // A text box is written twice, for Word and for older readers; its
        // text is read once.
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><w:txbxContent><w:p><w:r>"
        "<w:t>Box text</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice><mc:Fallback><w:pict>"
        "<w:txbxContent><w:p><w:r><w:t>Box text</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r></w:p>";
    auto r = extract_docx_text(make_docx(body));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(),
              "  R&D <draft> &amp;\none\ntwo\ncell A\ncell B\nDate:\tO'Brien \xE2\x82\xAC"
              "5\nBox text");
}

// Only the text parts are read: a picture whose bytes are damaged leaves
// the placeholders and the text as they are, while the same damage in the
// document itself leaves nothing to list and fails the extraction.
TEST(DocgenDetect, ADamagedPictureHidesNeitherPlaceholdersNorText) {
    const std::string picture = "word/media/image1.png";
    const std::string tpl = make_docx("<w:p><w:r><w:t>Dear {{client_name}}</w:t></w:r></w:p>",
                                      {{picture, "\x89PNG" + std::string(600, 'x')}});
    // Some bytes in the middle of the entry's stored data turned over.
    auto damaged = [&](const std::string& name) {
        std::string bytes = tpl;
        const std::size_t at = bytes.find(name);  // the local header's copy of the name
        const std::size_t extra = static_cast<unsigned char>(bytes[at - 2]) | static_cast<unsigned char>(bytes[at - 1]) << 8;
        const std::size_t data = at + name.size() + extra;
        for (std::size_t i = data + 3; i < data + 6; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0xFF);
        EXPECT_FALSE(read_zip(bytes).ok()) << name;  // the entry itself no longer reads
        return bytes;
    };
    struct Case {
        std::string entry;
        std::vector<std::string> tokens;
        std::optional<std::string> text;
    };
    for (const Case& c : std::vector<Case>{{picture, {"{{client_name}}"}, "Dear {{client_name}}"},
                                           {"word/document.xml", {}, std::nullopt}}) {
        SCOPED_TRACE(c.entry);
        const std::string bytes = damaged(c.entry);
        std::vector<std::string> raw;
        for (const auto& d : detect_docx_placeholders(bytes)) raw.push_back(d.raw_token);
        EXPECT_EQ(raw, c.tokens);
        auto text = extract_docx_text(bytes);
        ASSERT_EQ(text.ok(), c.text.has_value()) << (text.ok() ? text.value() : text.error().message());
        if (c.text) {
            EXPECT_EQ(text.value(), *c.text);
        }
    }
}

TEST(DocgenText, HtmlToText) {
    const std::vector<std::pair<std::string, std::string>> cases{
        // An empty paragraph is the one empty line between two paragraphs;
        // entities are decoded once, after the markup is gone.
        {"<p>First &amp; one</p><p><br></p><p>  Third </p>", "First & one\n\nThird"},
        {"a<br/>b<br />c</li>d>e", "a\nb\nc\nde"},
        {"", ""},
        // The template editor's form: the body's lines as <br>, its text escaped.
        {"WILL<br><br>I, {testator_name} of &lt;&lt;Address&gt;&gt;,<br>Wills &amp; Probate",
         "WILL\n\nI, {testator_name} of <<Address>>,\nWills & Probate"},
        // A browser's own paragraphs: the first line bare, the rest in <div>s.
        {"Dear Mary,<div><br></div><div>Thanks&nbsp;again.</div><div>Yours</div>", "Dear Mary,\n\nThanks again.\nYours"},
        {"&amp;lt;b&amp;gt; stays &#8364;5 &#x2014; &bogus; &", "&lt;b&gt; stays \xE2\x82\xAC""5 \xE2\x80\x94 &bogus; &"},
        // A paragraph bold as a whole keeps its emphasis as a bold line; bold
        // inside a line is dropped; runs of empty lines become one.
        {"<p><strong>Testator details</strong></p><p>Name: <b>A</b></p><p><br></p><p><br></p><p>End</p>",
         "**Testator details**\nName: A\n\nEnd"},
        {"<H2 class=\"x\">Heading</H2>body", "Heading\nbody"},
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(html_to_text(html), text) << html;

    std::string line = "**Testator details**";
    EXPECT_TRUE(tb::docgen::take_bold_marks(line));
    EXPECT_EQ(line, "Testator details");
    for (std::string plain : {"**", "****", "** x**", "a **b**", "**a** and **b**"}) {
        const std::string before = plain;
        EXPECT_FALSE(tb::docgen::take_bold_marks(plain)) << before;
        EXPECT_EQ(plain, before);
    }
}

// A value says nothing when it is blank or only ASCII punctuation: the place
// of a firm with neither town nor county (", ") goes as an empty one does.
TEST(DocgenText, AValueOfNothingButPunctuationSaysNothing) {
    for (const char* nothing : {"", "  ", ", ", " ,\t", ".;-"}) EXPECT_TRUE(tb::docgen::says_nothing(nothing)) << nothing;
    for (const char* something : {"Ennis, ", ", Cork", "1", "\xE2\x80\x94", "\xC3\x89"})
        EXPECT_FALSE(tb::docgen::says_nothing(something)) << something;
}

TEST(DocgenText, ALetterOrDeclarationLeavesOutWhatHasNothingToSay) {
    const tb::docgen::ValueMap values{{"a", "Alpha"}, {"name", "Aoife Byrne"}};
    auto has_value = [&](const tb::docgen::DetectedPlaceholder& p) { return values.count(p.normalised_key) > 0; };
    using tb::docgen::EmptySentences;
    struct Case {
        std::string in;
        EmptySentences sentences;
        std::string out;
    };
    const std::vector<Case> cases{
        // A numbered line of nothing but empty fields goes, the numbering
        // closing up; so does an empty sentence where sentences are left out.
        {"1. Fixed.\n2. My date of birth is {{dob}}.\n3. {{body}}\n4. {{a}}.", EmptySentences::left_out,
         "1. Fixed.\n2. {{a}}."},
        // A requisition that asks for what the matter lacks stays, saying the
        // value is not yet known; a number with nothing after it goes either way.
        {"1. Confirm a term of not less than {{term}} years.\n2. \n3. {{body}}\n4. Furnish the lease.",
         EmptySentences::stay, "1. Confirm a term of not less than (not yet known) years.\n2. Furnish the lease."},
        {"Dear {{client}},\n\nWe refer to the contract dated {{d}}.\n\nRe: {{ref}} \xE2\x80\x94 {{a}}",
         EmptySentences::left_out, "Dear Sir or Madam,\n\nRe: {{a}}"},
        {"Nothing to fill.\n", EmptySentences::left_out, "Nothing to fill.\n"},
        // A heading over nothing but empty fields goes with them; one over
        // words, or over a field with a value, stays.
        {"**Gifts**\n{{gifts}}\n\n**Residue**\n{{a}}", EmptySentences::stay, "**Residue**\n{{a}}"},
        {"**Notes**\nFixed.\n\n**Gifts**\n{{gifts}}", EmptySentences::stay, "**Notes**\nFixed."},
        {"**Client**\nName: {{name}}\nAddress: {{address}}", EmptySentences::stay, "**Client**\nName: {{name}}"},
        {"**Client**\nAddress: {{address}}\n\nEnd.", EmptySentences::stay, "End."},
    };
    for (const auto& c : cases) EXPECT_EQ(tb::docgen::drop_empty_text(c.in, {}, has_value, c.sentences), c.out) << c.in;
}

TEST(DocgenText, ASentenceWhoseEveryFieldIsEmptyIsLeftOut) {
    const tb::docgen::ValueMap values{{"a", "Alpha"}};
    auto has_value = [&](const tb::docgen::DetectedPlaceholder& p) { return values.count(p.normalised_key) > 0; };
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Dear Sirs,\n\nWe refer to the contract dated {{d}}.\n\nPlease reply.", "Dear Sirs,\n\nPlease reply."},
        // A question, and a full stop inside a closing quote, end sentences too.
        {"Is it {{d}}?\nIt is \"{{d}}.\"\nEnd", "End"},
        // One field with a value keeps the sentence; no full stop, no sentence.
        {"From {{a}} to {{d}}.\nRe: {{d}} \xE2\x80\x94 {{e}}", "From {{a}} to {{d}}.\nRe: {{d}} \xE2\x80\x94 {{e}}"},
        // A sentence with no placeholder stays; nothing to leave out, the text as it was.
        {"Nothing to fill.\n", "Nothing to fill.\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(tb::docgen::drop_empty_sentences(in, {}, has_value), out) << in;
}

TEST(DocgenText, APartOfAPhraseWithNothingToSayGoesWithItsSeparator) {
    const tb::docgen::ValueMap values{
        {"name", "Aoife Byrne"}, {"occupation", "Farmer"}, {"date", "5 March 2026"}, {"blank", "  "}};
    auto has_value = [&](const tb::docgen::DetectedPlaceholder& p) {
        auto it = values.find(p.normalised_key);
        return it != values.end() && !tb::text::is_blank_text(it->second);
    };
    const std::string opening = "I, {name}, of {address}, {occupation}, SOLEMNLY DECLARE";
    const std::vector<std::pair<std::string, std::string>> cases{
        {opening, "I, {name}, {occupation}, SOLEMNLY DECLARE"},
        {"I, {name}, of {address}, {job}, SOLEMNLY DECLARE", "I, {name}, SOLEMNLY DECLARE"},
        {"I, {{name}} of {{address}}, MAKE OATH", "I, {{name}}, MAKE OATH"},
        // A value of blanks is no value; a part of fixed words stays.
        {"{{blank}}, {city}, Ireland", "Ireland"},
        // Inside a part that stays: the place with the word that brings it in,
        // any other field with one space.
        {"Declared at {place} this {date}", "Declared this {date}"},
        {"at {place} on {date}.", "on {date}."},
        {"SWORN by the declarant at {{place}} on {{name}}.", "SWORN by the declarant on {{name}}."},
        {"Prepared by {{firm}} for internal use.", "Prepared for internal use."},
        // A line left with only the verb of its particulars goes.
        {"ACTIONS\n\nPrepared by {{firm}}", "ACTIONS\n"},
        {"Prepared by {{firm}} on {{when}}.\nEnd", "End"},
        {"Prepared by {{name}}", "Prepared by {{name}}"},
        {"IN THE COURT OF {{court}}", "IN THE COURT OF (not yet known)"},
        {"Dear {{client}}, thank you", "Dear, thank you"},
        // The firm's lines: a contact line's groups go as its parts do; a
        // table's row keeps its columns.
        {"{phone} | {email}\n{city}, {county}\nEnd", "End"},
        {"Tel: {{name}} | {{email}}", "Tel: {{name}}"},
        {"| Service charge | {{amount}} | {{share}} |", "| Service charge | {{amount}} | {{share}} |"},
        {"{{nothing}} {{name}}", "{{name}}"},
        // A field that ends a sentence or a bracket says that its value is
        // not yet known; a line whose fields all have values stays as it was.
        {"the estate of {{deceased}}.", "the estate of (not yet known)."},
        {"(Folio {{folio}}) of Unit {{unit}}, {{development}}.", "(Folio (not yet known)) of Unit (not yet known)."},
        // So does one that ends a clause before a comma, a semicolon or a
        // colon: every such field of a document reads the same.
        {"the budget for {{end}}, the sinking fund statement", "the budget for (not yet known), the sinking fund statement"},
        {"(a) a compliance certificate from {{company}};", "(a) a compliance certificate from (not yet known);"},
        {"Notice to {{company}}: the unit is sold", "Notice to (not yet known): the unit is sold"},
        // A bracket of nothing but an empty field goes.
        {"for the year ending {{end}} ({{period}}).", "for the year ending (not yet known)."},
        // A date's word goes with it, before a full stop too.
        {"drawdown of {{amount}} for completion on {{when}}.", "drawdown for completion."},
        {"our requisitions on title dated {{when}} in the above matter", "our requisitions on title in the above matter"},
        // A heading's particulars set apart by a dash go with the dash; a label
        // with nothing after it goes with its line.
        {"Re: {{reference}} \xE2\x80\x94 Unit {{name}}", "Re: Unit {{name}}"},
        {"{{reference}} \xE2\x80\x94 Stamp Duty", "Stamp Duty"},
        {"Re: {{name}} - {{address}}", "Re: {{name}}"},
        {"Dear Sirs,\nRe: {{reference}}\nOur ref: {{ref}}\nTel: {{phone}} | Email: {{email}}\nBody", "Dear Sirs,\nBody"},
        // A salutation to nobody named.
        {"Dear {{client}},", "Dear Sir or Madam,"},
        {"Dear {{client}} {{other}},", "Dear Sir or Madam,"},
        {"Dear {{name}} {{client}},", "Dear {{name}},"},
        {"Of {name}, at {occupation},  twice\r\nnext", "Of {name}, at {occupation},  twice\r\nnext"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(tb::docgen::drop_empty_parts(in, {}, has_value), out) << in;
}

TEST(DocgenText, SipHash13MatchesOpenSsl) {
    auto openssl = [](const std::string& data) {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
        EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
        unsigned char key[16] = {0};
        unsigned int c = 1, d = 3;
        size_t size = 8;
        OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c),
                               OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d),
                               OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size), OSSL_PARAM_construct_end()};
        EXPECT_EQ(EVP_MAC_init(ctx, key, sizeof key, params), 1);
        EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        unsigned char out[8];
        size_t len = 0;
        EVP_MAC_final(ctx, out, &len, sizeof out);
        EVP_MAC_CTX_free(ctx);
        EVP_MAC_free(mac);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | out[i];
        return v;
    };
    for (std::string s : {std::string(), std::string("a"), std::string("1234567"), std::string("12345678"),
                          std::string(100, 'x'), std::string(8, '\0')})
        EXPECT_EQ(siphash13(s), openssl(s)) << s.size();
    EXPECT_EQ(template_file_hash(""), siphash13(std::string(8, '\0')));
    EXPECT_EQ(hash_hex(255), "ff");
    EXPECT_EQ(hash_hex(0), "0");
}

// A control character stored in a name (a NUL, an escape) has no place in
// XML: Word refuses such a file. Every writer drops them; tab and line
// breaks stay.
TEST(DocgenFill, ControlCharactersStoredInAValueAreDropped) {
    const std::string name("Ann\0 \x01Ry\x1b" "an\x7f", 12);
    auto xml = fill_body("<w:p><w:r><w:t>Dear {{client_name}},</w:t></w:r></w:p>", {{"{{client_name}}", name}});
    EXPECT_NE(xml.find("Dear Ann Ryan,"), std::string::npos) << xml;
    for (char c : xml) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') << int(c);
    EXPECT_EQ(xml_escape(name + "\tx\n"), "Ann Ryan\tx\n");
    EXPECT_EQ(html_escape(name), "Ann Ryan");
    EXPECT_EQ(ics_escape_text(name + "\tx"), "Ann Ryan\tx");
}
