#include "platform/linux/KeychainKeyProvider.hpp"

#include "platform/linux/DefaultCollectionUnlock.hpp"
#include "platform/linux/SecretServiceStatus.hpp"

#include <algorithm>
#include <cstdlib>
#include <libsecret/secret.h>
#include <memory>
#include <openssl/rand.h>
#include <optional>
#include <variant>
#include <vector>

namespace penwright {
namespace {

// The duplicate-item restart is bounded: should a look-up keep missing an item that the
// creation reports as present, give up with the last status.
constexpr int maxAttempts = 3;

const SecretSchema* keySchema() {
    // A generic secret matched by its attributes alone, whatever schema name a tool stored.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.freedesktop.Secret.Generic";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// Owns the items of a search.
class ItemList {
public:
    explicit ItemList(GList* items) : items_(items) {}
    ~ItemList() { g_list_free_full(items_, g_object_unref); }
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    std::vector<SecretItem*> items() const {
        std::vector<SecretItem*> result;
        for (GList* node = items_; node != nullptr; node = node->next) {
            result.push_back(static_cast<SecretItem*>(node->data));
        }
        return result;
    }

private:
    GList* items_;
};

SecureStoreError failure(std::int32_t status) {
    return SecureStoreError::keychain(status);
}

SecureStoreError failure(GError* raw) {
    ErrorPtr error(raw);
    return failure(secretstatus::fromError(error.get()));
}

std::string_view objectPath(SecretItem* item) {
    const char* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item));
    return path != nullptr ? path : "";
}

// The number gnome-keyring puts at the end of an item path; it counts up within a collection.
long long pathSerial(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string tail(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    char* end = nullptr;
    const long long serial = std::strtoll(tail.c_str(), &end, 10);
    return (end != nullptr && *end == '\0' && !tail.empty()) ? serial : -1;
}

// Orders items by creation, so that two processes that both created a key agree on the one
// created first. Creation times have one-second resolution; ties fall back to the item path
// (numeric where the service numbers its items, as gnome-keyring does).
bool createdBefore(SecretItem* a, SecretItem* b) {
    const guint64 createdA = secret_item_get_created(a);
    const guint64 createdB = secret_item_get_created(b);
    if (createdA != createdB) {
        return createdA < createdB;
    }
    const auto pathA = objectPath(a);
    const auto pathB = objectPath(b);
    const long long serialA = pathSerial(pathA);
    const long long serialB = pathSerial(pathB);
    if (serialA >= 0 && serialB >= 0 && serialA != serialB) {
        return serialA < serialB;
    }
    return pathA < pathB;
}

class KeyringSession {
public:
    KeyringSession(std::string_view service, std::string_view account)
        : attributes_(secret_attributes_build(keySchema(), "service", std::string(service).c_str(),
                                              "account", std::string(account).c_str(), nullptr)) {}

    Expected<Done, SecureStoreError> connect() {
        GError* error = nullptr;
        service_.reset(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
        if (!service_) {
            return unexpected(failure(error));
        }
        return Done{};
    }

    // Every item with our attributes, locked ones included (a plain look-up skips those),
    // earliest first.
    Expected<std::unique_ptr<ItemList>, SecureStoreError> search(bool loadSecrets) {
        GError* error = nullptr;
        const auto flags = static_cast<SecretSearchFlags>(
            SECRET_SEARCH_ALL | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE));
        GList* found = secret_service_search_sync(service_.get(), keySchema(), attributes_.get(),
                                                  flags, nullptr, &error);
        if (error != nullptr) {
            g_list_free_full(found, g_object_unref);
            return unexpected(failure(error));
        }
        return std::make_unique<ItemList>(found);
    }

    // The default collection, when it exists and is unlocked: the only place a key may be
    // created without risking an existing one.
    Expected<GObjectPtr<SecretCollection>, SecureStoreError> writableDefaultCollection() {
        GError* error = nullptr;
        GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
            service_.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
        if (error != nullptr) {
            return unexpected(failure(error));
        }
        if (!collection) {
            return unexpected(failure(secretstatus::noDefaultCollection));
        }
        if (secret_collection_get_locked(collection.get())) {
            return unexpected(failure(secretstatus::locked));
        }
        return collection;
    }

    Expected<GObjectPtr<SecretItem>, SecureStoreError> create(SecretCollection* collection,
                                                              const SecureBytes& key) {
        ValuePtr value(secret_value_new(reinterpret_cast<const gchar*>(key.data()),
                                        static_cast<gssize>(key.size()),
                                        "application/octet-stream"));
        GError* error = nullptr;
        GObjectPtr<SecretItem> item(secret_item_create_sync(
            collection, keySchema(), attributes_.get(), "Penwright vault key", value.get(),
            SECRET_ITEM_CREATE_NONE, nullptr, &error));
        if (!item) {
            return unexpected(failure(error));
        }
        return item;
    }

private:
    Attributes attributes_;
    GObjectPtr<SecretService> service_;
};

// The key held by the earliest item, or why it cannot be read; absent when there is no item.
Expected<std::optional<SecureBytes>, SecureStoreError> readKey(KeyringSession& session) {
    auto found = session.search(true);
    if (!found) {
        return unexpected(found.error());
    }
    auto items = (*found)->items();
    if (items.empty()) {
        return std::optional<SecureBytes>();
    }
    SecretItem* earliest = *std::min_element(items.begin(), items.end(), createdBefore);
    if (secret_item_get_locked(earliest)) {
        return unexpected(failure(secretstatus::locked));
    }
    ValuePtr secret(secret_item_get_secret(earliest));
    gsize length = 0;
    const gchar* bytes = secret ? secret_value_get(secret.get(), &length) : nullptr;
    if (bytes == nullptr || length != KeychainKeyProvider::keyLength) {
        // Present but not a key of ours.
        return unexpected(failure(secretstatus::success));
    }
    return std::optional<SecureBytes>(
        SecureBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes), length)));
}

} // namespace

KeychainKeyProvider::KeychainKeyProvider(std::string service, std::string account)
    : service_(std::move(service)), account_(std::move(account)) {}

Expected<SecureBytes, SecureStoreError> KeychainKeyProvider::keyData() {
    KeyringSession session(service_, account_);
    if (auto connected = session.connect(); !connected) {
        return unexpected(connected.error());
    }
    std::int32_t lastStatus = secretstatus::itemNotFound;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        auto existing = readKey(session);
        if (!existing) {
            return unexpected(existing.error());
        }
        if (*existing) {
            return std::move(**existing);
        }

        // Certainly absent: no item in any collection, locked or not.
        auto collection = session.writableDefaultCollection();
        if (!collection) {
            return unexpected(collection.error());
        }
        SecureBytes key(keyLength);
        if (const int status = RAND_bytes(key.data(), static_cast<int>(key.size())); status != 1) {
            return unexpected(failure(status));
        }
        auto created = session.create(collection->get(), key);
        if (!created) {
            return unexpected(created.error());
        }

        // The Secret Service has no "add if absent": another process may have created its own
        // key meanwhile. Both keep the earliest item; the later creator removes its own and
        // starts again, which then reads the earlier key.
        auto found = session.search(false);
        if (!found) {
            return unexpected(found.error());
        }
        const auto items = (*found)->items();
        SecretItem* earliest = items.empty()
                                   ? created->get()
                                   : *std::min_element(items.begin(), items.end(), createdBefore);
        if (objectPath(earliest) == objectPath(created->get())) {
            return key;
        }
        secret_item_delete_sync(created->get(), nullptr, nullptr);
        lastStatus = secretstatus::duplicateItem;
    }
    return unexpected(failure(lastStatus));
}

Expected<SecureBytes, SecureStoreError> KeychainKeyProvider::existingKeyData() {
    KeyringSession session(service_, account_);
    if (auto connected = session.connect(); !connected) {
        return unexpected(connected.error());
    }
    auto existing = readKey(session);
    if (!existing) {
        return unexpected(existing.error());
    }
    if (!*existing) {
        return unexpected(SecureStoreError::keyMissing());
    }
    return std::move(**existing);
}

Expected<Done, SecureStoreError> KeychainKeyProvider::deleteKey() {
    KeyringSession session(service_, account_);
    if (auto connected = session.connect(); !connected) {
        return unexpected(connected.error());
    }
    auto found = session.search(false);
    if (!found) {
        return unexpected(found.error());
    }
    const auto items = (*found)->items();
    if (std::any_of(items.begin(), items.end(),
                    [](SecretItem* item) { return secret_item_get_locked(item) != FALSE; })) {
        return unexpected(failure(secretstatus::locked));
    }
    for (SecretItem* item : items) {
        GError* error = nullptr;
        if (!secret_item_delete_sync(item, nullptr, &error)) {
            ErrorPtr owned(error);
            const std::int32_t status = secretstatus::fromError(owned.get());
            if (status != secretstatus::itemNotFound) { // removed meanwhile: just as good
                return unexpected(failure(status));
            }
        }
    }
    return Done{};
}

void KeychainKeyProvider::requestUnlock(std::function<void()> done) {
    linux_platform::unlockDefaultCollection(std::move(done));
}

} // namespace penwright
