#pragma once
// Runs a test in a fresh working folder with the program's own font folder
// standing in empty, so only the faces the test copies into "./fonts" or "."
// can serve; the old working folder and font setting come back afterwards.
// `available()` is false where the build put no fonts beside the tests.
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

class FontsAtHand {
public:
    static std::filesystem::path supplied() {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fonts";
    }
    static bool available() { return std::filesystem::exists(supplied() / "LiberationSans-Regular.ttf"); }
    static std::vector<std::string> all_faces() { return {"Regular", "Bold", "Italic", "BoldItalic"}; }

    // Where a document's faces may stand, and what the loader says of each:
    // the four in "./fonts", the four in "." alone, none at all, and both
    // folders short of a face.
    struct FolderCase {
        std::string name;
        std::vector<std::string> fonts, here;  // faces in "./fonts" and in "."
        std::string error;                     // empty: the PDF is made
    };
    static std::vector<FolderCase> folder_cases() {
        return {
            {"in ./fonts", all_faces(), {}, ""},
            {"in . alone", {}, all_faces(), ""},
            {"none", {}, {}, "Failed to open font file ./LiberationSans-Regular.ttf"},
            {"both lacking a face", {"Regular", "Bold"}, {"Regular", "Bold", "Italic"},
             "Failed to open font file ./LiberationSans-BoldItalic.ttf"},
        };
    }

    // Faces named as "Regular", "Bold", … of Liberation Sans.
    FontsAtHand(const std::vector<std::string>& in_fonts_folder, const std::vector<std::string>& in_working_folder = {})
        : forced_("TOLLBRAE_FONT_DIR", elsewhere_.path().string()), back_(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        fs::create_directories(work_.path() / "fonts");
        for (const auto& f : in_fonts_folder) copy(f, work_.path() / "fonts");
        for (const auto& f : in_working_folder) copy(f, work_.path());
        fs::current_path(work_.path());
    }
    ~FontsAtHand() {
        std::error_code ec;
        std::filesystem::current_path(back_, ec);
    }
    FontsAtHand(const FontsAtHand&) = delete;
    FontsAtHand& operator=(const FontsAtHand&) = delete;

    const std::filesystem::path& folder() const { return work_.path(); }

private:
    static void copy(const std::string& face, const std::filesystem::path& to) {
        const std::string name = "LiberationSans-" + face + ".ttf";
        std::filesystem::copy_file(supplied() / name, to / name);
    }

    TempDir work_, elsewhere_;
    ScopedEnv forced_;
    std::filesystem::path back_;
};

}  // namespace tbtest
