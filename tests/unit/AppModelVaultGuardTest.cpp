// The model never saves over a vault it did not read: one whose key left the keyring, one
// replaced on disk while it runs, one written by a newer Penwright.

#include "StoreTestSupport.hpp"
#include "app/AppModel.hpp"
#include "model/json/AppDataJson.hpp"
#include "platform/sim/SimKeyring.hpp"
#include "support/SimAppModel.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using store_test::readBytes;
using store_test::referenceVaultFile;
using store_test::writeBytes;

class AppModelVaultGuardTest : public testing::Test, protected test_support::SimAppModel {
protected:
    // A vault written earlier with the test key: onboarded, with a history limit of 400.
    static AppData earlierData(Instant now) {
        AppData data = AppData::makeNew(now);
        data.onboardingCompleted = true;
        data.settings.historyLimit = 400;
        return data;
    }
    store_test::Bytes sealed(const std::string& json) const {
        return referenceVaultFile(store_test::Bytes(vaultKey.begin(), vaultKey.end()), json);
    }
    static void setLimit(AppModel& m, std::int64_t limit) {
        m.updateSettings([limit](AppSettings& s) { s.historyLimit = limit; });
    }
};

TEST_F(AppModelVaultGuardTest, AVaultWhoseKeyLeftTheKeyringSaysSoAndMakesNoKey) {
    auto keyring = std::make_shared<sim::SimKeyring>(desktop.scheduler(), vaultKey);
    keyring->hasKey = false; // the keyring was reset
    keyProvider = keyring;
    writeBytes(vaultPath(), sealed(json::encodeAppData(earlierData(desktop.scheduler().now()))));
    const auto before = readBytes(vaultPath());

    AppModel& m = makeModel();
    m.start();
    EXPECT_EQ(m.storeError(), SecureStoreError::keyMissing().description());
    EXPECT_EQ(m.vaultError(), m.storeError());
    EXPECT_FALSE(m.vaultKeyringLocked());
    EXPECT_TRUE(m.vaultKeyMissing());
    EXPECT_FALSE(m.storeCanWrite());
    setLimit(m, 100);
    m.stop();
    EXPECT_EQ(keyring->keysCreated, 0);
    EXPECT_FALSE(keyring->hasKey);
    EXPECT_EQ(readBytes(vaultPath()), before);
}

TEST_F(AppModelVaultGuardTest, AVaultReplacedWhileRunningIsNotOverwrittenAndTheUserIsTold) {
    AppModel& m = onboardedModel();
    setLimit(m, 150);
    ASSERT_EQ(savedData().settings.historyLimit, 150) << "our own saves go on";
    ASSERT_FALSE(m.storeError());

    // A backup restored into the live path (or a vault written there by a command).
    const auto theirs = sealed(json::encodeAppData(earlierData(desktop.scheduler().now())));
    writeBytes(vaultPath(), theirs);

    setLimit(m, 200);
    EXPECT_EQ(m.storeError(), SecureStoreError::vaultChangedOnDisk().description());
    EXPECT_EQ(m.vaultError(), m.storeError());
    EXPECT_FALSE(m.storeCanWrite()) << "saving stops";
    setLimit(m, 300);
    m.stop();
    EXPECT_EQ(readBytes(vaultPath()), theirs);
    EXPECT_EQ(m.data().settings.historyLimit, 300) << "kept in memory";

    // Only once the user moves that file away is what is in memory saved, as a new vault.
    m.clearStoreErrorAfterRecovery();
    EXPECT_FALSE(m.storeCanWrite());
    std::filesystem::remove(vaultPath());
    m.clearStoreErrorAfterRecovery();
    EXPECT_TRUE(m.storeCanWrite());
    EXPECT_FALSE(m.storeError());
    EXPECT_EQ(savedData().settings.historyLimit, 300);
}

TEST_F(AppModelVaultGuardTest, AVaultOfANewerPenwrightOpensReadOnly) {
    std::string json = json::encodeAppData(earlierData(desktop.scheduler().now()));
    const std::string version = "\"schemaVersion\":1";
    ASSERT_NE(json.find(version), std::string::npos);
    json.replace(json.find(version), version.size(),
                 "\"schemaVersion\":3,\"vehicles\":[\"known to newer builds only\"]");
    writeBytes(vaultPath(), sealed(json));
    const auto before = readBytes(vaultPath());

    AppModel& m = makeModel();
    m.start();
    EXPECT_EQ(m.data().settings.historyLimit, 400) << "the vault is shown";
    EXPECT_TRUE(m.data().onboardingCompleted);
    EXPECT_EQ(m.storeError(), SecureStoreError::newerVault().description());
    EXPECT_EQ(m.vaultError(), m.storeError());
    EXPECT_FALSE(m.storeCanWrite());

    setLimit(m, 100);
    m.setPaused(true);
    m.stop();
    EXPECT_EQ(readBytes(vaultPath()), before) << "nothing this build would drop is lost";
    EXPECT_EQ(m.vaultError(), SecureStoreError::newerVault().description()) << "still shown";
}

} // namespace
} // namespace penwright
