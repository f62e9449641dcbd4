#pragma once
// Start-up: the application context and the set-up hook that prepares the
// back end once, before the first command is answered.
#include <filesystem>
#include <memory>
#include <string>

#include "base/error.hpp"
#include "services/app_state.hpp"

namespace tb {

struct WindowConfig {
    std::string label = "main";
    std::string title = "Tollbrae";
    int width = 1280;
    int height = 800;
    std::string content = "index.html";
};

// Fixed data the shell needs before it opens the window.
struct ApplicationContext {
    std::string product_name = "Tollbrae";
    std::string version = "1.0.2";
    std::string identifier = "ie.tollbrae.desktop";
    std::string url_scheme = "tollbrae";
    WindowConfig window;
    std::size_t asset_count = 0;
};

// Builds the context on its own thread with an 8 MiB stack and waits for it.
// A failure here is fatal: the caller prints it and ends with exit code 101.
Result<ApplicationContext> build_application_context();

// The set-up hook: creates the data folder, opens, migrates and seeds
// "tollbrae.db", records `app_data_dir`, starts data safety and builds the
// managed state. Its error text is the AppError display text.
Result<std::unique_ptr<AppState>> setup_hook(const std::filesystem::path& data_dir,
                                                 std::shared_ptr<EventBus> events);

// A clean stop, once nothing uses `state` any more: closes the idle readers,
// empties the write-ahead log through the writer and closes the database, so
// no log is left beside it.
void close_state(std::unique_ptr<AppState> state);

}  // namespace tb
