// Document machinery speed: filling a Word template with 200 placeholders and
// writing a 50-page text PDF, each beside the raw library work it wraps.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "services/docgen/docx_fill.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/zip_io.hpp"

using namespace tb::docgen;

namespace {

// A template with 200 placeholders, half of them split over two plain runs
// as Word leaves them after editing.
std::string template_200() {
    std::string body;
    for (int i = 0; i < 200; ++i) {
        auto key = "field_" + std::to_string(i);
        if (i % 2)
            body += "<w:p><w:r w:rsidR=\"00A1\"><w:t>Clause " + std::to_string(i) + ": {{" + key.substr(0, 4) +
                    "</w:t></w:r><w:r w:rsidR=\"00B2\"><w:t>" + key.substr(4) + "}} ends here.</w:t></w:r></w:p>";
        else
            body += "<w:p><w:r><w:t>Clause " + std::to_string(i) + ": {{" + key + "}} ends here.</w:t></w:r></w:p>";
    }
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                      body + "<w:sectPr/></w:body></w:document>";
    return write_zip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", doc}}).value();
}

TokenMap values_200() {
    TokenMap m;
    for (int i = 0; i < 200; ++i)
        m["{{field_" + std::to_string(i) + "}}"] = "Ó Súilleabháin & Co — €" + std::to_string(i * 1000) + "\nline 2";
    return m;
}

std::string body_50_pages() {
    std::string body;
    for (int i = 0; i < 50 * 55; ++i)
        body += "Clause " + std::to_string(i) + ": the Vendor shall deliver vacant possession on completion.\n";
    return body;
}

void BM_FillDocx200Placeholders(benchmark::State& state) {
    auto tpl = template_200();
    auto values = values_200();
    for (auto _ : state) {
        auto r = fill_docx_template(tpl, values);
        if (!r.ok()) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FillDocx200Placeholders)->Unit(benchmark::kMillisecond);

// The floor under the fill: unzipping and re-zipping the same package.
void BM_RawZipRoundTrip(benchmark::State& state) {
    auto tpl = template_200();
    for (auto _ : state) {
        auto entries = read_zip(tpl);
        auto out = write_zip(entries.value());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RawZipRoundTrip)->Unit(benchmark::kMillisecond);

void BM_WriteTextPdf50Pages(benchmark::State& state) {
    auto body = body_50_pages();
    int64_t pages = 0;
    for (auto _ : state) {
        auto r = write_text_pdf("Contract for sale", body, "Kesterby & Partners Solicitors", "Not legal advice.");
        if (!r.ok()) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
        ++pages;
    }
    state.counters["docs"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteTextPdf50Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
