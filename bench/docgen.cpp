// Document machinery speed, each beside a peer in the same run:
//  - filling one 40-placeholder, 30-page Word template 200 times, against
//    docxtemplater (node, bench/node) filling the same template with the same
//    values (goal: at least 3x faster);
//  - merging 50 ten-page PDFs, against `qpdf --empty --pages`;
//  - and the smaller figures kept from before: a 200-placeholder fill, the
//    raw zip round trip under it, a 50-page text PDF.
// The table shows the smaller figures; the two comparisons after it run
// their sides alternately, printing each side's median, minimum and maximum.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/docgen/docx_fill.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/paired.hpp"

using namespace tb::docgen;
namespace fs = std::filesystem;

namespace {

// Our own loop runs this many fills and the node script gets the same number as an argument, so
// both sides do equal work. The label printed in main spells the number out and has to change with
// it.
constexpr int kFills = 200;
constexpr int kPdfs = 50;

// ---- fixtures ----------------------------------------------------------------

std::string content_types() {
    // The Override is needed because the Default for "xml" would otherwise type word/document.xml
    // as plain XML and not as the main part of a Word document.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "</Types>";
}

// Points from the package root to the main part. Of the two templates, the 40-placeholder one
// carries this part and the 200-placeholder one does without it.
std::string package_rels() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"word/document.xml\"/></Relationships>";
}

// Zero-padded to two digits, so keys 0 to 39 all have eight characters ("field_07") and fit the
// buffer with room to spare. The template, our values and the peer's JSON must all take their
// names from here, or placeholders stay unfilled.
std::string key_name(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "field_%02d", i);
    return buf;
}

// 30 pages of about 38 paragraphs each; 40 distinct placeholders, each used
// three times, every other use split over two plain runs as Word leaves them.
std::string template_40x30() {
    std::string body;
    // Counts placeholders over the whole document, not per page, so the split and whole forms go
    // on alternating across page breaks.
    int use = 0;
    for (int page = 0; page < 30; ++page) {
        for (int para = 0; para < 38; ++para) {
            std::string text = "Clause " + std::to_string(page + 1) + "." + std::to_string(para + 1) +
                               ": the Vendor shall deliver vacant possession of the Property on completion";
            // Matches paragraphs 4, 13, 22 and 31 of the 38, so four a page and 120 in all.
            if (para % 9 == 4) {
                // para / 9 is 0 to 3 here, so page 0 takes keys 0 to 3, page 9 takes 36 to 39, and
                // page 10 starts again at 0. That gives each of the 40 keys its three uses.
                auto key = key_name((page * 4 + para / 9) % 40);
                // An odd use cuts the key after four characters: "{{fiel" ends one run and
                // "d_07}}" begins the next, so a search within single runs would miss it. Because
                // 40 is even, a key keeps the same form in its three uses: odd keys are split,
                // even keys whole.
                if (use++ % 2)
                    body += "<w:p><w:r w:rsidR=\"00A1\"><w:t xml:space=\"preserve\">" + text + " to {{" +
                            key.substr(0, 4) + "</w:t></w:r><w:r w:rsidR=\"00B2\"><w:t xml:space=\"preserve\">" +
                            key.substr(4) + "}} as agreed.</w:t></w:r></w:p>";
                else
                    body += "<w:p><w:r><w:t xml:space=\"preserve\">" + text + " to {{" + key +
                            "}} as agreed.</w:t></w:r></w:p>";
            } else {
                body += "<w:p><w:r><w:t>" + text + ".</w:t></w:r></w:p>";
            }
        }
        // No break after the last page, which would add an empty one.
        if (page + 1 < 30) body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    }
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                      body + "<w:sectPr/></w:body></w:document>";
    return write_zip({{"[Content_Types].xml", content_types()}, {"_rels/.rels", package_rels()}, {"word/document.xml", doc}})
        .value();
}

std::string value_of(int i) {
    // The ampersand can't stand raw in XML, the accents and the euro sign take several bytes in
    // UTF-8, and the newline makes two lines of each value, so a fill is more than a plain copy.
    // For i = 3 the amount is 3750.00.
    return "Ó Súilleabháin & Co — €" + std::to_string(i * 1250) + ".00\nUnit " + std::to_string(i) + ", Main Street";
}

TokenMap values_40() {
    TokenMap m;
    // The map's keys include the braces, while the JSON for docxtemplater holds the bare names.
    for (int i = 0; i < 40; ++i) m["{{" + key_name(i) + "}}"] = value_of(i);
    return m;
}

fs::path scratch_dir() {
    // Made on the first call and the same from then on. The process id in the name keeps two runs
    // at the same time apart, and main removes the folder at the end.
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("tollbrae-bench-docgen-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void write_file(const fs::path& p, const std::string& bytes) {
    // The stream closes when the function returns, so the bytes are handed over before another
    // process is started to read them.
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the command through the shell and returns its standard output, or nothing when it can't be
// started or ends with a non-zero status. Reading to the end before pclose keeps the child from
// blocking on a full pipe, and pclose waits for its exit, so a clock around this call covers the
// whole run.
std::optional<std::string> run_capture(const std::string& cmd) {
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return std::nullopt;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    int rc = ::pclose(f);
    if (rc != 0) return std::nullopt;
    return out;
}

// Keeps a path with spaces as one shell word. It expects a path without a single quote in it.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

fs::path node_dir() {
    if (const char* d = std::getenv("TB_BENCH_NODE_DIR")) return d;
    // __FILE__ is the path the compiler was given, so this default needs the source tree to be
    // still in its place. Set the environment variable when it is not.
    return fs::path(__FILE__).parent_path() / "node";
}

// ---- filling: 40 placeholders, 30 pages, 200 times ----------------------------

// Each answers the time in ms of the whole job once, negative when it failed.
double fill_200_times() {
    // Template and values are built on the first call, before the clock starts, and kept for the
    // later rounds.
    static const auto tpl = template_40x30();
    static const auto values = values_40();
    // The output must hold no placeholder: same work as the peer.
    static const bool clean = [] {
        // One trial fill vouches for the timed ones, which use the same inputs and don't look at
        // their results. When it fails, this and each later call answers -1.
        auto check = fill_docx_template(tpl, values);
        return check.ok() && extract_docx_text(check.value()).value().find("{{") == std::string::npos;
    }();
    if (!clean) return -1;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFills; ++i) {
        auto r = fill_docx_template(tpl, values);
        // Keeps the compiler from dropping a fill whose result is not used.
        benchmark::DoNotOptimize(r);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// docxtemplater's own time for the same fills, as it measures them inside
// node (its start not counted).
double docxtemplater_200_times() {
    auto dir = node_dir();
    // Without the installed node package the peer's side counts as failed, and node is not
    // started.
    if (!fs::exists(dir / "node_modules" / "docxtemplater")) return -1;
    auto tpl_path = scratch_dir() / "template_40x30.docx";
    auto values_path = scratch_dir() / "values_40.json";
    auto out_path = scratch_dir() / "docxtemplater_out.docx";
    // The two fixtures are written together in the first round, so testing for the template alone
    // is enough.
    if (!fs::exists(tpl_path)) {
        write_file(tpl_path, template_40x30());
        nlohmann::json values;
        for (int i = 0; i < 40; ++i) values[key_name(i)] = value_of(i);
        write_file(values_path, values.dump());
    }
    auto out = run_capture("node " + quoted(dir / "fill_docxtemplater.js") + " " + quoted(tpl_path) + " " +
                           quoted(values_path) + " " + std::to_string(kFills) + " " + quoted(out_path));
    if (!out) return -1;
    // The peer's output has to pass the same test as ours, no "{{" left in its text, before its
    // time counts.
    auto text = extract_docx_text(read_file(out_path));
    if (!text.ok() || text.value().find("{{") != std::string::npos) return -1;
    // The script has to print a single JSON object with a number under total_ms; parse throws on
    // anything else.
    return nlohmann::json::parse(*out)["total_ms"].get<double>();
}

// ---- merging: 50 ten-page PDFs ------------------------------------------------------

const std::vector<fs::path>& ten_page_pdfs() {
    static const std::vector<fs::path> files = [] {
        std::vector<fs::path> out;
        int lines = 520;
        std::string pdf;
        // Looks for the line count that fills exactly ten pages, for at most six tries. Each miss
        // rescales in proportion and then steps five lines further: 520 lines giving 12 pages
        // become 520 * 10 / 12 = 433, less 5, so 428.
        for (int attempt = 0; attempt < 6; ++attempt) {
            std::string body;
            for (int i = 0; i < lines; ++i)
                body += "Clause " + std::to_string(i) + ": the Vendor shall deliver vacant possession on completion.\n";
            pdf = write_text_pdf("Contract for sale", body, "Kesterby & Partners Solicitors", "Not legal advice.").value();
            int pages = pdf_page_count(pdf).value();
            if (pages == 10) break;
            lines = lines * 10 / pages + (pages > 10 ? -5 : 5);
        }
        // The 50 files are copies of one PDF under different names, and both mergers read the same
        // ones.
        for (int i = 0; i < kPdfs; ++i) {
            auto p = scratch_dir() / ("doc_" + std::to_string(i) + ".pdf");
            write_file(p, pdf);
            out.push_back(p);
        }
        return out;
    }();
    return files;
}

// The files read, merged and the result written, as the bundle does.
double merge_50() {
    // Fetched before the clock starts, since the first call also has to generate and write the
    // PDFs.
    const auto& files = ten_page_pdfs();
    auto out_path = scratch_dir() / "merged_tollbrae.pdf";
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> pdfs;
    pdfs.reserve(files.size());
    for (const auto& f : files) pdfs.push_back(read_file(f));
    auto merged = merge_pdfs(pdfs);
    if (!merged.ok()) return -1;
    // The write stays inside the timing because qpdf writes its result file too.
    write_file(out_path, merged.value());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The command-line tool's whole run, its start included.
double qpdf_merge_50() {
    const auto& files = ten_page_pdfs();
    auto out_path = scratch_dir() / "merged_qpdf.pdf";
    std::string cmd = "qpdf --empty --pages";
    for (const auto& f : files) cmd += " " + quoted(f);
    // "--" closes the list of input files, and the path after it is the output.
    cmd += " -- " + quoted(out_path) + " 2>&1";
    auto start = std::chrono::steady_clock::now();
    if (!run_capture(cmd)) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---- smaller figures ---------------------------------------------------------------

std::string template_200() {
    std::string body;
    for (int i = 0; i < 200; ++i) {
        // Not padded, unlike key_name: "field_7", cut into "fiel" and "d_7" when i is odd.
        // values_200 has to spell its keys the same way.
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
    return write_zip({{"[Content_Types].xml", content_types()}, {"word/document.xml", doc}}).value();
}

TokenMap values_200() {
    TokenMap m;
    for (int i = 0; i < 200; ++i) m["{{field_" + std::to_string(i) + "}}"] = value_of(i);
    return m;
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
    // The same package as in BM_FillDocx200Placeholders, so the gap between the two rows is what
    // the fill costs beyond the zip work.
    auto tpl = template_200();
    for (auto _ : state) {
        auto entries = read_zip(tpl);
        auto out = write_zip(entries.value());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RawZipRoundTrip)->Unit(benchmark::kMillisecond);

void BM_WriteTextPdf50Pages(benchmark::State& state) {
    std::string body;
    // 2,750 lines, reckoned at 55 a page; the pages are not counted here as they are in
    // ten_page_pdfs.
    for (int i = 0; i < 50 * 55; ++i)
        body += "Clause " + std::to_string(i) + ": the Vendor shall deliver vacant possession on completion.\n";
    for (auto _ : state) {
        auto r = write_text_pdf("Contract for sale", body, "Kesterby & Partners Solicitors", "Not legal advice.");
        if (!r.ok()) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_WriteTextPdf50Pages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left over is unknown and ends the
    // program before any work is done.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<tbbench::Verdict> goals;
    std::printf("\n== each beside its peer, alternately\n");
    // At least 3x faster: our time at most a third of docxtemplater's.
    tbbench::report_ratio(goals, "fill 40 placeholders x 30 pages, 200 times / docxtemplater", "tollbrae",
                          "docxtemplater (bench/node)", tbbench::alternate(5, fill_200_times, docxtemplater_200_times),
                          1.0 / 3.0);
    // The merge beside qpdf's command line (its start included): no goal.
    std::vector<tbbench::Verdict> figures;
    tbbench::report_ratio(figures, "merge 50 ten-page PDFs / qpdf --empty --pages", "tollbrae", "qpdf --empty --pages",
                          tbbench::alternate(5, merge_50, qpdf_merge_50), 0);
    tbbench::print_goals(goals);
    std::error_code ec;
    // The error_code form doesn't throw, so a folder that can't be removed doesn't spoil a
    // finished run.
    fs::remove_all(scratch_dir(), ec);
    return 0;
}
