#pragma once
// A stand-in office suite that holds every conversion until the test lets it
// go: each run notes "run" in its log and marks that it started, then waits
// for the release mark, notes "released" (or "gave up" when none came within
// two minutes, which only a test that never releases it sees) and writes
// "%PDF-1.4 held <stem>" for each Word file it was given into the output
// folder (with `echo_word`, "%PDF-1.4 " and the Word file's bytes as it reads
// them once let go). What a command does while the suite holds is thereby
// seen in order, never by the clock.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "support/office_suite_as.hpp"

namespace tbtest {

class HeldOffice {
public:
    explicit HeldOffice(const std::filesystem::path& folder, bool echo_word = false)
        : dir_(folder / "held-office") {
        namespace fs = std::filesystem;
        fs::create_directories(dir_);
        const auto script = dir_ / "soffice";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "echo run >> '" << log_path().string() << "'\n"
                                 "touch '" << (dir_ / "started").string() << "'\n"
                                 "i=0\n"
                                 "while [ ! -e '" << (dir_ / "release").string() << "' ] && [ $i -lt 1200 ]; do "
                                 "sleep 0.1; i=$((i+1)); done\n"
                                 "if [ -e '" << (dir_ / "release").string() << "' ]; then echo released >> '"
                              << log_path().string() << "'; else echo 'gave up' >> '" << log_path().string() << "'; fi\n"
                                 "out=''; prev=''\n"
                                 "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; done\n"
                                 "for a in \"$@\"; do case \"$a\" in *.docx) n=$(basename \"$a\" .docx); "
                              << (echo_word ? "{ printf '%%PDF-1.4 '; cat \"$a\"; } > \"$out/$n.pdf\";; esac; done\n"
                                            : "printf '%%PDF-1.4 held %s' \"$n\" > \"$out/$n.pdf\";; esac; done\n");
        fs::permissions(script, fs::perms::owner_all);
        suite_.emplace(script.string());
    }
    ~HeldOffice() { release(); }
    HeldOffice(const HeldOffice&) = delete;
    HeldOffice& operator=(const HeldOffice&) = delete;

    // Waits until a conversion has started (a state, polled); false when none
    // did within two minutes.
    bool wait_started() const {
        for (int i = 0; i < 1200; ++i) {
            if (std::filesystem::exists(dir_ / "started")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits until `runs` conversions have started; false when they did not
    // within two minutes.
    bool wait_runs(std::size_t runs) const {
        for (int i = 0; i < 1200; ++i) {
            const std::string l = log();
            std::size_t seen = 0;
            for (std::size_t at = l.find("run\n"); at != std::string::npos; at = l.find("run\n", at + 1)) ++seen;
            if (seen >= runs) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void release() const { std::ofstream(dir_ / "release") << "go"; }
    // "run\nreleased\n" for one run let go by the test.
    std::string log() const {
        std::ifstream in(log_path());
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

private:
    std::filesystem::path log_path() const { return dir_ / "log.txt"; }
    std::filesystem::path dir_;
    std::optional<OfficeSuiteAs> suite_;
};

}  // namespace tbtest
