// Branding with logo uploads, the firm overview, the export folder and the
// onboarding flag, through the dispatcher.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include <zlib.h>

#include "base/file_names.hpp"
#include "db/seed.hpp"
#include "services/branding_files.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "settings_fixture.hpp"
#include "support/pictures.hpp"
#include "support/scoped_env.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::SettingsFixture;
namespace fs = std::filesystem;

class BrandingFirm : public SettingsFixture {
protected:
    json branding(json overrides) {
        json b = {{"logo_path", nullptr},          {"logo_data_url", nullptr},
                  {"primary_color", "#123456"},    {"secondary_color", "#abcdef"},
                  {"letterhead_footer", ""},       {"house_style_docx_path", nullptr}};
        b.update(overrides);
        return b;
    }
    fs::path data() const { return dir_.path() / "data"; }
};

TEST_F(BrandingFirm, LogoUploadIsWrittenUnderBrandingAndFooterFilled) {
    json s = ok("get_settings");
    s["firm"]["firm_name"] = "Ryan {{city}}";
    s["firm"]["city"] = "Galway";
    s["firm"]["phone"] = "091 123";
    ok("save_settings", {{"settings", s}});

    const std::string png = tbtest::page_picture("png");
    ASSERT_FALSE(png.empty());
    const std::string url = "data:image/png;base64," + tb::branding::base64_encode(png);
    auto saved = ok("save_branding", {{"branding", branding({{"logo_path", "/home/u/Pictures/firm.png"},
                                                              {"logo_data_url", url},
                                                              {"letterhead_footer", "{{firm_name}} | {{phone}} {{PHONE}}"}})}});
    const fs::path logo = data() / "branding" / "logo.png";
    EXPECT_EQ(saved["logo_path"], logo.string());
    EXPECT_EQ(saved["logo_data_url"], url);
    std::ifstream in(logo, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), png);
    // The firm's typed "{{city}}" stays as typed: a filled value is never filled again.
    EXPECT_EQ(saved["letterhead_footer"], "Ryan {{city}} | 091 123 {{PHONE}}");
    EXPECT_EQ(text("SELECT letterhead_footer FROM branding"), "{{firm_name}} | {{phone}} {{PHONE}}");
    EXPECT_EQ(ok("get_branding"), saved);
    EXPECT_EQ(count("SELECT sync_version FROM branding"), 2);

    // Sending the answered footer back keeps the placeholders; an edited one is stored as typed.
    ok("save_branding", {{"branding", saved}});
    EXPECT_EQ(text("SELECT letterhead_footer FROM branding"), "{{firm_name}} | {{phone}} {{PHONE}}");
    json edited = saved;
    edited["letterhead_footer"] = "Ryan Galway | 091 999";
    ok("save_branding", {{"branding", edited}});
    EXPECT_EQ(text("SELECT letterhead_footer FROM branding"), "Ryan Galway | 091 999");

    // Capitalised MIME: logo.bin, MIME kept as sent; no ";base64" marker still decodes.
    const std::string b64 = tb::branding::base64_encode(png);
    auto odd = ok("save_branding", {{"branding", branding({{"logo_data_url", "data:IMAGE/PNG," + b64}})}});
    EXPECT_EQ(odd["logo_path"], (data() / "branding" / "logo.bin").string());
    EXPECT_EQ(odd["logo_data_url"], "data:IMAGE/PNG;base64," + b64);

    // Without a stored data URL the answer is built from the file.
    exec("UPDATE branding SET logo_data_url = NULL, logo_path = ?1", logo.string());
    EXPECT_EQ(ok("get_branding")["logo_data_url"], url);
}

// Branding holds what its fields claim: colours that are colours, texts
// without control characters and a logo that is a picture's data URL.
// Anything else is refused in words before anything is stored or written;
// a logo an older build kept as sent is answered as no logo.
TEST_F(BrandingFirm, ValuesThatAreNotWhatTheyClaimAreRefusedAndNothingIsStored) {
    const std::string colour = "Validation error: Primary colour must be a colour: # and three or six hex digits, "
                               "such as #1e3a5f";
    const std::string logo = "Validation error: Logo must be a PNG or JPEG image sent as a data: URL";
    struct Case {
        json overrides;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"primary_color", "red\x01; background:url(x)"}}, colour},
        {{{"primary_color", "red"}}, colour},
        {{{"primary_color", "#12345"}}, colour},
        {{{"primary_color", "#1e3a5g"}}, colour},
        {{{"primary_color", " #1e3a5f"}}, colour},
        {{{"secondary_color", "not a colour"}},
         "Validation error: Secondary colour must be a colour: # and three or six hex digits, such as #1e3a5f"},
        {{{"letterhead_footer", "Ryan & Co\x02 Solicitors"}},
         "Validation error: Letterhead footer must not contain control characters"},
        {{{"logo_data_url", "../x"}}, logo},
        {{{"logo_data_url", "not a url"}}, logo},
        {{{"logo_data_url", "https://example.com/logo.png"}}, logo},
        {{{"logo_data_url", "data:text/html;base64,PHNjcmlwdD4="}}, logo},
        {{{"logo_data_url", "data:application/pdf;base64,JVBERg=="}}, logo},
        {{{"logo_path", std::string("/home/u/logo.png\0.x", 19)}},
         "Validation error: Invalid path: it contains a control character"},
        {{{"house_style_docx_path", "/srv/firm/shell\x07.docx"}},
         "Validation error: Invalid path: it contains a control character"},
    };
    for (const auto& c : cases) {
        json sent = branding(c.overrides);
        EXPECT_EQ(fail("save_branding", {{"branding", sent}}), c.error) << c.overrides.dump();
    }
    EXPECT_EQ(count("SELECT sync_version FROM branding"), 1);
    EXPECT_EQ(text("SELECT primary_color || secondary_color || letterhead_footer FROM branding"), "#1e3a5f#64748b");
    EXPECT_FALSE(fs::exists(data() / "branding"));

    // Colours of three or six digits in either case, a footer over lines
    // and a PNG's data URL are stored.
    const std::string png =
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5"
        "ErkJggg==";
    auto saved = ok("save_branding", {{"branding", branding({{"primary_color", "#1E3A5F"},
                                                              {"secondary_color", "#abc"},
                                                              {"letterhead_footer", "Ryan & Co\n\tMain St"},
                                                              {"logo_data_url", png}})}});
    EXPECT_EQ(saved["primary_color"], "#1E3A5F");
    EXPECT_EQ(saved["secondary_color"], "#abc");
    EXPECT_EQ(saved["letterhead_footer"], "Ryan & Co\n\tMain St");
    EXPECT_EQ(saved["logo_data_url"], png);
    EXPECT_EQ(saved["logo_path"], (data() / "branding" / "logo.png").string());
    EXPECT_EQ(ok("get_branding"), saved);

    // Kept as sent by an older build, a logo that names no picture is none.
    exec("UPDATE branding SET logo_data_url = '../x', logo_path = NULL");
    EXPECT_NULL_MEMBER(ok("get_branding"), "logo_data_url");
}

TEST_F(BrandingFirm, BadUploadsAndPathsNamingNoStoredLogoAreRefused) {
    struct Case {
        std::string url, error;
    };
    for (const auto& c : std::vector<Case>{
             {"data:", "Validation error: Invalid data URL format"},
             {"data:image/png;base64,QU!D", "Validation error: Invalid base64 in data URL: Invalid symbol 33, offset 2."},
             {"data:image/png;base64,QUJ", "Validation error: Invalid base64 in data URL: Invalid padding"},
         })
        EXPECT_EQ(fail("save_branding", {{"branding", branding({{"logo_data_url", c.url}})}}), c.error) << c.url;
    EXPECT_EQ(count("SELECT sync_version FROM branding"), 1);
    EXPECT_FALSE(fs::exists(data() / "branding"));

    EXPECT_EQ(fail("save_branding", {{"branding", json{{"primary_color", "#000"}, {"secondary_color", "#fff"}}}}),
              "invalid args `branding` for command `save_branding`: missing field `letterhead_footer`");

    // A path sent without an upload must name a logo a save stored: one
    // from anywhere else is neither read nor copied, and a path naming
    // nothing would make every later read of the branding fail.
    for (const std::string& path : {std::string("../../../../etc/passwd"), std::string("/etc/hostname"),
                                   (data() / "branding" / "firm.png").string(), std::string("logo.png")}) {
        EXPECT_EQ(fail("save_branding", {{"branding", branding({{"logo_path", path}})}}),
                  "Validation error: Logo must be a PNG or JPEG image sent as a data: URL; the path " + path +
                      " names no logo stored with the firm's branding")
            << path;
    }
    EXPECT_EQ(count("SELECT sync_version FROM branding"), 1);
    EXPECT_FALSE(fs::exists(data() / "branding"));
    // An empty path is no logo.
    EXPECT_NULL_MEMBER(ok("save_branding", {{"branding", branding({{"logo_path", ""}})}}), "logo_path");
    EXPECT_NULL_MEMBER(ok("get_branding"), "logo_path");
    // The path a save answered, sent back without its picture, is kept and
    // still reads.
    const std::string png = "data:image/png;base64," + tb::branding::base64_encode(tbtest::page_picture("png"));
    const json uploaded = ok("save_branding", {{"branding", branding({{"logo_data_url", png}})}});
    const json kept = ok("save_branding", {{"branding", branding({{"logo_path", uploaded["logo_path"]}})}});
    EXPECT_EQ(kept["logo_path"], (data() / "branding" / "logo.png").string());
    EXPECT_EQ(ok("get_branding")["logo_data_url"], png);

    // A stored path outside the folder is never read either.
    exec("UPDATE branding SET logo_data_url = NULL, logo_path = '/etc/hostname'");
    EXPECT_EQ(fail("get_branding").rfind("IO error: ", 0), 0u);
}

// An empty logo text is stored as sent, no file written. A stored logo file
// whose extension is in capitals reads as no logo, not as an
// "application/octet-stream" data URL: the page sends the branding back on
// every autosave, and such a URL would be refused each time.
TEST_F(BrandingFirm, AnEmptyLogoIsKeptAsSentAndALogoFileNamedInCapitalsIsNone) {
    const json empty = ok("save_branding", {{"branding", branding({{"logo_data_url", ""}})}});
    EXPECT_EQ(empty["logo_data_url"], "");
    EXPECT_NULL_MEMBER(empty, "logo_path");
    EXPECT_EQ(text("SELECT logo_data_url FROM branding"), "");
    EXPECT_FALSE(fs::exists(data() / "branding"));

    const fs::path capitals = data() / "branding" / "logo.PNG";
    fs::create_directories(capitals.parent_path());
    std::ofstream(capitals, std::ios::binary) << tbtest::page_picture("png");
    exec("UPDATE branding SET logo_data_url = NULL, logo_path = ?1", capitals.string());
    const json read = ok("get_branding");
    EXPECT_NULL_MEMBER(read, "logo_data_url");
    EXPECT_EQ(read["logo_path"], capitals.string());
    // Sent back as answered, it saves, the path kept.
    EXPECT_EQ(ok("save_branding", {{"branding", read}})["logo_path"], capitals.string());
}

// PNG files made here: `raw` is the image data as it inflates (a filter
// byte before each row), stored or compressed as zlib does.
std::string be32(unsigned long v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}
std::string png_chunk(const std::string& type, const std::string& body) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return be32(body.size()) + type + body + be32(crc);
}
std::string make_png(unsigned long w, unsigned long h, const std::string& raw, int level = 9) {
    std::string packed(compressBound(raw.size()), '\0');
    uLongf size = packed.size();
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
              level);
    packed.resize(size);
    const std::string header = be32(w) + be32(h) + std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit colour
    return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) + png_chunk("IDAT", packed) +
           png_chunk("IEND", "");
}
// Rows of colour pixels: all of one colour, or noise no compression shrinks.
std::string png_rows(unsigned long w, unsigned long h, bool noise) {
    std::string raw;
    raw.reserve(h * (1 + 3 * w));
    std::uint32_t x = 2463534242u;
    for (unsigned long r = 0; r < h; ++r) {
        raw += '\0';
        for (unsigned long i = 0; i < 3 * w; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            raw += noise ? static_cast<char>(x) : '\x40';
        }
    }
    return raw;
}

// A baseline JPEG of 8 x 8 grey pixels, each table as small as one code.
const std::string kJpeg = tb::branding::base64_decode(
                              "/9j/2wBDAAEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEB"
                              "AQH/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAAP/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AP//Z")
                              .value();

// A logo is a whole PNG or JPEG of the type its data URL names, within 2 MB
// and 4,096 pixels on each side; a footer holds no direction override and
// at most 500 characters. Anything else is refused in words, and neither
// the row nor a file is written.
TEST_F(BrandingFirm, ALogoIsTheWholePictureItNamesAndAFooterALineOfText) {
    const std::string png = tbtest::page_picture("png"), jpeg = tbtest::page_picture("jpeg");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    auto url = [](const std::string& mime, const std::string& bytes) {
        return "data:" + mime + ";base64," + tb::branding::base64_encode(bytes);
    };
    const std::string kinds = "Validation error: Logo must be a PNG or JPEG image sent as a data: URL";
    std::string damaged = png;
    damaged[damaged.size() - 20] ^= 0x55;  // inside the image data: its checksum no longer holds
    const std::string big = make_png(2048, 1707, png_rows(2048, 1707, true), 0);
    ASSERT_GT(big.size(), 10u * 1024 * 1024);
    struct Case {
        std::string name;
        json overrides;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"html named a PNG", {{"logo_data_url", url("image/png", "<html>not png</html>")}},
         "Validation error: Logo must be a whole PNG image: its bytes are not a PNG file"},
        {"a PNG cut at 20 bytes", {{"logo_data_url", url("image/png", png.substr(0, 20))}},
         "Validation error: Logo must be a whole PNG image: the file ends before its image is complete"},
        {"a PNG cut before its end", {{"logo_data_url", url("image/png", png.substr(0, png.size() - 12))}},
         "Validation error: Logo must be a whole PNG image: the file ends before its image is complete"},
        {"a PNG whose data is changed", {{"logo_data_url", url("image/png", damaged)}},
         "Validation error: Logo must be a whole PNG image: its data is damaged (a checksum does not match)"},
        {"a PNG whose rows are short",
         {{"logo_data_url", url("image/png", make_png(8, 8, png_rows(8, 7, false)))}},
         "Validation error: Logo must be a whole PNG image: its image data is incomplete"},
        {"a JPEG named a PNG", {{"logo_data_url", url("image/png", jpeg)}},
         "Validation error: Logo must be a whole PNG image: its bytes are not a PNG file"},
        {"a PNG named a JPEG", {{"logo_data_url", url("image/jpeg", png)}},
         "Validation error: Logo must be a whole JPEG image: its bytes are not a JPEG file"},
        {"a JPEG without its end", {{"logo_data_url", url("image/jpeg", jpeg.substr(0, jpeg.size() - 2))}},
         "Validation error: Logo must be a whole JPEG image: the file ends before its image is complete"},
        {"a JPEG cut in its header", {{"logo_data_url", url("image/jpeg", kJpeg.substr(0, 100))}},
         "Validation error: Logo must be a whole JPEG image: the file ends before its image is complete"},
        {"an SVG with a handler",
         {{"logo_data_url", url("image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\" onload=\"alert(1)\"/>")}},
         kinds + "; an SVG can carry script, so it is not taken"},
        {"a GIF", {{"logo_data_url", url("image/gif", "GIF89a")}},
         kinds + "; a GIF or WebP logo would be missing from the firm's PDF documents"},
        {"10 MB of PNG", {{"logo_data_url", url("image/png", big)}},
         "Validation error: Logo must be at most 2 MB (this one is 10.0 MB)"},
        {"5,000 pixels wide", {{"logo_data_url", url("image/png", make_png(5000, 20, png_rows(5000, 20, false)))}},
         "Validation error: Logo must be at most 4,096 pixels on each side (this one is 5,000 \xC3\x97 20)"},
        {"a footer turned around", {{"letterhead_footer", "Ryan & Co \xE2\x80\xAEsrotidilos"}},
         "Validation error: Letterhead footer must not contain characters that change the direction of the text"},
        {"a footer of 100,000 characters", {{"letterhead_footer", std::string(100000, 'x')}},
         "Validation error: Letterhead footer must be at most 500 characters"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fail("save_branding", {{"branding", branding(c.overrides)}}), c.error) << c.name;
        EXPECT_EQ(count("SELECT sync_version FROM branding"), 1) << c.name;
        EXPECT_FALSE(fs::exists(data() / "branding")) << c.name;
    }

    // Real pictures are stored, each as its own file, and answered as sent.
    struct Good {
        std::string mime, bytes, file;
    };
    for (const auto& g : std::vector<Good>{{"image/png", png, "logo.png"},
                                           {"image/jpeg", jpeg, "logo.jpg"},
                                           {"image/jpeg", kJpeg, "logo.jpg"},
                                           {"image/png", make_png(4096, 1, png_rows(4096, 1, false)), "logo.png"}}) {
        const std::string sent = url(g.mime, g.bytes);
        auto saved = ok("save_branding", {{"branding", branding({{"logo_data_url", sent},
                                                                  {"letterhead_footer", std::string(500, 'x')}})}});
        EXPECT_EQ(saved["logo_data_url"], sent) << g.file;
        EXPECT_EQ(saved["logo_path"], (data() / "branding" / g.file).string());
        std::ifstream in(data() / "branding" / g.file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), g.bytes) << g.file;
        EXPECT_EQ(ok("get_branding")["logo_data_url"], sent) << g.file;
    }

    // A logo an older build kept without these checks is answered as none.
    exec("UPDATE branding SET logo_path = NULL, logo_data_url = ?1", url("image/svg+xml", "<svg onload=\"alert(1)\"/>"));
    EXPECT_NULL_MEMBER(ok("get_branding"), "logo_data_url");
    exec("UPDATE branding SET logo_path = NULL, logo_data_url = ?1", url("image/png", png.substr(0, 20)));
    EXPECT_NULL_MEMBER(ok("get_branding"), "logo_data_url");
}

// From a plain browser the letter shell comes as bytes (a data URL in place
// of the path); it is written into the branding folder and the path stored.
TEST_F(BrandingFirm, LetterShellSentAsBytesIsStoredUnderBranding) {
    auto saved = ok("save_branding", {{"branding", branding({{"house_style_docx_path",
                                                              "data:application/octet-stream;base64,UEsDBA=="}})}});
    const fs::path shell = data() / "branding" / "letter-shell.docx";
    EXPECT_EQ(saved["house_style_docx_path"], shell.string());
    std::ifstream in(shell, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("PK\x03\x04", 4));
    EXPECT_EQ(ok("get_branding")["house_style_docx_path"], shell.string());

    // A path is kept as sent; a bad data URL stores nothing.
    EXPECT_EQ(ok("save_branding", {{"branding", branding({{"house_style_docx_path", "/srv/firm/shell.docx"}})}})
                  ["house_style_docx_path"],
              "/srv/firm/shell.docx");
    EXPECT_EQ(fail("save_branding", {{"branding", branding({{"house_style_docx_path", "data:x,QU!D"}})}}),
              "Validation error: Invalid base64 in data URL: Invalid symbol 33, offset 2.");
    EXPECT_EQ(ok("get_branding")["house_style_docx_path"], "/srv/firm/shell.docx");
}

// A save whose row is refused after its pictures were accepted keeps the
// logo and letter shell the stored row names, and leaves no working file.
TEST_F(BrandingFirm, ASaveThatFailsKeepsTheOldLogoAndLetterShell) {
    const std::string old_png = tbtest::page_picture("png");
    ASSERT_FALSE(old_png.empty());
    const std::string new_png =
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5"
        "ErkJggg==";
    const std::string old_url = "data:image/png;base64," + tb::branding::base64_encode(old_png);
    auto before = ok("save_branding", {{"branding", branding({{"logo_data_url", old_url},
                                                              {"house_style_docx_path",
                                                               "data:application/octet-stream;base64,UEsDBA=="}})}});
    exec("CREATE TRIGGER refuse_branding BEFORE UPDATE ON branding BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");

    EXPECT_EQ(fail("save_branding", {{"branding", branding({{"logo_data_url", new_png},
                                                             {"house_style_docx_path",
                                                              "data:application/octet-stream;base64,UEsFBg=="}})}}),
              "Database error: refused by test");
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(data() / "branding" / "logo.png"), old_png);
    EXPECT_EQ(read(data() / "branding" / "letter-shell.docx"), std::string("PK\x03\x04", 4));
    EXPECT_EQ(file_names_in(data() / "branding"), (std::set<std::string>{"letter-shell.docx", "logo.png"}));
    EXPECT_EQ(ok("get_branding"), before);
}

// Both commands read the settings first, so with the settings unreadable or
// gone each ends with the read's own error, and a save writes neither the
// row nor a logo file. With the branding row gone a read says so, and a save
// makes the row afresh, its footer stored with its placeholders.
TEST_F(BrandingFirm, UnreadableSettingsStopBothCommandsAndASaveMakesAMissingRowAfresh) {
    const std::string stored = text("SELECT data_json FROM settings");
    const std::string png = "data:image/png;base64," + tb::branding::base64_encode(tbtest::page_picture("png"));
    const json sent = branding({{"logo_data_url", png}, {"letterhead_footer", "Tel {{phone}}"}});
    const struct {
        std::string sql, error;
    } unreadable[] = {
        {"UPDATE settings SET data_json = '{}'",
         "A saved record could not be read: missing field `firm` at line 1 column 2"},
        {"DELETE FROM settings", "Not found: Settings not found"},
    };
    for (const auto& u : unreadable) {
        exec(u.sql);
        EXPECT_EQ(fail("get_branding"), u.error) << u.sql;
        EXPECT_EQ(fail("save_branding", {{"branding", sent}}), u.error) << u.sql;
        EXPECT_EQ(count("SELECT sync_version FROM branding"), 1) << u.sql;
        EXPECT_FALSE(fs::exists(data() / "branding")) << u.sql;
        exec("DELETE FROM settings");
        exec("INSERT INTO settings (id, data_json, created_at, updated_at) "
             "VALUES ('default', ?1, '2027-01-04T09:00:00Z', '2027-01-04T09:00:00Z')",
             stored);
    }

    json s = ok("get_settings");
    s["firm"]["phone"] = "091 555 010";
    ok("save_settings", {{"settings", s}});
    exec("DELETE FROM branding");
    EXPECT_EQ(fail("get_branding"), "Not found: Branding not found");
    const json saved = ok("save_branding", {{"branding", sent}});
    EXPECT_EQ(saved["letterhead_footer"], "Tel 091 555 010");
    EXPECT_EQ(saved["logo_path"], (data() / "branding" / "logo.png").string());
    EXPECT_EQ(count("SELECT COUNT(*) FROM branding WHERE id = 'default' AND sync_version = 1 "
                    "AND created_at = updated_at AND created_at <> ''"),
              1);
    EXPECT_EQ(text("SELECT letterhead_footer FROM branding"), "Tel {{phone}}");
    EXPECT_EQ(ok("get_branding"), saved);
}

TEST_F(BrandingFirm, BrandingSaveIsQueuedOnlyWithCloudSyncOn) {
    ok("save_branding", {{"branding", branding(json::object())}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);
    json s = ok("get_settings");
    s["cloud_sync_enabled"] = true;
    ok("save_settings", {{"settings", s}});
    ok("save_branding", {{"branding", branding({{"letterhead_footer", "x"}})}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'branding' AND entity_id = 'default'"), 1);
    // Compact, with its members in byte order.
    const std::string queued = text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'branding'");
    EXPECT_EQ(queued, json::parse(queued).dump());
}

// The argument as the record reads it: an object may leave out the logo and
// the two paths (none), an array carries all six values in key order.
TEST_F(BrandingFirm, TheBrandingArgumentReadsAsItsRecord) {
    const std::string refused = "invalid args `branding` for command `save_branding`: ";
    const json six = json::array({nullptr, nullptr, "#111111", "#222222", "Main St", nullptr});
    json five = six, seven = six;
    five.erase(5);
    seven.push_back(nullptr);
    struct Case {
        json sent;
        std::string error;  // "" when stored
    };
    const std::vector<Case> cases = {
        {json{{"primary_color", "#111111"}, {"secondary_color", "#222222"}, {"letterhead_footer", "Main St"}}, ""},
        {six, ""},
        {five, "invalid length 5, expected struct BrandingSettings with 6 elements"},
        {json::array({nullptr, nullptr, "#111111"}), "invalid length 3, expected struct BrandingSettings with 6 elements"},
        {seven, "invalid length 7, expected fewer elements in array"},
        {json{{"primary_color", "#111111"}, {"letterhead_footer", ""}}, "missing field `secondary_color`"},
        {json{{"primary_color", "#111111"}, {"secondary_color", "#222222"}}, "missing field `letterhead_footer`"},
        {nullptr, "invalid type: null, expected struct BrandingSettings"},
    };
    for (const auto& c : cases) {
        if (!c.error.empty()) {
            EXPECT_EQ(fail("save_branding", {{"branding", c.sent}}), refused + c.error) << c.sent.dump();
            continue;
        }
        const json saved = ok("save_branding", {{"branding", c.sent}});
        EXPECT_EQ(saved, branding({{"primary_color", "#111111"}, {"secondary_color", "#222222"},
                                   {"letterhead_footer", "Main St"}}))
            << c.sent.dump();
    }
    EXPECT_EQ(count("SELECT sync_version FROM branding"), 3);
}

// Each of the footer's eleven placeholders takes its own firm detail, and
// with no details given every one of them reads as nothing.
TEST_F(BrandingFirm, EachFooterPlaceholderTakesItsOwnFirmDetail) {
    const std::vector<std::pair<std::string, std::string>> details = {
        {"firm_name", "Byrne & Co"},       {"address_line1", "1 Quay St"},  {"address_line2", "Unit 2"},
        {"city", "Galway"},                {"county", "Co. Galway"},        {"eircode", "h91 x2y3"},
        {"phone", "091 555 010"},          {"email", "info@byrne.ie"},      {"website", "byrne.ie"},
        {"solicitor_name", "Ann Byrne"},   {"practising_certificate", "PC-4411"},
    };
    std::string footer, filled, emptied;
    for (const auto& [key, value] : details) {
        footer += "<" + key + ":{{" + key + "}}>";
        filled += "<" + key + ":" + value + ">";
        emptied += "<" + key + ":>";
    }
    ok("save_branding", {{"branding", branding({{"letterhead_footer", footer}})}});
    EXPECT_EQ(ok("get_branding")["letterhead_footer"], emptied);

    json s = ok("get_settings");
    for (const auto& [key, value] : details) s["firm"][key] = value;
    ok("save_settings", {{"settings", s}});
    EXPECT_EQ(ok("get_branding")["letterhead_footer"], filled);
    EXPECT_EQ(text("SELECT letterhead_footer FROM branding"), footer);
}

TEST_F(BrandingFirm, FirmOverviewFollowsTheSettingsName) {
    auto o = ok("get_firm_overview");
    EXPECT_EQ(o["firm"]["id"], "firm-default");
    EXPECT_EQ(o["firm"]["name"], "Kesterby & Partners Solicitors");
    EXPECT_EQ(o["firm"]["slug"], "kesterby-partners");
    ASSERT_EQ(o["members"].size(), 2u);
    EXPECT_EQ(o["members"][0]["profile_id"], "profile-master");
    EXPECT_EQ(o["members"][0]["role"], "master");
    EXPECT_EQ(o["members"][1]["role"], "solicitor");
    EXPECT_EQ(o["members"][1]["profile_display_name"], "Niamh Brennan");
    std::vector<std::string> keys;
    for (auto& [k, v] : o["members"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys.size(), 8u);

    json s = ok("get_settings");
    s["firm"]["firm_name"] = " Ryan Solicitors ";
    ok("save_settings", {{"settings", s}});
    auto renamed = ok("get_firm_overview");
    EXPECT_EQ(renamed["firm"]["name"], " Ryan Solicitors ");
    EXPECT_EQ(renamed["firm"]["sync_version"], 2);
    EXPECT_EQ(ok("get_firm_overview"), renamed);
    // Surrounding spaces are part of the name: dropping them is a rename.
    s["firm"]["firm_name"] = "Ryan Solicitors";
    ok("save_settings", {{"settings", s}});
    renamed = ok("get_firm_overview");
    EXPECT_EQ(renamed["firm"]["name"], "Ryan Solicitors");
    EXPECT_EQ(renamed["firm"]["sync_version"], 3);
    // A name of white space alone, no-break and typographic spaces too, renames nothing.
    for (const char* blank : {"", "   ", "\u00a0", " \u2003\u3000 "}) {
        s["firm"]["firm_name"] = blank;
        ok("save_settings", {{"settings", s}});
        EXPECT_EQ(ok("get_firm_overview"), renamed) << json(blank).dump();
    }

    exec("UPDATE firm_members SET role = 'owner' WHERE profile_id = 'profile-master'");
    EXPECT_EQ(ok("get_firm_overview")["members"][0]["role"], "solicitor");
}

// A member keeps the role it was first given; masters come first, then by
// name, and an archived profile stays a member.
TEST_F(BrandingFirm, MembersKeepTheirFirstRoleAndStayListedWhenTheirProfileIsArchived) {
    ok("get_firm_overview");
    const char* add = "INSERT INTO profiles (id, name, display_name, is_master, created_at, updated_at) "
                      "VALUES (?1, ?2, ?3, ?4, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')";
    exec(add, "profile-aoife", "aoife", "Aoife Daly", 1);
    exec(add, "profile-brian", "brian", "Brian Keane", 0);
    exec(add, "profile-dara", "dara", "Dara Byrne", 0);
    ok("get_firm_overview");
    exec("UPDATE profiles SET is_master = 1 WHERE id = 'profile-brian'");
    exec("UPDATE profiles SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = 'profile-dara'");
    exec(add, "profile-ciara", "ciara", "Ciara Walsh", 0);
    const json first = ok("get_firm_overview");
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& m : first["members"]) got.emplace_back(m["profile_display_name"], m["role"]);
    // Sorted by whether the profile is master now, then by name.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"Aoife Daly", "master"},
                                                                      {"Brian Keane", "solicitor"},
                                                                      {"Master", "master"},
                                                                      {"Ciara Walsh", "solicitor"},
                                                                      {"Dara Byrne", "solicitor"},
                                                                      {"Niamh Brennan", "solicitor"}}));
    EXPECT_EQ(ok("get_firm_overview"), first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_members"), 6);
}

// Irish names: a fada sorts with its plain letter, not after "Z"; names
// alike but for the fada or the case are settled by their bytes.
TEST_F(BrandingFirm, MembersWithAFadaListAmongTheirPlainLetters) {
    ok("get_firm_overview");
    const char* add = "INSERT INTO profiles (id, name, display_name, is_master, created_at, updated_at) "
                      "VALUES (?1, ?2, ?3, 0, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')";
    const char* shown[] = {"Zoe", "\u00d3rla", "Orla", "\u00c1ine", "Aoife", "\u00f3rla", "\u00dana"};
    int n = 0;
    for (const char* d : shown) {
        const std::string id = "p" + std::to_string(n++);
        exec(add, "profile-" + id, id, d);
    }
    const json overview = ok("get_firm_overview");
    std::vector<std::string> got;
    for (const auto& m : overview["members"]) got.push_back(m["profile_display_name"]);
    EXPECT_EQ(got, (std::vector<std::string>{"Master", "\u00c1ine", "Aoife", "Niamh Brennan", "Orla", "\u00d3rla",
                                             "\u00f3rla", "\u00dana", "Zoe"}));
}

// A member row whose profile row is gone (a file written with its links
// unchecked) still lists, with no display name, after every named member,
// where the database alone would put a missing name first.
TEST_F(BrandingFirm, AMemberWhoseProfileIsGoneComesLastWithNoName) {
    ok("get_firm_overview");
    exec("PRAGMA foreign_keys = OFF");
    exec("INSERT INTO firm_members (id, firm_id, profile_id, role, created_at, updated_at) VALUES "
         "('member-gone', 'firm-default', 'profile-gone', 'paralegal', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    exec("PRAGMA foreign_keys = ON");
    const json members = ok("get_firm_overview")["members"];
    ASSERT_EQ(members.size(), 3u) << members.dump();
    EXPECT_EQ(members[0]["profile_display_name"], "Master");
    EXPECT_EQ(members[1]["profile_display_name"], "Niamh Brennan");
    EXPECT_EQ(members[2]["id"], "member-gone");
    EXPECT_NULL_MEMBER(members[2], "profile_display_name");
    EXPECT_EQ(members[2]["role"], "paralegal");
}

// A member is added with the role it is given, and a live member for the
// pair is never added twice nor given another role.
TEST_F(BrandingFirm, AMemberIsAddedOnceWithTheRoleGiven) {
    ok("get_firm_overview");
    exec("INSERT INTO profiles (id, name, display_name, is_master, created_at, updated_at) "
         "VALUES ('profile-eve', 'eve', 'Eve Nolan', 0, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        for (auto role : {tb::settings::FirmRole::paralegal, tb::settings::FirmRole::master})
            ASSERT_TRUE(tb::db::ensure_firm_member(db.value().conn(), "firm-default", "profile-eve", role).ok());
        ASSERT_TRUE(tb::db::ensure_firm_member(db.value().conn(), "firm-default", "profile-master",
                                               tb::settings::FirmRole::readonly)
                        .ok());
    }
    const json overview = ok("get_firm_overview");
    std::map<std::string, std::string> roles;
    for (const auto& m : overview["members"]) roles[m["profile_id"]] = m["role"];
    EXPECT_EQ(roles, (std::map<std::string, std::string>{
                         {"profile-eve", "paralegal"}, {"profile-master", "master"}, {"profile-velmor", "solicitor"}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_members WHERE profile_id = 'profile-eve'"), 1);
}

TEST_F(BrandingFirm, ExportFolderDefaultsUnderTheProfileFolder) {
    const fs::path expected = home_ / "Documents" / "Tollbrae" / "Exports";
    EXPECT_EQ(ok("get_default_exports_path"), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));

    const fs::path firm = dir_.path() / "firm exports";
    json s = ok("get_settings");
    s["export"]["folder_path"] = firm.string();
    ok("save_settings", {{"settings", s}});
    EXPECT_EQ(ok("get_default_exports_path"), firm.string());
    EXPECT_TRUE(fs::is_directory(firm));

    tb::settings::AppSettings doc;
    doc.export_.folder_path = "   ";
    EXPECT_EQ(tb::exports::exports_folder(doc, " " + (dir_.path() / "own").string()).value(), (dir_.path() / "own").string());
    // A relative folder stands for "exports" in the data folder: nothing is
    // made beside wherever the program was started.
    doc.export_.folder_path = "relative-tb-exports/out";
    auto service = tb::exports::service_exports_folder(doc, data());
    ASSERT_TRUE(service.ok()) << service.error().message();
    EXPECT_EQ(*service, (data() / "exports").string());
    EXPECT_TRUE(fs::is_directory(data() / "exports"));
    EXPECT_FALSE(fs::exists("relative-tb-exports"));
    std::error_code ec;
    fs::remove_all("relative-tb-exports", ec);

    // With the settings folder unset, a tool's own folder, else the default.
    doc.export_.folder_path = std::nullopt;
    EXPECT_EQ(tb::exports::exports_folder(doc, "  ").value(), expected.string());
    const fs::path abs_own = dir_.path() / "tool own";
    auto own = tb::exports::service_exports_folder(doc, data(), abs_own.string());
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(*own, abs_own.string());
    EXPECT_TRUE(fs::is_directory(abs_own));
}

// The default folder is under the user's profile folder, else the home
// folder; a firm's folder with spaces around it is used trimmed, by every
// default-folder command alike.
TEST_F(BrandingFirm, TheDefaultFolderFollowsTheProfileFolderBeforeHome) {
    const fs::path profile = dir_.path() / "profile";
    fs::create_directories(profile);
    const fs::path missing = dir_.path() / "no-such-profile";  // never made: home stands for it
    const fs::path firm = dir_.path() / "firm exports";
    const fs::path under_home = home_ / "Documents" / "Tollbrae" / "Exports";
    struct Case {
        std::optional<std::string> userprofile;
        std::optional<std::string> folder;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {profile.string(), std::nullopt, profile / "Documents" / "Tollbrae" / "Exports"},
        {"", std::nullopt, under_home},
        {missing.string(), std::nullopt, under_home},
        {std::nullopt, "   ", under_home},
        {profile.string(), "  " + firm.string() + "   ", firm},
    };
    for (const auto& c : cases) {
        const tbtest::ScopedEnv env("USERPROFILE", c.userprofile);
        json s = ok("get_settings");
        s["export"]["folder_path"] = c.folder ? json(*c.folder) : json(nullptr);
        ok("save_settings", {{"settings", s}});
        for (const char* command : {"get_default_exports_path", "pra_get_default_exports_path"})
            EXPECT_EQ(ok(command), c.expected.string()) << command << " " << c.userprofile.value_or("(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    EXPECT_FALSE(fs::exists(missing));
}

// A relative folder would be made beside wherever the program was started:
// it stands for "exports" in the data folder instead, saved or stored
// earlier, and a full path that can never be a folder is refused when saved.
TEST_F(BrandingFirm, RelativeExportFoldersStandForTheDataFoldersExportsAndUnusableOnesAreRefused) {
    const fs::path in_data = data() / "exports";
    std::ofstream(dir_.path() / "a-file") << "x";
    for (const std::string relative : {"../../escape-rel", "CON"}) {
        json s = ok("get_settings");
        s["export"]["folder_path"] = relative;
        EXPECT_EQ(ok("save_settings", {{"settings", s}})["export"]["folder_path"], relative);
        EXPECT_EQ(ok("get_default_exports_path"), in_data.string()) << relative;
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "CON"));
    const std::string unusable = (dir_.path() / "a-file" / "exports").string();
    json s = ok("get_settings");
    s["export"]["folder_path"] = unusable;
    EXPECT_EQ(fail("save_settings", {{"settings", s}}),
              "Validation error: Export folder cannot be used: " + unusable + ": Not a directory");
    EXPECT_EQ(ok("get_settings")["export"]["folder_path"], "CON");

    // Stored by an older version: the same.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '../../escape-rel')");
    EXPECT_EQ(ok("get_default_exports_path"), in_data.string());
    EXPECT_FALSE(fs::exists(fs::current_path() / ".." / ".." / "escape-rel"));
    // Saving the other settings as they stand keeps it (the health check reports it).
    s = ok("get_settings");
    s["firm"]["firm_name"] = "Quay Law";
    EXPECT_EQ(ok("save_settings", {{"settings", s}})["export"]["folder_path"], "../../escape-rel");
}

// A folder a tool writes into that cannot be made is refused in the words
// that tool has always used, and nothing is made.
TEST_F(BrandingFirm, AFolderThatCannotBeMadeIsRefusedInTheToolsWords) {
    using tb::exports::FolderRefusal;
    std::ofstream(dir_.path() / "a-file") << "x";
    const fs::path folder = dir_.path() / "a-file" / "exports";
    const std::string where = folder.string();
    const std::string reason = "Not a directory";
    struct Case {
        FolderRefusal refusal;
        std::string error;
    };
    const Case cases[] = {
        {FolderRefusal::path_and_os_error, "IO error: " + where + ": " + reason + " (os error 20)"},
        {FolderRefusal::cannot_create, "IO error: Cannot create export folder " + where + ": " + reason},
        {FolderRefusal::reason_and_path, "IO error: " + reason + ": " + where},
        {FolderRefusal::reason, "IO error: " + reason},
        {FolderRefusal::reason_and_os_error, "IO error: " + reason + " (os error 20)"},
        {FolderRefusal::reason_os_error_and_path, "IO error: " + reason + " (os error 20): " + where},
    };
    for (const auto& c : cases) {
        auto made = tb::exports::made_folder(folder, c.refusal);
        ASSERT_FALSE(made.ok()) << c.error;
        EXPECT_EQ(made.error().message(), c.error);
    }
    auto made = tb::exports::made_folder(dir_.path() / "new" / "deeper", FolderRefusal::reason);
    ASSERT_TRUE(made.ok()) << made.error().message();
    EXPECT_EQ(made.value(), dir_.path() / "new" / "deeper");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "new" / "deeper"));
}

// A name holding a NUL byte is refused as the shared writer refuses a file
// so named; no folder lands under the text before the NUL.
TEST_F(BrandingFirm, AFolderNameHoldingANulIsRefusedAndNothingIsMade) {
    using tb::exports::FolderRefusal;
    const fs::path folder = dir_.path() / std::string("Smith\0 Sale", 11) / "deeper";
    auto made = tb::exports::made_folder(folder, FolderRefusal::path_and_os_error);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message(),
              "IO error: " + tb::files::path_text(folder) + ": Invalid argument (os error 22)");
    EXPECT_FALSE(fs::exists(dir_.path() / "Smith"));
    made = tb::exports::made_folder(folder, FolderRefusal::reason);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message(), "IO error: Invalid argument");
}

TEST_F(BrandingFirm, OnboardingFlag) {
    EXPECT_EQ(ok("get_onboarding_status"), json({{"complete", false}}));
    // Only the one-character text "1" is a finished setup.
    for (const std::string stored : {" 1", "true", "01", "1 ", "0", ""}) {
        exec("UPDATE app_meta SET value = ?1 WHERE key = 'onboarding_complete'", stored);
        EXPECT_EQ(ok("get_onboarding_status")["complete"], false) << '"' << stored << '"';
    }
    EXPECT_EQ(ok("complete_onboarding"), json({{"complete", true}}));
    EXPECT_EQ(ok("complete_onboarding"), json({{"complete", true}}));
    EXPECT_EQ(ok("get_onboarding_status")["complete"], true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'onboarding_complete' AND value = '1'"), 1);
    exec("DELETE FROM app_meta WHERE key = 'onboarding_complete'");
    EXPECT_EQ(ok("get_onboarding_status")["complete"], false);
    ok("complete_onboarding");
    EXPECT_EQ(ok("get_onboarding_status")["complete"], true);
}

// A flag that cannot be written is said in the database's words and stays as
// it was, so the wizard shows again; one that cannot be read counts as not
// finished; a poisoned lock refuses both commands.
TEST_F(BrandingFirm, AnOnboardingFlagThatCannotBeWrittenStaysAsItWas) {
    exec("CREATE TRIGGER refuse_flag BEFORE UPDATE ON app_meta BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    EXPECT_EQ(fail("complete_onboarding"), "Database error: refused by test");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'onboarding_complete'"), "0");
    EXPECT_EQ(ok("get_onboarding_status")["complete"], false);
    // A flag that cannot be read at all is a setup not yet finished, never an
    // error, so the wizard shows again; finishing then says why it cannot.
    exec("DROP TABLE app_meta");
    EXPECT_EQ(ok("get_onboarding_status"), json({{"complete", false}}));
    EXPECT_EQ(fail("complete_onboarding"), "Database error: no such table: app_meta");
    poison_writer();
    EXPECT_EQ(fail("get_onboarding_status"), "Database lock poisoned");
    EXPECT_EQ(fail("complete_onboarding"), "Database lock poisoned");
}

}  // namespace
