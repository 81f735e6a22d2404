#!/usr/bin/env python3
"""The reach report of a playthrough in a build with coverage.

Reads the playthrough's own report (what it met, where it ended), asks gcov
for the functions of Code/Game and Terms/ the run executed, and writes the
whole report: the playthrough's lists, the functions never run grouped under
the reason a player does not meet them there (tools/playthrough_reasons.txt),
those the table gives no reason for under a heading of their own, and last
the line that says where the run ended and how much of the game it ran.

    playthrough_reach.py --build build/playthrough --run build/playthrough/run --out build/playthrough/reach.txt
"""
import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys
from collections import defaultdict, namedtuple

FOLDERS = ("Code/Game/", "Terms/")
HERE = os.path.dirname(os.path.abspath(__file__))
REASONS = os.path.join(HERE, "playthrough_reasons.txt")

# The kinds of reason, in the order the report lists them, with the heading
# each is listed under.
KINDS = {
    "platform": "a platform service, a local simulation here",
    "failure": "met only when something fails",
    "developer": "debug, developer and test-only code",
    "uncalled": "nothing in the game calls it",
    "content": "content our tables hold no row for",
    "offroad": "a player meets it, off the playthrough's road",
    "later": "only in longer play than the road's",
}
# What a line matches, the most particular first: one lambda's reason wins
# over its function's, a function's over its class's, a class's over its
# file's, a file's over its folder's.
MATCHES = ("lambda", "function", "class", "file", "folder")

Reason = namedtuple("Reason", "kind match patterns text line")
Function = namedtuple("Function", "path line name count")

FREE = "(free functions)"


def _outer_head(name):
    """The demangled name up to the parameters of its outermost function,
    without templates, ABI tags, anonymous namespaces or a return type:
    "Board::ProcessChain()::{lambda()#1}::operator()() const" gives
    "Board::ProcessChain"."""
    name = re.sub(r"\[abi:[^\]]*\]", "", name)
    name = name.replace("(anonymous namespace)::", "")
    out = []
    depth = 0
    i = 0
    while i < len(name):
        c = name[i]
        if depth == 0 and name.startswith("operator", i) and (i == 0 or not (name[i - 1].isalnum() or name[i - 1] == "_")):
            # An operator's own brackets are part of its name.
            m = re.match(r"operator(\(\)|\[\]|<=>|<<=|>>=|<<|>>|<=|>=|==|!=|[<>=!+\-*/%^&|~,]+| [\w:<>* &]+?(?=\())", name[i:])
            if m:
                out.append(m.group(0))
                i += len(m.group(0))
                continue
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            break
        elif c == "{" and depth == 0:
            # A lambda at namespace scope: "{lambda()#1}::operator()() const".
            end = name.find("}", i)
            out.append("{lambda}")
            i = end + 1 if end >= 0 else len(name)
            continue
        elif depth == 0:
            out.append(c)
        i += 1
    head = "".join(out).strip()
    # A return type before the name ("std::function<void ()> Tab::Wrap<T>()"
    # loses its template above and keeps its last word): the name is the part
    # after the last space that is not an operator's.
    cut = head.rfind(" ")
    if cut >= 0 and "operator " not in head[max(0, cut - 9):cut + 1]:
        head = head[cut + 1:]
    return head


def split_name(name):
    """(class, qualified function) of a demangled function name; a function of
    no class has the class "(free functions)" and its own name (with its
    namespace) as the qualified one."""
    parts = [p for p in _outer_head(name).split("::") if p]
    if not parts:
        return FREE, name
    if parts[0] == "{lambda}":
        return FREE, "{lambda}"
    qualified = "::".join(parts)
    if len(parts) == 1:
        return FREE, qualified
    scope = "::".join(parts[:-1])
    # Free functions in a namespace of their own ("terms::percentEncode")
    # keep the namespace as their class, as the report has always listed them.
    return scope, qualified


def lambda_of(name):
    """The function with the lambdas it sits in, by their numbers, or None for
    no lambda: "Puzzle::RemoveFromBoard(float)::{lambda()#3}::operator()()
    const" gives "Puzzle::RemoveFromBoard::{lambda#3}"."""
    numbers = re.findall(r"\{lambda\(.*?\)#(\d+)\}", name)
    if not numbers:
        return None
    _, qualified = split_name(name)
    return "::".join([qualified] + ["{lambda#%s}" % n for n in numbers])


def class_of(name):
    return split_name(name)[0]


def load_reasons(path):
    """The table's lines: "KIND | MATCH:PATTERN[, PATTERN...] | REASON"."""
    reasons = []
    problems = []
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            text = raw.strip()
            if not text or text.startswith("#"):
                continue
            fields = [f.strip() for f in text.split(" | ")]
            if len(fields) != 3 or ":" not in fields[1]:
                problems.append("%s:%d: not KIND | MATCH:PATTERN | REASON" % (path, number))
                continue
            kind, target, why = fields
            match, listed = target.split(":", 1)
            patterns = tuple(p.strip() for p in listed.split(","))
            if kind not in KINDS:
                problems.append("%s:%d: no such kind %r" % (path, number, kind))
                continue
            if match not in MATCHES:
                problems.append("%s:%d: no such match %r" % (path, number, match))
                continue
            if not all(patterns) or not why:
                problems.append("%s:%d: a pattern and a reason are both needed" % (path, number))
                continue
            reasons.append(Reason(kind, match, patterns, why, number))
    if problems:
        raise SystemExit("playthrough_reach: the reasons table is malformed:\n  " + "\n  ".join(problems))
    return reasons


def _matches(match, pattern, path, cls, qualified, name):
    if match == "lambda":
        closure = lambda_of(name)
        return closure is not None and fnmatch.fnmatchcase(closure, pattern)
    if match == "function":
        return fnmatch.fnmatchcase(qualified, pattern)
    if match == "class":
        return cls != FREE and fnmatch.fnmatchcase(cls, pattern)
    if match == "file":
        return fnmatch.fnmatchcase(path, pattern)
    return path.startswith(pattern.rstrip("/") + "/")


def match_for(reasons, path, name):
    """(reason, pattern) that explains a function never run, or (None, None):
    the most particular kind of line that matches, and of those the first."""
    cls, qualified = split_name(name)
    for match in MATCHES:
        for reason in reasons:
            if reason.match != match:
                continue
            for pattern in reason.patterns:
                if _matches(match, pattern, path, cls, qualified, name):
                    return reason, pattern
    return None, None


def reason_for(reasons, path, name):
    return match_for(reasons, path, name)[0]


def _coverage_files(build):
    """Every unit's coverage notes under the build: its counts (.gcda) where
    the run wrote them, else its notes alone (.gcno: a unit no run reached)."""
    found = []
    for folder, _, names in os.walk(build):
        names = set(names)
        for name in names:
            if name.endswith(".gcno"):
                stem = name[:-len(".gcno")]
                data = stem + ".gcda"
                found.append(os.path.join(folder, data if data in names else name))
    return sorted(found)


def _gcov_json(paths):
    """gcov's own record of each unit (one JSON document a line)."""
    result = subprocess.run(["gcov", "--json-format", "--stdout"] + paths,
                            capture_output=True, text=True, check=False, cwd=HERE)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        raise SystemExit("playthrough_reach: gcov failed")
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def functions(build, root, jobs=None):
    """Every function of the game's folders that any unit's notes know, paths
    relative to root, with the most calls any unit counted for it.

    gcov is read directly, not through gcovr: an inline function or template
    that several units compile is kept once in the program, and its calls are
    counted in the unit whose copy the linker kept, while its lines may be
    given to another unit's copy. Read by lines, such a function looks never
    run; the function records count it right."""
    from concurrent.futures import ThreadPoolExecutor
    paths = _coverage_files(build)
    batches = [paths[i:i + 40] for i in range(0, len(paths), 40)]
    with ThreadPoolExecutor(max_workers=jobs or os.cpu_count() or 2) as pool:
        documents = [d for batch in pool.map(_gcov_json, batches) for d in batch]
    found = {}
    for document in documents:
        base = document.get("current_working_directory") or build
        for entry in document.get("files", []):
            path = os.path.normpath(os.path.join(base, entry["file"]))
            path = os.path.relpath(path, root)
            if not path.startswith(FOLDERS):
                continue
            for function in entry.get("functions", []):
                name = function.get("demangled_name") or function.get("name")
                key = (path, function.get("start_line"), name)
                found[key] = max(found.get(key, 0), function.get("execution_count", 0))
    return [Function(path, line, name, count) for (path, line, name), count in found.items()]


def write_unreached(out, listed, reasons):
    """The functions never run: under their reasons, kind by kind, then those
    with none; then the table's lines that matched nothing never run."""
    never = sorted((f for f in listed if f.count == 0), key=lambda f: (f.path, f.line or 0, f.name))
    by_reason = defaultdict(list)
    used = set()
    unexplained = []
    for function in never:
        reason, pattern = match_for(reasons, function.path, function.name)
        if reason:
            by_reason[reason].append(function)
            used.add((reason.line, pattern))
        else:
            unexplained.append(function)

    out.write("never run, by reason (the reasons: tools/playthrough_reasons.txt):\n")
    for kind, heading in KINDS.items():
        total = sum(len(v) for r, v in by_reason.items() if r.kind == kind)
        out.write("  %s (%s): %d\n" % (heading, kind, total))
    out.write("  with no reason in the table: %d\n" % len(unexplained))

    for kind, heading in KINDS.items():
        kind_reasons = [r for r in reasons if r.kind == kind and r in by_reason]
        if not kind_reasons:
            continue
        total = sum(len(by_reason[r]) for r in kind_reasons)
        out.write("\n%s (%s): %d\n" % (heading, kind, total))
        for reason in kind_reasons:
            found = by_reason[reason]
            out.write("  %s [line %d, %s] (%d)\n" % (reason.text, reason.line, reason.match, len(found)))
            _write_by_file(out, found, "    ")

    out.write("\nnever run, with no reason in the table (%d)%s\n" %
              (len(unexplained), ":" if unexplained else ""))
    by_folder = defaultdict(lambda: defaultdict(list))
    for function in unexplained:
        by_folder[os.path.dirname(function.path)][class_of(function.name)].append(function)
    for folder in sorted(by_folder):
        out.write("  %s (%d)\n" % (folder, sum(len(v) for v in by_folder[folder].values())))
        for cls in sorted(by_folder[folder]):
            names = by_folder[folder][cls]
            out.write("    %s (%d)\n" % (cls, len(names)))
            for function in names:
                out.write("      %s:%s: %s\n" % (function.path, function.line, function.name))

    # A line that no longer matches anything never run is either reached now
    # or names what was renamed: either way the table wants a look.
    stale = [(r, p) for r in reasons for p in r.patterns if (r.line, p) not in used]
    out.write("\nreasons that match no function never run (%d)%s\n" % (len(stale), ":" if stale else ""))
    for reason, pattern in stale:
        out.write("  line %d: %s:%s\n" % (reason.line, reason.match, pattern))
    return len(unexplained)


def _write_by_file(out, found, indent):
    by_file = defaultdict(list)
    for function in found:
        by_file[function.path].append(function)
    for path in sorted(by_file):
        out.write("%s%s\n" % (indent, path))
        for function in by_file[path]:
            out.write("%s  line %s: %s\n" % (indent, function.line, function.name))


def last_line_of(run):
    """The last line of a run's own report, or why there is none."""
    try:
        with open(os.path.join(run, "reach.txt"), encoding="utf-8") as report:
            lines = report.read().rstrip("\n").split("\n")
    except OSError:
        return "wrote no report (%s)" % run
    return lines[-1] if lines and lines[-1] else "wrote an empty report (%s)" % run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--run", required=True, help="the playthrough's --out folder")
    parser.add_argument("--out", required=True)
    parser.add_argument("--reasons", default=REASONS, help="the table of reasons (default: %(default)s)")
    parser.add_argument("--also", action="append", default=[], metavar="WHO=RUN",
                        help="another player's run whose functions count too (its --out folder), and who it was")
    args = parser.parse_args()
    root = os.path.abspath(os.path.join(HERE, ".."))
    reasons = load_reasons(args.reasons)

    try:
        with open(os.path.join(args.run, "reach.txt"), encoding="utf-8") as report:
            lines = report.read().rstrip("\n").split("\n")
    except OSError:
        lines = []
    last = lines[-1] if lines else "playthrough: stopped at no screen: the playthrough wrote no report"
    body = lines[:-1]
    if args.also:
        body += ["", "other players (their functions count too):"]
    for also in args.also:
        who, _, folder = also.partition("=")
        body.append("  %s: %s" % (who, last_line_of(folder)))

    listed = functions(os.path.abspath(args.build), root)
    run = [f for f in listed if f.count > 0]

    with open(args.out, "w", encoding="utf-8") as out:
        out.write("\n".join(body) + "\n\n")
        out.write("game functions (Code/Game and Terms): %d of %d run by the playthrough\n" % (len(run), len(listed)))
        unexplained = write_unreached(out, listed, reasons)
        ending = last
        prefix = "playthrough: reached the end of the content in "
        if ending.startswith(prefix):
            ending = "%s; %d of %d game functions run" % (ending, len(run), len(listed))
        out.write(ending + "\n")
    if unexplained:
        print("playthrough_reach: %d functions never run have no reason in %s (listed in %s)" %
              (unexplained, os.path.relpath(args.reasons, root), args.out))
    print(ending)


if __name__ == "__main__":
    main()
