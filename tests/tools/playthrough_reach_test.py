"""The reach report's classifier: which reason a function never run is listed
under, and what shows up when the table has none."""
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import playthrough_reach as reach  # noqa: E402


def table(text):
    handle = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8")
    handle.write(text)
    handle.close()
    try:
        return reach.load_reasons(handle.name)
    finally:
        os.unlink(handle.name)


class SplitName(unittest.TestCase):
    def test_class_and_function_of_demangled_names(self):
        cases = [
            # A lambda counts as the function it is written in.
            ("Board::ProcessChain()::{lambda()#1}::operator()() const", "Board", "Board::ProcessChain"),
            # Templates, with spaces and brackets of their own, are no scope.
            ("ORVEventPairData<int, int>::GetValue() const", "ORVEventPairData", "ORVEventPairData::GetValue"),
            ("function<void ()> RoyalQuestsTab::WhileAlive<ServerResponseData const*>(void (RoyalQuestsTab::*)())",
             "RoyalQuestsTab", "RoyalQuestsTab::WhileAlive"),
            # A return type is dropped; ABI tags too.
            ("std::vector<int, std::allocator<int> > shuffleRoyalQuests<int>(std::vector<int, std::allocator<int> >)",
             reach.FREE, "shuffleRoyalQuests"),
            ("AchievementTableRow::FrameOf[abi:cxx11](int) const", "AchievementTableRow", "AchievementTableRow::FrameOf"),
            # Operators keep their own brackets and words.
            ("ScreenshotNameBanner::operator bool() const", "ScreenshotNameBanner", "ScreenshotNameBanner::operator bool"),
            ("QueuedServerQuery::operator==(QueuedServerQuery const&) const", "QueuedServerQuery",
             "QueuedServerQuery::operator=="),
            # Anonymous namespaces vanish; named ones and nested classes stay.
            ("(anonymous namespace)::playIslandMoves()::{lambda()#2}::operator()() const", reach.FREE, "playIslandMoves"),
            ("terms::AgeVerificationViewController::present()::{lambda()#2}::operator()() const",
             "terms::AgeVerificationViewController", "terms::AgeVerificationViewController::present"),
            ("SamAnim::AffineMatrix::Identity()", "SamAnim::AffineMatrix", "SamAnim::AffineMatrix::Identity"),
            # A lambda at namespace scope belongs to no function.
            ("{lambda()#1}::operator()() const", reach.FREE, "{lambda}"),
        ]
        for name, cls, qualified in cases:
            with self.subTest(name=name):
                self.assertEqual(reach.split_name(name), (cls, qualified))


class ReasonFor(unittest.TestCase):
    reasons = table(
        "# a comment\n"
        "offroad | folder:Code/Game/Almanac | the book's tabs\n"
        "platform | file:Code/Game/Social/Facebook*.cpp | Facebook\n"
        "offroad | class:Leaderboard* | the social book\n"
        "uncalled | class:LeaderboardPopup | first class line wins over this\n"
        "developer | function:LeaderboardPopup::ResetRememberedStateForTests | the suites' reset\n"
        "developer | function:*ForTests | any test hook\n"
        "offroad | function:Board::RestorePreviousMove, Board::Convert* | off the road's boards\n"
        "offroad | function:Puzzle::RemoveFromBoard | a removal off the road\n"
        "content | lambda:Puzzle::RemoveFromBoard::{lambda#3} | no picture for its first step\n"
        "offroad | lambda:Board::QueueGas::{lambda#1}::{lambda#1} | the inner test only\n"
    )

    def reason(self, path, name):
        found = reach.reason_for(self.reasons, path, name)
        return found.text if found else None

    def test_the_most_particular_line_wins_and_of_those_the_first(self):
        cases = [
            ("Code/Game/Almanac/MuseumTab.cpp", "MuseumTab::init(kiln::Size const&)", "the book's tabs"),
            ("Code/Game/Social/FacebookManager.cpp", "FacebookManager::logIn()", "Facebook"),
            # A class's line beats its file's, a function's its class's.
            ("Code/Game/Social/LeaderboardPopup.cpp", "LeaderboardPopup::GetTab() const", "the social book"),
            ("Code/Game/Social/LeaderboardPopup.cpp", "LeaderboardPopup::ResetRememberedStateForTests()",
             "the suites' reset"),
            ("Code/Game/Notifications/ChallengeNotification.cpp", "ChallengeNotification::ResetSoundIndexForTests()",
             "any test hook"),
            # A folder matches whole folder names only.
            ("Code/Game/AlmanacExtras/Thing.cpp", "Thing::Do()", None),
            # A class pattern never takes free functions.
            ("Code/Game/UI/GuiHelpers.cpp", "Leaderboardish(int)", None),
            ("Code/Game/Board/Board.cpp", "Board::ProcessChain()", None),
            # A line may list several patterns; each one matches alone.
            ("Code/Game/Board/BoardStates.cpp", "Board::RestorePreviousMove()", "off the road's boards"),
            ("Code/Game/Board/BoardTools.cpp", "Board::ConvertPuzzles(int, int)::{lambda()#1}::operator()() const",
             "off the road's boards"),
            # One lambda's line beats its function's; the function's other
            # lambdas, and the function itself, keep the function's.
            ("Code/Game/Board/PuzzleTypeChanges.cpp",
             "Puzzle::RemoveFromBoard(float, bool)::{lambda()#3}::operator()() const", "no picture for its first step"),
            ("Code/Game/Board/PuzzleTypeChanges.cpp",
             "Puzzle::RemoveFromBoard(float, bool)::{lambda()#1}::operator()() const", "a removal off the road"),
            ("Code/Game/Board/PuzzleTypeChanges.cpp", "Puzzle::RemoveFromBoard(float, bool)",
             "a removal off the road"),
            # A nested lambda is named by both numbers; its outer lambda is not it.
            ("Code/Game/Board/BoardGas.cpp",
             "Board::QueueGas(Puzzle*)::{lambda(Puzzle const*)#1}::operator()(Puzzle const*) const::"
             "{lambda(std::vector<Puzzle*, std::allocator<Puzzle*> > const&)#1}::operator()"
             "(std::vector<Puzzle*, std::allocator<Puzzle*> > const&) const", "the inner test only"),
            ("Code/Game/Board/BoardGas.cpp",
             "Board::QueueGas(Puzzle*)::{lambda(Puzzle const*)#1}::operator()(Puzzle const*) const", None),
        ]
        for path, name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(self.reason(path, name), expected)


class LoadReasons(unittest.TestCase):
    def test_a_malformed_line_stops_the_report_naming_its_line(self):
        cases = [
            "offroad | class:Board\n",
            "sometimes | class:Board | why\n",
            "offroad | method:Board::X | why\n",
            "offroad | class: | why\n",
            "offroad | class:Board, | why\n",
            "offroad | Board | why\n",
        ]
        for text in cases:
            with self.subTest(text=text):
                with self.assertRaises(SystemExit) as stop:
                    table("# fine\n" + text)
                self.assertIn(":2:", str(stop.exception))


class WriteUnreached(unittest.TestCase):
    def test_functions_without_a_reason_and_reasons_without_a_function_are_listed(self):
        reasons = table(
            "platform | class:FacebookManager, FacebookGone | Facebook\n"
            "offroad | class:TradeOffersPopup | trade\n"
        )
        listed = [
            reach.Function("Code/Game/Social/FacebookManager.cpp", 10, "FacebookManager::logIn()", 0),
            reach.Function("Code/Game/Board/Board.cpp", 20, "Board::ProcessChain()", 0),
            reach.Function("Code/Game/Board/Board.cpp", 30, "Board::Update(float)", 5),
        ]
        out = io.StringIO()
        unexplained = reach.write_unreached(out, listed, reasons)
        text = out.getvalue()
        self.assertEqual(unexplained, 1)
        self.assertIn("  a platform service, a local simulation here (platform): 1\n", text)
        self.assertIn("  with no reason in the table: 1\n", text)
        unexplained_part = text.split("never run, with no reason in the table (1):\n")[1]
        self.assertIn("Code/Game/Board/Board.cpp:20: Board::ProcessChain()", unexplained_part.split("\nreasons")[0])
        # A function that ran is in no list.
        self.assertNotIn("Board::Update", text)
        # Each pattern that explains nothing never run is named, on its line.
        self.assertIn("reasons that match no function never run (2):\n  line 1: class:FacebookGone\n"
                      "  line 2: class:TradeOffersPopup\n", text)



class LastLineOf(unittest.TestCase):
    def test_another_players_run_is_told_by_its_last_line_or_by_why_it_has_none(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                ("ended", "steps: 315\nplaythrough: reached the end of the first village in 1 virtual days\n",
                 "playthrough: reached the end of the first village in 1 virtual days"),
                ("stopped", "steps: 3\nplaythrough: stopped at the age gate: no way on\n\n",
                 "playthrough: stopped at the age gate: no way on"),
                ("empty", "", "wrote an empty report (%s)" % os.path.join(folder, "empty")),
                ("missing", None, "wrote no report (%s)" % os.path.join(folder, "missing")),
            ]
            for name, text, told in cases:
                run = os.path.join(folder, name)
                if text is not None:
                    os.makedirs(run)
                    with open(os.path.join(run, "reach.txt"), "w", encoding="utf-8") as report:
                        report.write(text)
                with self.subTest(name):
                    self.assertEqual(reach.last_line_of(run), told)


class CountedFunctions(unittest.TestCase):
    """The run's counts, read from a small program built with coverage."""

    HEADER = """#include <map>
struct A { int v; };
struct B { int w; };
struct Book {
    std::map<int, A> as;
    std::map<int, B> bs;
    const A* GetA(int id) const { return find(as, id); }
    const B* GetB(int id) const { return find(bs, id); }
    template <typename T>
    static const T* find(const std::map<int, T>& map, int id)
    {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    }
};
"""
    UNITS = {
        # The first unit compiles both copies of find and is linked first, so
        # the program keeps its copies; the second compiles find<B> too.
        "one.cpp": '#include "Book.h"\nint one(const Book& b) { return (b.GetA(1) ? 1 : 0) + (b.GetB(1) ? 1 : 0); }\n',
        "two.cpp": '#include "Book.h"\nint two(const Book& b) { return b.GetB(2) ? 1 : 0; }\n'
                   'int never(const Book& b) { return b.GetB(3) ? 1 : 0; }\n',
        "main.cpp": '#include "Book.h"\nint one(const Book&); int two(const Book&);\n'
                    'int main() { Book b; return one(b) + two(b); }\n',
    }

    def test_a_template_copy_two_units_compile_counts_as_run(self):
        import shutil
        import subprocess
        compiler = shutil.which("g++-12") or shutil.which("g++")
        if not compiler or not shutil.which("gcov"):
            self.skipTest("no g++ or gcov here")
        with tempfile.TemporaryDirectory() as root:
            source = os.path.join(root, "Code", "Game")
            build = os.path.join(root, "build")
            os.makedirs(source)
            os.makedirs(build)
            with open(os.path.join(source, "Book.h"), "w", encoding="utf-8") as out:
                out.write(self.HEADER)
            objects = []
            for name, text in self.UNITS.items():
                with open(os.path.join(source, name), "w", encoding="utf-8") as out:
                    out.write(text)
                obj = os.path.join(build, name + ".o")
                subprocess.run([compiler, "-std=c++20", "-g", "--coverage", "-c",
                                os.path.join(source, name), "-o", obj], check=True, cwd=build)
                objects.append(obj)
            program = os.path.join(build, "book")
            subprocess.run([compiler, "--coverage"] + objects + ["-o", program], check=True, cwd=build)
            subprocess.run([program], check=False, cwd=build)
            counted = {}
            for function in reach.functions(build, root, jobs=1):
                counted[(function.path, function.name.split("(")[0])] = function.count
        header = os.path.join("Code", "Game", "Book.h")
        self.assertGreater(counted[(header, "A const* Book::find<A>")], 0)
        self.assertGreater(counted[(header, "Book::GetA")], 0)
        self.assertGreater(counted[(header, "B const* Book::find<B>")], 0)
        self.assertEqual(counted[(os.path.join("Code", "Game", "two.cpp"), "never")], 0)


if __name__ == "__main__":
    unittest.main()
