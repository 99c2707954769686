#include "platform/linux/EdsContacts.hpp"

#include "app/ContactSortOrder.hpp"
#include "app/VCardReader.hpp"
#include "platform/linux/DeadlineCancellable.hpp"

#include <iterator>
#include <libebook/libebook.h>
#include <string>
#include <vector>

namespace penwright::linux_platform {
namespace {

// The registry's bus name: pinging it starts the registry when it is installed but not running,
// within a timeout of ours (the registry's own start-up wait has none).
constexpr const char* registryBusName = "org.gnome.evolution.dataserver.Sources5";
constexpr const char* registryObjectPath = "/org/gnome/evolution/dataserver/SourceManager";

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

Expected<Done, std::string> pingRegistry(std::chrono::milliseconds timeout) {
    GError* rawError = nullptr;
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    ErrorPtr error(rawError);
    if (!bus) {
        return unexpected("No session bus: " + describe(error.get(), "unknown error"));
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), registryBusName, registryObjectPath, "org.freedesktop.DBus.Peer", "Ping",
        nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(timeout.count()), nullptr,
        &rawError);
    error.reset(rawError);
    if (!reply) {
        return unexpected("The desktop's address book service does not answer: " +
                          describe(error.get(), "unknown error"));
    }
    g_variant_unref(reply);
    return Done{};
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

// The contacts of one book, as the vCard reader reads them from the book's own cards (one
// mapping of cards to records for both address book sources). Identifiers are made unique
// across books by the book's identifier.
Expected<std::vector<ContactRecord>, std::string> readBook(ESource* source,
                                                           std::chrono::milliseconds timeout) {
    DeadlineCancellable deadline(timeout);
    GError* rawError = nullptr;
    GObjectPtr<EClient> client(
        e_book_client_connect_sync(source, doNotWaitForConnection, deadline.get(), &rawError));
    ErrorPtr error(rawError);
    if (!client) {
        return unexpected(deadline.expired() ? std::string("The address book did not open in time")
                                             : describe(error.get(), "unknown error"));
    }
    GSList* contacts = nullptr;
    const std::string query = everyContactQuery();
    const gboolean read = e_book_client_get_contacts_sync(
        E_BOOK_CLIENT(client.get()), query.c_str(), &contacts, deadline.get(), &rawError);
    error.reset(rawError);
    if (!read) {
        g_slist_free_full(contacts, g_object_unref);
        return unexpected(deadline.expired() ? std::string("The address book was not read in time")
                                             : describe(error.get(), "unknown error"));
    }
    const std::string book = e_source_get_uid(source);
    std::vector<ContactRecord> records;
    for (GSList* item = contacts; item; item = item->next) {
        gchar* card = e_vcard_to_string(E_VCARD(item->data), EVC_FORMAT_VCARD_30);
        for (ContactRecord& record : VCardReader::parse(card)) {
            record.identifier = book + "/" + record.identifier;
            records.push_back(std::move(record));
        }
        g_free(card);
    }
    g_slist_free_full(contacts, g_object_unref);
    return records;
}

} // namespace

struct EdsContacts::Registry {
    GObjectPtr<ESourceRegistry> registry;
};

EdsContacts::EdsContacts() : EdsContacts(Timeouts{}) {}

EdsContacts::EdsContacts(Timeouts timeouts) : timeouts_(timeouts) {}

EdsContacts::~EdsContacts() = default;

Expected<Done, std::string> EdsContacts::connect() {
    if (registry_) {
        return Done{};
    }
    if (auto answered = pingRegistry(timeouts_.registry); !answered) {
        return answered;
    }
    DeadlineCancellable deadline(timeouts_.registry);
    GError* rawError = nullptr;
    GObjectPtr<ESourceRegistry> registry(e_source_registry_new_sync(deadline.get(), &rawError));
    ErrorPtr error(rawError);
    if (!registry) {
        return unexpected("The desktop's address book service could not be reached: " +
                          describe(error.get(), "unknown error"));
    }
    // Kept: it follows books being added and removed on its own.
    registry_ = std::make_unique<Registry>(Registry{std::move(registry)});
    return Done{};
}

ContactsAuthorization EdsContacts::authorizationStatus() {
    return connect() ? ContactsAuthorization::authorized : ContactsAuthorization::denied;
}

void EdsContacts::requestAccess(std::function<void(Expected<bool, std::string>)> done) {
    done(authorizationStatus() == ContactsAuthorization::authorized);
}

Expected<Done, std::string>
EdsContacts::enumerate(const std::function<bool(const ContactRecord&)>& visit) {
    if (auto connected = connect(); !connected) {
        return connected;
    }
    GList* sources =
        e_source_registry_list_enabled(registry_->registry.get(), E_SOURCE_EXTENSION_ADDRESS_BOOK);
    std::vector<ContactRecord> contacts;
    std::string firstError;
    bool anyRead = false;
    for (GList* item = sources; item; item = item->next) {
        auto source = static_cast<ESource*>(item->data);
        // One broken account does not hide the other books.
        auto read = readBook(source, timeouts_.book);
        if (read) {
            anyRead = true;
            auto records = std::move(read).value();
            std::move(records.begin(), records.end(), std::back_inserter(contacts));
        } else if (firstError.empty()) {
            firstError = std::string("The address book “") + e_source_get_display_name(source) +
                         "” could not be read: " + read.error();
        }
    }
    g_list_free_full(sources, g_object_unref);
    if (!anyRead && !firstError.empty()) {
        return unexpected(firstError);
    }
    sortInAddressBookOrder(contacts);
    for (const ContactRecord& contact : contacts) {
        if (!visit(contact)) {
            break;
        }
    }
    return Done{};
}

} // namespace penwright::linux_platform
