/*
 * Converts a country's configuration to archive fields and back, and tells the keyed archive how
 * to rebuild the four record classes. Encoding writes every key even when a value is absent;
 * decoding looks each key up by its kind and leaves what it can't find null or false. The nested
 * records of the other stores come back through the decoders registered here, so registration
 * belongs before the first store is opened, as the shared data handler does it.
 */
#include "Terms/TermsServerData.h"

#include "Terms/TermsSharedData.h"
#include "Terms/UserSharedData.h"

namespace terms {

namespace {

// An absent value becomes the archive's empty alternative instead of a left-out key, so a null
// survives the round trip as a null.
template <typename T>
ArchiveValue optionalValue(const std::optional<T>& value)
{
    if (!value)
        return std::monostate{};
    return ArchiveValue(*value);
}

} // namespace

void TermsServerData::encode(KeyedFields& fields) const
{
    fields["termsOfService"] = optionalValue(termsOfService);
    fields["eula"] = optionalValue(eula);
    fields["privacyPolicy"] = optionalValue(privacyPolicy);
    fields["countryCode"] = optionalValue(countryCode);
    fields["version"] = optionalValue(version);
    fields["ageRequired"] = optionalValue(ageRequired);
    fields["ageFailureWaitTime"] = optionalValue(ageFailureWaitTime);
    fields["chinaAdvisoryDisplaySeconds"] = optionalValue(chinaAdvisoryDisplaySeconds);
    fields["shouldDisplayChinaAdvisory"] = optionalValue(shouldDisplayChinaAdvisory);
    fields["requiresReaccept"] = requiresReaccept;
    fields["requiresTermsAccept"] = requiresTermsAccept;
    fields["realNameSensitive"] = realNameSensitive;
    fields["displayImpressum"] = displayImpressum;
    fields["euDialogText"] = euDialogText;
}

std::shared_ptr<TermsServerData> TermsServerData::decode(const KeyedFields& fields)
{
    auto record = std::make_shared<TermsServerData>();
    record->termsOfService = textField(fields, "termsOfService");
    record->eula = textField(fields, "eula");
    record->privacyPolicy = textField(fields, "privacyPolicy");
    record->countryCode = textField(fields, "countryCode");
    record->version = integerField(fields, "version");
    // Without this key the age becomes null, not the 13 of a new record, and
    // TermsSharedData::minimumAgeOfUser then answers 0.
    record->ageRequired = integerField(fields, "ageRequired");
    record->ageFailureWaitTime = realField(fields, "ageFailureWaitTime");
    record->chinaAdvisoryDisplaySeconds = integerField(fields, "chinaAdvisoryDisplaySeconds");
    record->shouldDisplayChinaAdvisory = boolField(fields, "shouldDisplayChinaAdvisory");
    // The plain flags have no null state, so a missing key ends as false, even for
    // requiresTermsAccept and realNameSensitive, which are true in a new record.
    record->requiresReaccept = boolField(fields, "requiresReaccept").value_or(false);
    record->requiresTermsAccept = boolField(fields, "requiresTermsAccept").value_or(false);
    record->realNameSensitive = boolField(fields, "realNameSensitive").value_or(false);
    record->displayImpressum = boolField(fields, "displayImpressum").value_or(false);
    record->euDialogText = boolField(fields, "euDialogText").value_or(false);
    return record;
}

void registerTermsRecordClasses()
{
    // The initialiser of a function-local static runs once, at the first call, so callers may call
    // this as often as they like.
    static const bool registered = [] {
        KeyedArchive::registerClass(TermsServerData::kClassName,
                                    [](const KeyedFields& fields) { return TermsServerData::decode(fields); });
        KeyedArchive::registerClass(TermsSharedData::kClassName,
                                    [](const KeyedFields& fields) { return TermsSharedData::decode(fields); });
        KeyedArchive::registerClass(AgeCompliance::kClassName,
                                    [](const KeyedFields& fields) { return AgeCompliance::decode(fields); });
        KeyedArchive::registerClass(UserSharedData::kClassName,
                                    [](const KeyedFields& fields) { return UserSharedData::decode(fields); });
        return true;
    }();
    (void)registered;
}

} // namespace terms
