/*
 * Runs one blocking HTTP(S) transfer per call through libcurl, which is loaded at run time. Both
 * get and send end in perform, which starts the library, sets up a fresh handle and lets on_header
 * and on_body fill one Transfer on its stack. The body callback stops a transfer by returning 0
 * and leaves the reason there; perform reads those flags with libcurl's result code to tell a
 * refused type, an oversized body and a failed connection apart. Calls share only the bound
 * library pointers. The text helpers need no library.
 */
#include "services/http_fetch.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/shared_library.hpp"
#include "base/text_fold.hpp"

namespace tb::http {

namespace {

// libcurl is opened by the first fetch (see base/shared_library.hpp).
constexpr const char* kCurlLibrary = "libcurl.so.4";
// Expanded twice, to declare the pointers and to bind them, so a further libcurl function has to
// be added here before it is called.
#define TB_CURL_FUNCTIONS(X)                                                                                  \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_slist_append) X(curl_slist_free_all) \
    X(curl_easy_setopt) X(curl_easy_perform) X(curl_easy_strerror) X(curl_easy_getinfo)
TB_CURL_FUNCTIONS(TB_LIBRARY_POINTER)

// Opens the library once and starts it; every fetch asks first.
Result<void> global_init() {
    // A static initialiser runs once even when threads race to it. Its outcome is kept, so a
    // library that could not be opened fails every later fetch with the same error, without a
    // retry.
    static const std::optional<AppError> failure = []() -> std::optional<AppError> {
        auto handle = dynlib::open_library(kCurlLibrary);
        if (!handle.ok()) return handle.error();
#define TB_BIND(name)                                                                               \
    if (auto bound = dynlib::bind_function(handle.value(), kCurlLibrary, #name, name); !bound.ok()) \
        return bound.error();
        TB_CURL_FUNCTIONS(TB_BIND)
#undef TB_BIND
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return AppError::other("could not start the HTTP client");
        return std::nullopt;
    }();
    if (failure) return *failure;
    return {};
}

// Tabs and visible ASCII only; anything else reads as no value.
std::optional<std::string> plain_header_value(const std::string& v) {
    // One byte outside the range drops the whole value, not just that byte.
    for (unsigned char c : v)
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
    return v;
}

struct Transfer {
    // Must be set before the transfer starts: on_body reads it without a null check.
    const GetRequest* req = nullptr;
    long status = 0;
    std::map<std::string, std::string> headers;  // lower-cased name -> value, of the last answer
    std::string body;
    bool refused = false;
    bool too_large = false;
    bool head_done = false;  // the last answer's header block has ended
};

std::string trim(std::string s) {
    const char* ws = " \t\r\n";
    auto a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// libcurl passes one complete header line per call, not null-terminated, hence the copy by length.
// Returning any other count than the one received would abort the transfer.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect or a 100 Continue): start again.
        t->headers.clear();
        t->head_done = false;
        auto sp = line.find(' ');
        // "HTTP/1.1 404 Not Found" has its first space at 8, so the number is read from 9 and
        // stops at the next space: 404.
        t->status = sp == std::string::npos ? 0 : std::strtol(line.c_str() + sp + 1, nullptr, 10);
        return size * n;
    }
    if (line == "\r\n" || line == "\n") {
        t->head_done = true;
        return size * n;
    }
    // Only the first colon splits, so the time in a Last-Modified value keeps its own. A repeated
    // header keeps its last value.
    auto colon = line.find(':');
    if (colon != std::string::npos)
        t->headers[text::lower_ascii(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->req->refuse_content_type && t->status >= 200 && t->status < 300) {
        auto it = t->headers.find("content-type");
        if (it != t->headers.end() &&
            text::lower_ascii(it->second).find(*t->req->refuse_content_type) != std::string::npos) {
            // Seen on the first piece of the body, before anything is stored, so the body stays
            // empty. libcurl reports the stop as CURLE_WRITE_ERROR, which perform accepts when
            // this flag is set.
            t->refused = true;
            return 0;  // stops the transfer
        }
    }
    // Checked here as well as through CURLOPT_MAXFILESIZE_LARGE: that option
    // only sees a length the server announces, and a chunked or unannounced
    // body would otherwise grow without bound.
    if (size * n > t->req->max_body_bytes - std::min(t->body.size(), t->req->max_body_bytes)) {
        // The room left is compared, not the sum, so nothing can overflow. With a limit of 100 and
        // 90 bytes held, 10 more still fit and 11 stop the transfer.
        t->too_large = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, size * n);
    return size * n;
}

}  // namespace

namespace {

// A null `send` means a GET. Otherwise `send` gives the method, content type and body, and
// `limits` the rest. Both are only referred to and must live until the call returns.
Result<GetResponse> perform(const GetRequest& limits, const SendRequest* send) {
    TB_TRY_VOID(global_init());
    std::unique_ptr<CURL, decltype(curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
    if (!h) return AppError::other("could not start the HTTP client");
    Transfer t;
    t.req = &limits;
    // Starts empty, so that err[0] tells afterwards whether libcurl wrote a description.
    char err[CURL_ERROR_SIZE] = {0};
    struct curl_slist* list = nullptr;
    for (const auto& [name, value] : limits.headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    if (send) {
        list = curl_slist_append(list, ("Content-Type: " + send->content_type).c_str());
        list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
    }
    std::unique_ptr<curl_slist, decltype(curl_slist_free_all)> headers(list, curl_slist_free_all);

    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, limits.url.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, limits.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    const long timeout = limits.timeout.count() > 0 ? static_cast<long>(limits.timeout.count()) : 60L;
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
    // Keeps libcurl from using signals for time-outs, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (send) {
        // This changes only the method word; POSTFIELDS is what attaches a body, so a PUT travels
        // the same way.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, send->method.c_str());
        // libcurl keeps this pointer and does not copy the bytes. The size is given separately, so
        // a body with zero bytes inside is sent whole.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, send->body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(send->body.size()));
        // A 3xx answer therefore comes back to the caller as it is.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    } else {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name, besides the chain check above.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    CURLcode rc = curl_easy_perform(c);
    // Covers both an announced length and a count passed in on_body. It comes before the
    // answer_body_errors case, so an oversized body is an error even there.
    if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED) return AppError::other(body_limit_text(limits.max_body_bytes));
    GetResponse out;
    auto header = [&](const char* name) -> std::optional<std::string> {
        auto it = t.headers.find(name);
        if (it == t.headers.end()) return std::nullopt;
        return plain_header_value(it->second);
    };
    out.content_type = text::lower_ascii(header("content-type").value_or(""));
    out.etag = header("etag");
    out.last_modified = header("last-modified");
    // A transfer stopped for its content type counts as a success and goes on to the normal answer
    // below.
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.refused)) {
        std::string said = err[0] ? std::string(err) : std::string(curl_easy_strerror(rc));
        // An interim answer (1xx) or a redirect being followed is not the
        // final one: a failure after it is still a service not reached.
        const bool final_head = t.head_done && t.status >= 200 &&
                                !(!send && t.status >= 300 && t.status < 400 && t.headers.count("location"));
        // A 200 cut off inside its body is answered with body_error. A GET that fails after a 302
        // with a Location is an error, since that redirect was still being followed; for a send
        // the same 302 is final.
        if (!limits.answer_body_errors || !final_head) return AppError::other(said);
        // The final answer's status and headers stand; only its body is lost.
        out.status = t.status;
        out.body_error = std::move(said);
        return out;
    }

    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    out.status = code ? code : t.status;
    out.body = std::move(t.body);
    out.refused = t.refused;
    return out;
}

}  // namespace

Result<GetResponse> get(const GetRequest& request) { return perform(request, nullptr); }

Result<GetResponse> send(const SendRequest& request) {
    if (request.method != "POST" && request.method != "PUT") return AppError::other("unsupported request method");
    // refuse_content_type and answer_body_errors keep their defaults, so a send is never marked
    // refused and a broken body is an error.
    GetRequest limits;
    limits.url = request.url;
    limits.user_agent = request.user_agent;
    limits.timeout = request.timeout;
    limits.max_body_bytes = request.max_body_bytes;
    limits.headers = request.headers;
    return perform(limits, &request);
}

// Works byte by byte: a space becomes %20, not "+", and a two-byte UTF-8 letter becomes two
// escapes.
std::string percent_encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '.' || ch == '_' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            // High half first, then low: "&" is 0x26, giving "%26".
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

std::string form_body(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out;
    for (const auto& [name, value] : members) {
        // Each member adds at least "=", so an empty `out` can only mean the first one.
        if (!out.empty()) out += '&';
        out += percent_encode(name) + "=" + percent_encode(value);
    }
    return out;
}

std::string body_limit_text(std::size_t max_body_bytes) {
    const std::string bytes = std::to_string(max_body_bytes) + " bytes";
    const std::size_t mb = 1024 * 1024;
    // The first test keeps a limit of 0 from reading "0 MB"; 1572864, one and a half MB, is given
    // in bytes.
    const std::string limit = max_body_bytes >= mb && max_body_bytes % mb == 0
                                  ? std::to_string(max_body_bytes / mb) + " MB (" + bytes + ")"
                                  : bytes;
    return "the download is larger than the limit of " + limit;
}

std::string status_text(long status) {
    // Every status the HTTP status code registry names, with its phrase there
    // (a publisher may answer any of them); an unregistered one is its number.
    static const std::map<long, const char*> reasons = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {102, "Processing"},
        {103, "Early Hints"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {207, "Multi-Status"},
        {208, "Already Reported"},
        {226, "IM Used"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Content"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {510, "Not Extended"},
        {511, "Network Authentication Required"},
    };
    auto it = reasons.find(status);
    // The space belongs to the phrase, so 299 gives "299" with nothing after it.
    return std::to_string(status) + (it == reasons.end() ? "" : std::string(" ") + it->second);
}

}  // namespace tb::http
