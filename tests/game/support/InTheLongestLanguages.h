#pragma once
// A test's body run in English, German and Russian, the languages whose
// texts run longest, with the game's own texts; the language the test found
// is put back after.
#include <functional>

#include <gtest/gtest.h>

#include "Localisation/LocalisationManager.h"

namespace gametest {

inline void inTheLongestLanguages(const std::function<void(LocalisationManager*)>& body)
{
    const bool ownTexts = !LocalisationManager::getInstance();
    if (ownTexts)
        LocalisationManager::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    const int before = texts->GetCurrentLanguage();
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageRussian}) {
        SCOPED_TRACE(language);
        texts->SetLanguage(language);
        body(texts);
    }
    texts->SetLanguage(before);
    if (ownTexts)
        LocalisationManager::destroyForTests();
}

// A test's body run in every language the options offer (at least three);
// the language the test found is put back after.
inline void inEveryOfferedLanguage(const std::function<void(LocalisationManager*)>& body)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    ASSERT_NE(texts, nullptr);
    const int before = texts->GetCurrentLanguage();
    int languages = 0;
    for (int language = 0; language < kSupportedLanguageCount; ++language) {
        if (!texts->IsLanguageEnabled(language))
            continue;
        ++languages;
        texts->SetLanguage(language);
        SCOPED_TRACE(language);
        body(texts);
    }
    texts->SetLanguage(before);
    EXPECT_GE(languages, 3);
}

} // namespace gametest
