#pragma once
// Many files replaced at once (a sync run's change files), each as
// write_file_replacing replaces one: written under a part name, flushed to
// the disk, then renamed over its target, so a reader finds the old content
// or all of the new, never part of either. The parts of a group are flushed
// side by side rather than one after another: a busy disk commits the
// flushes that wait together in one go, where one at a time each waits for
// its own.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::files {

class FilesReplacing {
public:
    // Each part is named "<target>.<infix>.tb-part" ("<target>.tb-part"
    // without one): an infix naming the writer lets a later sweep tell its
    // own leftovers from another writer's parts on their way.
    explicit FilesReplacing(std::string part_infix = {}) : part_infix_(std::move(part_infix)) {}
    FilesReplacing(const FilesReplacing&) = delete;
    FilesReplacing& operator=(const FilesReplacing&) = delete;
    // Removes the parts not yet renamed over their targets.
    ~FilesReplacing();

    // Writes the part of `target` (not yet flushed nor in place); once
    // `kGroup` parts wait, they are put in place first. Io when a part cannot
    // be written (nothing of it is left) or the waiting ones cannot be put in
    // place.
    Result<void> add(const std::filesystem::path& target, std::string_view bytes);
    // Flushes the waiting parts and renames each over its target, in the
    // order they were added; the first failure stops there.
    Result<void> finish();
    // The targets replaced so far, in the order they were added.
    std::size_t placed() const { return placed_; }

    static constexpr std::size_t kGroup = 64;

private:
    struct Part {
        std::filesystem::path target, part;
        int fd = -1;
    };
    std::string part_infix_;
    std::vector<Part> waiting_;
    std::size_t placed_ = 0;
};

}  // namespace tb::files
