#pragma once
// A long answer sent in pieces while it is still being written.
//
// A firm-wide list runs to a hundred megabytes of text. Held whole, it costs
// that much fresh memory for every list (and the time the system takes to
// hand out and clear those pages), and the caller receives nothing until
// the last row is written. A transport that can send an answer in pieces
// (the bridge) installs a sink for the command it runs; the command's writer
// hands its text over piece by piece between whole rows, and what is left
// when the command returns is the last piece. Without a sink (the command
// line, tests, commands called from other code) the text simply grows
// whole, as before.
//
// Only a command's own answer text is handed over: the first text a writer
// passes on claims the sink, and any other text on the same thread keeps
// growing whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace tb::answer_pieces {

// Where the pieces go. `take` answers false once they can no longer be sent
// (the caller stopped reading).
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool take(std::string_view piece) = 0;
};

// The sink for what the current thread runs while the scope lives.
class Scope {
public:
    explicit Scope(Sink* sink);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// What a writer gathers before handing it over.
inline constexpr std::size_t kPieceBytes = 256 * 1024;

// Whether this thread's answer goes out in pieces (a writer then sets no
// room aside for the whole of it).
bool in_pieces();

// Called by a writer between whole rows: once `out` holds a piece's worth
// and a sink takes pieces, hands `out` over and empties it. False when the
// piece could not be sent; the writer then stops with an error.
bool pass_on(std::string& out);

// A JSON array written row by row as a command's answer text. Held whole,
// the text gets room for all of it once the first row shows its size
// (`expected_rows` bounds the count), so a long list is not copied as it
// grows; sent in pieces, it is handed over between rows.
class ListText {
public:
    ListText(std::string& out, std::size_t expected_rows) : out_(out), expected_(expected_rows) { out_ += '['; }

    // Writes one row with `write(out)`; after a piece failed to go out the
    // rest are not written.
    template <class F>
    void row(F&& write) {
        if (failed_) return;
        if (rows_ != 0) out_ += ',';
        const std::size_t before = out_.size();
        write(out_);
        if (rows_ == 0) set_room_aside(out_.size() - before + 1);
        ++rows_;
        if (!pass_on(out_)) failed_ = true;
    }

    // Whether a piece failed to go out (the caller stopped reading).
    bool failed() const { return failed_; }

    // Ends the array; false when a piece could not be sent.
    bool close() {
        out_ += ']';
        return !failed_;
    }

private:
    void set_room_aside(std::size_t each);

    std::string& out_;
    std::size_t expected_;
    std::size_t rows_ = 0;
    bool failed_ = false;
};

}  // namespace tb::answer_pieces
