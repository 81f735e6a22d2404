#!/usr/bin/env python3
"""Instructions per frame of a frame benchmark, measured with callgrind.

Wall-clock figures of the frame benchmarks swing with the machine's load, so
this counts instructions instead. The benchmark runs under callgrind with the
software GL driver drawing in the calling thread (LP_NUM_THREADS=0); only the
director's main loop is collected and each of its calls is dumped on its own,
so every dump is one frame.

The driver bins draws and rasterises them later, when its scene fills: a few
frames then carry the pixels of many. A frame's cost is therefore taken over
whole windows, from just after one such flush to the next one, not from
single frames. Where the scene never fills within the run (the bare farm),
--finish-each-frame preloads a small library that finishes each frame's GL
work before it is shown, so every frame carries its own rasterising.

    tools/frame_instructions.py build/release/tests/bench/board_benchmark \
        'BM_MineBoardFrame/3$' [--min-time 4] [--keep DIR] [--finish-each-frame]

--main-thread leaves the driver its rasteriser threads and counts only the
main thread: the game and engine with the driver's side of each draw call
(vertex shading, triangle set-up and binning), what a frame costs before the
pixels are filled in. It is the figure for a scene whose fill is not the
engine's (many small sprites in a small window); with --finish-each-frame the
main thread's frame ends only once its pixels are done, in other threads.

A benchmark without a director names its own frame function, as the GL floor
under the sprite benchmark does:

    tools/frame_instructions.py build/release/tests/bench/sprite_floor_benchmark \
        'BM_SpriteFloor/sprites:50000/window:64/' --frame-function '*Floor::frame()'
"""
import argparse
import collections
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

MAIN_LOOP = "kiln::DisplayLinkDirector::mainLoop()"

# Preloaded with --finish-each-frame: the host shows a frame through
# SDL_GL_SwapWindow, so the frame's GL work is finished just before.
FINISH_EACH_FRAME = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <GLES2/gl2.h>
typedef struct SDL_Window SDL_Window;
void SDL_GL_SwapWindow(SDL_Window* window)
{
    static void (*real)(SDL_Window*);
    if (!real)
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    glFinish();
    real(window);
}
"""


def self_costs(path):
    """Self instructions of one dump, summed by the object they ran in."""
    names, costs = {}, collections.Counter()
    current, after_call = None, False
    with open(path, errors="replace") as dump:
        for line in dump:
            if line.startswith(("ob=", "cob=")):
                m = re.match(r"c?ob=\((\d+)\)(?: (.*))?", line.strip())
                if m and m.group(2):
                    names[m.group(1)] = m.group(2)
                if line.startswith("ob=") and m:
                    current = names.get(m.group(1), m.group(1))
            elif line.startswith("calls="):
                after_call = True  # the next cost line is the callee's, not ours
            elif line[:1].isdigit() or line[:1] in "+-*":
                if after_call:
                    after_call = False
                    continue
                fields = line.split()
                if len(fields) >= 2:
                    costs[current] += int(fields[1])
    return costs


def label(obj, binary):
    base = os.path.basename(obj or "?")
    if base in ("?", "???"):
        return "shader code (JIT)"
    if base == os.path.basename(binary):
        return "game and engine"
    return base


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("filter", help="--benchmark_filter, one benchmark")
    parser.add_argument("--min-time", default="4", help="--benchmark_min_time (seconds under callgrind)")
    parser.add_argument("--keep", help="keep the dumps in this folder")
    parser.add_argument("--finish-each-frame", action="store_true",
                        help="rasterise every frame within it (see above)")
    parser.add_argument("--main-thread", action="store_true",
                        help="count the main thread only, the rasteriser's threads apart (see above)")
    parser.add_argument("--frame-function", default=MAIN_LOOP,
                        help="the function one call of which is one frame (callgrind's pattern)")
    args = parser.parse_args()

    out = args.keep or tempfile.mkdtemp(prefix="frames-")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    if not args.main_thread:
        env["LP_NUM_THREADS"] = "0"
    if args.finish_each_frame:
        source, library = os.path.join(out, "finish_each_frame.c"), os.path.join(out, "finish_each_frame.so")
        with open(source, "w") as f:
            f.write(FINISH_EACH_FRAME)
        subprocess.check_call(["cc", "-O2", "-shared", "-fPIC", "-o", library, source, "-lGLESv2", "-ldl"])
        env["LD_PRELOAD"] = library
    threads = ["--separate-threads=yes"] if args.main_thread else []
    command = ["valgrind", "--tool=callgrind", *threads, "--collect-atstart=no", f"--toggle-collect={args.frame_function}",
               f"--dump-after={args.frame_function}", f"--callgrind-out-file={out}/cg.%p", args.binary,
               f"--benchmark_filter={args.filter}", f"--benchmark_min_time={args.min_time}"]
    with open(os.path.join(out, "log"), "w") as log:
        if subprocess.call(command, env=env, stdout=log, stderr=subprocess.STDOUT) != 0:
            sys.exit(f"the run failed; see {out}/log")

    if args.main_thread:
        # Named cg.PID.DUMP-THREAD; the main thread is thread 1.
        dumps = sorted(glob.glob(f"{out}/cg.*.*-01"), key=lambda p: int(p.rsplit(".", 1)[1].split("-")[0]))
    else:
        dumps = sorted(glob.glob(f"{out}/cg.*.*"), key=lambda p: int(p.rsplit(".", 1)[1]))
    sizes = []
    for path in dumps:
        with open(path) as dump:
            sizes.append(next(int(l.split()[1]) for l in dump if l.startswith("summary:")))
    # Each run of the benchmark builds its scene anew; its first frame draws
    # nothing. Finished frames all rasterise, so any far below the others is
    # such a first frame.
    empty = 20000
    if (args.finish_each_frame or args.main_thread) and sizes:
        empty = max(empty, sorted(sizes)[len(sizes) // 2] // 20)
    starts = [i for i, size in enumerate(sizes) if size < empty] or [0]
    run = list(range(starts[-1] + 3, len(sizes)))  # the last run, past its setting-up frames
    if not run:
        sys.exit("too few frames: raise --min-time")
    median = sorted(sizes[i] for i in run)[len(run) // 2]
    flushes = [i for i in run if sizes[i] > 20 * median]
    if args.main_thread:
        window = run
        note = "the main thread alone" + (", each frame finished" if args.finish_each_frame else "")
    elif args.finish_each_frame:
        window = run
        note = "each frame finished before it is shown"
    elif len(flushes) >= 2:
        window = range(flushes[0] + 1, flushes[-1] + 1)
        note = f"{len(flushes) - 1} flush window(s)"
    else:
        window = run
        note = "no whole flush window: the driver's rasterising is not in this figure"
    costs = collections.Counter()
    for i in window:
        costs.update(self_costs(dumps[i]))
    frames = len(window)
    by_label = collections.Counter()
    for obj, value in costs.items():
        by_label[label(obj, args.binary)] += value
    print(f"{args.filter}: {sum(by_label.values()) / frames:,.0f} instructions/frame over {frames} frames ({note})")
    print(f"  a frame without a flush (median): {median:,}")
    for name, value in by_label.most_common(6):
        print(f"  {value / frames:15,.0f}  {name}")
    if not args.keep:
        shutil.rmtree(out)


if __name__ == "__main__":
    main()
