// The kit's data stores: keyed archives in binary property lists that keep
// the acceptance state and the age compliance across launches.
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <fstream>
#include <iterator>

#include "Host/WallClock.h"
#include "Terms/DataStore.h"
#include "Terms/TermsSharedData.h"
#include "Terms/UserSharedData.h"
#include "support/TempDir.h"

namespace {

using namespace terms;

// Runs stores and records against real files in a temporary folder. Most tests fill a DataStore or
// a record, wait until the write is done, and then open a second store under the same name, which
// reads the file as it is constructed. Records go out through saveStoredConfig and come back
// through loadStoredConfig; two tests skip the disk and hand key maps straight to decode. The
// documents folder is static state, so SetUp points it at the temporary folder before a store is
// made and TearDown takes it back.
class DataStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTermsRecordClasses();
        DataStore::setDocumentsFolder(_documents.path());
    }
    // The folder setting outlives the fixture object, so it is unset here; otherwise a later test
    // would inherit this one's path.
    void TearDown() override { DataStore::setDocumentsFolder(std::nullopt); }

    // Reads the raw file past the store's own decoder. A file that cannot be opened gives an empty
    // vector, not an error, so callers check the size before they look at the content.
    std::vector<char> fileBytes(const std::string& name)
    {
        std::ifstream in(_documents.path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::TempDir _documents{"terms-store"};
};

// Each call builds a separate record, so a test may change its own copy and call again for the
// expected values. Fields not set here keep the defaults of a new record, which the round trip
// checks too.
std::shared_ptr<TermsSharedData> acceptedInGermany()
{
    auto record = std::make_shared<TermsSharedData>();
    record->countryCode = "DE";
    record->versionUserAccepted = 3;
    record->hasAcceptedOnFirstRun = true;
    record->ageOfUserOnAccept = 16;
    // The half second shows that the archive keeps fractions of a second; .5 is exact in a double.
    record->dateLastCheckedDate = Date{1700000000.5};
    record->lastTermsConfig = std::make_shared<TermsServerData>();
    record->lastTermsConfig->countryCode = "DE";
    record->lastTermsConfig->ageRequired = 16;
    record->lastTermsConfig->euDialogText = true;
    record->lastTermsConfig->displayImpressum = true;
    record->lastTermsConfig->shouldDisplayChinaAdvisory = false;
    // The ampersands and the non-ASCII letter would show up any escaping or change of encoding on
    // the way through the file.
    record->lastTermsConfig->termsOfService = "https://example.org/tos?a=1&b=ä";
    record->ageGateRequired = true;
    record->termAcceptanceRequired = true;
    record->canPassUnderAge = true;
    record->previousTermsComplianceLevel = 1;
    record->euDialogText = true;
    // Set on purpose although the archive leaves it out: the round trip expects it to be empty
    // after loading.
    record->htmlConversionControllerFormat = "https://x/clean?url=%@";
    return record;
}

TEST_F(DataStoreTest, AFreshStoreIsEmptyAndTheFirstSaveMakesItsFile)
{
    DataStore store(std::string("Terms_DataStore"));
    EXPECT_TRUE(store.empty());
    EXPECT_FALSE(std::filesystem::exists(_documents.path() / "Terms_DataStore"));
    auto record = acceptedInGermany();
    record->saveStoredConfig(store, record);
    // Saving only queues the write, so reading the file before this wait could find it absent or
    // old.
    store.waitForPendingWrites();
    const std::vector<char> bytes = fileBytes("Terms_DataStore");
    // An assertion that ends the test, because the next line reads eight bytes from the vector.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.data(), 8), "bplist00");
}

TEST_F(DataStoreTest, TheAcceptanceStateRoundTripsThroughTheFile)
{
    {
        // The inner scope ends this store before the second one opens, so what is read below can
        // come from the file alone.
        DataStore store(std::string("Terms_DataStore"));
        auto record = acceptedInGermany();
        record->saveStoredConfig(store, record);
        store.waitForPendingWrites();
    }
    DataStore store(std::string("Terms_DataStore"));
    TermsSharedData read;
    read.loadStoredConfig(store);
    const auto expected = acceptedInGermany();
    EXPECT_EQ(read.countryCode, expected->countryCode);
    EXPECT_EQ(read.versionUserAccepted, 3);
    EXPECT_TRUE(read.hasAcceptedOnFirstRun);
    EXPECT_FALSE(read.reacceptIsPending);
    EXPECT_EQ(read.ageOfUserOnAccept, 16);
    ASSERT_TRUE(read.dateLastCheckedDate);
    // NS.time in a keyed archive counts from 2001, not 1970: 1700000000.5 goes out as 721692800.5,
    // and reading has to add the 978307200 back.
    EXPECT_DOUBLE_EQ(read.dateLastCheckedDate->secondsSince1970, 1700000000.5);
    EXPECT_TRUE(read.ageGateRequired && read.termAcceptanceRequired && read.canPassUnderAge && read.euDialogText);
    EXPECT_EQ(read.previousTermsComplianceLevel, 1);
    EXPECT_FALSE(read.htmlConversionControllerFormat) << "never archived";
    ASSERT_TRUE(read.lastTermsConfig);
    const TermsServerData& config = *read.lastTermsConfig;
    EXPECT_EQ(config.countryCode, "DE");
    EXPECT_EQ(config.ageRequired, 16);
    // The helper sets neither the version nor the wait time, so 0 and 600 are the values of a new
    // TermsServerData carried through the archive.
    EXPECT_EQ(config.version, 0);
    EXPECT_EQ(config.ageFailureWaitTime, 600.0);
    EXPECT_EQ(config.shouldDisplayChinaAdvisory, false);
    EXPECT_FALSE(config.chinaAdvisoryDisplaySeconds);
    EXPECT_EQ(config.termsOfService, "https://example.org/tos?a=1&b=ä");
    EXPECT_FALSE(config.privacyPolicy);
    EXPECT_TRUE(config.euDialogText && config.displayImpressum && config.realNameSensitive && config.requiresTermsAccept);
}

// A write that waits, made while the background writer still writes a
// queued one: both share the file and its temporary, so the waiting write
// goes after the queued one, succeeds, and its newer state is what stays.
TEST_F(DataStoreTest, AWriteThatWaitsBehindAQueuedOneSucceedsAndItsStateStays)
{
    auto record = acceptedInGermany();
    {
        DataStore store(std::string("Terms_DataStore"));
        for (int round = 0; round < 200; ++round) {
            record->versionUserAccepted = round;
            record->saveStoredConfig(store, record);
            // The store holds the record itself, not a copy, so this change is part of the next
            // write without another save. Round 5 queues 5 and then writes 1005 with waiting.
            record->versionUserAccepted = 1000 + round;
            ASSERT_TRUE(store.writeToFileAndWait(true)) << "round " << round;
        }
        store.waitForPendingWrites();
    }
    // A temporary file left behind would mean that a write stopped before its result took the
    // final name.
    EXPECT_FALSE(std::filesystem::exists(_documents.path() / "Terms_DataStore.tmp"));
    DataStore store(std::string("Terms_DataStore"));
    TermsSharedData read;
    read.loadStoredConfig(store);
    // The last round is 199, so its waiting write carries 1000 + 199. Reading 199 would mean that
    // the queued write landed last and undid the newer state.
    EXPECT_EQ(read.versionUserAccepted, 1199);
}

TEST_F(DataStoreTest, TheFileIsAKeyedArchiveWithTheClassNamesAndKeys)
{
    DataStore store(std::string("Terms_DataStore"));
    auto record = acceptedInGermany();
    record->saveStoredConfig(store, record);
    ASSERT_TRUE(store.writeToFileAndWait(true));
    const std::vector<char> bytes = fileBytes("Terms_DataStore");
    plist_t top = nullptr;
    // The library leaves the pointer null when it cannot parse the bytes, which is why it starts
    // as null and is asserted next.
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &top);
    ASSERT_TRUE(top);
    char* archiver = nullptr;
    // The library hands out a copy of the text that the caller has to free.
    plist_get_string_val(plist_dict_get_item(top, "$archiver"), &archiver);
    EXPECT_STREQ(archiver, "NSKeyedArchiver");
    free(archiver);
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(top, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    // A keyed archive is a flat list whose objects refer to each other by index, so one pass finds
    // all classes and keys without recursion.
    plist_t objects = plist_dict_get_item(top, "$objects");
    std::set<std::string> classNames;
    std::set<std::string> keys;
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t object = plist_array_get_item(objects, i);
        // Plain strings and numbers stand in the same list and have neither a class name nor keys.
        if (plist_get_node_type(object) != PLIST_DICT)
            continue;
        if (plist_t name = plist_dict_get_item(object, "$classname")) {
            char* text = nullptr;
            plist_get_string_val(name, &text);
            classNames.insert(text);
            free(text);
        }
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(object, &iter);
        // Each key comes as an allocated copy, freed in the loop's step after the set has taken
        // its own. At the end the key is null and the break skips the step.
        for (char* key = nullptr;; free(key)) {
            plist_t value = nullptr;
            plist_dict_next_item(object, iter, &key, &value);
            if (!key)
                break;
            keys.insert(key);
        }
        free(iter);
    }
    // Frees the whole tree, including the nodes borrowed from it above; the two sets own their
    // strings and stay usable.
    plist_free(top);
    for (const char* name : {"NSMutableDictionary", "TermsSharedData", "TermsServerData", "NSDate"})
        EXPECT_TRUE(classNames.count(name)) << name;
    // chinaAdvisoryDisplaySeconds is in the list although the helper leaves it unset: an empty
    // value is still archived under its key.
    for (const char* key : {"NS.keys", "NS.objects", "hasAcceptedOnFirstRun", "ageOfUserOnAccept", "lastTermsConfig",
                            "dateLastCheckedDate", "previousTermsComplianceLevel", "chinaAdvisoryDisplaySeconds",
                            "displayImpressum", "NS.time"})
        EXPECT_TRUE(keys.count(key)) << key;
}

TEST_F(DataStoreTest, MissingKeysReadAsNullOrFalseNotAsTheNewRecordsDefaults)
{
    // An empty map stands for an archive without any of the keys. requiresTermsAccept shows the
    // difference: true in a new record, as the round trip relies on, but false when its key is
    // absent.
    const std::shared_ptr<TermsSharedData> shared = TermsSharedData::decode({});
    EXPECT_FALSE(shared->ageGateRequired);
    EXPECT_FALSE(shared->ageOfUserOnAccept);
    EXPECT_FALSE(shared->versionUserAccepted);
    EXPECT_FALSE(shared->euDialogText);
    const std::shared_ptr<TermsServerData> config = TermsServerData::decode({});
    EXPECT_FALSE(config->ageRequired);
    EXPECT_FALSE(config->countryCode);
    EXPECT_FALSE(config->requiresTermsAccept);
}

TEST_F(DataStoreTest, AgeComplianceAboveTwoAndAForeignObjectReadAsUnknown)
{
    // The known values end at 2, so 3 must not be cast into the enumeration unchecked.
    EXPECT_EQ(AgeCompliance::decode({{"ageCompliance", int64_t(3)}})->type, AgeComplianceType::Unknown);
    EXPECT_EQ(AgeCompliance::decode({{"ageCompliance", int64_t(1)}})->type, AgeComplianceType::Under);
    // A valid archived object of the wrong class under the key. The decoder must notice the type
    // and still leave a non-null compliance, since callers dereference it.
    const auto foreign = std::make_shared<TermsServerData>();
    EXPECT_EQ(UserSharedData::decode({{"userAgeCriteria", std::static_pointer_cast<ArchivedObject>(foreign)}})
                  ->ageCompliance->type,
              AgeComplianceType::Unknown);
    EXPECT_EQ(AgeCompliance(AgeComplianceType::Over).name(), "over");
    // The cast gets round the range check in decode, so name() needs its own answer for values
    // outside the enumeration.
    EXPECT_EQ(AgeCompliance(static_cast<AgeComplianceType>(7)).name(), "unknown");
}

TEST_F(DataStoreTest, TheHandlerReadsBackWhatAnEarlierOneSaved)
{
    {
        PellamoreSharedDataHandler first;
        EXPECT_EQ(first.userAgeCompliance()->type, AgeComplianceType::Unknown);
        first.setUserAgeCompliance(std::make_shared<AgeCompliance>(AgeComplianceType::Over));
        // The setter writes in the background; the second handler would otherwise open the file
        // too early.
        first.store().waitForPendingWrites();
    }
    PellamoreSharedDataHandler second;
    EXPECT_EQ(second.userAgeCompliance()->type, AgeComplianceType::Over);
}

TEST_F(DataStoreTest, AStoreWithoutIdentifierNeverTouchesTheDisk)
{
    // Without an identifier the store lives in memory. Both kinds of write still report success,
    // so callers need no special case.
    DataStore store(std::nullopt);
    store.set("x", std::string("y"));
    EXPECT_TRUE(store.writeToFileAndWait(true));
    EXPECT_TRUE(store.writeToFileAndWait(false));
    EXPECT_TRUE(std::filesystem::is_empty(_documents.path()));
    EXPECT_THROW(DataStore::saveFilePathForID("T"), std::logic_error);
}

TEST_F(DataStoreTest, ADamagedFileIsLoggedAndTheStoreStartsEmptyThenReplacesIt)
{
    // The first content fails at the header; the second has a valid header and fails only behind
    // it. The length 18 is 8 for the header, 3 control bytes and 7 letters.
    for (const std::string& content : {std::string("not a plist at all"), std::string("bplist00\x01\x02\x03garbage", 18)}) {
        { std::ofstream(_documents.path() / "Terms_DataStore", std::ios::binary) << content; }
        DataStore store(std::string("Terms_DataStore"));
        EXPECT_TRUE(store.empty());
        store.set("k", std::string("v"));
        ASSERT_TRUE(store.writeToFileAndWait(true));
        DataStore again(std::string("Terms_DataStore"));
        const ArchiveValue value = again.get("k");
        // std::get throws on another alternative, so the type is asserted first.
        ASSERT_TRUE(std::holds_alternative<std::string>(value));
        EXPECT_EQ(std::get<std::string>(value), "v");
    }
}

TEST_F(DataStoreTest, BackgroundWritesLandInOrderAndTheLastStateStays)
{
    DataStore store(std::string("Order"));
    // The loop queues writes without waiting. If an earlier one could overtake a later one, a
    // number below 49 might remain.
    for (int64_t i = 0; i < 50; ++i) {
        store.set("n", i);
        store.writeToFileAndWait(false);
    }
    store.waitForPendingWrites();
    DataStore again(std::string("Order"));
    EXPECT_EQ(std::get<int64_t>(again.get("n")), 49);
}

TEST_F(DataStoreTest, CountryCodeAndActivationStampAreEntriesOfTheirOwn)
{
    DataStore store(std::string("Shared"));
    EXPECT_FALSE(store.countryCode());
    store.setCountryCode("AT");
    store.setFirstActivationTimestamp(Date{1234.0});
    ASSERT_TRUE(store.writeToFileAndWait(true));
    DataStore again(std::string("Shared"));
    EXPECT_EQ(again.countryCode(), "AT");
    EXPECT_EQ(again.firstActivationTimestamp(), Date{1234.0});
    again.clearData();
    again.waitForPendingWrites();
    // Clearing has to reach the file as well as the memory, so a third store checks it.
    EXPECT_TRUE(DataStore(std::string("Shared")).empty());
}

TEST_F(DataStoreTest, CheckAgeAndCriteriaQueries)
{
    host::WallClock::set(2000000000);
    TermsSharedData record;
    // Without a stored date the result is 978307200, the seconds from 1970 to 2001, not the
    // 2000000000 that counting from zero would give.
    EXPECT_DOUBLE_EQ(record.millisSinceLastCheckedDate(), 978307200.0);
    record.dateLastCheckedDate = Date{2000000000.0 - 100};
    // A difference of 100 seconds gives 100.0: the result counts seconds, whatever the method's
    // name says.
    EXPECT_DOUBLE_EQ(record.millisSinceLastCheckedDate(), 100.0);
    host::WallClock::clear();
    // With no configuration at all the minimum age is 13; a configuration without an age, further
    // down, gives 0 instead.
    EXPECT_EQ(record.minimumAgeOfUser(), 13);
    EXPECT_FALSE(record.didUserAcceptTermsAboveCriteria()) << "age on accept 0 against 13";
    record.lastTermsConfig = std::make_shared<TermsServerData>();
    record.lastTermsConfig->ageRequired = std::nullopt;
    EXPECT_EQ(record.minimumAgeOfUser(), 0);
    record.lastTermsConfig->ageRequired = 16;
    record.ageOfUserOnAccept = 16;
    // The limit itself passes: 16 against 16.
    EXPECT_TRUE(record.didUserAcceptTermsAboveCriteria());
    record.ageOfUserOnAccept = std::nullopt;
    EXPECT_FALSE(record.didUserAcceptTermsAboveCriteria());
}

} // namespace
