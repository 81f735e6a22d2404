/*
 * Keeps the player's acceptance record: it archives and restores it, picks the policy page
 * addresses and answers the age questions. Loading copies the store's record over this one, saving
 * puts the record itself into the store and starts a write. Addresses and the required age both
 * draw on lastTermsConfig, so their answers change with the latest configuration. The free
 * functions at the end encode and check the address texts.
 */
#include "Terms/TermsSharedData.h"

#include <cctype>
#include <stdexcept>

#include "Host/WallClock.h"
#include "Terms/TermsBundle.h"
#include "Terms/TermsSettings.h"

namespace terms {

namespace {

// An absent value leaves its key out altogether; the reader then finds nothing and returns null,
// the same state.
template <typename T>
void putIfSet(KeyedFields& fields, const char* key, const std::optional<T>& value)
{
    if (value)
        fields[key] = *value;
}

} // namespace

void TermsSharedData::encode(KeyedFields& fields) const
{
    putIfSet(fields, "countryCode", countryCode);
    putIfSet(fields, "versionUserAccepted", versionUserAccepted);
    fields["hasAcceptedOnFirstRun"] = hasAcceptedOnFirstRun;
    fields["reacceptIsPending"] = reacceptIsPending;
    putIfSet(fields, "ageOfUserOnAccept", ageOfUserOnAccept);
    // Unlike the optional fields around it, the date's key is written even without a date, with an
    // empty value.
    fields["dateLastCheckedDate"] = dateLastCheckedDate ? ArchiveValue(*dateLastCheckedDate) : ArchiveValue();
    // The cast to the base pointer gives the type the archive value holds for objects; a missing
    // configuration goes in as a null pointer.
    fields["lastTermsConfig"] = std::static_pointer_cast<ArchivedObject>(lastTermsConfig);
    fields["ageGateRequired"] = ageGateRequired;
    fields["termAcceptanceRequired"] = termAcceptanceRequired;
    fields["canPassUnderAge"] = canPassUnderAge;
    putIfSet(fields, "previousTermsComplianceLevel", previousTermsComplianceLevel);
    fields["euDialogText"] = euDialogText;
}

std::shared_ptr<TermsSharedData> TermsSharedData::decode(const KeyedFields& fields)
{
    auto record = std::make_shared<TermsSharedData>();
    record->countryCode = textField(fields, "countryCode");
    record->versionUserAccepted = integerField(fields, "versionUserAccepted");
    record->hasAcceptedOnFirstRun = boolField(fields, "hasAcceptedOnFirstRun").value_or(false);
    record->reacceptIsPending = boolField(fields, "reacceptIsPending").value_or(false);
    record->ageOfUserOnAccept = integerField(fields, "ageOfUserOnAccept");
    record->dateLastCheckedDate = dateField(fields, "dateLastCheckedDate");
    // An object of another class gives null here, which the rest of the record treats as "no
    // configuration yet".
    record->lastTermsConfig = std::dynamic_pointer_cast<TermsServerData>(objectField(fields, "lastTermsConfig"));
    // A missing key reads as false, although a new record starts with the age gate required.
    record->ageGateRequired = boolField(fields, "ageGateRequired").value_or(false);
    record->termAcceptanceRequired = boolField(fields, "termAcceptanceRequired").value_or(false);
    record->canPassUnderAge = boolField(fields, "canPassUnderAge").value_or(false);
    record->previousTermsComplianceLevel = integerField(fields, "previousTermsComplianceLevel");
    record->euDialogText = boolField(fields, "euDialogText").value_or(false);
    return record;
}

void TermsSharedData::loadStoredConfig(DataStore& store)
{
    // This local value keeps the stored object alive while its fields are copied.
    const ArchiveValue value = store.get(kStoreKey);
    const auto* object = std::get_if<std::shared_ptr<ArchivedObject>>(&value);
    auto stored = object ? std::dynamic_pointer_cast<TermsSharedData>(*object) : nullptr;
    // The store may hold this very record after a save, and then there is nothing to copy. The
    // assignment covers htmlConversionControllerFormat too, which decode leaves null, so the
    // format has to be set after loading.
    if (stored && stored.get() != this)
        *this = *stored;
}

// The store needs shared ownership, which `this` can't give, so the caller passes its own pointer
// to the record; only `self` is saved.
void TermsSharedData::saveStoredConfig(DataStore& store, const std::shared_ptr<TermsSharedData>& self)
{
    store.set(kStoreKey, std::static_pointer_cast<ArchivedObject>(self));
    store.writeToFileAndWait(false);
}

std::optional<std::string> TermsSharedData::urlWithKey(const std::string& key, const std::string& overrideKey,
                                                       const TermsBundle* bundle, const TermsBundle* overrideBundle,
                                                       const std::string& defaultValue,
                                                       const std::optional<std::string>& valueFromCache, bool doCleanup) const
{
    std::optional<std::string> text;
    // "undef" serves as the marker for "no override": it is handed in as the default text and
    // compared below, so an override with that very text counts as none.
    if (overrideBundle)
        text = overrideBundle->localizedString(overrideKey, "undef");
    if (!text || *text == "undef") {
        // A cached address wins over the bundle whenever it is set, even if empty; an empty one
        // then fails the check at the end, giving nothing instead of the default page.
        if (valueFromCache)
            text = valueFromCache;
        else if (bundle)
            text = bundle->localizedString(key, defaultValue);
        else
            text = defaultValue;
    }
    const std::string& seal = TermsSettings::current().privacySealDomain;
    // An empty seal needs its own test, because find("") matches at 0 in every text and would
    // exempt every page. With clean-up wanted and no seal found, a missing format makes this call
    // throw.
    if (doCleanup && (seal.empty() || text->find(seal) == std::string::npos))
        text = makeCleanupUrlString(*text);
    if (!isValidUrl(*text))
        return std::nullopt;
    return text;
}

std::optional<std::string> TermsSharedData::urlForUserAgreement(const TermsBundle* bundle, const TermsBundle* overrideBundle,
                                                                bool doCleanup) const
{
    return urlWithKey("pellamore_defaultUserAgreementUrl", "pellamore_UserAgreementUrl", bundle, overrideBundle,
                      TermsSettings::current().defaultUserAgreementUrl,
                      lastTermsConfig ? lastTermsConfig->termsOfService : std::nullopt, doCleanup);
}

std::optional<std::string> TermsSharedData::urlForPrivacyPolicy(const TermsBundle* bundle, const TermsBundle* overrideBundle,
                                                                bool doCleanup) const
{
    return urlWithKey("pellamore_defaultPrivacyPolicyUrl", "pellamore_privacyPolicyUrl", bundle, overrideBundle,
                      TermsSettings::current().defaultPrivacyPolicyUrl,
                      lastTermsConfig ? lastTermsConfig->privacyPolicy : std::nullopt, doCleanup);
}

// Puts the encoded address in place of the first "%@", or at the end when there is none. With the
// format "x?u=%@" the address "a/b" gives "x?u=a%2Fb".
std::string TermsSharedData::makeCleanupUrlString(const std::string& address) const
{
    if (!htmlConversionControllerFormat || htmlConversionControllerFormat->empty())
        throw std::logic_error("No htmlConversionControllerFormat specified in makeCleanupUrlString:");
    std::string result = *htmlConversionControllerFormat;
    const size_t placeholder = result.find("%@");
    const std::string encoded = percentEncodeForPassword(address);
    if (placeholder == std::string::npos)
        return result + encoded;
    return result.replace(placeholder, 2, encoded);
}

double TermsSharedData::millisSinceLastCheckedDate() const
{
    // About 31 years in seconds, so a record that was never checked looks long overdue.
    if (!dateLastCheckedDate)
        return 978307200.0;
    // Negative when the clock now stands before the stored date.
    return static_cast<double>(host::WallClock::now()) - dateLastCheckedDate->secondsSince1970;
}

// Two different fallbacks: 13 without a configuration, but 0 when there is one that names no age.
int64_t TermsSharedData::minimumAgeOfUser() const
{
    if (!lastTermsConfig)
        return 13;
    return lastTermsConfig->ageRequired.value_or(0);
}

bool TermsSharedData::didUserAcceptTermsAboveCriteria() const
{
    if (!ageOfUserOnAccept)
        return false;
    // The limit itself passes: 13 against 13 is true, 12 is false. The 0 of a new record fails
    // against 13 but passes where the required age is 0.
    return *ageOfUserOnAccept >= minimumAgeOfUser();
}

std::string percentEncode(const std::string& text, const std::string& allowed)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: from 0x80 up a signed char would be negative, and the shift
    // below would index before the digit table. The two UTF-8 bytes C3 A9 become "%C3%A9". A '%'
    // not in the allowed set becomes "%25", so encoding twice changes the text again.
    for (unsigned char c : text) {
        if (std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string percentEncodeForPassword(const std::string& text)
{
    // The password part's allowed set: unreserved characters and the
    // sub-delimiters; ':' '@' '/' '?' '#' and the rest are escaped.
    return percentEncode(text, "-._~!$&'()*+,;=");
}

bool isValidUrl(const std::string& text)
{
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0 || colon + 3 >= text.size())
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    // Spaces, control characters, quotes and angle brackets rule out the whole text; bytes above
    // 0x7f pass, so unescaped UTF-8 is accepted.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>')
            return false;
    return true;
}

} // namespace terms
