#pragma once
// Copies of documents made ahead into a matter's folder, before the writer is
// taken. Filing a document copies it into the matter's folder and flushes
// the copy to disk before the row that names it commits; on a busy disk
// that flush is most of the filing. Work that knows its files before it
// takes the writer (the engagement notice of a new matter) prepares their
// copies first; while `UsePreparedCopies` is in scope, the filing finds the
// copy ready and only gives it its name. A copy whose source changed since
// (size or modification time), or that is not used, is removed with the
// `PreparedCopies` that made it, and the filing copies as usual.
#include <filesystem>
#include <string>
#include <vector>

namespace tb::repo {

class PreparedCopies {
public:
    PreparedCopies() = default;
    ~PreparedCopies();
    PreparedCopies(const PreparedCopies&) = delete;
    PreparedCopies& operator=(const PreparedCopies&) = delete;

    // Copies `source` into the matter's files folder under a working name and
    // flushes it to disk. One that fails is passed over: the filing then
    // copies the file itself. The bytes may be taken from `copy_from`, a file
    // that becomes `source` by a rename before the filing (which keeps its
    // size and modification time).
    void prepare(const std::filesystem::path& data_dir, const std::string& matter_id,
                 const std::filesystem::path& source, const std::filesystem::path& copy_from = {});

    struct Copy {
        std::filesystem::path folder, source, working;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool taken = false;
    };

private:
    friend class UsePreparedCopies;
    friend std::filesystem::path take_prepared_copy(const std::filesystem::path& folder,
                                                    const std::filesystem::path& source);
    std::vector<Copy> copies_;
};

// While in scope, filings on this thread use `copies`; scopes nest.
class UsePreparedCopies {
public:
    explicit UsePreparedCopies(PreparedCopies& copies);
    ~UsePreparedCopies();
    UsePreparedCopies(const UsePreparedCopies&) = delete;
    UsePreparedCopies& operator=(const UsePreparedCopies&) = delete;

private:
    PreparedCopies* previous_;
};

// The working copy of `source` prepared in `folder` and in use on this
// thread, when the source is still as it was copied; empty otherwise. The
// copy is the caller's from then on.
std::filesystem::path take_prepared_copy(const std::filesystem::path& folder, const std::filesystem::path& source);

}  // namespace tb::repo
