/*
 * Tests the encrypted vault store end to end in a temporary folder. A vault file is an 8-byte
 * signature followed by the sealed JSON of the AppData: a 12-byte nonce, the ciphertext and a
 * 16-byte tag. The tests check that layout against a reference decoder, then cover damage, key
 * failures, decoding failures and destroy. The store keeps state between calls: it remembers the
 * file it last loaded or wrote and refuses to save over a different one, and a vault of a newer
 * schema makes it read-only. Key providers count their calls, so tests can show that work stops
 * before the key is fetched.
 */
#include "store/SecureAppDataStore.hpp"

#include "StoreTestSupport.hpp"
#include "model/json/AppDataJson.hpp"
#include "store/AesGcm.hpp"
#include "store/FixedKeyProvider.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace penwright {
namespace {

using namespace store_test;

constexpr const char* signature = "PNWRGHT1";

class SecureAppDataStoreTest : public ::testing::Test {
protected:
    // Every store in a test shares the fixture's file and clock and differs only in its key
    // provider.
    SecureAppDataStore storeWith(std::shared_ptr<EncryptionKeyProviding> keys) const {
        return SecureAppDataStore(file, std::move(keys), clock);
    }

    // A record with content in every collection, so that a round trip proves something.
    AppData sampleRecord() const {
        // Instants with binary fractions (.5, .125) check that times round-trip through the JSON
        // exactly.
        AppData data = AppData::makeNew(Instant{700000000.5});
        data.profiles[0].setValue("Ada Lovelace", FieldType::name, Instant{700000001.0});
        data.profiles[1].customValues["Badge"] = "B-17";
        ClipboardEntry entry;
        entry.id = Uuid::random();
        entry.originalText = "Order A12-345 \u2014 ok";
        // The rich text holds bytes 0 and 255, the two ends of the byte range.
        entry.richText = std::vector<std::uint8_t>{0, 1, 2, 255};
        entry.values.push_back({Uuid::random(), FieldType::orderNumber, "A12-345", 85});
        entry.createdAt = Instant{700000002.125};
        entry.isPinned = true;
        data.clipboard.push_back(entry);
        data.settings.historyLimit = 75;
        data.onboardingCompleted = true;
        return data;
    }

    TempDir dir;
    std::filesystem::path file = dir / "Penwright.vault";
    // A fixed clock, so records created on load carry a known time.
    ManualClock clock{Instant{710000000.0}};
    // A 32-byte key; patternKey with another second argument gives a different key, which is used
    // below to show that a wrong key fails.
    Bytes key = patternKey(32, 3);
    std::shared_ptr<CountingKeyProvider> provider = std::make_shared<CountingKeyProvider>(key);
};

TEST_F(SecureAppDataStoreTest, FirstLoadWithoutFileReturnsNewRecordAndTouchesNothing) {
    const auto store = storeWith(provider);
    const auto loaded = store.load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->profiles.size(), 2u);
    EXPECT_EQ(loaded->profiles[0].kind, ProfileKind::personal);
    EXPECT_EQ(loaded->profiles[0].displayName, "Personal");
    EXPECT_EQ(loaded->profiles[1].kind, ProfileKind::work);
    EXPECT_EQ(loaded->profiles[1].displayName, "Work");
    // The new record's times come from the store's clock.
    EXPECT_EQ(loaded->profiles[0].updatedAt, clock.now());
    EXPECT_EQ(loaded->activeProfileID, loaded->profiles[0].id);
    EXPECT_EQ(loaded->schemaVersion, 1);
    EXPECT_EQ(loaded->settings, AppSettings{});
    EXPECT_FALSE(loaded->onboardingCompleted);
    EXPECT_TRUE(loaded->clipboard.empty() && loaded->activity.empty() &&
                loaded->learnedMappings.empty());
    // A first load with no file needs no key, so no key is fetched and nothing is written.
    EXPECT_EQ(provider->calls, 0);
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(SecureAppDataStoreTest, FirstSaveCreatesPrivateFolderAndTheExactFileLayout) {
    const auto nested = dir / "a" / "b" / "Penwright.vault";
    const SecureAppDataStore store(nested, provider, clock);
    const AppData record = sampleRecord();
    ASSERT_TRUE(store.save(record));

    struct stat info {};
    ASSERT_EQ(::stat(nested.parent_path().c_str(), &info), 0);
    // The parent folder made for the vault is 0700 and the file is 0600.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string payload = json::encodeAppData(record);
    const Bytes bytes = readBytes(nested);
    // 36 = 8 signature + 12 nonce + 16 tag, so the ciphertext is exactly as long as the JSON text.
    ASSERT_EQ(bytes.size(), 36 + payload.size());
    EXPECT_EQ(textOf(Bytes(bytes.begin(), bytes.begin() + 8)), signature);
    EXPECT_EQ(referenceVaultPlaintext(key, bytes), payload);
    // One save fetches the key once.
    EXPECT_EQ(provider->calls, 1);

    const auto loaded = store.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, record);
}

TEST_F(SecureAppDataStoreTest, EverySaveUsesAFreshNonceAndLoadsTheSameRecord) {
    const auto store = storeWith(provider);
    const AppData record = sampleRecord();
    ASSERT_TRUE(store.save(record));
    const Bytes first = readBytes(file);
    const auto firstLoad = store.load();
    ASSERT_TRUE(store.save(record));
    const Bytes second = readBytes(file);
    const auto secondLoad = store.load();

    ASSERT_EQ(first.size(), second.size());
    // Bytes 8 to 19 are the nonce; two saves of the same record must differ there, and with them
    // the whole file.
    EXPECT_NE(Bytes(first.begin() + 8, first.begin() + 20),
              Bytes(second.begin() + 8, second.begin() + 20));
    EXPECT_NE(first, second);
    ASSERT_TRUE(firstLoad && secondLoad);
    EXPECT_EQ(*firstLoad, record);
    EXPECT_EQ(*secondLoad, record);
}

TEST_F(SecureAppDataStoreTest, DamagedFilesAreCorruptEnvelopes) {
    ASSERT_TRUE(storeWith(provider).save(sampleRecord()));
    const Bytes valid = readBytes(file);
    const Bytes rest(valid.begin() + 8, valid.end());
    auto withSignature = [](std::string_view head, const Bytes& tail) {
        Bytes out = bytesOf(head);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    struct Case {
        const char* name;
        Bytes content;
        bool keyTouched; // the signature is checked before the key is fetched
    };
    // The first five cases fail on the signature alone; the rest pass it and fail later. Fewer
    // than 28 bytes cannot hold a nonce and tag, 28 bytes that are no valid nonce and tag fail
    // authentication, and a file one byte short or long breaks the tag.
    const Case cases[] = {
        {"empty file", {}, false},
        {"seven signature bytes", bytesOf("PNWRGHT"), false},
        {"first byte differs", withSignature("QNWRGHT1", rest), false},
        {"last signature byte differs", withSignature("PNWRGHT2", rest), false},
        {"lower-case signature", withSignature("pnwrght1", rest), false},
        {"signature only", bytesOf(signature), true},
        {"one byte short of nonce and tag", withSignature(signature, patternKey(27, 1)), true},
        {"nonce and tag of random bytes", withSignature(signature, patternKey(28, 1)), true},
        {"last byte cut off", Bytes(valid.begin(), valid.end() - 1), true},
        {"one byte appended",
         withSignature(signature,
                       [&] {
                           Bytes longer = rest;
                           longer.push_back(0);
                           return longer;
                       }()),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, c.content);
        // A fresh counting provider per case makes each case's key count start at zero.
        auto counting = std::make_shared<CountingKeyProvider>(key);
        const auto loaded = storeWith(counting).load();
        ASSERT_FALSE(loaded);
        ASSERT_NE(loaded.error().storeError(), nullptr);
        // Every case reports the same corruptEnvelope error, not a file or decoding error.
        EXPECT_EQ(*loaded.error().storeError(), SecureStoreError::corruptEnvelope());
        EXPECT_EQ(counting->calls, c.keyTouched ? 1 : 0);
    }
}

TEST_F(SecureAppDataStoreTest, FlippingAnyByteAfterTheSignatureIsDetected) {
    const auto store = storeWith(provider);
    ASSERT_TRUE(store.save(sampleRecord()));
    const Bytes valid = readBytes(file);
    // Starting at 8 covers the nonce, the ciphertext and the tag; each byte is tried with its
    // lowest and its highest bit flipped.
    for (std::size_t i = 8; i < valid.size(); ++i) {
        for (std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
            Bytes damaged = valid;
            damaged[i] ^= mask;
            writeBytes(file, damaged);
            const auto loaded = store.load();
            ASSERT_FALSE(loaded) << "byte " << i;
            ASSERT_NE(loaded.error().storeError(), nullptr) << "byte " << i;
            EXPECT_EQ(*loaded.error().storeError(), SecureStoreError::corruptEnvelope());
        }
    }
}

TEST_F(SecureAppDataStoreTest, AnotherKeyCannotOpenTheVault) {
    ASSERT_TRUE(storeWith(provider).save(sampleRecord()));
    const auto loaded = storeWith(std::make_shared<FixedKeyProvider>(patternKey(32, 4))).load();
    ASSERT_FALSE(loaded);
    ASSERT_NE(loaded.error().storeError(), nullptr);
    // A wrong key cannot be told apart from damage: it fails authentication the same way.
    EXPECT_EQ(*loaded.error().storeError(), SecureStoreError::corruptEnvelope());
}

TEST_F(SecureAppDataStoreTest, KeyProblemsStopLoadAndSaveBeforeAnyCipherWork) {
    const AppData original = sampleRecord();
    ASSERT_TRUE(storeWith(provider).save(original));
    const Bytes before = readBytes(file);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<EncryptionKeyProviding>()> provider;
        SecureStoreError expected;
    };
    // Only a 32-byte key is valid: 16, 0 and 33 bytes are all refused as invalid, and a provider's
    // own error is passed through unchanged.
    const Case cases[] = {
        {"16-byte key", [] { return std::make_shared<FixedKeyProvider>(patternKey(16, 3)); },
         SecureStoreError::invalidKey()},
        {"empty key", [] { return std::make_shared<FixedKeyProvider>(Bytes{}); },
         SecureStoreError::invalidKey()},
        {"33-byte key", [] { return std::make_shared<FixedKeyProvider>(patternKey(33, 3)); },
         SecureStoreError::invalidKey()},
        {"locked keyring",
         [] { return std::make_shared<CountingKeyProvider>(SecureStoreError::keychain(-25308)); },
         SecureStoreError::keychain(-25308)},
        {"no key service",
         [] { return std::make_shared<CountingKeyProvider>(SecureStoreError::keychain(-25291)); },
         SecureStoreError::keychain(-25291)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = storeWith(c.provider());
        const auto loaded = store.load();
        ASSERT_FALSE(loaded);
        ASSERT_NE(loaded.error().storeError(), nullptr);
        EXPECT_EQ(*loaded.error().storeError(), c.expected);

        AppData changed = original;
        changed.onboardingCompleted = false;
        const auto saved = store.save(changed);
        ASSERT_FALSE(saved);
        ASSERT_NE(saved.error().storeError(), nullptr);
        EXPECT_EQ(*saved.error().storeError(), c.expected);
        // Neither load nor save touches the file, and save leaves no temporary file next to it.
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"Penwright.vault"});
    }
}

TEST_F(SecureAppDataStoreTest, UndecodablePayloadIsADecodingErrorNotADamagedVault) {
    std::string withoutVersion = json::encodeAppData(sampleRecord());
    const std::string versionKey = "\"schemaVersion\":1,";
    const auto at = withoutVersion.find(versionKey);
    ASSERT_NE(at, std::string::npos);
    withoutVersion.erase(at, versionKey.size());

    // An envelope that opens with the right key but holds text the JSON decoder refuses (missing
    // schemaVersion, not JSON, or empty) is a decoding error, which keeps it apart from a damaged
    // vault.
    for (const std::string& payload : {withoutVersion, std::string("not json"), std::string()}) {
        SCOPED_TRACE(payload.substr(0, 40));
        writeBytes(file, referenceVaultFile(key, payload));
        const auto loaded = storeWith(provider).load();
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().decodingError(), nullptr) << loaded.error().description();
    }
    // The same bytes with the version present are fine, so the layout was not the problem.
    writeBytes(file, referenceVaultFile(key, json::encodeAppData(sampleRecord())));
    EXPECT_TRUE(storeWith(provider).load());
}

TEST_F(SecureAppDataStoreTest, LoadRepairsMissingProfilesWithoutWritingBack) {
    AppData record = sampleRecord();
    record.profiles.erase(record.profiles.begin() + 1); // no Work profile
    const auto store = storeWith(provider);
    ASSERT_TRUE(store.save(record));
    const Bytes before = readBytes(file);

    const auto loaded = store.load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->profiles.size(), 2u);
    EXPECT_EQ(loaded->profiles[0], record.profiles[0]);
    EXPECT_EQ(loaded->profiles[1].kind, ProfileKind::work);
    EXPECT_EQ(loaded->profiles[1].displayName, "Work");
    // The work profile added on load carries the store clock's time.
    EXPECT_EQ(loaded->profiles[1].updatedAt, clock.now());
    EXPECT_EQ(loaded->activeProfileID, record.activeProfileID);
    // The repair lives only in the loaded record; the file still lacks the work profile until the
    // next save.
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(SecureAppDataStoreTest, SaveStopsWhenTheFolderCannotBeCreated) {
    writeBytes(dir / "blocker", bytesOf("a file where a folder should be"));
    const SecureAppDataStore store(dir / "blocker" / "Penwright.vault", provider, clock);
    const auto saved = store.save(sampleRecord());
    ASSERT_FALSE(saved);
    ASSERT_NE(saved.error().fileError(), nullptr);
    // The folder is made before the key is fetched, so a blocked folder fails with a file error
    // and no key call.
    EXPECT_EQ(provider->calls, 0);
}

TEST_F(SecureAppDataStoreTest, DestroyRemovesFileThenKey) {
    struct Case {
        const char* name;
        bool fileExists;
        bool deletable;
        std::optional<SecureStoreError> deleteError;
        bool succeeds;
    };
    // A missing file counts as already removed, and a provider that cannot delete keys still lets
    // destroy succeed; only a failing key deletion makes it fail.
    const Case cases[] = {
        {"no file, provider without deletion", false, false, std::nullopt, true},
        {"no file, deleting provider", false, true, std::nullopt, true},
        {"file, provider without deletion", true, false, std::nullopt, true},
        {"file, deleting provider", true, true, std::nullopt, true},
        {"key deletion fails", true, true, SecureStoreError::keychain(-25308), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileExists) {
            writeBytes(file, bytesOf("anything"));
        }
        auto deleting = std::make_shared<DeletingKeyProvider>(key, c.deleteError);
        std::shared_ptr<EncryptionKeyProviding> chosen =
            c.deletable ? std::shared_ptr<EncryptionKeyProviding>(deleting) : provider;
        const auto destroyed = storeWith(chosen).destroy();
        EXPECT_EQ(bool(destroyed), c.succeeds);
        if (!destroyed) {
            ASSERT_NE(destroyed.error().storeError(), nullptr);
            // The provider's deletion error is returned as it is.
            EXPECT_EQ(*destroyed.error().storeError(), *c.deleteError);
        }
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(deleting->deletions, c.deletable ? 1 : 0);
        // Destroying never fetches the key, from either provider.
        EXPECT_EQ(deleting->calls + provider->calls, 0);
    }
}

TEST_F(SecureAppDataStoreTest, DestroyKeepsTheKeyWhenTheFileCannotBeRemoved) {
    std::filesystem::create_directories(file / "content"); // a non-empty folder will not go
    auto deleting = std::make_shared<DeletingKeyProvider>(key);
    const auto destroyed = storeWith(deleting).destroy();
    ASSERT_FALSE(destroyed);
    ASSERT_NE(destroyed.error().fileError(), nullptr);
    // The key goes only after the file: a file that could not be removed keeps the key that opens
    // it.
    EXPECT_EQ(deleting->deletions, 0);
}

TEST_F(SecureAppDataStoreTest, AVaultWhoseKeyLeftTheKeyringIsReportedAsSuchAndNoKeyIsMade) {
    ASSERT_TRUE(storeWith(provider).save(sampleRecord()));
    const Bytes before = readBytes(file);
    provider->present = false; // the keyring was reset, or another one answers now

    // A new start, and a store that saves after its load failed: neither makes a key that could
    // never open the file.
    const auto store = storeWith(provider);
    const auto loaded = store.load();
    ASSERT_FALSE(loaded);
    ASSERT_NE(loaded.error().storeError(), nullptr);
    // A missing key is its own error, not corruptEnvelope, and its text points to restoring the
    // keyring or erasing rather than to damage.
    EXPECT_EQ(*loaded.error().storeError(), SecureStoreError::keyMissing());
    const std::string text = loaded.error().description();
    EXPECT_EQ(text.find("damaged"), std::string::npos);
    EXPECT_NE(text.find("missing from your keyring"), std::string::npos);
    EXPECT_NE(text.find("restore the keyring"), std::string::npos);
    EXPECT_NE(text.find("erase"), std::string::npos);

    // Neither writingKey nor a fresh store's save makes a new key while the vault file exists, so
    // created stays 0.
    const auto writingKey = store.writingKey();
    ASSERT_FALSE(writingKey);
    EXPECT_EQ(*writingKey.error().storeError(), SecureStoreError::keyMissing());
    const auto saved = storeWith(provider).save(sampleRecord());
    ASSERT_FALSE(saved);
    EXPECT_EQ(*saved.error().storeError(), SecureStoreError::keyMissing());
    EXPECT_EQ(provider->created, 0);
    EXPECT_EQ(readBytes(file), before);

    // With no vault file there is nothing a new key could lock out: the first save makes one.
    std::filesystem::remove(file);
    ASSERT_TRUE(storeWith(provider).save(sampleRecord()));
    EXPECT_EQ(provider->created, 1);
    EXPECT_TRUE(storeWith(provider).load());
}

TEST_F(SecureAppDataStoreTest, ASaveReplacesOnlyTheFileTheStoreLoadedOrLastWrote) {
    const AppData ours = sampleRecord();
    AppData theirs = sampleRecord();
    theirs.settings.historyLimit = 999;
    const Bytes theirBytes = referenceVaultFile(key, json::encodeAppData(theirs));
    struct Case {
        const char* name;
        bool startWithFile;
        std::function<void()> meanwhile;
    };
    // Each case changes the file between the store's load and its save: it is replaced, rewritten
    // in place, removed, or created where none was.
    const Case cases[] = {
        {"a backup restored over it", true, [&] { writeBytes(file, theirBytes); }},
        {"rewritten in place (same file, new content)", true,
         [&] {
             // Truncating and writing in place keeps the same file, so the store notices a change
             // of content and not only a replaced file.
             std::ofstream out(file, std::ios::binary | std::ios::trunc);
             out.write(reinterpret_cast<const char*>(theirBytes.data()),
                       static_cast<std::streamsize>(theirBytes.size()));
         }},
        {"gone (a file system unmounted)", true, [&] { std::filesystem::remove(file); }},
        {"a vault appeared where there was none (a late mount, a command)", false,
         [&] { writeBytes(file, theirBytes); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        if (c.startWithFile) {
            ASSERT_TRUE(storeWith(provider).save(ours));
        }
        const auto store = storeWith(provider);
        ASSERT_TRUE(store.load());
        c.meanwhile();
        const bool existed = std::filesystem::exists(file);
        const Bytes onDisk = existed ? readBytes(file) : Bytes{};

        const auto saved = store.save(ours);
        ASSERT_FALSE(saved);
        ASSERT_NE(saved.error().storeError(), nullptr);
        // The save refuses rather than overwrite what was put there since, and leaves the disk
        // exactly as it found it.
        EXPECT_EQ(*saved.error().storeError(), SecureStoreError::vaultChangedOnDisk());
        EXPECT_EQ(std::filesystem::exists(file), existed);
        if (existed) {
            EXPECT_EQ(readBytes(file), onDisk);
        }
        const auto names = dir.entries();
        EXPECT_EQ(names.size(), existed ? 1u : 0u) << "no temporary left behind";
        // The refusal sticks: the store does not adopt the changed file as its new expectation.
        EXPECT_FALSE(store.save(ours)) << "nor on the next try";
    }
}

TEST_F(SecureAppDataStoreTest, OwnSavesAndEraseMoveWhatTheStoreExpects) {
    const auto store = storeWith(provider);
    ASSERT_TRUE(store.load()); // no file
    AppData record = sampleRecord();
    // Each of the store's own saves moves the expected file forward, so the next save is accepted.
    for (std::int64_t limit : {100, 200, 300}) {
        record.settings.historyLimit = limit;
        ASSERT_TRUE(store.save(record)) << limit;
    }
    ASSERT_TRUE(store.destroy());
    // destroy resets the expectation to no file, so a new vault can be written.
    ASSERT_TRUE(store.save(record)) << "after an erase, a new vault";
    // A fresh store reads the last saved value, 300.
    EXPECT_EQ(storeWith(provider).load()->settings.historyLimit, 300);
}

TEST_F(SecureAppDataStoreTest, AVaultOfANewerPenwrightIsReadButNeverSavedOver) {
    // A later layout: a higher version and a field this build does not know.
    std::string json = json::encodeAppData(sampleRecord());
    const std::string version = "\"schemaVersion\":1";
    ASSERT_NE(json.find(version), std::string::npos);
    // The version becomes 2 and an unknown field is added; load must tolerate both.
    json.replace(json.find(version), version.size(),
                 "\"schemaVersion\":2,\"vehicles\":[\"kept only by newer builds\"]");
    writeBytes(file, referenceVaultFile(key, json));
    const Bytes before = readBytes(file);

    const auto store = storeWith(provider);
    const auto loaded = store.load();
    ASSERT_TRUE(loaded) << loaded.error().description();
    EXPECT_EQ(loaded->settings.historyLimit, 75);
    // A newer schema loads but marks the store read-only.
    EXPECT_TRUE(store.isReadOnly());

    AppData edited = *loaded;
    edited.settings.historyLimit = 80;
    const auto saved = store.save(edited);
    ASSERT_FALSE(saved);
    EXPECT_EQ(*saved.error().storeError(), SecureStoreError::newerVault());
    EXPECT_NE(saved.error().description().find("newer version of Penwright"), std::string::npos);
    // A refused save leaves the newer file untouched, including the field this code does not know.
    EXPECT_EQ(readBytes(file), before);

    // Read-only is state of the store that loaded the vault: a new store starts writable, and a
    // later load of a current vault clears the flag.
    EXPECT_FALSE(storeWith(provider).isReadOnly()) << "a store that loaded nothing";
    writeBytes(file, referenceVaultFile(key, json::encodeAppData(sampleRecord())));
    ASSERT_TRUE(store.load());
    EXPECT_FALSE(store.isReadOnly()) << "a vault of this version";
}

TEST(SecureStoreError, DescriptionsAreTheUserFacingTexts) {
    // A keyring error puts its code in parentheses after the text, and one code gets its own
    // message.
    const std::pair<SecureStoreError, std::string> cases[] = {
        {SecureStoreError::keychain(-25300),
         "The local encryption key could not be accessed (-25300)."},
        {SecureStoreError::keychain(0), "The local encryption key could not be accessed (0)."},
        {SecureStoreError::keychain(-25308),
         "Your keyring is locked. Unlock it to open your Penwright vault. (-25308)"},
        {SecureStoreError::corruptEnvelope(),
         "The encrypted local vault is damaged or has been replaced."},
        {SecureStoreError::invalidKey(), "The local encryption key is invalid."},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.description(), text);
        // Wrapping the error in VaultError keeps the same description.
        EXPECT_EQ(VaultError(error).description(), text);
    }
}

TEST(AesGcm, SealsLargeInputsThatTheReferenceOpens) {
    // Several megabytes cross many cipher blocks and the reader's buffer growth.
    const Bytes key = patternKey(32, 9);
    // 5 MiB + 3 bytes, so the length is not a multiple of the 16-byte cipher block.
    Bytes plaintext(5 * 1024 * 1024 + 3);
    for (std::size_t i = 0; i < plaintext.size(); ++i) {
        // Values wrap modulo 256 when cast, giving a varied byte pattern rather than a constant
        // one.
        plaintext[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    const auto sealed = aesgcm::seal(key, plaintext, bytesOf("HDR"));
    ASSERT_TRUE(sealed);
    // seal puts the header first, then the 12-byte nonce, a ciphertext as long as the input, and
    // the 16-byte tag.
    ASSERT_EQ(sealed->size(), 3 + 12 + plaintext.size() + 16);
    EXPECT_EQ(textOf(Bytes(sealed->begin(), sealed->begin() + 3)), "HDR");
    const Bytes body(sealed->begin() + 3, sealed->end());
    const auto opened = referenceOpen(key, Bytes(body.begin(), body.begin() + 12),
                                      Bytes(body.begin() + 12, body.end() - 16),
                                      Bytes(body.end() - 16, body.end()));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(*opened == plaintext);
    // open takes everything after the header.
    const auto reopened = aesgcm::open(key, body);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(*reopened == plaintext);
    // A 16-byte key is refused by seal itself, not only by the store.
    EXPECT_FALSE(aesgcm::seal(patternKey(16, 9), plaintext));
}

} // namespace
} // namespace penwright
