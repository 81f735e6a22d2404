// The terms flow as the game runs it (age sensitive, not pre-COPPA): the
// first launch's age gate with the country from the lookup, the answers and
// notices, the refresh interval, a change of compliance level, the lock-out
// and the screen's HTML.
#include "terms/TermsTestSupport.h"

#include "Terms/HealthAdvisoryViewController.h"
#include "Terms/HtmlText.h"
#include "host/ScopedEnv.h"
#include "kiln/platform/ios/KSNotificationCenter.h"

namespace {

using namespace terms;
using termstest::TermsFixture;

// Plays whole launches of the terms flow against a local server that answers the country lookup, a
// clock the tests can set and a delegate that records notices by name. A typical test creates the
// Terms object, waits for the "pending" notice, shows the gate, gives an age and counts the
// notices that follow. Notices go out in later frames, so the tests pump frames before they look.
// State passes from one launch to the next through the two store files, which have to be written
// before the old object goes.
class TermsFlowTest : public TermsFixture {
protected:
    std::unique_ptr<Terms> start(int level = TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE)
    {
        std::unique_ptr<Terms> terms = Terms::create(&_delegate, false, level, TermsUIConfig::initWithDefaultConfig(), false,
                                                     TermsLocale{"en", "US", ""});
        // Callers count notices from zero, so the delegate has to be cleared before each start. A
        // notice sent inside create would reach a game that does not hold the object yet.
        EXPECT_TRUE(_delegate.notices.empty()) << "no notice inside the call that made the object";
        return terms;
    }

    // The first launch up to the shown gate, its country known.
    AgeVerificationViewController* showGate(Terms& terms)
    {
        // The object asks for its screen with this notice; only then does the game show it.
        EXPECT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
        terms.showUIUsingViewController(_director->getRunningScene());
        AgeVerificationViewController* screen = terms.ageVerificationViewController();
        EXPECT_TRUE(screen);
        // The configuration appears once the country is settled. Waiting for it means that an
        // answer given next is judged by that country's age, not by the default.
        EXPECT_TRUE(pumpUntil([&] { return terms.sharedData()->lastTermsConfig != nullptr; }));
        return screen;
    }

    // Sets the slider directly instead of tapping it, then runs three frames so that the notices
    // caused by the answer have gone out.
    void answer(AgeVerificationViewController& screen, int age)
    {
        screen.setSliderValue(static_cast<float>(age));
        screen.accept();
        frames(3);
    }

    // Ends the app and launches it again over the same files. The caller's pointer is replaced, so
    // screens fetched from the old object must be fetched anew.
    void restart(std::unique_ptr<Terms>& terms, int level = TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE)
    {
        // Both background writers have to finish, or the new object could read the state from
        // before the last answer.
        terms->dataStore().waitForPendingWrites();
        terms->pellamoreSharedDataHandler().store().waitForPendingWrites();
        // The old object goes before the new one is made; assigning the result of start directly
        // would keep both alive at once.
        terms.reset();
        _delegate.notices.clear();
        terms = start(level);
    }
};

TEST_F(TermsFlowTest, TheFirstLaunchWaitsForTheCountryThenShowsTheGate)
{
    std::unique_ptr<Terms> terms = start();
    ASSERT_TRUE(terms);
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
    terms->showUIUsingViewController(_director->getRunningScene());
    AgeVerificationViewController* screen = terms->ageVerificationViewController();
    ASSERT_TRUE(screen);
    // The local server may answer before the screen is up, so the waiting view is checked only
    // while the lookup still runs.
    if (terms->termsMaxmind()->isDownloading()) {
        EXPECT_TRUE(screen->progressVisible());
        EXPECT_FALSE(screen->progressIsFailure());
        EXPECT_EQ(screen->progressText(), "LOADING");
    }
    ASSERT_TRUE(pumpUntil([&] { return !screen->progressVisible(); }));
    // The locale given to create says US, so DE can only come from the lookup.
    EXPECT_EQ(terms->sharedData()->countryCode, "DE");
    EXPECT_TRUE(terms->sharedData()->euDialogText);
    EXPECT_EQ(screen->acceptButtonTitle(), "I agree");
    EXPECT_EQ(screen->ageLabelText(), "How old are you?");
    frames(3);
    EXPECT_EQ(_delegate.count("impressum"), 1);
    EXPECT_EQ(_delegate.count("realName"), 1);
    EXPECT_EQ(_delegate.count("advisory"), 0);
    EXPECT_EQ(_delegate.count("met") + _delegate.count("notMet"), 0) << "nothing before the answer";
}

TEST_F(TermsFlowTest, InGermany15IsUnderAgeAnd16Passes)
{
    // The two ages stand on either side of Germany's limit of 16.
    for (const auto& [age, notice, compliance] : {std::tuple{15, "notMet", AgeComplianceType::Under},
                                                  std::tuple{16, "met", AgeComplianceType::Over}}) {
        // Both files go, so the second pass is a first launch again and does not answer from the
        // first pass's state.
        std::filesystem::remove_all(_documents.path() / "Terms_DataStore");
        std::filesystem::remove_all(_documents.path() / "Pellamore_Shared_DataStore");
        _delegate.notices.clear();
        std::unique_ptr<Terms> terms = start();
        // Runs at the end of each pass, so no write is still on its way when the next pass deletes
        // the files.
        const auto wait = [&] {
            terms->dataStore().waitForPendingWrites();
            terms->pellamoreSharedDataHandler().store().waitForPendingWrites();
        };
        AgeVerificationViewController* screen = showGate(*terms);
        ASSERT_TRUE(screen);
        answer(*screen, age);
        EXPECT_EQ(_delegate.count(notice), 1) << age;
        // The sum shows that the opposite notice did not go out as well.
        EXPECT_EQ(_delegate.count("met") + _delegate.count("notMet"), 1) << age;
        EXPECT_FALSE(terms->ageVerificationViewController()) << "dismissed";
        EXPECT_EQ(terms->sharedData()->ageOfUserOnAccept, age);
        // Holds for the 15-year-old too: at this level a player under age may go on, so the answer
        // counts as an acceptance although the notice is "notMet".
        EXPECT_TRUE(terms->sharedData()->hasAcceptedOnFirstRun);
        EXPECT_EQ(terms->pellamoreSharedDataHandler().userAgeCompliance()->type, compliance);
        wait();
    }
}

TEST_F(TermsFlowTest, ALaterLaunchAnswersFromTheStoredStateOnceWithoutALookup)
{
    std::unique_ptr<Terms> terms = start();
    answer(*showGate(*terms), 20);
    restart(terms);
    EXPECT_FALSE(terms->termsMaxmind()) << "checked less than 14 days ago";
    frames(3);
    // Comparing the whole list shows that "met" came once and that no "pending" or other notice
    // came with it.
    EXPECT_EQ(_delegate.notices, std::vector<std::string>{"met"});
    frames(3);
    // More frames must not repeat the stored answer.
    EXPECT_EQ(_delegate.notices.size(), 1u);
}

TEST_F(TermsFlowTest, TheLookupRunsAgainOnlyAfterFourteenDays)
{
    // A fixed clock makes the interval exact to the second.
    host::WallClock::set(1800000000);
    std::unique_ptr<Terms> terms = start();
    answer(*showGate(*terms), 20);
    const int64_t checked = static_cast<int64_t>(terms->sharedData()->dateLastCheckedDate->secondsSince1970);
    // Fourteen days are 14 * 86400 = 1209600 seconds. At exactly that age the check is not yet
    // due; one second later it is.
    host::WallClock::set(checked + 1209600);
    restart(terms);
    EXPECT_FALSE(terms->termsMaxmind());
    host::WallClock::set(checked + 1209601);
    // The restart before made no lookup and so left the checked date alone; the interval still
    // counts from the first launch.
    restart(terms);
    ASSERT_TRUE(terms->termsMaxmind());
    EXPECT_TRUE(terms->termsMaxmind()->isDownloading());
    frames(2);
    EXPECT_EQ(_delegate.count("met"), 1) << "the stored answer goes out meanwhile";
}

TEST_F(TermsFlowTest, AChangeOfComplianceLevelAsksAnUnderAgePlayerAgain)
{
    std::unique_ptr<Terms> terms = start();
    answer(*showGate(*terms), 15); // may pass under age at level 1
    // The stored acceptance belongs to the previous level. The new level may not let a 15-year-old
    // pass, so the old answer no longer settles the matter.
    restart(terms, TERMS_COMPLIANCE_LEVEL_AGE_GATED);
    EXPECT_TRUE(terms->sharedData()->reacceptIsPending);
    EXPECT_FALSE(terms->sharedData()->lastTermsConfig) << "forgotten, so the country is looked up again";
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));

    // An adult is not asked again.
    terms->dataStore().waitForPendingWrites();
    // The object has to be gone before its file is deleted, or it could write the file again. The
    // age compliance stays in its own file.
    terms.reset();
    std::filesystem::remove_all(_documents.path() / "Terms_DataStore");
    _delegate.notices.clear();
    terms = start();
    answer(*showGate(*terms), 25);
    restart(terms, TERMS_COMPLIANCE_LEVEL_AGE_GATED);
    // The level changes in the same way as for the 15-year-old, but at 25 the stored answer stays
    // valid and goes out as "met".
    EXPECT_FALSE(terms->sharedData()->reacceptIsPending);
    frames(3);
    EXPECT_EQ(_delegate.count("pending"), 0);
    EXPECT_EQ(_delegate.count("met"), 1);
}

TEST_F(TermsFlowTest, AnUnderAgePlayerWhoMayNotPassIsLockedOutAlsoAcrossARestart)
{
    host::WallClock::set(1800000000);
    std::unique_ptr<Terms> terms = start(TERMS_COMPLIANCE_LEVEL_AGE_GATED);
    AgeVerificationViewController* screen = showGate(*terms);
    answer(*screen, 15);
    EXPECT_TRUE(screen->errorDialogShown());
    EXPECT_EQ(screen->errorDialogMessage(), "Sorry, you cannot play this game at the moment. Please come back later.");
    // Unlike at the age-sensitive level, the refusal sends no notice at all; the game simply stays
    // behind the dialog.
    EXPECT_EQ(_delegate.count("met") + _delegate.count("notMet"), 0);
    // Touches do nothing while it shows; it has no buttons.
    tap(screen->acceptButtonPoint());
    EXPECT_TRUE(screen->errorDialogShown());
    // The platform's return to the foreground before the time is up keeps it.
    host::WallClock::advance(599);
    // Posts the notification itself, so this also checks that the object listens for it. The wait
    // is 600 seconds by default, and 599 have passed.
    kiln::KSNotificationCenter::defaultCenter().postNotification(kiln::kUIApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(screen->errorDialogShown());

    // Ending the app does not lift it.
    restart(terms, TERMS_COMPLIANCE_LEVEL_AGE_GATED);
    // The restart still has an open question, so the gate is asked for again instead of a stored
    // answer going out.
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
    terms->showUIUsingViewController(_director->getRunningScene());
    // The earlier screen went with the old object.
    screen = terms->ageVerificationViewController();
    // The time of the refusal must have been stored, because the new screen shows the dialog
    // without another answer.
    EXPECT_TRUE(screen->errorDialogShown());

    // 599 + 2 = 601 seconds, just past the wait of 600.
    host::WallClock::advance(2);
    // Calls the handler directly this time; after the wait the gate is open again and takes a new
    // answer.
    terms->applicationWillEnterForeground();
    EXPECT_FALSE(screen->errorDialogShown());
    answer(*screen, 16);
    EXPECT_EQ(_delegate.count("met"), 1);
}

TEST_F(TermsFlowTest, WithoutCountryOrRegionTheGateOffersARetryThatWaitsAgain)
{
    // Without the certificate file the lookup fails, and with no region set there is nothing to
    // fall back on.
    changeSettings([](TermsSettings& settings) { settings.caFile.clear(); });
    std::unique_ptr<Terms> terms = start();
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
    terms->showUIUsingViewController(_director->getRunningScene());
    AgeVerificationViewController* screen = terms->ageVerificationViewController();
    ASSERT_TRUE(pumpUntil([&] { return screen->progressIsFailure(); }));
    EXPECT_EQ(screen->progressText(), "Unable to connect, please check your internet connection.");
    EXPECT_TRUE(terms->downloadHasFailed());

    // The certificate file is still missing, so the second lookup fails as well; this time the
    // region supplies the country.
    setRegion("AT");
    tap(screen->retryButtonPoint());
    // The retry has to turn the failure view back into the waiting view, or the player would see
    // the old error while the lookup runs.
    EXPECT_TRUE(screen->progressVisible());
    EXPECT_FALSE(screen->progressIsFailure());
    EXPECT_EQ(screen->progressText(), "LOADING");
    ASSERT_TRUE(pumpUntil([&] { return !screen->progressVisible(); }));
    EXPECT_EQ(terms->sharedData()->countryCode, "AT");
    EXPECT_EQ(terms->sharedData()->lastTermsConfig->ageRequired, 16);
}

TEST_F(TermsFlowTest, WithoutAServiceOrARegionTheGateJudgesByTheStrictestAge)
{
    // A container's first launch: LANG=C and no country service configured.
    changeSettings([](TermsSettings& settings) { settings.geoIpHost.clear(); });
    // The ages lie on either side of 18, the age that applies when nothing is known about the
    // country.
    for (const int age : {17, 18}) {
        SCOPED_TRACE(age);
        std::unique_ptr<Terms> terms = start();
        AgeVerificationViewController* screen = showGate(*terms);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(pumpUntil([&] { return !screen->progressVisible(); }));
        EXPECT_FALSE(screen->progressIsFailure()) << "no retry that could never succeed";
        EXPECT_FALSE(terms->downloadHasFailed());
        EXPECT_EQ(terms->sharedData()->lastTermsConfig->ageRequired, 18);
        // The configuration exists although no country does, so code that reads one must not count
        // on the other.
        EXPECT_FALSE(terms->sharedData()->countryCode);
        answer(*screen, age);
        EXPECT_EQ(_delegate.count(age >= 18 ? "met" : "notMet"), 1);
        // Both writers have to finish before the files are deleted below, or a late write would
        // bring one back.
        terms->dataStore().waitForPendingWrites();
        terms->pellamoreSharedDataHandler().store().waitForPendingWrites();
        terms.reset();
        _delegate.notices.clear();
        // The next age meets a first launch again.
        for (const auto& entry : std::filesystem::directory_iterator(_documents.path()))
            if (entry.path().filename() != "ca.pem")
                std::filesystem::remove_all(entry.path());
    }
}

TEST_F(TermsFlowTest, AnAgeGivenBeforeTheCountryArrivesIsJudgedByTheCountry)
{
    // The reply is held across the player's answer, which takes a while on a
    // busy machine: the fixture's short lookup timeout would fail the lookup.
    changeSettings([](TermsSettings& settings) { settings.lookupTimeoutSeconds = 60; });
    // The server keeps this reply back until release() is called, which leaves the lookup running
    // for as long as the test needs.
    testsupport::CannedReply held;
    held.held = true;
    held.body = R"({"country":{"iso_code":"KR"}})";
    _server.route(TermsMaxmind::kCountryPath, held);
    std::unique_ptr<Terms> terms = start();
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
    terms->showUIUsingViewController(_director->getRunningScene());
    AgeVerificationViewController* screen = terms->ageVerificationViewController();
    // The player gets past the waiting view (as if it had not been there).
    screen->applyUIChangesFromTerms(terms->sharedData());
    // The age is accepted as input but not judged yet: the screen goes back to waiting and the
    // answer is kept until the country is known.
    answer(*screen, 16);
    EXPECT_EQ(_delegate.count("met") + _delegate.count("notMet"), 0) << "16 passes 13, but the country is unknown";
    EXPECT_TRUE(screen->progressVisible());
    // Now the configuration for KR arrives and the kept 16 is measured against 18, without the
    // player answering again.
    _server.release();
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("notMet") == 1; })) << "KR needs 18";
    EXPECT_EQ(_delegate.count("met"), 0);
}

TEST_F(TermsFlowTest, TheSliderAgeTextAndAcceptButton)
{
    std::unique_ptr<Terms> terms = start();
    AgeVerificationViewController* screen = showGate(*terms);
    EXPECT_EQ(screen->age(), 0);
    // Age 0 means that no age was chosen, so the button is off and drawn at half strength.
    EXPECT_FALSE(screen->acceptButtonEnabled());
    EXPECT_FLOAT_EQ(screen->acceptButtonAlpha(), 0.5f);
    // A tap on the disabled button must not count as an answer of 0.
    tap(screen->acceptButtonPoint());
    frames(2);
    EXPECT_EQ(_delegate.count("met") + _delegate.count("notMet"), 0);
    tap(screen->sliderPointForAge(30));
    // 30 is shown as an open end; ages below it are shown as plain numbers.
    EXPECT_EQ(screen->ageText(), "30+");
    tap(screen->sliderPointForAge(17));
    EXPECT_EQ(screen->ageText(), "17");
    EXPECT_TRUE(screen->acceptButtonEnabled());
    EXPECT_TRUE(screen->shouldChangeCharacters("", 0, "1"));
    EXPECT_TRUE(screen->shouldChangeCharacters("1", 0, "2"));
    // The field holds two digits at most, so a third is refused, and so is a letter.
    EXPECT_FALSE(screen->shouldChangeCharacters("12", 0, "3"));
    EXPECT_FALSE(screen->shouldChangeCharacters("", 0, "a"));
    // A line break is the return key, not text. It is let through even when both digits are there.
    EXPECT_TRUE(screen->shouldChangeCharacters("12", 0, "\n"));
    tap(screen->acceptButtonPoint());
    frames(3);
    // 17 is above Germany's 16.
    EXPECT_EQ(_delegate.count("met"), 1);
}

TEST_F(TermsFlowTest, TheDeclarationHtmlAndItsLinks)
{
    // Stands in for the platform's application object and records the addresses that would be
    // opened. It has to exist before the first tap.
    termstest::RecordingApplication application;
    std::unique_ptr<Terms> terms = start();
    AgeVerificationViewController* screen = showGate(*terms);
    const std::string privacy = "https://www.pellamore.example/legal/privacy-policy";
    const std::string agreement = "https://www.pellamore.example/legal/user-agreement";
    const std::string html = screen->termsWebView().html();
    // The page is compared as a whole string, so each change of size, colour or spacing in the
    // markup has to be made here too.
    const std::string style =
        "display: table-cell; font-size: 13px; color: rgb(255,255,255); font-family: Helvetica, sans-serif; "
        "text-align: center; vertical-align: middle; text-shadow: -1px 0 rgb(85,85,85), 0 1px rgb(85,85,85), 1px 0 "
        "rgb(85,85,85), 0 -1px rgb(85,85,85)";
    const std::string expected =
        "<div style=\"display: table; width: 729px; height: 192px; direction: ltr; position: absolute; top: 0; bottom: 0; "
        "left: 0; right: 0\"><p style=\"" + style + "\">I have read the <a href=\"" + privacy
        + "\" style=\"color:rgb(0,255,153)\">Privacy and Cookie Policy</a> and I agree to the <a href=\"" + agreement
        + "\" style=\"color:rgb(0,255,153)\">User Agreement</a>. I consent to my data being processed as the <a href=\""
        + privacy + "\" style=\"color:rgb(0,255,153)\">Privacy and Cookie Policy</a> describes; I can withdraw this "
        "consent at any time in the game's options.</p></div>";
    EXPECT_EQ(html, expected);
    // Three links for two titles: the privacy policy's title occurs twice in the declaration, and
    // both places are linked.
    ASSERT_EQ(screen->termsWebView().links().size(), 3u);

    // A tap opens the page outside the game and leaves the screen as it was.
    tap(screen->linkPoint(1));
    ASSERT_EQ(application.opened().size(), 1u);
    EXPECT_EQ(application.opened()[0], agreement);
    // The view's own address does not change, which shows that the link was handed on and not
    // loaded inside the game.
    EXPECT_EQ(screen->termsWebView().currentUrl(), "about:blank");
    EXPECT_TRUE(terms->ageVerificationViewController());
    EXPECT_TRUE(screen->termsWebView().tapLinkWithText("Privacy and Cookie Policy"));
    EXPECT_EQ(application.opened().back(), privacy);
}

// The links' lines stand inside the gate's panel, apart, in every language
// of the kit and with either declaration: Russian's titles are too long to
// stand side by side.
TEST_F(TermsFlowTest, TheLinksLinesKeepInsideThePanelInEveryLanguage)
{
    struct Case {
        const char* language;
        const char* country;
        // Counts the link lines on the panel. They are two even for Germany, whose declaration has
        // three anchors, two of them with the same address.
        size_t links;
    };
    for (const Case& c : {Case{"en", "DE", 2}, Case{"en", "US", 2}, Case{"de", "DE", 2}, Case{"de", "US", 2},
                          Case{"ru", "DE", 2}, Case{"ru", "US", 2}}) {
        SCOPED_TRACE(std::string(c.language) + " in " + c.country);
        // The kit's texts follow the device's language.
        ScopedEnv language{{"LANGUAGE", c.language}};
        // The server's answer has to be in place before create, since the lookup starts without a
        // further call from the test.
        answerCountry(c.country);
        std::unique_ptr<Terms> terms = Terms::create(&_delegate, false, TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE,
                                                     TermsUIConfig::initWithDefaultConfig(), false,
                                                     TermsLocale{c.language, c.country, ""});
        AgeVerificationViewController* screen = showGate(*terms);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(pumpUntil([&] { return !screen->progressVisible(); }));
        frames(2);
        const kiln::Rect panel = screen->panelFrame();
        std::vector<kiln::Rect> lines;
        // An index past the last link gives a frame of width zero, which ends the loop without a
        // separate count.
        for (size_t i = 0; screen->linkFrame(i).size.width > 0; ++i)
            lines.push_back(screen->linkFrame(i));
        ASSERT_EQ(lines.size(), c.links) << "one line for each link the declaration holds";
        for (size_t i = 0; i < lines.size(); ++i) {
            const kiln::Rect& r = lines[i];
            // Two opposite corners are enough: if both lie in the panel, so does the whole upright
            // rectangle.
            EXPECT_TRUE(panel.containsPoint({r.getMinX(), r.getMinY()}) && panel.containsPoint({r.getMaxX(), r.getMaxY()}))
                << "link " << i << " at " << r.getMinX() << ".." << r.getMaxX() << " x " << r.getMinY() << ".."
                << r.getMaxY() << ", the panel " << panel.getMinX() << ".." << panel.getMaxX();
            // Compares with the earlier lines only, so each pair is checked once and no line is
            // checked against itself.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(r.intersectsRect(lines[j])) << "links " << j << " and " << i << " overlap";
        }
        terms.reset();
        // showGate waits for exactly one "pending", so notices left from this pass would keep the
        // next one from ever matching.
        _delegate.notices.clear();
    }
}

TEST(HtmlTextTest, OnlyWebAddressesAreLinkedAndTheyAreEscaped)
{
    // 0.6 * 255 is 153, which gives the rgb(0,255,153) expected below.
    const std::optional<TermsColor> green = TermsColor{0, 1.0f, 0.6f, 1};
    // Both places of the title are linked. The ampersand and the quotation marks are escaped,
    // since a bare quotation mark would end the href attribute early.
    EXPECT_EQ(html::markUpAnchorText("see A and A", "A", std::string("https://x.example/?a=1&b=\"2\""), green),
              "see <a href=\"https://x.example/?a=1&amp;b=&quot;2&quot;\" style=\"color:rgb(0,255,153)\">A</a> and "
              "<a href=\"https://x.example/?a=1&amp;b=&quot;2&quot;\" style=\"color:rgb(0,255,153)\">A</a>");
    // An address with another scheme leaves the text as it was, without a link around it.
    EXPECT_EQ(html::markUpAnchorText("see A", "A", std::string("javascript:alert(1)"), green), "see A");
    EXPECT_EQ(html::markUpAnchorText("see A", "B", std::string("https://x.example"), green), "see A");
    // 0.5 * 255 is 127.5 and comes out as 127: the fraction is cut off, not rounded.
    EXPECT_EQ(TermsColor::grey(0.5f).cssRGBString(), "rgb(127,127,127)");
    EXPECT_EQ((TermsColor{1, 1, 1, 1}).cssRGBString(), "rgb(255,255,255)");
    // A web link is replaced by its address, so the target stays readable in plain text; a
    // bookmark link on the next line is replaced by its inner text.
    EXPECT_EQ(html::stripHTTPAnchorTags("<a href=\"http://a\">x</a>"), "http://a");
    EXPECT_EQ(html::stripBookmarkAnchorTags("<a href=\"#top\">x</a>"), "x");
}

TEST_F(TermsFlowTest, TheAutomaticAnswerAcceptsOnceTheGateIsReady)
{
    // Static, so it can be set before the gate exists; the gate then answers by itself once it is
    // ready.
    AgeVerificationViewController::setAutomaticAnswer(21);
    std::unique_ptr<Terms> terms = start();
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
    terms->showUIUsingViewController(_director->getRunningScene());
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("met") == 1; }));
    EXPECT_EQ(terms->sharedData()->ageOfUserOnAccept, 21);
    EXPECT_EQ(terms->sharedData()->countryCode, "DE") << "answered after the country arrived";
}

TEST_F(TermsFlowTest, WithoutAnyCountryTheAutomaticAnswerGoesOnAgainstTheDefaultAge)
{
    changeSettings([](TermsSettings& settings) { settings.caFile.clear(); });
    // No configuration arrives here, so the default age of 13 applies, and 13 just meets it.
    AgeVerificationViewController::setAutomaticAnswer(13);
    std::unique_ptr<Terms> terms = start();
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("pending") == 1; }));
    terms->showUIUsingViewController(_director->getRunningScene());
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("met") == 1; }));
    EXPECT_TRUE(terms->downloadHasFailed());
    // With no configuration there is no version to accept, and 0 is stored. The record still has a
    // value, unlike one that was never answered.
    EXPECT_EQ(terms->sharedData()->versionUserAccepted, 0);
    EXPECT_FALSE(terms->sharedData()->lastTermsConfig);
}

TEST_F(TermsFlowTest, ChinaGetsTheHealthAdvisoryForItsTime)
{
    answerCountry("CN");
    std::unique_ptr<Terms> terms = start();
    AgeVerificationViewController* screen = showGate(*terms);
    ASSERT_TRUE(pumpUntil([&] { return _delegate.count("advisory") == 1; }));
    EXPECT_TRUE(terms->isGAPPAdvisoryRequired());
    terms->showGAPPAdvisoryUsingViewController(_director->getRunningScene());
    ASSERT_TRUE(terms->healthAdvisoryViewController());
    // The running scene is passed in, but the advisory becomes a child of the gate that is already
    // showing.
    EXPECT_EQ(terms->healthAdvisoryViewController()->getParent(), screen);
    EXPECT_EQ(terms->healthAdvisoryViewController()->titleText(), "Health advisory for game players");
    frames(50);
    EXPECT_TRUE(terms->healthAdvisoryViewController());
    // The advisory is still up after 50 frames and has to be gone after 70, so its one second ends
    // between the two checks. The margin keeps the test from depending on a single frame.
    frames(20);
    EXPECT_FALSE(terms->healthAdvisoryViewController()) << "gone after its one second";
}

TEST_F(TermsFlowTest, LevelZeroIsRefusedAndTheAdvisoryFollowsTheLocale)
{
    // Level 0 yields no object at all, so a game has to check the result before using it.
    EXPECT_FALSE(Terms::create(&_delegate, false, 0, nullptr, false));
    // Language and region are the same in both cases; the script alone decides. Simplified
    // characters call for the advisory even with region TW, traditional ones do not.
    std::unique_ptr<Terms> simplified = Terms::create(&_delegate, false, 1, nullptr, false, TermsLocale{"zh", "TW", "Hans"});
    EXPECT_TRUE(simplified->isGAPPAdvisoryRequired());
    // The first object goes before the second is made, so the two never run side by side on the
    // same files.
    simplified.reset();
    std::unique_ptr<Terms> traditional = Terms::create(&_delegate, false, 1, nullptr, false, TermsLocale{"zh", "TW", "Hant"});
    EXPECT_FALSE(traditional->isGAPPAdvisoryRequired());
}

} // namespace
