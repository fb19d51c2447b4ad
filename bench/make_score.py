#!/usr/bin/env python3
"""Writes a valid two-staff score of a given size: make_score.py FRACTION [OUT] (FRACTION 1 = the largest legal input),
or make_score.py --bars N [OUT] for a score of N bars (8 bars a system).

The score holds notes of every duration, beams, chords, accidentals, slurs, ties and dynamics, one meter change and
one key change, on several pages. It grows block by block (one bar of both staves a block) until the next block would
pass the input limits scaled by FRACTION: 3,999 lines and 65,536 characters for FRACTION 1.
"""
import sys

MAX_LINES = 3999
MAX_CHARS = 65536
BARS_PER_SYSTEM = 8
SYSTEMS_PER_PAGE = 4
MAX_SYSTEMS = 127
MAX_PAGES = 40

# One bar of 4/4 for each staff: (treble, bass).
# One bar of 4/4 for each staff: (treble, bass). Each bar ends on the pitch it
# started from, so the running pitch of the relative notation stays in place.
BARS_44 = [
    ("c8 d e f g f e d /", "c2 g2 /"),
    ("( c4s d e d ) /", "c4 g c g /"),
    ("c1 d e f g f e d c4 c4 /", "c8 g c g c4 g4 /"),
    ("c4 ze zg d4 Dp c2 /", "c0 /"),
    ("{ c2 } c2 /", "c2 Dff c2 /"),
    ("r4 c8 d e d c4 /", "c1 d e f g f e d c2 /"),
    ("c3 d e f g f e d c4 c2 /", "r2 c4f c4 /"),
    ("c4 ze zg e8 d c4 c4 /", "( c4 d e d ) /"),
]
BARS_34 = [
    ("c8 d e d c c /", "c4 g c /"),
    ("c4 d c /", "c2 c4 /"),
]


def blocks(total_bars):
    """Yields (treble, bass) lines of each block, with a key change a third of the way and a meter change near the
    end of the piece and back again."""
    meter_at = max(2, total_bars - 4)
    key_at = max(1, total_bars // 3)
    for bar in range(total_bars):
        if meter_at <= bar < meter_at + 2:
            treble, bass = BARS_34[bar % 2]
            if bar == meter_at:
                treble = "m3434 " + treble
        else:
            treble, bass = BARS_44[bar % len(BARS_44)]
            if bar == meter_at + 2:
                treble = "m4444 " + treble
        if bar == key_at:
            treble = "K+0+2 " + treble
        yield treble, bass


def header(bars):
    per_system = max(BARS_PER_SYSTEM, -(-bars // MAX_SYSTEMS))
    systems = max(1, -(-bars // per_system))
    per_page = max(SYSTEMS_PER_PAGE, -(-systems // MAX_PAGES))
    pages = max(1, -(-systems // per_page))
    return [f"2 2 4 4 4 4 0 0 {pages} {systems} 20 0", "Violin", "Cello", "bt", "./"]


def score(fraction):
    max_lines = int(MAX_LINES * fraction)
    max_chars = int(MAX_CHARS * fraction)
    bars = 1
    best = None
    while True:
        lines = header(bars) + [line for block in blocks(bars) for line in block]
        chars = sum(len(line) for line in lines)
        if len(lines) > max_lines or chars > max_chars:
            break
        best = lines
        bars += 1
    return best


def main():
    args = sys.argv[1:]
    if args[:1] == ["--bars"]:
        bars = int(args[1])
        lines = header(bars) + [line for block in blocks(bars) for line in block]
        args = args[2:]
    else:
        lines = score(float(args[0]) if args else 1.0)
        args = args[1:]
    text = "\n".join(lines) + "\n"
    if args:
        with open(args[0], "w") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
