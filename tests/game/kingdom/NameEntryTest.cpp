// Naming the kingdom and the villages: the popups typed into through the
// text input as the host's keyboard delivers it (the host's field draws
// nothing), names of at most 15 characters counted in code points, never a
// split character, no control characters; the village named when it is
// founded on the map, then entered.
#include "KingdomFixture.h"

#include "Events/ORVEventData.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/EnterVillageNameData.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Host/NativeTextFieldStandIn.h"
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "kiln/platform/ios/KLEAGLView.h"

using kingdomtest::KingdomFixture;

namespace {

class NameEntryTest : public KingdomFixture {
protected:
    void tapAt(kiln::Vec2 at)
    {
        press(at);
        frame();
        lift(at);
        frame();
    }
    void tapNode(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const kiln::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
    }
    // As the host's keyboard delivers keys: through the GL view.
    void type(const std::string& text) { _eaglView->insertText(text); }
    void backspace(int times)
    {
        for (int i = 0; i < times; ++i)
            _eaglView->deleteBackward();
    }

    template <typename Popup>
    Popup* open(MWPopupType type, PopupData* data)
    {
        if (!mScene->TryToAddPopup(type, data, false))
            return nullptr;
        advance(0.5);
        return dynamic_cast<Popup*>(mScene->FindPopup(type));
    }

    // The caravan has just reached spot 2, as saved.
    void reachSpotTwo()
    {
        restart(true);
        editLandSave([](LandSave* save) {
            save->SetSpotState(1, LandLayer::kSpotLeft);
            save->SetSpotState(2, LandLayer::kSpotReached);
        });
        Profile::getInstance()->SetVillageStatus(1, 3);
        ASSERT_NE(enterKingdom(), nullptr);
        advance(1.1);
    }
};

TEST_F(NameEntryTest, NamesAreCleanedToFifteenWholePrintableCharacters)
{
    const std::string emoji = "\xF0\x9F\x98\x80";   // 😀: four bytes, two UTF-16 units
    const std::string umlaut = "\xC3\xBC";          // ü
    struct Case {
        const char* what;
        std::string text;
        std::string clean;
    };
    const std::vector<Case> cases{
        {"short", "Ashvale", "Ashvale"},
        {"sixteen letters", "abcdefghijklmnop", "abcdefghijklmno"},
        {"fifteen emoji and one more", [&] { std::string s; for (int i = 0; i < 16; ++i) s += emoji; return s; }(),
         [&] { std::string s; for (int i = 0; i < 15; ++i) s += emoji; return s; }()},
        {"cut after a two-byte letter", std::string(14, 'a') + umlaut + "b", std::string(14, 'a') + umlaut},
        {"controls stripped", "A\x01sh\tva\nle\x7F", "Ashvale"},
        {"C1 control stripped", "Ash\xC2\x85vale", "Ashvale"},
        {"a broken sequence dropped", "Ash\xE2\x82vale", "Ashvale"},
        {"a lone continuation byte dropped", "\x80" "Ash", "Ash"},
        {"an overlong form dropped", "\xC0\xAF" "Ash", "Ash"},
        {"a surrogate dropped", "\xED\xA0\x80" "Ash", "Ash"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::string clean = EnterNamePopup::CleanName(c.text, 15);
        EXPECT_EQ(clean, c.clean) << c.what;
        EXPECT_LE(EnterNamePopup::CountCodePoints(clean), 15u) << c.what;
    }
    EXPECT_EQ(EnterNamePopup::TrimName("  Ash vale \t"), "Ash vale");
    EXPECT_EQ(EnterNamePopup::TrimName("   "), "");
}

TEST_F(NameEntryTest, TheKingdomIsNamedThroughTheKeyboardTrimmedOnReturnAndAgainOnContinue)
{
    ASSERT_NE(enterKingdom(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->KingdomName = "Oldmere";
    auto* popup = open<EnterKingdomNamePopup>(EnterKingdomNamePopup::kPopupType, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetEditBox(), nullptr);
    // The stored name in the box, no placeholder, the button enabled.
    EXPECT_EQ(popup->GetEditBox()->getText(), "Oldmere");
    EXPECT_EQ(popup->GetEditBox()->getPlaceHolder(), "");
    EXPECT_TRUE(popup->GetContinueButton()->isEnabled());

    gametest::EventLog log({kORVEventKingdomNameChanged});
    tapNode(popup->GetEditBox());
    EXPECT_TRUE(popup->IsEditingStarted());
    EXPECT_TRUE(_eaglView->getTextInput().isShown());
    // Cleared, or only blanks: the button is off; a letter turns it on.
    backspace(7);
    EXPECT_EQ(popup->GetEditBox()->getText(), "");
    EXPECT_FALSE(popup->GetContinueButton()->isEnabled());
    type("  ");
    EXPECT_FALSE(popup->GetContinueButton()->isEnabled());
    type("Ashvale ");
    EXPECT_TRUE(popup->GetContinueButton()->isEnabled());
    // Return: stored without the blanks, announced, the popup stays.
    type("\n");
    EXPECT_EQ(profile->KingdomName, "Ashvale");
    EXPECT_EQ(log.count(kORVEventKingdomNameChanged), 1);
    EXPECT_EQ(mScene->FindPopup(EnterKingdomNamePopup::kPopupType), popup);
    // Continue stores it again and closes; a second tap does nothing more.
    const kiln::Size size = popup->GetContinueButton()->getContentSize();
    const kiln::Vec2 button = popup->GetContinueButton()->convertToWorldSpace(
        kiln::Vec2(size.width / 2, size.height / 2));
    tapAt(button);
    tapAt(button);
    advance(1.0);
    EXPECT_EQ(log.count(kORVEventKingdomNameChanged), 2);
    EXPECT_EQ(mScene->FindPopup(EnterKingdomNamePopup::kPopupType), nullptr);
    // Saved at once: a new launch has it.
    restart();
    EXPECT_EQ(Profile::getInstance()->GetKingdomName(), "Ashvale");
}

TEST_F(NameEntryTest, TypedNamesStopAtFifteenCharactersNeverSplitOneAndDropControls)
{
    ASSERT_NE(enterKingdom(), nullptr);
    auto* popup = open<EnterKingdomNamePopup>(EnterKingdomNamePopup::kPopupType, nullptr);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->GetEditBox());
    backspace(40);
    const std::string emoji = "\xF0\x9F\x98\x80";
    type("\xC3\xA9t\xC3\xA9");   // été
    type("\x07");                // a bell: dropped
    type("abcdefghij");          // 13 characters
    type(emoji);                 // 14
    type("\xE5\x90\x8D");        // 名: 15
    type("x");                   // the sixteenth: cannot be typed
    type(emoji);
    const std::string expected = "\xC3\xA9t\xC3\xA9" "abcdefghij" + emoji + "\xE5\x90\x8D";
    EXPECT_EQ(popup->GetEditBox()->getText(), expected);
    EXPECT_EQ(EnterNamePopup::CountCodePoints(popup->GetEditBox()->getText()), 15u);
    type("\n");
    EXPECT_EQ(Profile::getInstance()->KingdomName, expected);
    // Fifteen emoji fit: the count is of characters, not of UTF-16 units.
    tapNode(popup->GetEditBox());
    backspace(40);
    for (int i = 0; i < 16; ++i)
        type(emoji);
    EXPECT_EQ(EnterNamePopup::CountCodePoints(popup->GetEditBox()->getText()), 15u);
    EXPECT_EQ(popup->GetEditBox()->getText().size(), 60u);
}

TEST_F(NameEntryTest, ARefusedKingdomNameBringsTheDialogAndTheOldNameBack)
{
    ASSERT_NE(enterKingdom(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->KingdomName = "Oldmere";
    auto* popup = open<EnterKingdomNamePopup>(EnterKingdomNamePopup::kPopupType, nullptr);
    ASSERT_NE(popup, nullptr);
    gametest::EventLog log({kORVEventDisplayDialog, kORVEventKingdomNameChanged});
    tapNode(popup->GetEditBox());
    backspace(20);
    type("BadWord");
    type("\n");
    EXPECT_EQ(log.count(kORVEventDisplayDialog), 1);
    EXPECT_EQ(log.count(kORVEventKingdomNameChanged), 0);
    EXPECT_EQ(profile->KingdomName, "Oldmere");
    EXPECT_EQ(popup->GetEditBox()->getText(), "Oldmere");
}

TEST_F(NameEntryTest, AVillageNameIsSavedOnlyWhenChangedAndAnEmptyReturnErasesIt)
{
    ASSERT_NE(enterKingdom(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->SetVillageName(1, "Brookend");
    profile->SaveWithAchievements();
    struct Heard {
        int village = -1;
        bool changed = false;
        int count = 0;
    } heard;
    auto* popup = open<EnterVillageNamePopup>(EnterVillageNamePopup::kPopupType, new EnterVillageNameData(1, {}));
    ASSERT_NE(popup, nullptr);
    gametest::EventLog log({kORVEventVillageNameChanged});
    class Listener : public ORVEventListener {
    public:
        explicit Listener(Heard& h) : heard(h) { StartListening(); }
        ~Listener() override { removeEventListenerFromAllTypes(this); }
        bool HandleEvent(const ORVEvent* event) override
        {
            if (auto* data = event->GetDataAs<ActionIntBoolData>()) {
                heard.village = data->mFirst;
                heard.changed = data->mSecond;
                ++heard.count;
            }
            return false;
        }
        void RegisterEventTypes() override { addEventListener(this, kORVEventVillageNameChanged); }
        Heard& heard;
    } listener(heard);

    // The stored name confirmed again: announced unchanged, not saved.
    profile->SetVillageName(1, "Brookend");
    tapNode(popup->GetEditBox());
    profile->SetVillageName(2, "Unsaved");
    type("\n");
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.village, 1);
    EXPECT_FALSE(heard.changed);
    restart();
    EXPECT_EQ(Profile::getInstance()->GetVillageName(2), "") << "nothing was saved";
    ASSERT_NE(enterKingdom(), nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetVillageName(1), "Brookend");

    // An empty box returned: the name goes, saved, announced as a change.
    popup = open<EnterVillageNamePopup>(EnterVillageNamePopup::kPopupType, new EnterVillageNameData(1, {}));
    ASSERT_NE(popup, nullptr);
    tapNode(popup->GetEditBox());
    backspace(20);
    type("\n");
    EXPECT_EQ(heard.count, 2);
    EXPECT_TRUE(heard.changed);
    EXPECT_EQ(mScene->FindPopup(EnterVillageNamePopup::kPopupType), popup) << "return keeps the popup";
    restart();
    EXPECT_EQ(Profile::getInstance()->GetVillageName(1), "");
    // The factory wants the village's record.
    ASSERT_NE(enterKingdom(), nullptr);
    EXPECT_FALSE(mScene->TryToAddPopup(EnterVillageNamePopup::kPopupType, nullptr, true));
    EXPECT_EQ(mScene->FindPopup(EnterVillageNamePopup::kPopupType), nullptr);
}

// The name in the field, and the name offered when there is none, are
// shown in the game's own font (the popup's title and button use it), clear
// of the bar's rounded ends.
TEST_F(NameEntryTest, TheNameFieldShowsItsTextInTheGamesFontClearOfItsBarsEnds)
{
    ASSERT_NE(enterKingdom(), nullptr);
    const LocalisationManager::FontConfig& face =
        LocalisationManager::getInstance()->GetFontConfig(kFontConfig30Bold);
    ASSERT_FALSE(face.fontName.empty());
    Profile::getInstance()->KingdomName = "Oldmere";
    auto* popup = open<EnterKingdomNamePopup>(EnterKingdomNamePopup::kPopupType, nullptr);
    ASSERT_NE(popup, nullptr);
    kiln::extension::EditBox* field = popup->GetEditBox();
    ASSERT_NE(field, nullptr);
    kiln::Label* label = nullptr;
    for (kiln::Node* child : field->getChildren())
        if (auto* text = dynamic_cast<kiln::Label*>(child); text && text->isVisible() && text->getString() == "Oldmere")
            label = text;
    ASSERT_NE(label, nullptr) << "the field shows the name";
    EXPECT_EQ(label->getSystemFontName(), face.fontName);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), static_cast<float>(face.fontSize));
    // The bar spans the panel the field lies on; the text starts well inside
    // its left end, and the field ends inside its right end.
    kiln::Node* panel = field->getParent();
    ASSERT_NE(panel, nullptr);
    const kiln::Vec2 start = panel->convertToNodeSpace(label->convertToWorldSpace(kiln::Vec2::ZERO));
    EXPECT_GE(start.x, 15.0f) << "the text's left edge in the bar";
    const kiln::Vec2 end =
        panel->convertToNodeSpace(field->convertToWorldSpace(kiln::Vec2(field->getContentSize().width, 0)));
    EXPECT_LE(end.x, panel->getContentSize().width - 10.0f) << "the field's right end in the bar";
}

TEST_F(NameEntryTest, AFoundedVillageIsNamedThenEntered)
{
    reachSpotTwo();
    advance(2.0);
    auto* popup = dynamic_cast<EnterVillageNamePopup*>(mScene->FindPopup(EnterVillageNamePopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetVillageId(), 2);
    // Built and started when the popup opened.
    EXPECT_EQ(map()->getSpotState(2), LandLayer::kSpotBuilt);
    EXPECT_EQ(Profile::getInstance()->GetVillageStatus(2), 1);
    EXPECT_EQ(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    tapNode(popup->GetEditBox());
    backspace(40);
    type("Fernhollow");
    tapNode(popup->GetContinueButton());
    advance(3.0);
    EXPECT_EQ(Profile::getInstance()->GetVillageName(2), "Fernhollow");
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 2);
}

} // namespace
