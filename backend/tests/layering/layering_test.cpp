// The back end's layers, read from the sources: every include points down the
// table below (or stays in its own layer), the services' parts include one
// another without a ring, a tool module reaches only the core
// and its own folder, no core file names a tool module (by include path, by
// tool id or by folder name, read as the compiler reads names), and no SQL
// outside a tool's folder names that tool's tables, in a source or in one of
// the core's schema scripts. The core's schema list and
// command catalogue are declared exceptions (each tool now registers its own
// scripts and catalogue entries from its folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace tbtest {
namespace {

// Top to bottom. A layer may include itself and any layer below it; `app`
// (the program) and every module may include the whole core. Tool modules
// may not include one another.
const std::vector<std::string> kLayers = {"app",     "commands", "lib",     "services",
                                          "repositories", "db",  "records", "json",     "base"};

// Core files that name tools by design: the schema's migration list (the
// scripts are named after the tool whose tables they make) and the command
// catalogue.
const std::set<std::string> kDeclaredExceptions = {"db/database.cpp", "lib/catalogue.cpp"};

int rank_of(const std::string& layer) {
    auto it = std::find(kLayers.begin(), kLayers.end(), layer);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// "records", "modules/stamp_duty", or "" for a path outside the layers.
std::string layer_of(const std::string& relative) {
    auto slash = relative.find('/');
    if (slash == std::string::npos) return "";
    std::string top = relative.substr(0, slash);
    if (top != "modules") return rank_of(top) >= 0 ? top : "";
    auto next = relative.find('/', slash + 1);
    return next == std::string::npos ? "" : relative.substr(0, next);
}

bool is_module(const std::string& layer) { return layer.rfind("modules/", 0) == 0; }

// "stamp_duty" for a file in modules/stamp_duty/, else "".
std::string module_folder_of(const std::string& relative) {
    const std::string layer = layer_of(relative);
    return is_module(layer) ? layer.substr(8) : "";
}

bool may_include(const std::string& from, const std::string& to) {
    if (from == to) return true;
    if (is_module(to)) return false;  // only the module itself reaches into its folder
    if (is_module(from)) return rank_of(to) > rank_of("app");
    return rank_of(to) > rank_of(from);
}

std::vector<fs::path> sources(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string relative_text(const fs::path& p, const fs::path& root) { return p.lexically_relative(root).generic_string(); }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// A file's quoted includes, each with its line number.
std::vector<std::pair<int, std::string>> includes_of(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, include)) out.emplace_back(n, m[1].str());
    }
    return out;
}

// Every include that breaks the table, as "<file>:<line>: <target>".
std::vector<std::string> upward_includes(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& file : sources(root)) {
        const std::string rel = relative_text(file, root);
        const std::string from = layer_of(rel);
        for (const auto& [n, target] : includes_of(file)) {
            const std::string to = layer_of(target);
            if (from.empty() || to.empty()) continue;
            if (!may_include(from, to)) out.push_back(rel + ":" + std::to_string(n) + ": " + target);
        }
    }
    return out;
}

// ---- the services' parts --------------------------------------------------------

// The part of the services a path lies in: a subfolder ("services/docgen") or a
// file at the top, header and source together ("services/letters_context");
// "" outside the services.
std::string service_part_of(const std::string& relative) {
    if (relative.rfind("services/", 0) != 0) return "";
    const auto slash = relative.find('/', 9);
    if (slash != std::string::npos) return relative.substr(0, slash);
    const auto dot = relative.rfind('.');
    return dot == std::string::npos || dot < 9 ? relative : relative.substr(0, dot);
}

// Every include between two parts of the services that reach each other round
// a ring (the shared machinery including something built on it, or two parts
// including each other), as "<file>:<line>: <target>". One layer may include
// itself, but its parts stand on one another: one that is included by another
// may not reach back up.
std::vector<std::string> service_rings(const fs::path& root) {
    struct Edge {
        std::string from, to, where;
    };
    std::vector<Edge> edges;
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& file : sources(root)) {
        const std::string rel = relative_text(file, root);
        const std::string from = service_part_of(rel);
        if (from.empty()) continue;
        graph[from];
        for (const auto& [n, target] : includes_of(file)) {
            const std::string to = service_part_of(target);
            if (to.empty() || to == from) continue;
            graph[from].insert(to);
            graph[to];
            edges.push_back({from, to, rel + ":" + std::to_string(n) + ": " + target});
        }
    }
    // The strongly connected parts (Tarjan): each ring gets one number.
    std::map<std::string, int> index, low, ring;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    int next = 0, rings = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        on_stack.insert(v);
        for (const auto& w : graph[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (on_stack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            ring[w] = rings;
        } while (w != v);
        ++rings;
    };
    for (const auto& [v, _] : graph)
        if (!index.count(v)) visit(v);
    std::vector<std::string> out;
    for (const auto& e : edges)
        if (ring[e.from] == ring[e.to]) out.push_back(e.where);
    std::sort(out.begin(), out.end());
    return out;
}

// ---- reading a source as the compiler does --------------------------------------

// A token of the source: a name, a number (the preprocessor's pp-number, so
// "005_stamp_duty" is one token: the literal 005 with the suffix
// "_stamp_duty"), a string literal's text (raw strings included) or a
// comment's text. Character literals and punctuation are passed over.
struct Token {
    enum Kind { name, number, text, comment } kind;
    std::string value;
    int line;
};

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> lex(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    auto take_quoted = [&](char quote) {
        // From the opening quote at i to the closing one; escapes are skipped.
        std::string v;
        const int at = line;
        ++i;
        while (i < s.size() && s[i] != quote && s[i] != '\n') {
            if (s[i] == '\\' && i + 1 < s.size()) {
                v += s[i];
                ++i;
            }
            v += s[i++];
        }
        if (i < s.size() && s[i] == quote) ++i;
        return std::make_pair(v, at);
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            const auto end = s.find('\n', i);
            out.push_back({Token::comment, s.substr(i + 2, (end == std::string::npos ? s.size() : end) - i - 2), line});
            i = end == std::string::npos ? s.size() : end;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const auto end = s.find("*/", i + 2);
            const std::string body = s.substr(i + 2, (end == std::string::npos ? s.size() : end) - i - 2);
            out.push_back({Token::comment, body, line});
            line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
            i = end == std::string::npos ? s.size() : end + 2;
        } else if (name_start(c)) {
            std::size_t j = i;
            while (j < s.size() && name_char(s[j])) ++j;
            const std::string word = s.substr(i, j - i);
            const bool prefix = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (prefix && j < s.size() && s[j] == '"') {
                // A raw string: R"delim( ... )delim".
                const auto open = s.find('(', j);
                const std::string delim = ")" + s.substr(j + 1, open - j - 1) + "\"";
                const auto end = s.find(delim, open);
                const std::string body = s.substr(open + 1, (end == std::string::npos ? s.size() : end) - open - 1);
                out.push_back({Token::text, body, line});
                line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
                i = end == std::string::npos ? s.size() : end + delim.size();
            } else if ((word == "u8" || word == "u" || word == "U" || word == "L") && j < s.size() &&
                       (s[j] == '"' || s[j] == '\'')) {
                i = j;  // an encoding prefix: the literal follows
            } else {
                out.push_back({Token::name, word, line});
                i = j;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // pp-number: digits, letters, "_", ".", digit separators, and a
            // sign after an exponent letter.
            std::size_t j = i + 1;
            while (j < s.size()) {
                const char d = s[j];
                if (name_char(d) || d == '.') {
                    ++j;
                } else if (d == '\'' && j + 1 < s.size() && name_char(s[j + 1])) {
                    j += 2;
                } else if ((d == '+' || d == '-') && std::strchr("eEpP", s[j - 1])) {
                    ++j;
                } else {
                    break;
                }
            }
            out.push_back({Token::number, s.substr(i, j - i), line});
            i = j;
        } else if (c == '"') {
            auto [v, at] = take_quoted('"');
            out.push_back({Token::text, v, at});
        } else if (c == '\'') {
            take_quoted('\'');
        } else {
            ++i;
        }
    }
    return out;
}

// The name a pp-number carries after its digits ("005_stamp_duty" gives
// "stamp_duty"), else "".
std::string name_in_number(const std::string& number) {
    std::size_t i = 0;
    while (i < number.size() && (std::isdigit(static_cast<unsigned char>(number[i])) || number[i] == '.')) ++i;
    while (i < number.size() && number[i] == '_') ++i;
    return number.substr(i);
}

// The words of a text (a literal's or a comment's): runs of name characters,
// or of name characters and "-" for tool ids, each read like a token.
std::vector<std::string> words_of(const std::string& text, bool hyphen_too) {
    std::vector<std::string> out;
    std::string w;
    auto flush = [&] {
        if (w.empty()) return;
        out.push_back(std::isdigit(static_cast<unsigned char>(w[0])) ? name_in_number(w) : w);
        w.clear();
    };
    for (char c : text) {
        if (name_char(c) || (hyphen_too && c == '-')) w += c;
        else flush();
    }
    flush();
    return out;
}

// A file's tokens, lexed once per run.
const std::vector<Token>& tokens_of(const fs::path& file) {
    static std::map<std::string, std::vector<Token>> cache;
    auto [it, fresh] = cache.try_emplace(file.string());
    if (fresh) it->second = lex(read_file(file));
    return it->second;
}

std::vector<std::string> module_folders(const fs::path& root) {
    std::vector<std::string> folders;
    if (fs::exists(root / "modules"))
        for (const auto& e : fs::directory_iterator(root / "modules"))
            if (e.is_directory()) folders.push_back(e.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string id_of(std::string folder) {
    std::replace(folder.begin(), folder.end(), '_', '-');
    return folder;
}

// The tool folders and ids a token names.
std::set<std::string> tools_named(const Token& t, const std::vector<std::string>& folders) {
    std::set<std::string> out;
    auto check = [&](const std::string& word) {
        for (const auto& f : folders)
            if (word == f || word == id_of(f)) out.insert(f);
    };
    switch (t.kind) {
        case Token::name: check(t.value); break;
        case Token::number: check(name_in_number(t.value)); break;
        case Token::text:
        case Token::comment:
            for (const auto& w : words_of(t.value, false)) check(w);
            for (const auto& w : words_of(t.value, true)) check(w);
            break;
    }
    return out;
}

// Every core line that names a tool module: its folder ("stamp_duty") or its
// tool id ("stamp-duty"), as "<file>:<line>: <folder>".
std::vector<std::string> core_lines_naming_modules(const fs::path& root) {
    const auto folders = module_folders(root);
    std::set<std::string> found;
    std::vector<std::string> out;
    for (const auto& file : sources(root)) {
        const std::string rel = relative_text(file, root);
        if (rel.rfind("modules/", 0) == 0 || kDeclaredExceptions.count(rel)) continue;
        for (const auto& t : tokens_of(file))
            for (const auto& f : tools_named(t, folders)) {
                const std::string fault = rel + ":" + std::to_string(t.line) + ": " + f;
                if (found.insert(fault).second) out.push_back(fault);
            }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The tables each tool owns: those the schema's script named after the tool
// creates ("005_stamp_duty.sql"), and those its own folder's migrations create
// (its db/migrations/*.sql scripts, and scripts written in its code).
std::map<std::string, std::string> table_owners(const fs::path& root) {
    static const std::regex create(R"re(create\s+table\s+(?:if\s+not\s+exists\s+)?"?([A-Za-z_][A-Za-z0-9_]*))re",
                                   std::regex::icase);
    const auto folders = module_folders(root);
    const std::set<std::string> known(folders.begin(), folders.end());
    std::map<std::string, std::string> owner;
    auto scan = [&](const std::string& text, const std::string& folder) {
        for (std::sregex_iterator it(text.begin(), text.end(), create), end; it != end; ++it)
            owner[(*it)[1].str()] = folder;
    };
    if (fs::exists(root / "db" / "migrations"))
        for (const auto& e : fs::directory_iterator(root / "db" / "migrations")) {
            if (e.path().extension() != ".sql") continue;
            const std::string folder = name_in_number(e.path().stem().string());
            if (known.count(folder)) scan(read_file(e.path()), folder);
        }
    for (const auto& folder : folders)
        for (const auto& e : fs::recursive_directory_iterator(root / "modules" / folder))
            if (e.is_regular_file() && e.path().extension() == ".sql") scan(read_file(e.path()), folder);
    for (const auto& file : sources(root)) {
        const std::string folder = module_folder_of(relative_text(file, root));
        if (folder.empty()) continue;
        for (const auto& t : tokens_of(file))
            if (t.kind == Token::text) scan(t.value, folder);
    }
    return owner;
}

// Every string literal outside a tool's folder that names one of the tool's
// tables, or that names the shared per-matter store ("matter_tool_data")
// together with another tool's id (the tools kept there own their rows), as
// "<file>:<line>: <table> (<owner>)".
std::vector<std::string> sql_reaching_into_tools(const fs::path& root) {
    const auto owners = table_owners(root);
    const auto folders = module_folders(root);
    std::vector<std::string> out;
    for (const auto& file : sources(root)) {
        const std::string rel = relative_text(file, root);
        if (kDeclaredExceptions.count(rel)) continue;
        const std::string own = module_folder_of(rel);
        for (const auto& t : tokens_of(file)) {
            if (t.kind != Token::text) continue;
            const auto words = words_of(t.value, false);
            std::set<std::string> reported;
            for (const auto& w : words) {
                auto it = owners.find(w);
                if (it == owners.end() || it->second == own || !reported.insert(w).second) continue;
                out.push_back(rel + ":" + std::to_string(t.line) + ": " + w + " (" + it->second + ")");
            }
            if (std::find(words.begin(), words.end(), "matter_tool_data") == words.end()) continue;
            for (const auto& w : words_of(t.value, true))
                for (const auto& f : folders)
                    if (w == id_of(f) && f != own && reported.insert(w).second)
                        out.push_back(rel + ":" + std::to_string(t.line) + ": matter_tool_data (" + f + ")");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Core schema scripts that still name tools' tables, and why they may: they
// keep the bytes they shipped with (installed databases ran them whole), and
// the migration runner leaves out the statements on tools' tables, which now
// run from the tools' own scripts (db/database.cpp, 027_moved_to_tools.sql).
const std::set<std::string> kShippedScriptsWithToolStatements = {
    "db/migrations/028_firm_templates.sql",
    "db/migrations/031_template_owner_and_affidavit.sql",
    "db/migrations/037_document_production.sql",
};

// Every core schema script (db/migrations/*.sql, apart from one named after a
// tool, whose tables it makes) whose SQL names a tool's table, as
// "<file>:<line>: <table> (<owner>)": the core's schema has to stand without
// any tool. Comments are not read.
std::vector<std::string> core_scripts_naming_tool_tables(const fs::path& root) {
    const auto owners = table_owners(root);
    const auto folders = module_folders(root);
    const std::set<std::string> known(folders.begin(), folders.end());
    std::vector<std::string> out;
    if (!fs::exists(root / "db" / "migrations")) return out;
    for (const auto& e : fs::directory_iterator(root / "db" / "migrations")) {
        if (e.path().extension() != ".sql" || known.count(name_in_number(e.path().stem().string()))) continue;
        const std::string rel = relative_text(e.path(), root);
        if (kShippedScriptsWithToolStatements.count(rel)) continue;
        std::istringstream in(read_file(e.path()));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (auto comment = line.find("--"); comment != std::string::npos) line.erase(comment);
            std::set<std::string> reported;
            for (const auto& w : words_of(line, false)) {
                auto it = owners.find(w);
                if (it != owners.end() && reported.insert(w).second)
                    out.push_back(rel + ":" + std::to_string(n) + ": " + w + " (" + it->second + ")");
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string listed(const std::vector<std::string>& v) {
    std::ostringstream os;
    for (const auto& s : v) os << "\n  " << s;
    return os.str();
}

// The sources are found by the folder the build names, not by __FILE__, which a
// compiler cache may have made relative to the build folder.
const fs::path kSourceRoot = fs::path(TB_TESTS_DIR).parent_path() / "src";

TEST(Layering, EveryIncludePointsDown) {
    const auto bad = upward_includes(kSourceRoot);
    EXPECT_TRUE(bad.empty()) << "includes against the layer table:" << listed(bad);
}

TEST(Layering, TheServicesPartsFormNoRing) {
    const auto bad = service_rings(kSourceRoot);
    EXPECT_TRUE(bad.empty()) << "includes closing a ring among the services:" << listed(bad);
}

TEST(Layering, TheCoreNamesNoToolModule) {
    const auto bad = core_lines_naming_modules(kSourceRoot);
    EXPECT_TRUE(bad.empty()) << "core lines naming a tool module:" << listed(bad);
}

TEST(Layering, NoSqlOutsideAToolNamesItsTables) {
    EXPECT_GT(table_owners(kSourceRoot).size(), 100u);  // the schema was read
    const auto bad = sql_reaching_into_tools(kSourceRoot);
    EXPECT_TRUE(bad.empty()) << "SQL naming another tool's tables:" << listed(bad);
    const auto scripts = core_scripts_naming_tool_tables(kSourceRoot);
    EXPECT_TRUE(scripts.empty()) << "core schema scripts naming a tool's tables:" << listed(scripts);
}

// The checks themselves, on a small planted tree: each fault is found, and
// what is allowed passes.
class LayeringPlanted : public ::testing::Test {
protected:
    TempDir dir_;
    fs::path root_ = dir_.path() / "src";
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
};

TEST_F(LayeringPlanted, UpwardIncludesAndNamesInTheCore) {
    write("base/error.hpp", "#pragma once\n");
    write("records/matter.hpp", "#include \"base/error.hpp\"\n#include \"json/json.hpp\"\n");
    write("records/bad.hpp", "#pragma once\n#include \"services/session.hpp\"\n");
    write("db/seed.cpp", "#include \"repositories/sqlite/settings.hpp\"\n");
    write("commands/ok.cpp", "#include \"lib/dispatch.hpp\"\n#include \"services/x.hpp\"\n");
    write("lib/up.cpp", "#include \"commands/ok.hpp\"\n");
    write("services/reach.cpp", "#include \"modules/harbour_dues/db/store.hpp\"\n");
    write("modules/harbour_dues/plugin.cpp",
          "#include \"services/tool_plugin.hpp\"\n#include \"modules/harbour_dues/db/store.hpp\"\n");
    write("modules/harbour_dues/db/other.cpp", "#include \"modules/pilot_fees/db/store.hpp\"\n");
    write("modules/pilot_fees/db/store.hpp", "#pragma once\n");
    write("services/names.cpp", "// harbour_dues_total is a field; \"harbour-dues\" is the tool\nint harbour_dues;\n");
    // Read as the compiler does: a migration's name is the number 005 with the
    // suffix "_harbour_dues", in a literal, a raw string or the code itself.
    write("services/versions.cpp",
          "const char* v = \"005_harbour_dues\";\n"
          "const char* w = R\"(\n  010_pilot_fees.sql)\";\n"
          "auto x = 005_harbour_dues;\n"
          "int harbour_dues_count = 1'000; int pilot = 0x1F;  // counts, not tools\n");
    write("modules/stamp_duty/plugin.cpp", "");
    write("services/migrations.cpp", "db::register_migration({\"005_stamp_duty\", script});\n");
    // The declared exceptions name tools by design.
    write("db/database.cpp", "constexpr const char* kVersions[] = {\"005_harbour_dues\", \"010_pilot_fees\"};\n");
    write("lib/catalogue.cpp", "// the harbour-dues commands\n{\"hd_list\", 30, 0},\n");

    EXPECT_EQ(upward_includes(root_), (std::vector<std::string>{
                                          "db/seed.cpp:1: repositories/sqlite/settings.hpp",
                                          "lib/up.cpp:1: commands/ok.hpp",
                                          "modules/harbour_dues/db/other.cpp:1: modules/pilot_fees/db/store.hpp",
                                          "records/bad.hpp:2: services/session.hpp",
                                          "services/reach.cpp:1: modules/harbour_dues/db/store.hpp",
                                      }));
    EXPECT_EQ(core_lines_naming_modules(root_), (std::vector<std::string>{
                                                    "services/migrations.cpp:1: stamp_duty",
                                                    "services/names.cpp:1: harbour_dues",
                                                    "services/names.cpp:2: harbour_dues",
                                                    "services/reach.cpp:1: harbour_dues",
                                                    "services/versions.cpp:1: harbour_dues",
                                                    "services/versions.cpp:2: pilot_fees",
                                                    "services/versions.cpp:4: harbour_dues",
                                                }));
}

TEST_F(LayeringPlanted, RingsAmongTheServicesParts) {
    // The document machinery reaching up into data safety, which builds on it;
    // two files at the top including each other; a chain with no way back.
    write("services/docgen/export_zip.hpp", "#pragma once\n#include \"db/clock.hpp\"\n");
    write("services/docgen/tool_exports.cpp",
          "#include \"services/docgen/export_zip.hpp\"\n#include \"services/data_safety/clock.hpp\"\n");
    write("services/data_safety/backup.cpp", "#include \"services/docgen/export_zip.hpp\"\n");
    write("services/data_safety/clock.hpp", "#pragma once\n");
    write("services/letters_context.cpp", "#include \"services/letters_context.hpp\"\n"
                                          "#include \"services/firm_templates_fields.hpp\"\n");
    write("services/letters_context.hpp", "#pragma once\n");
    write("services/firm_templates_fields.cpp", "#include \"services/letters_context.hpp\"\n");
    write("services/firm_templates_fields.hpp", "#pragma once\n");
    write("services/sync/graph.cpp", "#include \"services/data_safety/clock.hpp\"\n#include \"services/office_suite.hpp\"\n");
    write("services/office_suite.hpp", "#pragma once\n");

    EXPECT_EQ(service_rings(root_), (std::vector<std::string>{
                                        "services/data_safety/backup.cpp:1: services/docgen/export_zip.hpp",
                                        "services/docgen/tool_exports.cpp:2: services/data_safety/clock.hpp",
                                        "services/firm_templates_fields.cpp:1: services/letters_context.hpp",
                                        "services/letters_context.cpp:2: services/firm_templates_fields.hpp",
                                    }));
}

TEST_F(LayeringPlanted, SqlNamingAnotherToolsTables) {
    write("db/migrations/001_core.sql", "CREATE TABLE IF NOT EXISTS matters (id TEXT);\n"
                                        "CREATE TABLE matter_tool_data (id TEXT);\n");
    write("db/migrations/005_harbour_dues.sql", "CREATE TABLE IF NOT EXISTS hd_matter_data (matter_id TEXT);\n"
                                                "create table hd_settings (id TEXT);\n");
    write("modules/harbour_dues/plugin.cpp", "");
    write("modules/berth_fees/db/migrations/045_berth_fees.sql", "CREATE TABLE IF NOT EXISTS bf_berths (id TEXT);\n");
    write("modules/pilot_fees/plugin.cpp",
          "// A tool's own schema change, registered through its plugin.\n"
          "const char* kScript = R\"(CREATE TABLE IF NOT EXISTS pf_dues (id TEXT))\";\n");
    // The owner reads its own tables and its document in the shared store.
    write("modules/harbour_dues/db/store.cpp",
          "auto a = \"SELECT data_json FROM hd_matter_data WHERE matter_id = ?1\";\n"
          "auto b = \"SELECT data_json FROM matter_tool_data WHERE tool_id = 'harbour-dues'\";\n"
          "auto c = \"SELECT id FROM matters\";\n");
    // Another tool and the core reach in.
    write("modules/pilot_fees/db/reach.cpp",
          "auto a = \"SELECT data_json FROM hd_matter_data WHERE matter_id = ?1\";\n"
          "auto b = R\"(SELECT data_json\n FROM matter_tool_data WHERE tool_id = 'harbour-dues')\";\n"
          "auto c = \"SELECT id FROM pf_dues\";\n");
    write("services/letters.cpp",
          "// hd_settings is read by the tool itself, not here\n"
          "int hd_settings_count = 0;\n"
          "auto q = \"UPDATE hd_settings SET x = 1\";\n");
    // The schema's list is a declared exception.
    write("db/database.cpp", "auto s = \"DROP TABLE hd_settings\";\n");
    // A core script reaching into a tool's tables; one named after the tool
    // makes them, and a comment may name them.
    write("db/migrations/046_fee_notes.sql", "-- hd_settings stays the tool's own\n"
                                             "CREATE TABLE fee_notes (id TEXT);\n"
                                             "INSERT INTO fee_notes SELECT id FROM\n  bf_berths;\n");

    const auto owners = table_owners(root_);
    EXPECT_EQ(owners.at("hd_matter_data"), "harbour_dues");
    EXPECT_EQ(owners.at("pf_dues"), "pilot_fees");
    EXPECT_EQ(owners.at("bf_berths"), "berth_fees");
    EXPECT_EQ(owners.count("matters"), 0u);
    EXPECT_EQ(sql_reaching_into_tools(root_), (std::vector<std::string>{
                                                  "modules/pilot_fees/db/reach.cpp:1: hd_matter_data (harbour_dues)",
                                                  "modules/pilot_fees/db/reach.cpp:2: matter_tool_data (harbour_dues)",
                                                  "services/letters.cpp:3: hd_settings (harbour_dues)",
                                              }));
    EXPECT_EQ(core_scripts_naming_tool_tables(root_),
              (std::vector<std::string>{"db/migrations/046_fee_notes.sql:4: bf_berths (berth_fees)"}));
}

}  // namespace
}  // namespace tbtest
