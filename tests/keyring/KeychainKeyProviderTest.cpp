// Runs against a real Secret Service (gnome-keyring) in a private D-Bus session started by
// session.sh, one scenario per run; never against the user's own keyring.

#include "platform/linux/KeychainKeyProvider.hpp"

#include "model/Clock.hpp"
#include "platform/linux/SecretServiceStatus.hpp"
#include "store/SecureAppDataStore.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <libsecret/secret.h>
#include <mutex>
#include <string>
#include <vector>

namespace penwright {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Service name for the test items. Each test adds its own account name under it.
const char* const testService = "com.penwright.test.keyring";

// The generic schema, built once. Because of SECRET_SCHEMA_DONT_MATCH_NAME, lookups match items by
// the service and account attributes alone, whatever schema name they were stored under.
const SecretSchema* schema() {
    static const SecretSchema generic = [] {
        SecretSchema s{};
        s.name = "org.freedesktop.Secret.Generic";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &generic;
}

// Skips (with the reason printed) unless session.sh set up this scenario, so that running the
// binary by hand never touches a real keyring.
#define REQUIRE_SCENARIO(name)                                                                     \
    do {                                                                                           \
        const char* scenario = std::getenv("PENWRIGHT_KEYRING_SCENARIO");                          \
        if (scenario == nullptr || std::string(scenario) != (name)) {                              \
            GTEST_SKIP() << "needs the private keyring session of tests/keyring/session.sh ("      \
                         << (name) << ")";                                                         \
        }                                                                                          \
    } while (false)

// Copies a key into plain bytes so gtest can compare and print it.
Bytes bytesOf(const SecureBytes& key) {
    return Bytes(key.data(), key.data() + key.size());
}

// Returns a reference the caller must unref. A connection error is recorded as a test failure, but
// the caller still gets whatever pointer the call produced.
SecretService* service() {
    GError* error = nullptr;
    SecretService* s = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error != nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    return s;
}

// The secret length of every item with these attributes, locked ones included (0 for a locked
// item, whose secret cannot be read).
std::vector<gsize> secretLengths(const std::string& account) {
    GHashTable* attributes = secret_attributes_build(schema(), "service", testService, "account",
                                                     account.c_str(), nullptr);
    GError* error = nullptr;
    SecretService* s = service();
    // SECRET_SEARCH_ALL returns every match rather than one, and LOAD_SECRETS fetches the secrets
    // of unlocked items, so duplicates and short items all show up.
    const auto flags =
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
    GList* found = secret_service_search_sync(s, schema(), attributes, flags, nullptr, &error);
    g_hash_table_unref(attributes);
    g_object_unref(s);
    if (error != nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    std::vector<gsize> lengths;
    // An item whose secret could not be read adds 0, so the vector's size is always the number of
    // items found.
    for (GList* node = found; node != nullptr; node = node->next) {
        gsize length = 0;
        if (SecretValue* secret = secret_item_get_secret(static_cast<SecretItem*>(node->data))) {
            secret_value_get(secret, &length);
            secret_value_unref(secret);
        }
        lengths.push_back(length);
    }
    g_list_free_full(found, g_object_unref);
    return lengths;
}

// Counts locked items too, since secretLengths keeps one entry for each item.
std::size_t itemCount(const std::string& account) {
    return secretLengths(account).size();
}

// Stores a secret directly, bypassing the provider.
void storeDirectly(const std::string& account, const Bytes& secret) {
    // Stores the bytes exactly as given, so tests can plant keys of any length, or several items
    // for one account, that the provider would never write.
    SecretValue* value =
        secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                         static_cast<gssize>(secret.size()), "application/octet-stream");
    GHashTable* attributes = secret_attributes_build(schema(), "service", testService, "account",
                                                     account.c_str(), nullptr);
    GError* error = nullptr;
    SecretService* s = service();
    SecretCollection* collection = secret_collection_for_alias_sync(
        s, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    // ASSERT returns from this helper only. The failure is recorded and the calling test goes on.
    ASSERT_NE(collection, nullptr);
    SecretItem* item = secret_item_create_sync(collection, schema(), attributes, "test item", value,
                                               SECRET_ITEM_CREATE_NONE, nullptr, &error);
    if (error != nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    ASSERT_NE(item, nullptr);
    g_object_unref(item);
    g_object_unref(collection);
    g_object_unref(s);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
}

// Locks the default collection and expects the service to report exactly one object locked.
void lockDefaultCollection() {
    GError* error = nullptr;
    SecretService* s = service();
    SecretCollection* collection = secret_collection_for_alias_sync(
        s, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    ASSERT_NE(collection, nullptr);
    GList* objects = g_list_append(nullptr, collection);
    const gint locked = secret_service_lock_sync(s, objects, nullptr, nullptr, &error);
    if (error != nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    EXPECT_EQ(locked, 1);
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(s);
}

// The account name includes the current test's name, for example
// "key-CreatesOnceFindsAgainAndDeletes", so each test starts with no items of its own.
std::string uniqueAccount(const char* purpose) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(purpose) + "-" + test->name();
}

// ASSERT_FALSE stops before error() is read from a result that succeeded. Both overloads then
// expect a keychain error with exactly this status.
void expectError(const Expected<SecureBytes, SecureStoreError>& result, std::int32_t status) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SecureStoreError::keychain(status));
}

void expectError(const Expected<Done, SecureStoreError>& result, std::int32_t status) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SecureStoreError::keychain(status));
}

// A fresh directory from mkdtemp, removed with everything in it when the object goes out of scope.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = std::filesystem::temp_directory_path() / "penwright-keyring-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A vault in `dir` whose key is the test keyring's item for `account`.
SecureAppDataStore keyringStore(const ScratchDir& dir, const std::string& account,
                                const Clock& clock) {
    return SecureAppDataStore(dir.path() / "Penwright.vault",
                              std::make_shared<KeychainKeyProvider>(testService, account), clock);
}

// Reads the whole file, so a test can check that the vault stayed unchanged byte for byte.
Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- an unlocked login keyring ----

TEST(UnlockedKeyring, CreatesOnceFindsAgainAndDeletes) {
    REQUIRE_SCENARIO("unlocked");
    const std::string account = uniqueAccount("key");
    KeychainKeyProvider provider(testService, account);
    // The account starts empty, so the first keyData has to create the item.
    ASSERT_EQ(itemCount(account), 0u);

    auto first = provider.keyData();
    ASSERT_TRUE(first) << first.error().description();
    ASSERT_EQ(first->size(), 32u);
    EXPECT_EQ(itemCount(account), 1u);

    auto again = provider.keyData();
    // A second provider on the same account must read the stored item rather than make another,
    // which the count staying at 1 confirms.
    auto fromAnother = KeychainKeyProvider(testService, account).keyData();
    ASSERT_TRUE(again && fromAnother);
    EXPECT_EQ(bytesOf(*again), bytesOf(*first));
    EXPECT_EQ(bytesOf(*fromAnother), bytesOf(*first));
    EXPECT_EQ(itemCount(account), 1u);

    EXPECT_TRUE(provider.deleteKey());
    EXPECT_EQ(itemCount(account), 0u);
    EXPECT_TRUE(provider.deleteKey()); // nothing left to delete is still success

    // After the deletion a new key is generated, and it differs from the first.
    auto replaced = provider.keyData();
    ASSERT_TRUE(replaced);
    EXPECT_NE(bytesOf(*replaced), bytesOf(*first));
    EXPECT_TRUE(provider.deleteKey());
}

TEST(UnlockedKeyring, TheVaultKeyIsAGenericSecretUnderTheVaultAttributes) {
    REQUIRE_SCENARIO("unlocked");
    // The default constructor uses the vault's own service and account. The item is then read
    // directly through libsecret to show it is a plain binary secret under those attributes.
    KeychainKeyProvider provider;
    EXPECT_EQ(provider.service(), "com.penwright.app.local-vault");
    EXPECT_EQ(provider.account(), "encryption-key-v1");
    auto key = provider.keyData();
    ASSERT_TRUE(key) << key.error().description();

    GError* error = nullptr;
    SecretValue* stored = secret_password_lookup_binary_sync(
        schema(), nullptr, &error, "service", "com.penwright.app.local-vault", "account",
        "encryption-key-v1", nullptr);
    ASSERT_EQ(error, nullptr);
    ASSERT_NE(stored, nullptr);
    gsize length = 0;
    const gchar* data = secret_value_get(stored, &length);
    EXPECT_EQ(Bytes(data, data + length), bytesOf(*key));
    secret_value_unref(stored);
    // Removed afterwards, so the private keyring ends as it began.
    EXPECT_TRUE(provider.deleteKey());
}

TEST(UnlockedKeyring, AnItemOfTheWrongLengthIsReportedAndKept) {
    REQUIRE_SCENARIO("unlocked");
    const std::string account = uniqueAccount("short");
    // 16 bytes instead of 32. keyData reports status 0 and leaves the item as it was, with neither
    // a replacement nor a second item.
    storeDirectly(account, Bytes(16, 0x42));
    KeychainKeyProvider provider(testService, account);
    expectError(provider.keyData(), 0);
    EXPECT_EQ(secretLengths(account), std::vector<gsize>{16});
    EXPECT_TRUE(provider.deleteKey());
}

TEST(UnlockedKeyring, AfterACreationRaceEveryoneUsesTheEarliestKey) {
    REQUIRE_SCENARIO("unlocked");
    const std::string account = uniqueAccount("race");
    const Bytes earlier(32, 0x11);
    const Bytes later(32, 0x22);
    // Two items for one account, stored one after the other, as two racing creators would leave
    // them. Every provider must choose the earlier one.
    storeDirectly(account, earlier);
    storeDirectly(account, later);
    for (int i = 0; i < 3; ++i) {
        auto key = KeychainKeyProvider(testService, account).keyData();
        ASSERT_TRUE(key);
        EXPECT_EQ(bytesOf(*key), earlier);
    }
    // One deleteKey removes both items.
    EXPECT_TRUE(KeychainKeyProvider(testService, account).deleteKey());
    EXPECT_EQ(itemCount(account), 0u);
}

TEST(UnlockedKeyring, TheStoreKeepsItsVaultUnderTheKeyringKey) {
    REQUIRE_SCENARIO("unlocked");
    ScratchDir dir;
    const std::string account = uniqueAccount("store");
    const ManualClock clock;
    const SecureAppDataStore store = keyringStore(dir, account, clock);
    AppData data = AppData::makeNew(clock.now());
    data.onboardingCompleted = true;
    ASSERT_TRUE(store.save(data));
    // Saving the vault created its key item.
    EXPECT_EQ(itemCount(account), 1u);
    const auto loaded = store.load();
    ASSERT_TRUE(loaded) << loaded.error().description();
    EXPECT_EQ(*loaded, data);

    // destroy removes the vault file and the key item together.
    ASSERT_TRUE(store.destroy());
    EXPECT_FALSE(std::filesystem::exists(store.fileURL()));
    EXPECT_EQ(itemCount(account), 0u);
}

TEST(UnlockedKeyring, AVaultWhoseKeyWasRemovedIsReportedAndNoKeyIsCreated) {
    REQUIRE_SCENARIO("unlocked");
    ScratchDir dir;
    const std::string account = uniqueAccount("reset");
    const ManualClock clock;
    ASSERT_TRUE(keyringStore(dir, account, clock).save(AppData::makeNew(clock.now())));
    const Bytes vault = fileBytes(dir.path() / "Penwright.vault");
    // The keyring was reset: the vault stays, its key is gone.
    ASSERT_TRUE(KeychainKeyProvider(testService, account).deleteKey());
    ASSERT_EQ(itemCount(account), 0u);

    const SecureAppDataStore store = keyringStore(dir, account, clock);
    const auto loaded = store.load();
    ASSERT_FALSE(loaded);
    ASSERT_NE(loaded.error().storeError(), nullptr);
    EXPECT_EQ(*loaded.error().storeError(), SecureStoreError::keyMissing());
    // The message must not call the vault damaged, since the file is intact and only its key is
    // gone.
    EXPECT_EQ(loaded.error().description().find("damaged"), std::string::npos);
    const auto saved = store.save(AppData::makeNew(clock.now()));
    ASSERT_FALSE(saved);
    EXPECT_EQ(*saved.error().storeError(), SecureStoreError::keyMissing());
    KeychainKeyProvider provider(testService, account);
    // existingKeyData only reads, and it reports keyMissing rather than creating a key.
    EXPECT_EQ(provider.existingKeyData().error(), SecureStoreError::keyMissing());
    EXPECT_EQ(itemCount(account), 0u) << "no key that could never open the vault";
    // The failed load and save left the vault file untouched.
    EXPECT_EQ(fileBytes(dir.path() / "Penwright.vault"), vault);
}

// ---- a keyring that gets locked ----

TEST(LockedKeyring, NothingIsCreatedOrDeletedAndTheLockIsReported) {
    REQUIRE_SCENARIO("locked");
    ScratchDir dir;
    const std::string account = uniqueAccount("existing");
    const ManualClock clock;
    const SecureAppDataStore store = keyringStore(dir, account, clock);
    ASSERT_TRUE(store.save(AppData::makeNew(clock.now())));
    const Bytes vaultBefore = fileBytes(store.fileURL());
    ASSERT_EQ(itemCount(account), 1u);

    // Locked after the key exists, so the item is there but its secret cannot be read.
    lockDefaultCollection();

    // An existing key must not be mistaken for a missing one and replaced.
    KeychainKeyProvider existing(testService, account);
    expectError(existing.keyData(), secretstatus::locked);
    EXPECT_EQ(itemCount(account), 1u);
    const auto loaded = store.load();
    ASSERT_FALSE(loaded);
    ASSERT_NE(loaded.error().storeError(), nullptr);
    EXPECT_EQ(*loaded.error().storeError(), SecureStoreError::keychain(secretstatus::locked));
    EXPECT_EQ(fileBytes(store.fileURL()), vaultBefore);

    // Deleting would silently leave the key behind; it is refused instead.
    expectError(existing.deleteKey(), secretstatus::locked);
    EXPECT_EQ(itemCount(account), 1u);

    // A key that truly does not exist yet is not created in a locked keyring either.
    const std::string fresh = uniqueAccount("fresh");
    KeychainKeyProvider newcomer(testService, fresh);
    expectError(newcomer.keyData(), secretstatus::locked);
    EXPECT_EQ(itemCount(fresh), 0u);
}

// The keyring's prompter, stood in for on our own connection: records what gnome-keyring asks
// it and answers nothing (no object is registered, so every call fails), as a prompter that
// cannot show a window would.
class PrompterStandIn {
public:
    // Owning this name on the session bus makes gnome-keyring's prompter calls arrive on this
    // connection.
    static constexpr const char* busName = "org.gnome.keyring.SystemPrompter";

    PrompterStandIn() {
        GError* error = nullptr;
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (connection_ == nullptr) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return;
        }
        // The filter sees each message on this connection before GDBus finds that no object
        // handles it.
        filter_ = g_dbus_connection_add_filter(connection_, record, this, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", busName, 4u /* do not queue */),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (reply == nullptr) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return;
        }
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
        // A reply of 1 means this connection became the name's primary owner. Any other reply
        // means someone else holds it.
        EXPECT_EQ(answer, 1u) << "the prompter's name is ours";
    }
    // Removes the filter before releasing the connection, since the filter still points at this
    // object.
    ~PrompterStandIn() {
        if (connection_ != nullptr) {
            g_dbus_connection_remove_filter(connection_, filter_);
            g_object_unref(connection_);
        }
    }

    // Returns a copy taken under the lock, since record appends from another thread.
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // Runs on GDBus's worker thread.
    static GDBusMessage* record(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                gpointer data) {
        // Records only incoming method calls on a gnome-keyring interface, as "interface.member".
        // The message is returned unchanged, so normal handling still runs and fails.
        const char* interface = g_dbus_message_get_interface(message);
        if (incoming &&
            g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL &&
            interface != nullptr && std::string_view(interface).starts_with("org.gnome.keyring")) {
            auto* self = static_cast<PrompterStandIn*>(data);
            std::lock_guard lock(self->mutex_);
            self->calls_.push_back(std::string(interface) + "." +
                                   g_dbus_message_get_member(message));
        }
        return message;
    }

    GDBusConnection* connection_ = nullptr;
    guint filter_ = 0;
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Reads the lock state through a fresh proxy. A missing default collection fails the test and
// returns false.
bool defaultCollectionLocked() {
    GError* error = nullptr;
    SecretService* s = service();
    SecretCollection* collection = secret_collection_for_alias_sync(
        s, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_object_unref(s);
    if (collection == nullptr) {
        ADD_FAILURE() << "no default collection";
        g_clear_error(&error);
        return false;
    }
    const bool locked = secret_collection_get_locked(collection) != FALSE;
    g_object_unref(collection);
    return locked;
}

TEST(LockedKeyring, AnUnlockThePrompterCannotShowLeavesTheKeyringLockedAndCreatesNothing) {
    REQUIRE_SCENARIO("locked");
    lockDefaultCollection();
    ASSERT_TRUE(defaultCollectionLocked());
    // Created before the unlock request, so the prompt call gnome-keyring makes lands on this
    // connection.
    PrompterStandIn prompter;

    const std::string account = uniqueAccount("fresh");
    KeychainKeyProvider provider(testService, account);
    bool done = false;
    provider.requestUnlock([&done] { done = true; });
    EXPECT_FALSE(done) << "the answer comes through the main loop, never from inside the call";
    // A bound on waiting only, so that a hang fails instead of blocking the suite.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!done && g_get_monotonic_time() < deadline) {
        // Each pass runs one non-blocking iteration of the default main context, where the
        // callback is delivered, then sleeps 1 ms.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    ASSERT_TRUE(done) << "the unlock request never ended";

    const auto calls = prompter.calls();
    EXPECT_EQ(calls, std::vector<std::string>{"org.gnome.keyring.internal.Prompter.BeginPrompting"})
        << "gnome-keyring asks its prompter to begin, and gives up when it cannot";
    // The failed prompt left the collection locked, so keyData still reports the lock and creates
    // no item.
    EXPECT_TRUE(defaultCollectionLocked());
    expectError(provider.keyData(), secretstatus::locked);
    EXPECT_EQ(itemCount(account), 0u);
}

// ---- a Secret Service with no keyring set up ----

TEST(KeyringWithoutDefaultCollection, ReportsItAndCreatesNothing) {
    REQUIRE_SCENARIO("no-default-collection");
    const std::string account = uniqueAccount("key");
    KeychainKeyProvider provider(testService, account);
    expectError(provider.keyData(), secretstatus::noDefaultCollection);
    EXPECT_EQ(itemCount(account), 0u);
    // With nothing to delete, deleteKey still succeeds, even without a default collection.
    EXPECT_TRUE(provider.deleteKey());
}

// ---- no Secret Service at all ----

TEST(NoSecretService, EveryOperationFailsAsNotAvailable) {
    REQUIRE_SCENARIO("no-service");
    // Any account name will do, since no call gets through to a service.
    KeychainKeyProvider provider(testService, "any");
    expectError(provider.keyData(), secretstatus::notAvailable);
    expectError(provider.deleteKey(), secretstatus::notAvailable);

    ScratchDir dir;
    const ManualClock clock;
    const SecureAppDataStore store(dir.path() / "Penwright.vault",
                                   std::make_shared<KeychainKeyProvider>(testService, "any"),
                                   clock);
    const auto saved = store.save(AppData::makeNew(clock.now()));
    ASSERT_FALSE(saved);
    // The store's message carries the provider's status number in parentheses.
    EXPECT_EQ(saved.error().description(),
              "The local encryption key could not be accessed (-25291).");
    // A save that cannot get a key writes no vault file.
    EXPECT_FALSE(std::filesystem::exists(store.fileURL()));
}

} // namespace
} // namespace penwright
