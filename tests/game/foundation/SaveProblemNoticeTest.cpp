// A saved game the store cannot use, as the player meets it at start-up: a
// damaged save asks on the main menu whether to start over, and only a yes
// lets anything be written; the damaged file stays as it was, with a copy
// kept aside, whatever the answer. The other problems are told, not asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "App/SaveProblemNotice.h"
#include "GameSceneFixture.h"
#include "Save/SaveContainer.h"
#include "Scenes/MainMenuScene.h"
#include "Kingdom/KingdomScene.h"
#include "UI/MessagePopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "kiln/2d/Label.h"

using namespace gametest;

namespace {

// The first test plays a whole start of the game on real files: it writes bytes that are no save,
// runs the loading up to the menu, answers the question by touch and reads the files back. The
// second skips the files and calls SaveProblemNotice::Show directly on a kingdom scene. The save
// manager, the profile and the loading flags are shared by the process, so each start must reset
// them and delete the files it left, or one case's answer would decide the next.
std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are for the exact comparisons. A missing file reads as
    // an empty string, which never equals the damaged contents, so a lost copy fails the test.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first label under the node whose text holds the piece.
kiln::Label* findLabel(kiln::Node* node, const std::string& piece)
{
    // The node itself is tried before its children and each child's subtree before the next child,
    // so the result is the first match in depth-first order, or null.
    if (auto* label = dynamic_cast<kiln::Label*>(node); label && label->getString().find(piece) != std::string::npos)
        return label;
    for (kiln::Node* child : node->getChildren())
        if (kiln::Label* found = findLabel(child, piece))
            return found;
    return nullptr;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Truncation matters because the file may hold a longer save from before, whose tail would
    // otherwise stay behind the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SaveProblemNoticeTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // The loading makes the profile from the save.
        Profile::destroy();
        // The tests compare shown titles and sentences, so the texts must be there before any
        // popup is made.
        LocalisationManager::create();
        Loading::LoadGlobalAtlases();
        saves_ = CloudSaveManager::getInstance();
        // A copy left by an earlier run would satisfy the check for a kept copy before this run
        // has made one.
        for (int i = 0; i < 3; ++i)
            std::filesystem::remove(saves_->getLocalSaveFilePath() + ".damaged" + std::to_string(i));
    }

    void TearDown() override
    {
        // With an error code, removing a file that is not there or cannot be removed does not
        // throw out of the teardown.
        std::error_code ignored;
        // The damaged-save test deletes these itself at the end of each case, but a failed ASSERT
        // returns before that point.
        for (const std::string& file : {saves_->getLocalSaveFilePath() + ".damaged0",
                                        saves_->getBackupFilePath(0) + ".damaged0"})
            std::filesystem::remove(file, ignored);
        GameSceneFixture::TearDown();
    }

    // The start of the game up to the main menu, with its loading.
    MainMenuScene* startToTheMenu()
    {
        MainMenuScene* menu = MainMenuScene::create(true);
        showScene(menu);
        // The loading is spread over frames, so frames are run until the menu shows. The limit of
        // 600 turns a loading that never ends into a failed check instead of a hang.
        for (int i = 0; i < 600 && !menu->IsMenuShown(); ++i)
            frame();
        EXPECT_TRUE(menu->IsMenuShown());
        // Gives the popup on the menu time to open, because it takes no touch before that.
        advance(0.3);
        return menu;
    }

    void tap(kiln::Node* node)
    {
        // The centre of the node in its own coordinates, carried to world space, so the tap lands
        // right wherever the node's parents are.
        const kiln::Vec2 at = node->convertToWorldSpace(
            kiln::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        // Touches count y from the top of the window, the world from the bottom: in a window 600
        // high, a node centred at y 100 is touched at 500.
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        // A frame between press and release lets the game handle them as two separate steps, as
        // with a real finger.
        frame();
        _glView->handleTouchesEnd(1, ids, xs, ys);
        advance(0.3);
    }

    CloudSaveManager* saves_ = nullptr;
};

TEST_F(SaveProblemNoticeTest, ADamagedSaveAsksAndOnlyAYesLetsTheGameWrite)
{
    // Files that exist but hold no save of ours: the container and a backup.
    const std::string damaged = std::string("orv1522$12345678$") + std::string(200, '\x5a');
    struct Case {
        bool startOver;
        const char* what;
    };
    for (const Case c : {Case{false, "not now"}, Case{true, "start over"}}) {
        writeFile(saves_->getLocalSaveFilePath(), damaged);
        writeFile(saves_->getBackupFilePath(0), damaged);
        // Together with the flags below this makes the loading run again in full, so the second
        // case reads the damaged files anew instead of keeping the first case's state.
        gSaveInitialized = false;
        Loading::ResetFlags();

        MainMenuScene* menu = startToTheMenu();
        auto* notice = dynamic_cast<ConfirmationPopup*>(menu->GetTopPopup());
        ASSERT_NE(notice, nullptr) << c.what << ": the player is asked on the menu";
        ASSERT_NE(notice->GetTitleLabel(), nullptr);
        EXPECT_EQ(notice->GetTitleLabel()->getString(), "Saved game");
        ASSERT_NE(notice->GetCancelButton(), nullptr) << "the question has a no";
        EXPECT_EQ(saves_->getSaveProblem(), CloudSaveManager::SaveProblem::Damaged);
        // Checked before the answer is given: the copy is made by the loading and does not depend
        // on a yes.
        EXPECT_EQ(readFile(saves_->getLocalSaveFilePath() + ".damaged0"), damaged) << "a copy is kept aside";
        EXPECT_TRUE(Profile::getInstance()->IsFreshStart) << "nothing of the damaged save is shown as progress";

        tap(c.startOver ? static_cast<kiln::Node*>(notice->GetConfirmButton())
                        : static_cast<kiln::Node*>(notice->GetCancelButton()));
        EXPECT_EQ(menu->FindPopup(20), nullptr) << c.what << ": the question is gone";

        // The game goes on and saves as it plays.
        saves_->enableSaveDumping();
        // Gives the profile a change worth saving, so an untouched file in the first case means
        // the write was refused, not that there was nothing to write.
        Profile::getInstance()->Level = 3;
        Profile::getInstance()->SaveWithAchievements();
        saves_->dumpSaveContentsToFile();

        const std::string onDisk = readFile(saves_->getLocalSaveFilePath());
        if (c.startOver) {
            EXPECT_EQ(saves_->getSaveProblem(), CloudSaveManager::SaveProblem::None);
            EXPECT_EQ(SaveContainer::checkORVFileVersion(saves_->getLocalSaveFilePath()),
                      static_cast<int>(SaveContainer::CURRENT_VERSION))
                << "a save of ours replaces the damaged file";
            // The version alone would also pass for a container with nothing in it. Finding the
            // field shows the profile went in.
            EXPECT_NE(saves_->readSave(Profile::kDocumentName).find("\"Level\""), std::string::npos);
        } else {
            EXPECT_EQ(saves_->getSaveProblem(), CloudSaveManager::SaveProblem::Damaged);
            EXPECT_EQ(onDisk, damaged) << "nothing is written without a yes";
            // The refusal also holds for a direct write of another document, and is told by a
            // result of 0.
            EXPECT_EQ(saves_->writeSave("probe.orv", "x", -1), 0);
        }
        EXPECT_EQ(readFile(saves_->getLocalSaveFilePath() + ".damaged0"), damaged) << "the copy stays";

        // The next case starts from a new process's store.
        std::filesystem::remove(saves_->getLocalSaveFilePath() + ".damaged0");
        std::filesystem::remove(saves_->getBackupFilePath(0) + ".damaged0");
        // Some of these generations may not exist. Removing an absent file only returns false, so
        // no check is needed.
        for (int generation : {0, 1, 5})
            std::filesystem::remove(saves_->getBackupFilePath(generation));
        Profile::destroy();
        // The found problem and the player's answer live in the instance, so it has to go between
        // cases. The member is set again because the teardown still asks it for paths.
        CloudSaveManager::destroyInstance();
        saves_ = CloudSaveManager::getInstance();
    }
}

TEST_F(SaveProblemNoticeTest, OtherProblemsAreToldWithOneButton)
{
    struct Case {
        CloudSaveManager::SaveProblem problem;
        const char* text;
    };
    const Case cases[] = {
        {CloudSaveManager::SaveProblem::Unreadable, "could not be read right now"},
        {CloudSaveManager::SaveProblem::NewerVersion, "newer version"},
    };
    for (const Case& c : cases) {
        KingdomScene* scene = KingdomScene::create();
        showScene(scene);
        // Only the notice is under test here, so the problem is handed over directly and no file
        // has to be unreadable or newer.
        SaveProblemNotice::Show(c.problem);
        auto* notice = dynamic_cast<ConfirmationPopup*>(scene->GetTopPopup());
        ASSERT_NE(notice, nullptr) << c.text;
        EXPECT_NE(findLabel(notice, c.text), nullptr) << c.text;
        // The missing button sets these notices apart from the damaged save's question, which uses
        // the same popup class.
        EXPECT_EQ(notice->GetCancelButton(), nullptr) << "nothing to choose: " << c.text;
        advance(0.3);
        tap(notice->GetConfirmButton());
        EXPECT_EQ(scene->GetPopupCount(), 0) << c.text;
    }
    // A newer save's update notice already tells the player: no second word.
    KingdomScene* scene = KingdomScene::create();
    showScene(scene);
    // Stands for the update notice, which must be open before the save problem is reported for the
    // second notice to be held back.
    ASSERT_TRUE(scene->TryToAddPopup(43, new MessagePopupData([] {}), false));
    SaveProblemNotice::Show(CloudSaveManager::SaveProblem::NewerVersion);
    EXPECT_EQ(scene->GetPopupCount(), 1);
    // The count alone would miss a notice that waits in the queue and comes up once the first is
    // closed.
    EXPECT_FALSE(scene->IsPopupTypeQueued(20));
}

} // namespace
