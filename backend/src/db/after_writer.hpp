#pragma once
// Work for after the database writer is let go, asked for by the layers
// below the services, which own the writer (a filing's flush of its folder).
// The services install how it is done (services/app_state: after the
// writer's hold on this thread ends, before the command answers); with none
// installed, or asked for by a thread that holds no writer, it runs at once.
#include <functional>

namespace tb::db {

using AfterWriter = void (*)(std::function<void()> action);

void install_after_writer(AfterWriter how);

void after_writer(std::function<void()> action);

}  // namespace tb::db
