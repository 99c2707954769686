// The address-book module (penwright-eds.so): Evolution Data Server's registry and books behind
// the plain entry points of AddressBookModuleApi.hpp. The program loads it the first time
// contacts are asked for and never unloads it (the service's libraries register GObject types).

#include "platform/linux/AddressBookModuleApi.hpp"
#include "platform/linux/modules/DeadlineCancellable.hpp"

#include <chrono>
#include <libebook/libebook.h>
#include <memory>
#include <string>
#include <string_view>

namespace penwright::linux_platform {
namespace {

// Opening a book must not wait for a synchronised account to come online: its cached copy is
// what we read.
constexpr guint32 doNotWaitForConnection = static_cast<guint32>(-1);

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object) {
            g_object_unref(object);
        }
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

std::string describe(const GError* error, std::string_view fallback) {
    return error && error->message ? std::string(error->message) : std::string(fallback);
}

char* handOver(const std::string& text) {
    return g_strdup(text.c_str());
}

// Every contact in any field, the empty text being part of every text.
std::string everyContactQuery() {
    EBookQuery* query = e_book_query_any_field_contains("");
    gchar* text = e_book_query_to_string(query);
    std::string result(text);
    g_free(text);
    e_book_query_unref(query);
    return result;
}

void* connect(int registryTimeoutMilliseconds, char** message) {
    *message = nullptr;
    // The caller has seen the registry answer: its start-up, which has no timeout, is over.
    DeadlineCancellable deadline{std::chrono::milliseconds(registryTimeoutMilliseconds)};
    GError* rawError = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(deadline.get(), &rawError);
    ErrorPtr error(rawError);
    if (!registry) {
        *message = handOver("The desktop's address book service could not be reached: " +
                            describe(error.get(), "unknown error"));
    }
    return registry;
}

void disconnect(void* registry) {
    if (registry) {
        g_object_unref(static_cast<ESourceRegistry*>(registry));
    }
}

// One book's cards handed over, or why it could not be read.
void readBook(ESource* source, std::chrono::milliseconds timeout,
              const PenwrightAddressBookReader& reader) {
    const char* name = e_source_get_display_name(source);
    DeadlineCancellable deadline(timeout);
    GError* rawError = nullptr;
    GObjectPtr<EClient> client(
        e_book_client_connect_sync(source, doNotWaitForConnection, deadline.get(), &rawError));
    ErrorPtr error(rawError);
    if (!client) {
        const std::string reason = deadline.expired() ? "The address book did not open in time"
                                                      : describe(error.get(), "unknown error");
        reader.bookFailed(reader.context, name, reason.c_str());
        return;
    }
    GSList* contacts = nullptr;
    const std::string query = everyContactQuery();
    const gboolean read = e_book_client_get_contacts_sync(
        E_BOOK_CLIENT(client.get()), query.c_str(), &contacts, deadline.get(), &rawError);
    error.reset(rawError);
    if (!read) {
        g_slist_free_full(contacts, g_object_unref);
        const std::string reason = deadline.expired() ? "The address book was not read in time"
                                                      : describe(error.get(), "unknown error");
        reader.bookFailed(reader.context, name, reason.c_str());
        return;
    }
    const char* book = e_source_get_uid(source);
    for (GSList* item = contacts; item; item = item->next) {
        gchar* card = e_vcard_to_string(E_VCARD(item->data), EVC_FORMAT_VCARD_30);
        reader.card(reader.context, book, card);
        g_free(card);
    }
    g_slist_free_full(contacts, g_object_unref);
    reader.bookRead(reader.context);
}

void readBooks(void* registry, int bookTimeoutMilliseconds,
               const PenwrightAddressBookReader* reader) {
    GList* sources = e_source_registry_list_enabled(static_cast<ESourceRegistry*>(registry),
                                                    E_SOURCE_EXTENSION_ADDRESS_BOOK);
    for (GList* item = sources; item; item = item->next) {
        readBook(static_cast<ESource*>(item->data),
                 std::chrono::milliseconds(bookTimeoutMilliseconds), *reader);
    }
    g_list_free_full(sources, g_object_unref);
}

void freeText(char* text) {
    g_free(text);
}

constexpr PenwrightAddressBookModule module{penwrightAddressBookModuleVersion, &connect,
                                            &disconnect, &readBooks, &freeText};

} // namespace
} // namespace penwright::linux_platform

extern "C" __attribute__((visibility("default"))) const PenwrightAddressBookModule*
penwright_address_book_module() {
    return &penwright::linux_platform::module;
}
