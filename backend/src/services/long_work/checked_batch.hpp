#pragma once
// The pieces of a batch whose documents are checked one by one against what
// each used (long_work::batch_checked_each in batch_outside_writer.hpp), for
// the stores that answer such a batch.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::long_work {

namespace checked {

// One document in its store transaction: stored, or set aside (none)
// because `changed` ("the matter's client name") changed since it was made.
// `note`: what the answer says of a stored one (a PDF the office suite did
// not make, and why).
template <class Generated>
struct Outcome {
    std::optional<Generated> stored;
    std::string changed;
    std::string note;
};
template <class Generated>
using Store = std::function<Result<Outcome<Generated>>(db::Connection&)>;

// A document of the batch read and merged on a reader: the Word file it will
// convert (none: it converts none), and the step that writes its files once
// the batch's Word files are converted, with the writer free and no reader
// held, answering how it is checked and stored.
template <class Generated>
struct Merged {
    std::optional<std::string> word;
    std::function<Result<Store<Generated>>()> write;
};

// What the answer says of the document at `index` of the batch.
struct Note {
    std::size_t index = 0;
    bool stored = false;
    std::string note;
};

template <class Generated>
struct Batch {
    std::vector<Generated> stored;  // in the batch's order
    std::vector<Note> notes;        // in the batch's order
};

// The words for a document its own facts kept from being stored, and for
// one made again, and stored, once they had changed.
std::string kept_changing(const std::string& changed);
std::string made_again(const std::string& changed);

}  // namespace checked

}  // namespace tb::long_work
