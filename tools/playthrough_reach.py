#!/usr/bin/env python3
"""The reach report of a playthrough in a build with coverage.

Reads the playthrough's own report (what it met, where it ended), asks gcovr
for the functions of Code/Game and Terms/ the run executed, and writes the
whole report: the playthrough's lists, the functions never run by folder and
class, and last the line that says where the run ended and how much of the
game it ran.

    playthrough_reach.py --build build/playthrough --run build/playthrough/run --out build/playthrough/reach.txt
"""
import argparse
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

FOLDERS = ("Code/Game/", "Terms/")

# Why a player cannot meet a class here at all, as the README's "Not there
# yet" says; every other class never run is unmet where the run ended.
NOT_HERE = {
    "LoginToPlayGamesPopup": "Play Games sign-in: no such service on this platform",
    "LoginToPlayGamesPopupData": "Play Games sign-in: no such service on this platform",
    "PlayGamesManager": "Play Games: no such service on this platform",
    "ORVEventPlayGamesDeauthenticated": "Play Games: no such service on this platform",
    "terms::HealthAdvisoryViewController": "the terms kit's health advisory: our terms glue, as the game's, shows none",
    "terms::TermsHTTP": "the terms-server client: nothing creates it behind the kit's seam",
}


def class_of(name):
    """The class part of a demangled function name: "VillageScene::Save()" is
    VillageScene; a function of no class is "(free functions)"."""
    # Drop the parameters and templates, keep the scope before the last "::".
    depth = 0
    cut = len(name)
    for i, c in enumerate(name):
        if c in "(<":
            if depth == 0 and c == "(":
                cut = i
                break
            depth += 1
        elif c in ")>":
            depth -= 1
    head = name[:cut]
    head = re.sub(r"<[^<>]*>", "", head)
    head = head.split(" ")[-1] if " " in head and "operator" not in head else head
    parts = [p for p in head.split("::") if p]
    parts = [p for p in parts if p not in ("(anonymous namespace)", "{lambda", "")]
    if len(parts) <= 1:
        return "(free functions)"
    return "::".join(parts[:-1])


def functions(build, root):
    """Every function gcovr sees in the game's folders: (file, line, name, count)."""
    command = ["gcovr", "--root", root, "--object-directory", build, "--json", "-"]
    for folder in FOLDERS:
        command += ["--filter", os.path.join(root, folder)]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        raise SystemExit("playthrough_reach: gcovr failed")
    data = json.loads(result.stdout)
    found = {}
    for entry in data.get("files", []):
        path = entry["file"]
        for function in entry.get("functions", []):
            name = function.get("demangled_name") or function.get("name")
            key = (path, function.get("lineno"), name)
            found[key] = max(found.get(key, 0), function.get("execution_count", 0))
    return [(path, line, name, count) for (path, line, name), count in found.items()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--run", required=True, help="the playthrough's --out folder")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

    with open(os.path.join(args.run, "reach.txt"), encoding="utf-8") as report:
        lines = report.read().rstrip("\n").split("\n")
    last = lines[-1] if lines else "playthrough: stopped at no screen: the playthrough wrote no report"
    body = lines[:-1]

    listed = functions(os.path.abspath(args.build), root)
    run = [f for f in listed if f[3] > 0]
    never = defaultdict(lambda: defaultdict(list))
    for path, line, name, count in sorted(listed):
        if count == 0:
            folder = os.path.dirname(path)
            never[folder][class_of(name)].append((line, name))

    with open(args.out, "w", encoding="utf-8") as out:
        out.write("\n".join(body) + "\n\n")
        out.write("game functions (Code/Game and Terms): %d of %d run by the playthrough\n" % (len(run), len(listed)))
        out.write("never run, by folder and class:\n")
        for folder in sorted(never):
            total = sum(len(v) for v in never[folder].values())
            out.write("%s (%d)\n" % (folder, total))
            for cls in sorted(never[folder]):
                names = never[folder][cls]
                reason = NOT_HERE.get(cls)
                out.write("  %s (%d)%s\n" % (cls, len(names), ": not here, " + reason if reason else ""))
                for line, name in names:
                    out.write("    line %s: %s\n" % (line, name))
        ending = last
        prefix = "playthrough: reached the end of the content in "
        if ending.startswith(prefix):
            ending = "%s; %d of %d game functions run" % (ending, len(run), len(listed))
        out.write(ending + "\n")
    print(ending)


if __name__ == "__main__":
    main()
