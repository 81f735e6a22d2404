// The description block of the info panels for each kind of entity, built
// from the content tables and texts the loading makes.
#include "BoardScene/MWCounter.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "UI/KitText.h"
#include "Village/EntityDescriptionTextField.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/extensions/TableViewCell.h"
#include "VillagePopupFixture.h"

namespace villagepopuptest {
namespace {

// Creates description fields in an opened village and reads back what their single table cell
// holds. field() makes one and adds it to the scene, contentOf() reaches the node inside the cell,
// and labels() and firstLabel() take the texts from that node's direct children. The tests rely on
// the order of those children: the description comes first and an extra line, if there is one,
// second. SetDefinition() swaps the content of a field in place, so the content has to be fetched
// again after it.
class EntityDescriptionTextFieldTest : public VillagePopupFixture {
protected:
    // The base fixture must be set up before the village can be opened. A failed assertion here
    // keeps the test body from running, so the tests can use _villageScene without checking it.
    void SetUp() override
    {
        VillagePopupFixture::SetUp();
        ASSERT_NE(openVillage(), nullptr);
    }

    // A null definition is allowed and still gives a field. Each call adds another field at the
    // same depth and leaves the earlier ones in the scene.
    EntityDescriptionTextField* field(BaseEntity* definition, bool showToolName = false)
    {
        EntityDescriptionTextField* made =
            EntityDescriptionTextField::create(definition, kiln::Size(250, 115), showToolName, "_DESC");
        if (made)
            _villageScene->addChild(made, 50);
        return made;
    }

    // The node the field shows (its one cell's content).
    static kiln::Node* contentOf(EntityDescriptionTextField* field)
    {
        // Gives null when there is no cell or when the cell is empty, and both are valid answers
        // for a field without a definition.
        kiln::extension::TableViewCell* cell = field->GetTableView()->cellAtIndex(0);
        return cell && cell->getChildrenCount() > 0 ? cell->getChildren().at(0) : nullptr;
    }

    // Looks at direct children only, so a label nested inside another child, such as a counter,
    // would not be in the list.
    static std::vector<std::string> labels(kiln::Node* content)
    {
        std::vector<std::string> texts;
        for (kiln::Node* child : content->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                texts.push_back(label->getString());
        return texts;
    }

    static kiln::Label* firstLabel(kiln::Node* content)
    {
        for (kiln::Node* child : content->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                return label;
        return nullptr;
    }

    static EntityDefinition* entity(int id) { return DefinitionsManager::getInstance()->GetEntityDefinition(id); }
};

// The definition is made by hand with a name that no text belongs to. The same field then takes a
// known entity, which also shows that SetDefinition() replaces the fallback text.
TEST_F(EntityDescriptionTextFieldTest, AMissingDescriptionShowsNoText)
{
    EntityDefinition nameless;
    nameless.nameKey = "no_such_entity";
    nameless.entityType = 1;
    EntityDescriptionTextField* made = field(&nameless);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(firstLabel(contentOf(made))->getString(), LocalisationManager::kNoText);
    // A known one reads its "_desc" text.
    made->SetDefinition(entity(118));
    EXPECT_EQ(firstLabel(contentOf(made))->getString(), KitText("town_hall_desc"));
}

// Both workers end up with two labels, but the second differs: the herald has the worker line, the
// portal worker the experience line that buildings have.
TEST_F(EntityDescriptionTextFieldTest, AWorkerWithoutAConversionShowsItsLineOnlyAndThePortalWorkerReadsLikeABuilding)
{
    EntityDefinition* herald = entity(2116);
    ASSERT_NE(herald, nullptr);
    EntityDescriptionTextField* made = field(herald);
    kiln::Node* content = contentOf(made);
    ASSERT_NE(content, nullptr);
    const std::vector<std::string> texts = labels(content);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], KitText("worker_now"));
    // The extra line adds nothing to the content's height, unlike the counters of a converting
    // worker below.
    EXPECT_EQ(content->getContentSize().height, firstLabel(content)->getContentSize().height)
        << "the content keeps the description's height";

    EntityDefinition* portal = entity(EntityDescriptionTextField::kPortalWorker);
    ASSERT_NE(portal, nullptr);
    // An experience below 1 would give no second line, so this is settled before the line is
    // looked for.
    ASSERT_GE(portal->GetExperienceWithBonus(), 1);
    made->SetDefinition(portal);
    const std::vector<std::string> portalTexts = labels(contentOf(made));
    ASSERT_EQ(portalTexts.size(), 2u);
    EXPECT_EQ(portalTexts[1], "+" + std::to_string(portal->GetExperienceWithBonus()));
}

// Finds the counters by type among the content's children and keeps the lowest bottom edge. That
// edge must lie at 0, so the content starts exactly where the lowest counter does, and its height
// must exceed the description's to make room for them.
TEST_F(EntityDescriptionTextFieldTest, AConvertingWorkerShowsWhatItTurnsIntoWithTheLowestCountAtTheBottom)
{
    EntityDefinition* farmhand = entity(2130);
    ASSERT_NE(farmhand, nullptr);
    EntityDescriptionTextField* made = field(farmhand);
    kiln::Node* content = contentOf(made);
    ASSERT_NE(content, nullptr);
    int counters = 0;
    // Starts far above any real position, so the first counter found always replaces it.
    float lowest = 1e9f;
    for (kiln::Node* child : content->getChildren())
        if (dynamic_cast<MWCounter*>(child)) {
            ++counters;
            lowest = std::min(lowest, child->getBoundingBox().getMinY());
        }
    EXPECT_EQ(counters, 2) << "the pieces it takes and the one it gives";
    EXPECT_NEAR(lowest, 0, 0.01);
    EXPECT_GT(content->getContentSize().height, firstLabel(content)->getContentSize().height);
    kiln::Image image;
    ASSERT_TRUE(screenshot("description_worker.png", image));
}

TEST_F(EntityDescriptionTextFieldTest, ABuildingsExperienceLineTakesTheBoostStar)
{
    // Works on a copy, since the definition in the store is shared and a changed experience would
    // stay there.
    EntityDefinition building = *entity(118);
    building.experience = 0;
    EntityDescriptionTextField* made = field(&building);
    EXPECT_EQ(labels(contentOf(made)).size(), 1u) << "no experience, no line";

    EntityDefinition experienced = *entity(118);
    experienced.experience = 40;
    // The round without the boost has to come first: the bonus time is added to the profile and
    // nothing in the loop takes it away again.
    for (bool boost : {false, true}) {
        SCOPED_TRACE(boost ? "boost" : "no boost");
        if (boost)
            Profile::getInstance()->AddXPBonusTime(3600);
        // Also stops the test if the profile had a boost running from the start, which would spoil
        // the first round.
        ASSERT_EQ(Profile::getInstance()->IsXPBonusBoostActive(), boost);
        EntityDescriptionTextField* shown = field(&experienced);
        const std::vector<std::string> texts = labels(contentOf(shown));
        ASSERT_EQ(texts.size(), 2u);
        // The expected number is asked for while the same boost state holds, so it fits the line
        // in either round.
        EXPECT_EQ(texts[1], "+" + std::to_string(experienced.GetExperienceWithBonus()));
        kiln::Sprite* star = nullptr;
        for (kiln::Node* child : contentOf(shown)->getChildren())
            if (auto* sprite = dynamic_cast<kiln::Sprite*>(child))
                star = sprite;
        ASSERT_NE(star, nullptr);
        kiln::Sprite* expected = kiln::Sprite::createWithSpriteFrameName(boost ? "gui_exp_star_03.png" : "gui_exp_star_01.png");
        ASSERT_NE(expected, nullptr);
        // The star is recognised by its frame's rectangle, compared with that of a fresh sprite
        // made from the expected picture.
        EXPECT_EQ(star->getSpriteFrame()->getRect(), expected->getSpriteFrame()->getRect());
    }
}

// Takes one field from empty to filled and then gives it the same definition again. Comparing node
// pointers shows that the second call kept the content; equal texts alone could also come from a
// rebuilt one.
TEST_F(EntityDescriptionTextFieldTest, TheSameDefinitionAgainLeavesTheContentAndAnEmptyFieldWaits)
{
    EntityDescriptionTextField* empty = field(nullptr);
    ASSERT_NE(empty, nullptr);
    kiln::Node* nothing = contentOf(empty);
    EXPECT_TRUE(nothing == nullptr || nothing->getChildrenCount() == 0);

    empty->SetDefinition(entity(118));
    kiln::Node* shown = contentOf(empty);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->getChildrenCount(), 0u);
    empty->SetDefinition(entity(118));
    EXPECT_EQ(contentOf(empty), shown) << "not rebuilt";
}

// The tool's name and a castle part's bonus both appear as the second label, after the
// description.
TEST_F(EntityDescriptionTextFieldTest, AToolShowsItsNameAboveWhenAskedAndACastlePartItsBonus)
{
    EntityDefinition* scythe = entity(1040);
    ASSERT_NE(scythe, nullptr);
    EntityDescriptionTextField* named = field(scythe, true);
    const std::vector<std::string> texts = labels(contentOf(named));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], KitText("scythe"));
    // Without the name one label is left, plus an experience line if the scythe gives any; the
    // comparison counts as 0 or 1. A bonus of 0 thus expects 2 - 1 + 0 = 1 label, a bonus of 5
    // expects 2 - 1 + 1 = 2.
    EXPECT_EQ(labels(contentOf(field(scythe, false))).size(), texts.size() - 1 + (scythe->GetExperienceWithBonus() >= 1));

    CastleEntityDefinition* keep = nullptr;
    // Any part with a bonus will do, and the loop ends up with the last one it meets. A part
    // without one would have no percentage to compare.
    for (const auto& [id, castle] : DefinitionsManager::getInstance()->GetCastleEntities())
        if (castle->experienceBonus > 0)
            keep = castle.get();
    ASSERT_NE(keep, nullptr);
    char bonus[32];
    // The bonus is stored as a fraction and shown as a whole percentage: 0.05 becomes "+5%".
    std::snprintf(bonus, sizeof bonus, "+%.0f%%", keep->experienceBonus * 100);
    const std::vector<std::string> castleTexts = labels(contentOf(field(keep)));
    ASSERT_EQ(castleTexts.size(), 2u);
    EXPECT_EQ(castleTexts[1], bonus);
}

} // namespace
} // namespace villagepopuptest
