#pragma once
// Copies of documents made ahead into a matter's folder, before the writer is
// taken. Filing a document copies it into the matter's folder, flushes the
// copy to disk, gives it its name and flushes the folder, all before the row
// that names it commits; on a busy disk those flushes are most of the
// filing. Work that knows its files before it takes the writer (the
// engagement notice of a new matter) prepares their copies first; while
// `UsePreparedCopies` is in scope, the filing finds the copy ready and only
// gives it its name, or, for a copy prepared under its name already, only
// checks that no document row has claimed that name meanwhile. A copy whose
// source changed since (size or modification time), or that is not used, is
// removed with the `PreparedCopies` that made it, and the filing copies as
// usual.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb::db {
class Connection;
}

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

    // As `prepare`, then gives the copy the name the filing would give it
    // now (`wanted_name`, or "name (2).ext" and on when that is taken on disk
    // or by a document row as `reader` sees them) and flushes the folder. A
    // copy that cannot be named stays a working copy.
    void prepare_named(db::Connection& reader, const std::filesystem::path& data_dir, const std::string& matter_id,
                       const std::filesystem::path& source, std::string_view wanted_name);

    struct Copy {
        std::filesystem::path folder, source, working;
        std::filesystem::path named;  // the name it was given ahead, if any
        bool named_flushed = false;   // and the folder flushed since
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool taken = false;
    };

private:
    friend class UsePreparedCopies;
    friend std::filesystem::path take_prepared_copy(const std::filesystem::path& folder,
                                                    const std::filesystem::path& source);
    friend PreparedCopies::Copy* prepared_copy_named(const std::filesystem::path& dest,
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

// The copy of `source` prepared under the name `dest` and in use on this
// thread, when the source is still as it was copied; null otherwise. The
// caller marks it taken once a row names it.
PreparedCopies::Copy* prepared_copy_named(const std::filesystem::path& dest, const std::filesystem::path& source);

}  // namespace tb::repo
