#pragma once
// Plain HTTP(S) downloads from outside services, made only when the user asks
// for them: one GET with the caller's user agent and headers, TLS verified
// against the system's root certificates, a total time limit, redirects
// followed between http and https addresses only.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace tb::http {

struct GetRequest {
    std::string url;
    std::string user_agent;
    std::chrono::seconds timeout{60};
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    // An answer (2xx) whose content type contains this lower-case text is not
    // read: its body stays empty and `refused` is set.
    std::optional<std::string> refuse_content_type;
};

struct GetResponse {
    long status = 0;
    std::string content_type;                 // lower-cased; empty when absent
    std::optional<std::string> etag;          // absent, or not plain visible ASCII: none
    std::optional<std::string> last_modified; // likewise
    std::string body;
    bool refused = false;
};

// Errors: Other with the transfer's own description (connection refused,
// time-out, certificate problems, ...). Any HTTP status is an answer.
Result<GetResponse> get(const GetRequest& request);

// "404 Not Found": the status with its standard reason phrase.
std::string status_text(long status);

}  // namespace tb::http
