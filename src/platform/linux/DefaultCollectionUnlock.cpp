/*
 * Chains three asynchronous libsecret calls: get the service, look up the collection behind the
 * default alias, then unlock it if it is locked. Each callback starts the next call, passing on
 * the same heap-allocated UnlockRequest as user data. Every branch ends in finish, which takes
 * ownership, runs `done` and deletes the request; its destructor releases the service.
 */
#include "platform/linux/DefaultCollectionUnlock.hpp"

#include <libsecret/secret.h>
#include <memory>

namespace penwright::linux_platform {
namespace {

// One request, alive until its last callback; owns the service while it runs.
struct UnlockRequest {
    std::function<void()> done;
    SecretService* service = nullptr;

    ~UnlockRequest() {
        if (service != nullptr) {
            g_object_unref(service);
        }
    }
};

void finish(UnlockRequest* raw) {
    // Owning the pointer here deletes the request even if `done` throws.
    const std::unique_ptr<UnlockRequest> request(raw);
    request->done();
}

void onUnlocked(GObject* source, GAsyncResult* result, gpointer data) {
    // Declined or failed, the collection stays locked: the next key request reports it.
    GError* error = nullptr;
    // The out-list of unlocked objects is not wanted, so null is passed; success is not checked.
    secret_service_unlock_finish(SECRET_SERVICE(source), result, nullptr, &error);
    g_clear_error(&error);
    finish(static_cast<UnlockRequest*>(data));
}

void onCollection(GObject*, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<UnlockRequest*>(data);
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_finish(result, &error);
    g_clear_error(&error);
    // With no collection, or one already unlocked, there is nothing to prompt for.
    if (collection == nullptr || !secret_collection_get_locked(collection)) {
        if (collection != nullptr) {
            g_object_unref(collection);
        }
        finish(request);
        return;
    }
    GList* objects = g_list_append(nullptr, collection);
    secret_service_unlock(request->service, objects, nullptr, onUnlocked, request);
    g_list_free(objects);
    g_object_unref(collection);
}

void onService(GObject*, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<UnlockRequest*>(data);
    GError* error = nullptr;
    // Stored before the null check so that the destructor releases it when finish runs.
    request->service = secret_service_get_finish(result, &error);
    g_clear_error(&error);
    if (request->service == nullptr) {
        finish(request);
        return;
    }
    secret_collection_for_alias(request->service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                nullptr, onCollection, request);
}

} // namespace

void unlockDefaultCollection(std::function<void()> done) {
    // Owned by no one until finish: the pointer travels through the callbacks' user data.
    auto* request = new UnlockRequest{std::move(done)};
    secret_service_get(SECRET_SERVICE_NONE, nullptr, onService, request);
}

} // namespace penwright::linux_platform
