#include "platform/linux/EdsContacts.hpp"

#include "app/ContactSortOrder.hpp"
#include "app/VCardReader.hpp"
#include "platform/linux/AddressBookModuleApi.hpp"
#include "platform/linux/LoadableModule.hpp"

#include <gio/gio.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace penwright::linux_platform {
namespace {

// The registry's bus name: pinging it starts the registry when it is installed but not running,
// within a timeout of ours (the registry's own start-up wait has none).
constexpr const char* registryBusName = "org.gnome.evolution.dataserver.Sources5";
constexpr const char* registryObjectPath = "/org/gnome/evolution/dataserver/SourceManager";

std::string describe(const GError* error) {
    return error && error->message ? std::string(error->message) : std::string("unknown error");
}

// Whether the service answers, asked over the bus without any of its own libraries.
Expected<Done, std::string> pingRegistry(std::chrono::milliseconds timeout) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::string reason = "No session bus: " + describe(error);
        g_clear_error(&error);
        return unexpected(std::move(reason));
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, registryBusName, registryObjectPath, "org.freedesktop.DBus.Peer", "Ping", nullptr,
        nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(timeout.count()), nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        std::string reason =
            "The desktop's address book service does not answer: " + describe(error);
        g_clear_error(&error);
        return unexpected(std::move(reason));
    }
    g_variant_unref(reply);
    return Done{};
}

// Contacts of every book read, as the vCard reader reads them from the books' own cards (one
// mapping of cards to records for both address book sources). Identifiers are made unique
// across books by the book's identifier.
struct BooksRead {
    std::vector<ContactRecord> contacts;
    std::string firstError;
    bool anyRead = false;

    static void card(void* context, const char* book, const char* vcard) {
        auto& self = *static_cast<BooksRead*>(context);
        for (ContactRecord& record : VCardReader::parse(vcard)) {
            record.identifier = std::string(book) + "/" + record.identifier;
            self.contacts.push_back(std::move(record));
        }
    }
    static void bookRead(void* context) { static_cast<BooksRead*>(context)->anyRead = true; }
    // One broken account does not hide the other books.
    static void bookFailed(void* context, const char* name, const char* reason) {
        auto& self = *static_cast<BooksRead*>(context);
        if (self.firstError.empty()) {
            self.firstError =
                std::string("The address book “") + name + "” could not be read: " + reason;
        }
    }
};

} // namespace

struct EdsContacts::Registry {
    Registry(const PenwrightAddressBookModule* owner, void* registry)
        : module(owner), handle(registry) {}
    ~Registry() { module->disconnect(handle); }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const PenwrightAddressBookModule* module;
    void* handle;
};

EdsContacts::EdsContacts() : EdsContacts(Timeouts{}) {}

EdsContacts::EdsContacts(Timeouts timeouts)
    : EdsContacts(timeouts, LoadableModule::candidates(penwrightAddressBookModuleFile)) {}

EdsContacts::EdsContacts(Timeouts timeouts, std::vector<std::string> modulePaths)
    : timeouts_(timeouts), modulePaths_(std::move(modulePaths)) {}

EdsContacts::~EdsContacts() = default;

Expected<Done, std::string> EdsContacts::connect() {
    if (registry_) {
        return Done{};
    }
    if (module_ == nullptr) {
        const auto entry =
            LoadableModule::entryPoint(modulePaths_, penwrightAddressBookModuleEntry);
        if (!entry) {
            return unexpected("Penwright's address book module could not be loaded: " +
                              entry.error());
        }
        const auto* module = reinterpret_cast<PenwrightAddressBookModuleEntry>(*entry)();
        if (module == nullptr || module->version != penwrightAddressBookModuleVersion) {
            return unexpected(std::string(
                "Penwright's address book module belongs to another version of Penwright"));
        }
        module_ = module;
    }
    if (auto answered = pingRegistry(timeouts_.registry); !answered) {
        return answered;
    }
    char* message = nullptr;
    void* handle = module_->connect(static_cast<int>(timeouts_.registry.count()), &message);
    if (handle == nullptr) {
        std::string reason = message ? message : "The desktop's address book service failed";
        module_->freeText(message);
        return unexpected(std::move(reason));
    }
    // Kept: it follows books being added and removed on its own.
    registry_ = std::make_unique<Registry>(module_, handle);
    return Done{};
}

// Asked at every start: answered without loading the module, whose libraries stay out until
// contacts are read.
ContactsAuthorization EdsContacts::authorizationStatus() {
    const bool answers =
        registry_ || (LoadableModule::isPresent(modulePaths_) && pingRegistry(timeouts_.registry));
    return answers ? ContactsAuthorization::authorized : ContactsAuthorization::denied;
}

void EdsContacts::requestAccess(std::function<void(Expected<bool, std::string>)> done) {
    done(authorizationStatus() == ContactsAuthorization::authorized);
}

Expected<Done, std::string>
EdsContacts::enumerate(const std::function<bool(const ContactRecord&)>& visit) {
    if (auto connected = connect(); !connected) {
        return connected;
    }
    BooksRead books;
    const PenwrightAddressBookReader reader{&books, &BooksRead::card, &BooksRead::bookRead,
                                            &BooksRead::bookFailed};
    module_->readBooks(registry_->handle, static_cast<int>(timeouts_.book.count()), &reader);
    if (!books.anyRead && !books.firstError.empty()) {
        return unexpected(books.firstError);
    }
    sortInAddressBookOrder(books.contacts);
    for (const ContactRecord& contact : books.contacts) {
        if (!visit(contact)) {
            break;
        }
    }
    return Done{};
}

} // namespace penwright::linux_platform
