#include "lib/startup.hpp"

#include <pthread.h>

#include <cstring>

#include "base/embedded.hpp"

namespace tb {

namespace {
struct ContextJob {
    Result<ApplicationContext> result = AppError::other("the generated application context failed during creation");
};

void* build_context_thread(void* arg) {
    auto* job = static_cast<ContextJob*>(arg);
    try {
        ApplicationContext ctx;
        ctx.asset_count = embedded_assets().size();
        job->result = ctx;
    } catch (const std::exception& e) {
        job->result = AppError::other(std::string("the generated application context failed during creation: ") + e.what());
    }
    return nullptr;
}
}  // namespace

Result<ApplicationContext> build_application_context() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u);
    ContextJob job;
    pthread_t th;
    int rc = pthread_create(&th, &attr, build_context_thread, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) return AppError::other(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    pthread_setname_np(th, "app-context");
    pthread_join(th, nullptr);
    return std::move(job.result);
}

}  // namespace tb
