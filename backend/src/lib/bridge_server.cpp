#include "lib/bridge_server.hpp"

#include <httplib.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/answer_pieces.hpp"
#include "base/embedded.hpp"
#include "base/file_names.hpp"
#include "base/private_files.hpp"
#include "base/text_fold.hpp"
#include "lib/argument_text.hpp"
#include "lib/guarded_server.hpp"
#include "lib/platform.hpp"
#include "services/after_answer.hpp"
#include "services/client_services/portal.hpp"
#include "services/handed_files.hpp"
#include "services/read_db.hpp"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTokenHeader = "X-Tollbrae-Token";
// The client portal's link, sent by the portal page with each of its calls.
constexpr const char* kPortalHeader = "X-Portal-Token";
constexpr std::string_view kPortalPage = "/portal/";
constexpr std::string_view kPortalCall = "/portal-api/";
// The only commands a portal link reaches; each checks the link itself too.
bool is_portal_command(std::string_view name) {
    return name == "portal_get_status" || name == "portal_upload" || name == "esign_apply_signature" ||
           name == "esign_get_document";
}
// "/portal/<token>": one path segment after the prefix.
bool is_portal_page(std::string_view path) {
    if (path.rfind(kPortalPage, 0) != 0) return false;
    std::string_view rest = path.substr(kPortalPage.size());
    return !rest.empty() && rest.find('/') == std::string_view::npos;
}
// The page names its files relative to itself, so the portal page at
// "/portal/<token>" asks for "/portal/assets/..." and "/portal/favicon.svg":
// the same files as "/assets/..." and "/favicon.svg".
std::string served_file_path(const std::string& path) {
    if (path.rfind("/portal/assets/", 0) == 0 || path == "/portal/favicon.svg") return path.substr(7);
    return path;
}
// The portal page's own scripts and styles: the front end's build, which
// holds no secret of the installation.
bool is_public_asset(const httplib::Request& req) {
    const std::string path = served_file_path(req.path);
    return (req.method == "GET" || req.method == "HEAD") && (path.rfind("/assets/", 0) == 0 || path == "/favicon.svg");
}
// The portal's answers go to the client's browser, a peer outside the firm:
// a file the firm keeps is named there by its plain name, never by its place
// on the firm's disk (the data folder carries the user's name). The desktop's
// own answers keep the whole path. Answers that name no such path (most, and
// the documents sent whole) are passed on as they are.
void plain_names_in(nlohmann::ordered_json& v, const std::string& folder) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > folder.size() && s.compare(0, folder.size(), folder) == 0 &&
            (s[folder.size()] == '/' || s[folder.size()] == fs::path::preferred_separator))
            v = fs::path(s).filename().string();
    } else if (v.is_structured()) {
        for (auto& item : v) plain_names_in(item, folder);
    }
}
// A failed call's words name a file where it lies ("Not found: File not
// found: /home/…/Exports/Deed.pdf"), which may be outside the data folder
// (an export folder, the vault): the client is told its plain name. A path
// follows ": " and runs to the end of the words, or to the words the file
// checks put after it.
std::string plain_names_in_words(const std::string& words) {
    static constexpr std::string_view kAfterPath[] = {" is one of the program's own files", " is larger than "};
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = words.find(": /", from)) != std::string::npos;) {
        const std::size_t start = at + 2;
        out.append(words, from, start - from);
        std::size_t end = words.size();
        for (std::string_view after : kAfterPath)
            if (const std::size_t i = words.rfind(after); i != std::string::npos && i > start && i < end) end = i;
        out += fs::path(words.substr(start, end - start)).filename().string();
        from = end;
    }
    out.append(words, from, std::string::npos);
    return out;
}
std::string portal_error(const std::string& json_text) {
    auto answer = nlohmann::json::parse(json_text, nullptr, false);
    if (!answer.is_string()) return json_text;
    return nlohmann::json(plain_names_in_words(answer.get<std::string>())).dump();
}
std::string portal_answer(std::string json_text, const fs::path& data_dir) {
    std::string folder = data_dir.string();
    while (!folder.empty() && (folder.back() == '/' || folder.back() == fs::path::preferred_separator)) folder.pop_back();
    if (folder.empty()) return json_text;
    // The folder as a JSON text spells it, quotes left off.
    const std::string spelt = nlohmann::json(folder).dump();
    if (json_text.find(std::string_view(spelt).substr(1, spelt.size() - 2)) == std::string::npos) return json_text;
    auto answer = nlohmann::ordered_json::parse(json_text, nullptr, false);
    if (answer.is_discarded()) return json_text;
    plain_names_in(answer, folder);
    return answer.dump();
}
std::string html_escaped(std::string_view s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}
constexpr const char* kCookieName = "tollbrae_token";
constexpr const char* kCsp =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self'; frame-src 'self'; object-src 'self'; base-uri 'none'; "
    "form-action 'self'; frame-ancestors 'none'";

// Sends bytes that stay alive until the response has gone out. A body given
// as a content provider is sent as it stands: httplib would otherwise
// compress a JSON or text body again for every request that accepts it,
// which over the loopback only costs time.
//
// An answer this large leaves the allocator holding its pages; they go back
// to the system once it has been sent.
constexpr std::size_t kLargeAnswer = std::size_t{1} << 20;

void send_shared(httplib::Response& res, std::shared_ptr<const std::string> body, const char* mime) {
    const std::size_t size = body->size();
    if (size == 0) {
        res.set_content(std::string(), mime);
        return;
    }
    const std::string* bytes = body.get();
    // The releaser owns the text: it runs once the response is done with it.
    res.set_content_provider(
        size, mime,
        [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(bytes->data() + offset, length);
        },
        [body = std::move(body), size](bool) mutable {
            body.reset();
            if (size >= kLargeAnswer) malloc_trim(0);
        });
}

// The same for bytes compiled into the program.
void send_static(httplib::Response& res, std::string_view body, const std::string& mime) {
    if (body.empty()) {
        res.set_content(std::string(), mime);
        return;
    }
    res.set_content_provider(body.size(), mime, [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body.data() + offset, length);
    });
}

// A long answer sent as chunks while the command writes it (see
// base/answer_pieces.hpp): the status line and the headers every answer
// carries go with the first piece.
class PiecesOut : public answer_pieces::Sink {
public:
    bool take(std::string_view piece) override {
        const std::string size = chunk_size_line(piece.size());
        const std::string_view head = started_ ? std::string_view() : kHead;
        started_ = true;
        return bridge::GuardedServer::send_now({head, size, piece, "\r\n"});
    }
    bool started() const { return started_; }
    // The last piece and the answer's end.
    bool finish(std::string_view last) {
        const std::string size = last.empty() ? std::string() : chunk_size_line(last.size());
        return bridge::GuardedServer::send_now({size, last, last.empty() ? "" : "\r\n", "0\r\n\r\n"});
    }

private:
    static constexpr std::string_view kHead =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
        "X-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-store\r\n\r\n";
    static std::string chunk_size_line(std::size_t n) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%zx\r\n", n);
        return buf;
    }
    bool started_ = false;
};

void answer_json_string(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    send_shared(res, std::make_shared<const std::string>(Answer::failure(text).json), "application/json");
}

// Whether an Accept-Encoding header takes `coding` ("br", "gzip"): named
// in the list and not refused with q=0.
bool accepts_coding(std::string_view header, std::string_view coding) {
    std::size_t pos = 0;
    while (pos <= header.size()) {
        std::size_t end = header.find(',', pos);
        if (end == std::string_view::npos) end = header.size();
        std::string_view item = header.substr(pos, end - pos);
        pos = end + 1;
        std::size_t semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (text::lower_ascii(std::string(name)) != coding) continue;
        if (semi == std::string_view::npos) return true;
        std::string params(item.substr(semi + 1));
        params.erase(std::remove(params.begin(), params.end(), ' '), params.end());
        if (params.rfind("q=", 0) != 0) return true;
        return std::strtod(params.c_str() + 2, nullptr) > 0.0;
    }
    return false;
}

// The front end's build names the files under /assets/ after their content,
// so a browser may keep them for good; everything else (the page itself)
// is asked for afresh.
bool is_hashed_asset(std::string_view path) { return path.rfind("/assets/", 0) == 0; }

std::string cookie_token(const httplib::Request& req) {
    auto cookies = req.get_header_value("Cookie");
    std::string key = std::string(kCookieName) + "=";
    std::size_t pos = 0;
    while (pos < cookies.size()) {
        auto end = cookies.find(';', pos);
        if (end == std::string::npos) end = cookies.size();
        auto part = cookies.substr(pos, end - pos);
        while (!part.empty() && part.front() == ' ') part.erase(0, 1);
        if (part.rfind(key, 0) == 0) return part.substr(key.size());
        pos = end + 1;
    }
    return {};
}

std::string mime_for(const fs::path& p) {
    static const std::map<std::string, std::string> types = {
        {".pdf", "application/pdf"}, {".png", "image/png"},   {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},       {".svg", "image/svg+xml"}, {".txt", "text/plain"}, {".html", "text/html"},
        {".webp", "image/webp"},     {".tif", "image/tiff"},  {".tiff", "image/tiff"},
    };
    auto it = types.find(text::lower_ascii(p.extension().string()));
    return it == types.end() ? "application/octet-stream" : it->second;
}

// Headers that two readers of one request could take two ways: a proxy or a
// cache in front may pick one Host, or one framing of the body, and the
// bridge the other, so a second request hides inside the first or a check
// sees a name the route never does. Such a request is refused whole, as
// mature servers refuse it. Nothing when the request reads one way only.
std::optional<std::string> ambiguity_refusal(const httplib::Request& req) {
    // A name with white space before its colon ("Transfer-Encoding : chunked")
    // is one header to a reader that trims it and an unknown one to another;
    // the parser keeps such a name as it came, space included.
    for (const auto& [name, value] : req.headers)
        if (name.find_first_of(" \t") != std::string::npos)
            return std::string("Bad Request: white space in a header name");
    // The parser decodes "%00" and the like in a value: a control character
    // sent that way is one all the same.
    for (const auto& [name, value] : req.headers)
        if (std::any_of(value.begin(), value.end(), [](char ch) {
                const auto b = static_cast<unsigned char>(ch);
                return (b < 0x20 && ch != '\t') || b == 0x7f;
            }))
            return std::string("Bad Request: a control character in a header");
    if (req.get_header_value_count("Host") > 1) return std::string("Bad Request: more than one Host header");
    if (req.get_header_value_count("Origin") > 1) return std::string("Bad Request: more than one Origin header");
    if (req.has_header("Content-Length") && req.has_header("Transfer-Encoding"))
        return std::string("Bad Request: both Content-Length and Transfer-Encoding");
    if (req.get_header_value_count("Content-Length") > 1)
        return std::string("Bad Request: more than one Content-Length header");
    if (req.get_header_value_count("Transfer-Encoding") > 1)
        return std::string("Bad Request: more than one Transfer-Encoding header");
    // A length is digits only: "+2", " 2" or "0x2" reads as 2 to one parser
    // and as no length to another.
    if (req.has_header("Content-Length")) {
        const std::string declared = req.get_header_value("Content-Length");
        if (declared.empty() || declared.find_first_not_of("0123456789") != std::string::npos)
            return std::string("Bad Request: Content-Length is not a number");
    }
    return std::nullopt;
}

// Every body is held to its request's limit before more than that is read:
// by its declared length; a chunked body by the sizes its chunks declare, as
// they come; and a body with neither (which the parser would read to the end
// of the connection) is refused. A compressed body could inflate past any
// limit, so none is taken. Nothing when the body may be read.
std::optional<std::pair<int, std::string>> body_refusal(const httplib::Request& req, std::size_t limit) {
    if (req.has_header("Content-Encoding") &&
        text::lower_ascii(req.get_header_value("Content-Encoding")) != "identity")
        return std::pair{415, std::string("Unsupported Media Type: send the body without a Content-Encoding")};
    if (req.has_header("Transfer-Encoding")) {
        if (text::lower_ascii(req.get_header_value("Transfer-Encoding")) != "chunked")
            return std::pair{411, std::string("Length Required: send the body with a Content-Length")};
        bridge::GuardedServer::limit_body(limit, true);
        return std::nullopt;
    }
    if (req.has_header("Content-Length")) {
        const std::string declared = req.get_header_value("Content-Length");
        errno = 0;
        char* end = nullptr;
        unsigned long long n = std::strtoull(declared.c_str(), &end, 10);
        if (declared.empty() || *end != '\0' || errno == ERANGE || declared.front() == '-' || n > limit)
            return std::pair{413, "Payload Too Large: the limit for this request is " + std::to_string(limit) + " bytes"};
        bridge::GuardedServer::limit_body(limit, false);
        return std::nullopt;
    }
    const std::string& m = req.method;
    if (m == "POST" || m == "PUT" || m == "PATCH" || m == "DELETE" || m == "PRI")
        return std::pair{411, std::string("Length Required: send the body with a Content-Length")};
    return std::nullopt;
}

// One Server-Sent Events subscriber: events queue up until the stream reads them.
struct SseQueue {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> frames;
    bool closed = false;
};

}  // namespace

BridgeServer::BridgeServer(AppState* state, std::string token, const Registry& registry)
    : state_(state),
      token_(std::move(token)),
      registry_(registry),
      stopping_(std::make_shared<std::atomic<bool>>(false)) {}

void BridgeServer::set_limits(const BridgeLimits& limits) { limits_ = limits; }

BridgeServer::~BridgeServer() { stop(); }

std::string BridgeServer::page_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

Result<int> BridgeServer::start(int port) {
    bridge::Limits guard;
    guard.header_deadline = limits_.header_deadline;
    guard.body_deadline = limits_.body_deadline;
    guard.max_workers = limits_.max_workers;
    server_ = std::make_unique<bridge::GuardedServer>(guard);
    // An answer's header and body go out at once rather than waiting for
    // the acknowledgement of the previous packet (Nagle's algorithm).
    server_->set_tcp_nodelay(true);
    // The page keeps its connections for every call it makes; each open
    // connection (and the event stream) holds one worker, and the pool grows
    // with them.
    server_->set_keep_alive_max_count(1000000);
    server_->set_keep_alive_timeout(30);
    // The gate refuses larger bodies before reading them; this is the last
    // stop for a body without a declared length.
    server_->set_payload_max_length(std::max(limits_.json_body_max, limits_.upload_body_max));
    install_routes();
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ < 0) return AppError::io("cannot bind the loopback address");
    } else {
        if (!server_->bind_to_port("127.0.0.1", port)) return AppError::io("cannot bind 127.0.0.1:" + std::to_string(port));
        port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The server counts as running only once its thread has started
    // listening; a stop before then would find nothing to stop and wait
    // for that thread for ever (a SIGTERM right after start).
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void BridgeServer::stop() {
    if (stopping_->exchange(true)) return;
    if (state_) state_->events().emit("__shutdown__", "null");
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    // What the last commands left (the vault's copies of their saves) is
    // written in full, flushed to disk together rather than file by file.
    const files::FlushedTogether together;
    finish_work_left_after_answers();
}

std::size_t BridgeServer::body_limit(const std::string& path) const {
    static constexpr std::string_view kInvoke = "/invoke/";
    if (path.rfind(kInvoke, 0) == 0) {
        if (auto keys = registry_.argument_keys(std::string_view(path).substr(kInvoke.size()))) {
            for (const auto& k : *keys)
                if (k == "content" || k == "contentBase64" || k == "bytes" || k == "data") return limits_.upload_body_max;
        }
    }
    return limits_.json_body_max;
}

int BridgeServer::gate(const httplib::Request& req, httplib::Response& res) const {
    auto refuse = [&](int status, const std::string& text) {
        answer_json_string(res, status, text);
        // The body, if any, stays unread: the connection must not take it
        // for the next request.
        bridge::GuardedServer::close_after_answer();
        return status;
    };
    if (const std::string_view fault = bridge::GuardedServer::header_fault(); !fault.empty())
        return refuse(400, std::string(fault));
    if (auto refused = ambiguity_refusal(req)) return refuse(400, *refused);
    const std::string p = std::to_string(port_);
    const std::string host = req.get_header_value("Host");
    if (host != "127.0.0.1:" + p && host != "localhost:" + p) return refuse(403, "Forbidden: host not allowed");
    // Every request that names an origin, reads included, must come from the page.
    if (req.has_header("Origin")) {
        const std::string origin = req.get_header_value("Origin");
        if (origin != "http://127.0.0.1:" + p && origin != "http://localhost:" + p)
            return refuse(403, "Forbidden: origin not allowed");
    }
    // The client's portal pages and calls carry a portal link, never the
    // bridge secret (and are never handed it).
    if (req.path.rfind(kPortalCall, 0) == 0 || (is_portal_page(req.path) && !is_public_asset(req))) {
        if (int refused = portal_gate(req, res)) return refused;
        bridge::GuardedServer::start_body_deadline();
        return 0;
    }
    if (is_public_asset(req)) {
        bridge::GuardedServer::start_body_deadline();
        return 0;
    }
    const bool changes_things = req.method != "GET" && req.method != "HEAD";
    std::string presented = req.get_header_value(kTokenHeader);
    if (presented.empty() && !changes_things) {
        presented = req.has_param("token") ? req.get_param_value("token") : cookie_token(req);
    }
    if (!platform::secrets_equal(presented, token_)) return refuse(401, "Unauthorized: missing or wrong bridge token");
    if (auto refused = body_refusal(req, body_limit(req.path))) return refuse(refused->first, refused->second);
    bridge::GuardedServer::start_body_deadline();
    return 0;
}

std::optional<std::string> BridgeServer::portal_link_refusal(std::string_view plain_token) const {
    if (!state_) return std::string("Validation error: Invalid or expired portal link");
    auto db = read_db(*state_);
    if (!db.ok()) return db.error().message();
    auto found = client_services::find_portal_token(db.value().conn(), plain_token);
    if (!found.ok()) return found.error().message();
    return std::nullopt;
}

int BridgeServer::portal_gate(const httplib::Request& req, httplib::Response& res) const {
    auto refuse = [&](int status, const std::string& text) {
        answer_json_string(res, status, text);
        bridge::GuardedServer::close_after_answer();
        return status;
    };
    if (is_portal_page(req.path)) {
        if (req.method != "GET" && req.method != "HEAD") return refuse(405, "Method Not Allowed");
        const std::string plain = req.path.substr(kPortalPage.size());
        if (auto refused = portal_link_refusal(plain)) {
            // The client reads this page: the reason in words, no script.
            res.status = 403;
            res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
            res.set_content("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Client portal</title>"
                            "</head><body><main><h1>Client portal</h1><p role=\"alert\">" +
                                html_escaped(*refused) + "</p></main></body></html>",
                            "text/html; charset=utf-8");
            bridge::GuardedServer::close_after_answer();
            return 403;
        }
        return 0;
    }
    const std::string name = req.path.substr(kPortalCall.size());
    if (req.method != "POST" || !is_portal_command(name)) return refuse(404, "Not found: no such portal call");
    const std::string plain = req.get_header_value(kPortalHeader);
    if (plain.empty()) return refuse(401, "Validation error: Invalid or expired portal link");
    if (auto refused = portal_link_refusal(plain)) return refuse(403, *refused);
    if (auto refused = body_refusal(req, limits_.json_body_max)) return refuse(refused->first, refused->second);
    return 0;
}

bool BridgeServer::opener_reaches(const fs::path& p) const {
    return state_ && files::may_hand_over(*state_, p, files::HandedTo::desktop);
}

void BridgeServer::install_routes() {
    auto& s = *server_;
    const std::string token = token_;

    // Checks that apply to every request, before any route runs and before
    // any body is read. A request that carries `Expect: 100-continue` is
    // checked before it is told to send its body.
    s.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
        int refused = gate(req, res);
        return refused ? refused : 100;
    });
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (gate(req, res)) return httplib::Server::HandlerResponse::Handled;
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "no-referrer");
        res.set_header("Cache-Control", "no-store");
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Any name is taken (control characters aside), so a name that is no
    // command is told as such rather than met with a bare refusal.
    s.Post(R"(/invoke/([^\x00-\x1f\x7f]*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        // The name is matched before the body is read: a caller that has the
        // name wrong is told so, whatever it sent with it.
        if (!registry_.has(name)) {
            answer_json_string(res, 404, "Command " + name + " not found");
            if (on_answered) on_answered(name, false);
            return;
        }
        std::optional<nlohmann::json> args;
        std::unordered_map<std::string, std::string> repeated;
        const std::string ctype = req.get_header_value("Content-Type");
        CallArgs call;
        if (ctype.rfind("application/octet-stream", 0) == 0) {
            call.object = nullptr;  // a raw byte payload
        } else {
            nlohmann::json parsed;
            const std::string_view body = req.body.empty() ? std::string_view("{}") : std::string_view(req.body);
            if (!parse_call_args(body, parsed, repeated)) {
                answer_json_string(res, 400, "invalid request body: " + argument_text_fault(body));
                return;
            }
            if (!parsed.is_object()) {
                answer_json_string(res, 400, "invalid request body: expected a JSON object of arguments");
                return;
            }
            args = std::move(parsed);
            call.object = &*args;
            call.repeated = &repeated;
        }
        // Commands run side by side: reads on readers of their own, writes
        // one at a time behind the database's write lock. A long answer goes
        // out in pieces as it is written (HTTP/1.1 callers).
        PiecesOut pieces;
        std::optional<Answer> answer;
        {
            // What the command leaves for after (the vault's copies of a
            // save) does not hold up its answer.
            const AnswerFirst answer_first;
            std::optional<answer_pieces::Scope> in_pieces;
            if (req.version == "HTTP/1.1") in_pieces.emplace(&pieces);
            answer = registry_.invoke(state_, name, call);
        }
        if (pieces.started()) {
            // The status went with the first piece: a failure now can only
            // cut the answer short, which the caller sees as a broken one.
            res.status = 200;
            const bool ok = answer && answer->ok && pieces.finish(answer->json);
            if (!ok) bridge::GuardedServer::close_after_answer();
            // The rows were read and written with many small blocks; what the
            // list no longer needs goes back to the system, as for a long
            // answer sent whole.
            answer.reset();
            malloc_trim(0);
            if (on_answered) on_answered(name, ok);
            return;
        }
        if (!answer) {
            answer_json_string(res, 404, "Command " + name + " not found");
            if (on_answered) on_answered(name, false);
            return;
        }
        res.status = answer->ok ? 200 : 400;
        const bool ok = answer->ok;
        send_shared(res, std::make_shared<const std::string>(std::move(answer->json)), "application/json");
        if (on_answered) on_answered(name, ok);
    });

    // The portal page's calls: the link the gate checked must be the link
    // the call is made with, so one live link never acts for another.
    s.Post(R"(/portal-api/([a-z_]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        auto parsed = nlohmann::json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            answer_json_string(res, 400, "invalid request body: expected a JSON object of arguments");
            return;
        }
        const std::string presented = req.get_header_value(kPortalHeader);
        std::string sent;
        if (auto it = parsed.find("plainToken"); it != parsed.end() && it->is_string()) sent = it->get<std::string>();
        if (auto in = parsed.find("input"); in != parsed.end() && in->is_object())
            if (auto it = in->find("plain_token"); it != in->end() && it->is_string()) sent = it->get<std::string>();
        if (!platform::secrets_equal(sent, presented)) {
            answer_json_string(res, 403, "Validation error: Invalid or expired portal link");
            return;
        }
        CallArgs call;
        call.object = &parsed;
        std::optional<Answer> answer = registry_.invoke(state_, name, call);
        if (!answer) {
            answer_json_string(res, 404, "Not found: no such portal call");
            return;
        }
        res.status = answer->ok ? 200 : 400;
        std::string told = answer->ok ? std::move(answer->json) : portal_error(answer->json);
        send_shared(res, std::make_shared<const std::string>(portal_answer(std::move(told), state_ ? state_->data_dir() : fs::path())),
                    "application/json");
    });

    s.Post(R"(/plugin/([a-z\-]+)/([a-z_\-]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string plugin = req.matches[1];
        const std::string op = req.matches[2];
        auto body = nlohmann::json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            answer_json_string(res, 400, "invalid request body: expected a JSON object");
            return;
        }
        auto text_arg = [&](const char* key) -> std::string {
            auto it = body.find(key);
            return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        auto done = [&](const Result<void>& r) {
            if (r.ok()) res.set_content("null", "application/json");
            else answer_json_string(res, 400, r.error().message());
        };
        if (plugin == "opener" && op == "open_url") return done(platform::open_url(text_arg("url")));
        if (plugin == "opener" && op == "open_path") {
            // Only what this program keeps or wrote is opened: a path from
            // the page never starts a program or reaches the rest of the disk.
            const std::string path = text_arg("path");
            if (!opener_reaches(fs::path(path)))
                return answer_json_string(res, 403, "Forbidden: only files in the data, export or vault folder open");
            return done(platform::open_path(path));
        }
        if (plugin == "opener" && op == "reveal_item_in_dir") {
            std::vector<std::string> paths;
            if (auto it = body.find("paths"); it != body.end()) {
                if (it->is_string()) paths.push_back(it->get<std::string>());
                else if (it->is_array())
                    for (auto& p : *it)
                        if (p.is_string()) paths.push_back(p.get<std::string>());
            }
            // Confined like the opener: only what this program keeps or wrote.
            if (!paths.empty() && !opener_reaches(fs::path(paths.front())))
                return answer_json_string(res, 403,
                                          "Forbidden: only files in the data, export or vault folder are revealed");
            return done(platform::reveal_item_in_dir(paths));
        }
        if (plugin == "dialog" && (op == "open" || op == "save")) {
            auto opts = body.contains("options") ? body["options"] : nlohmann::json::object();
            auto r = platform::Dialogs::instance().show(op, opts);
            if (!r.ok()) return answer_json_string(res, 400, r.error().message());
            res.set_content(r.value().dump(), "application/json");
            return;
        }
        if (plugin == "deep-link" && op == "get_current") {
            auto cur = platform::DeepLinks::instance().current();
            res.set_content(cur ? nlohmann::json(*cur).dump() : "null", "application/json");
            return;
        }
        if (plugin == "deep-link" && op == "new-url") {
            std::vector<std::string> urls;
            if (auto it = body.find("urls"); it != body.end() && it->is_array())
                for (auto& u : *it)
                    if (u.is_string() && platform::is_deep_link(u.get<std::string>())) urls.push_back(u.get<std::string>());
            if (!urls.empty()) {
                platform::DeepLinks::instance().set_current(urls);
                if (state_) state_->events().emit("deep-link://new-url", nlohmann::json(urls).dump());
            }
            res.set_content("null", "application/json");
            return;
        }
        answer_json_string(res, 404, "Plugin command " + plugin + "." + op + " not found");
    });

    s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
        if (!state_) {
            answer_json_string(res, 503, "events are not available");
            return;
        }
        auto q = std::make_shared<SseQueue>();
        auto stopping = stopping_;
        int id = state_->events().subscribe([q](const std::string& event, const std::string& payload) {
            std::lock_guard lk(q->m);
            if (event == "__shutdown__") q->closed = true;
            else q->frames.push_back("event: " + event + "\ndata: " + payload + "\n\n");
            q->cv.notify_all();
        });
        AppState* st = state_;
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [q, stopping](size_t, httplib::DataSink& sink) {
                std::unique_lock lk(q->m);
                q->cv.wait_for(lk, std::chrono::seconds(15), [&] { return !q->frames.empty() || q->closed; });
                if (q->closed || *stopping) {
                    sink.done();
                    return false;
                }
                if (q->frames.empty()) {
                    static const std::string ping = ": keep-alive\n\n";
                    return sink.write(ping.data(), ping.size());
                }
                while (!q->frames.empty()) {
                    const std::string f = std::move(q->frames.front());
                    q->frames.pop_front();
                    if (!sink.write(f.data(), f.size())) return false;
                }
                return true;
            },
            [st, id](bool) { st->events().unsubscribe(id); });
    });

    // Local files for the document previews and the downloads of a plain
    // browser: only what the program keeps or wrote for the user
    // (services/handed_files.hpp). The answer never repeats the asked-for path.
    s.Get("/asset", [this](const httplib::Request& req, httplib::Response& res) {
        const fs::path p = req.get_param_value("path");
        auto bytes = state_ ? files::read_for_browser(*state_, p)
                            : Result<std::string>(AppError::not_found("no such document"));
        if (!bytes.ok()) {
            answer_json_string(res, 404, bytes.error().message());
            return;
        }
        send_shared(res, std::make_shared<const std::string>(std::move(bytes).value()), mime_for(p).c_str());
    });

    // The embedded front end; unknown paths fall back to index.html so the
    // router can show its own page.
    s.Get(R"(/.*)", [token](const httplib::Request& req, httplib::Response& res) {
        auto table = embedded_assets();
        std::string path = served_file_path(req.path);
        const EmbeddedFile* f = nullptr;
        if (path == "/" || path.empty()) f = find_embedded(table, "/index.html");
        if (!f) f = find_embedded(table, path);
        if (!f) f = find_embedded(table, path + ".html");
        if (!f) f = find_embedded(table, path + "/index.html");
        if (!f) f = find_embedded(table, "/index.html");
        if (!f) {
            answer_json_string(res, 404, "Not found: " + path);
            return;
        }
        std::string mime = f->mime;
        if (mime == "text/html") {
            mime += "; charset=utf-8";
            res.set_header("Content-Security-Policy", kCsp);
            // Hands the secret to the page's later requests (scripts, events,
            // previews); the client's portal page is never given it.
            if (!is_portal_page(path))
                res.set_header("Set-Cookie", std::string(kCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        }
        // Only a file found under its own name is cached: the page that
        // stands in for an unknown path is not that path's content.
        if (is_hashed_asset(path) && path == f->path) {
            res.headers.erase("Cache-Control");
            res.set_header("Cache-Control", "public, max-age=31536000, immutable");
        }
        std::string_view body = f->bytes();
        if (f->brotli || f->gzip) {
            res.set_header("Vary", "Accept-Encoding");
            const std::string accept = req.get_header_value("Accept-Encoding");
            if (f->brotli && accepts_coding(accept, "br")) {
                res.set_header("Content-Encoding", "br");
                body = f->brotli_bytes();
            } else if (f->gzip && accepts_coding(accept, "gzip")) {
                res.set_header("Content-Encoding", "gzip");
                body = f->gzip_bytes();
            }
        }
        send_static(res, body, mime);
    });
}

fs::path instance_file(const fs::path& data_dir) { return data_dir / ".tollbrae-instance.json"; }

Result<void> write_instance_file(const fs::path& data_dir, int port, const std::string& token) {
    fs::path f = instance_file(data_dir);
    std::string text = nlohmann::json{{"port", port}, {"token", token}, {"pid", static_cast<int>(::getpid())}}.dump();
    // Created owner-only before anything is written: it holds the bridge secret.
    fs::path tmp = f;
    tmp += ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) return io_error_from_errno(errno);
    ::chmod(tmp.c_str(), 0600);
    std::fputs(text.c_str(), out);
    std::fclose(out);
    std::error_code ec;
    fs::rename(tmp, f, ec);
    if (ec) return AppError::io(ec.message());
    return {};
}

void remove_instance_file(const fs::path& data_dir) {
    std::error_code ec;
    fs::remove(instance_file(data_dir), ec);
}

bool hand_off_to_running_instance(const fs::path& data_dir, const std::vector<std::string>& urls) {
    std::ifstream in(instance_file(data_dir));
    if (!in) return false;
    auto info = nlohmann::json::parse(in, nullptr, false);
    if (!info.is_object() || !info.contains("port") || !info.contains("token")) return false;
    httplib::Client cli("127.0.0.1", info["port"].get<int>());
    cli.set_connection_timeout(2);
    cli.set_read_timeout(5);
    httplib::Headers h = {{kTokenHeader, info["token"].get<std::string>()}};
    auto r = cli.Post("/plugin/deep-link/new-url", h, nlohmann::json{{"urls", urls}}.dump(), "application/json");
    return r && r->status == 200;
}

}  // namespace tb
