#pragma once
// Plain HTTP(S) downloads from outside services, made only when the user asks
// for them: one GET with the caller's user agent and headers, TLS always
// verified against the system's root certificates (no caller can turn that
// off), a total time limit, a limit on the size of the answer's body, and
// redirects followed between http and https addresses only.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace tb::http {

// The largest body a download may bring unless the caller sets its own.
inline constexpr std::size_t kDefaultMaxBodyBytes = 32u * 1024u * 1024u;

struct GetRequest {
    std::string url;
    std::string user_agent;
    // The whole transfer, connection included; zero or less means the default
    // of 60 seconds, never "no limit".
    std::chrono::seconds timeout{60};
    // A body larger than this is refused while it arrives: the transfer stops
    // as soon as the announced length or the bytes received pass it.
    std::size_t max_body_bytes = kDefaultMaxBodyBytes;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    // An answer (2xx) whose content type contains this lower-case text is not
    // read: its body stays empty and `refused` is set.
    std::optional<std::string> refuse_content_type;
    // When set, a transfer that fails once the final answer's status and
    // headers have come (the connection cut or timed out inside the body) is
    // answered, not failed: the response carries that status and headers and
    // the transfer's description in `body_error`, its body empty. A caller can
    // then tell a service it never reached from a body it could not read.
    bool answer_body_errors = false;
};

struct GetResponse {
    long status = 0;
    std::string content_type;                 // lower-cased; empty when absent
    std::optional<std::string> etag;          // absent, or not plain visible ASCII: none
    std::optional<std::string> last_modified; // likewise
    std::string body;
    bool refused = false;
    std::optional<std::string> body_error;  // only with answer_body_errors
};

// A request that sends a body: a form POST or an upload PUT. Redirects are
// not followed (a body, and the caller's Authorization header, go only where
// they were addressed); TLS is verified as for get.
struct SendRequest {
    std::string method;  // "POST" or "PUT"
    std::string url;
    std::string user_agent;
    std::chrono::seconds timeout{60};
    std::size_t max_body_bytes = kDefaultMaxBodyBytes;  // of the answer
    std::vector<std::pair<std::string, std::string>> headers;
    std::string content_type;
    std::string body;
};

// The form body of `application/x-www-form-urlencoded`: the members in the
// order given, names and values percent-encoded (only A-Z a-z 0-9 - . _ ~
// stay as they are).
std::string form_body(const std::vector<std::pair<std::string, std::string>>& members);
std::string percent_encode(std::string_view text);

// As get, for a request with a body.
Result<GetResponse> send(const SendRequest& request);

// Errors: Other with the transfer's own description (connection refused,
// time-out, certificate problems, ...), or, for a body over the size limit,
// Other with the text of `body_limit_text`. Any HTTP status is an answer.
Result<GetResponse> get(const GetRequest& request);

// "the download is larger than the limit of 32 MB (33554432 bytes)"; a limit
// that is no whole number of MB is given in bytes alone.
std::string body_limit_text(std::size_t max_body_bytes);

// "404 Not Found": the status with its standard reason phrase; a status
// that has none registered is its number alone.
std::string status_text(long status);

}  // namespace tb::http
