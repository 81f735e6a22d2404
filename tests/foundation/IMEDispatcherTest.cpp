// The IME dispatcher: which delegate is attached to the keyboard, how attach
// and detach are asked and told, where typed text goes, and who hears of the
// keyboard showing and hiding.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kiln/base/IMEDelegate.h"
#include "kiln/base/IMEDispatcher.h"

using kiln::IMEDelegate;
using kiln::IMEDispatcher;
using kiln::IMEKeyboardNotificationInfo;

namespace {

using Heard = std::vector<std::string>;

// Answers as told and writes every call it gets, with its name, into a log
// shared between delegates.
class RecordingDelegate : public IMEDelegate {
public:
    // The log is held by reference and must outlive the delegate. No explicit registration is
    // needed, as constructing a delegate already puts it on the dispatcher's list.
    RecordingDelegate(std::string name, Heard& heard)
        : _name(std::move(name))
        , _heard(heard)
    {
    }

    // Read at the moment of the question, so a test can change its mind between calls.
    bool canAttach = true;
    bool canDetach = true;

    // Written to the log before answering, so that a refusal leaves a trace too.
    bool canAttachWithIME() override { note("canAttach"); return canAttach; }
    void didAttachWithIME() override { note("didAttach"); }
    bool canDetachWithIME() override { note("canDetach"); return canDetach; }
    void didDetachWithIME() override { note("didDetach"); }
    // Uses the length, not a terminator, so the log shows exactly how much text was handed over.
    void insertText(const char* text, size_t length) override { note("insert " + std::string(text, length)); }
    void deleteBackward() override { note("delete"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { note("willShow"); }
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override { note("didShow"); }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { note("willHide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { note("didHide"); }

private:
    void note(const std::string& what) { _heard.push_back(_name + " " + what); }

    std::string _name;
    // One log for several delegates is what makes the order of calls between them visible.
    Heard& _heard;
};

// The base behaviour only.
class PlainDelegate : public IMEDelegate {};

class IMEDispatcherTest : public testing::Test {
protected:
    // The same dispatcher serves every test in the process. What keeps the tests apart is that
    // destroying the delegates takes them off its list and clears the attachment.
    IMEDispatcher& dispatcher = *IMEDispatcher::sharedDispatcher();
    // Declared before the delegates so that it is destroyed after them, since they hold references
    // to it.
    Heard heard;
    // Constructed A then B.
    std::unique_ptr<RecordingDelegate> a = std::make_unique<RecordingDelegate>("A", heard);
    std::unique_ptr<RecordingDelegate> b = std::make_unique<RecordingDelegate>("B", heard);

    // Attaches the delegate and forgets what that was heard.
    void attached(RecordingDelegate& delegate)
    {
        // A failure here ends just this helper; the calling test carries on.
        ASSERT_TRUE(dispatcher.attachDelegateWithIME(&delegate));
        heard.clear();
    }
};

TEST_F(IMEDispatcherTest, DelegatesAreListedNewestFirstForTheirWholeLife)
{
    EXPECT_EQ(dispatcher.getDelegates(), (std::list<IMEDelegate*>{b.get(), a.get()}));
    // A is already listed by its constructor. Adding it again must neither duplicate it nor move
    // it to the front.
    dispatcher.addDelegate(a.get());
    dispatcher.addDelegate(nullptr);
    EXPECT_EQ(dispatcher.getDelegates(), (std::list<IMEDelegate*>{b.get(), a.get()})) << "no duplicates, no null";
    b.reset();
    EXPECT_EQ(dispatcher.getDelegates(), (std::list<IMEDelegate*>{a.get()}));
    a.reset();
    EXPECT_TRUE(dispatcher.getDelegates().empty());
}

TEST_F(IMEDispatcherTest, TheBaseDelegateNeverAttachesNorDetaches)
{
    PlainDelegate plain;
    // Nothing is overridden here, so the default answer to the question is no and the attachment
    // stays empty.
    EXPECT_FALSE(plain.attachWithIME());
    EXPECT_EQ(dispatcher.getAttachedDelegate(), nullptr);
    EXPECT_FALSE(plain.detachWithIME());
    EXPECT_TRUE(plain.getContentText().empty());
}

TEST_F(IMEDispatcherTest, AttachingAsksTheAttachedDelegateToLetGoFirst)
{
    struct Case {
        const char* what;
        bool aAttachedFirst;
        bool aCanDetach;
        bool bCanAttach;
        bool expected;
        // The full log in order. Both questions come before either announcement, so a refusal from
        // either side leaves nothing to undo.
        Heard expectedHeard;
    };
    const Case cases[] = {
        {"nobody attached", false, true, true, true, {"B canAttach", "B didAttach"}},
        {"nobody attached, B refuses", false, true, false, false, {"B canAttach"}},
        {"A lets go", true, true, true, true, {"A canDetach", "B canAttach", "A didDetach", "B didAttach"}},
        {"A holds on", true, false, true, false, {"A canDetach"}},
        {"A lets go but B refuses", true, true, false, false, {"A canDetach", "B canAttach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.aAttachedFirst)
            attached(*a);
        // Set after A has been attached, so the answers under test apply just to B's attempt.
        a->canDetach = c.aCanDetach;
        b->canAttach = c.bCanAttach;
        heard.clear();

        EXPECT_EQ(b->attachWithIME(), c.expected);
        EXPECT_EQ(heard, c.expectedHeard);
        // After a refusal the earlier state stands: A if it was attached, otherwise nobody.
        IMEDelegate* expectedAttached = c.expected ? b.get() : (c.aAttachedFirst ? a.get() : nullptr);
        EXPECT_EQ(dispatcher.getAttachedDelegate(), expectedAttached);

        // Back to nobody attached.
        a->canDetach = b->canDetach = true;
        // The delegates are reused by the next row. Both were made willing to detach just above,
        // because a row such as "A holds on" would otherwise keep A attached here.
        if (IMEDelegate* current = dispatcher.getAttachedDelegate()) {
            ASSERT_TRUE(dispatcher.detachDelegateWithIME(current));
        }
    }
}

TEST_F(IMEDispatcherTest, AttachingTheAttachedDelegateDetachesAndReattachesIt)
{
    attached(*a);
    EXPECT_TRUE(a->attachWithIME());
    // The delegate takes both parts in the usual exchange: it is asked to let go and to attach,
    // and is then told of both.
    EXPECT_EQ(heard, (Heard{"A canDetach", "A canAttach", "A didDetach", "A didAttach"}));
    EXPECT_EQ(dispatcher.getAttachedDelegate(), a.get());
}

TEST_F(IMEDispatcherTest, UnlistedOrNullDelegatesAreRefusedAndChangeNothing)
{
    attached(*a);
    RecordingDelegate stranger("S", heard);
    // Construction listed the delegate, so it has to be removed by hand to become a stranger. Its
    // destructor later runs on a delegate that is no longer listed.
    dispatcher.removeDelegate(&stranger);
    EXPECT_FALSE(stranger.attachWithIME());
    EXPECT_FALSE(dispatcher.attachDelegateWithIME(nullptr));
    // Refused before any question is put: neither the stranger nor the attached A was asked
    // anything.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(dispatcher.getAttachedDelegate(), a.get());
}

TEST_F(IMEDispatcherTest, OnlyTheAttachedDelegateDetachesAndOnlyWhenItAgrees)
{
    EXPECT_FALSE(a->detachWithIME()) << "not attached";
    attached(*a);
    // B is listed but not attached, so its request fails and A isn't consulted.
    EXPECT_FALSE(b->detachWithIME()) << "another one is attached";
    EXPECT_FALSE(dispatcher.detachDelegateWithIME(nullptr));
    EXPECT_TRUE(heard.empty());

    a->canDetach = false;
    EXPECT_FALSE(a->detachWithIME());
    EXPECT_EQ(dispatcher.getAttachedDelegate(), a.get());

    a->canDetach = true;
    // Drops the "A canDetach" left by the refused attempt above.
    heard.clear();
    EXPECT_TRUE(a->detachWithIME());
    EXPECT_EQ(heard, (Heard{"A canDetach", "A didDetach"}));
    EXPECT_EQ(dispatcher.getAttachedDelegate(), nullptr);
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedDelegateLeavesNoneAttachedAndTellsNobody)
{
    attached(*a);
    a.reset();
    EXPECT_EQ(dispatcher.getAttachedDelegate(), nullptr);
    // Destruction skips the usual question and announcement.
    EXPECT_TRUE(heard.empty());
    // The text and the delete go nowhere, which also shows that no pointer to the dead delegate is
    // kept.
    dispatcher.dispatchInsertText("x", 1);
    dispatcher.dispatchDeleteBackward();
    EXPECT_TRUE(heard.empty());
}

TEST_F(IMEDispatcherTest, TypingReachesOnlyTheAttachedDelegate)
{
    dispatcher.dispatchInsertText("x", 1);
    dispatcher.dispatchDeleteBackward();
    EXPECT_TRUE(heard.empty()) << "nobody attached";

    attached(*a);
    // The length cuts the text: three characters of "hello" arrive as "hel".
    dispatcher.dispatchInsertText("hello", 3);
    dispatcher.dispatchInsertText("ignored", 0);
    // A null pointer is dropped even with a nonzero length, just as the zero length is dropped
    // above with a valid pointer.
    dispatcher.dispatchInsertText(nullptr, 4);
    dispatcher.dispatchDeleteBackward();
    EXPECT_EQ(heard, (Heard{"A insert hel", "A delete"}));
}

TEST_F(IMEDispatcherTest, KeyboardNotificationsReachEveryDelegateNewestFirst)
{
    attached(*a);
    IMEKeyboardNotificationInfo info;
    dispatcher.dispatchKeyboardWillShow(info);
    dispatcher.dispatchKeyboardDidShow(info);
    dispatcher.dispatchKeyboardWillHide(info);
    dispatcher.dispatchKeyboardDidHide(info);
    // Attachment plays no part here: B isn't attached and still hears everything, ahead of A
    // because it was built later.
    EXPECT_EQ(heard, (Heard{"B willShow", "A willShow", "B didShow", "A didShow", "B willHide", "A willHide",
                            "B didHide", "A didHide"}));
}

TEST_F(IMEDispatcherTest, ADelegateGoneDuringANotificationIsNotToldAfterwards)
{
    // B, told first, destroys A before A's turn.
    class Destroyer : public RecordingDelegate {
    public:
        // The victim is the fixture's own unique_ptr taken by reference, so resetting it also
        // empties the fixture's member and the delegate isn't deleted twice.
        Destroyer(Heard& heard, std::unique_ptr<RecordingDelegate>& victim)
            : RecordingDelegate("D", heard)
            , _victim(victim)
        {
        }
        void keyboardWillShow(IMEKeyboardNotificationInfo& info) override
        {
            RecordingDelegate::keyboardWillShow(info);
            // Takes A off the dispatcher's list while the dispatcher is in the middle of walking
            // it.
            _victim.reset();
        }

    private:
        std::unique_ptr<RecordingDelegate>& _victim;
    };
    // Built after the fixture's two delegates, so it is first in line. The order is D, B, A, and A
    // is gone before its turn.
    Destroyer destroyer(heard, a);
    IMEKeyboardNotificationInfo info;
    dispatcher.dispatchKeyboardWillShow(info);
    EXPECT_EQ(heard, (Heard{"D willShow", "B willShow"}));
}

} // namespace
