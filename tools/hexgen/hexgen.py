#!/usr/bin/env python3
"""hexgen: writes the demo's hexagon boards: the level files (data/levels/hex_NN.xml: the level's
settings, its kinds and bonuses, and one "nodes" element per cell with its position, its links to the
six cells around it and the direction its hex falls in) and the board pictures behind them
(data/art/ui/hex_board_NN.svg: the wall behind the screen, the frame and the empty cells, drawn at the
cells' places on the 1024x768 screen).

Cells are flat-topped hexagons of radius 40 in columns 60 px apart; a hex falls straight down its
column (priority 1). A cell with a gap above it is fed from its upper left (priority 2) and upper right
(priority 3) neighbours; the top cell of each column is a generator.

    tools/hexgen/hexgen.py [REPO]        rewrites the files under REPO (default: this checkout)
"""
import math
import os
import sys
import textwrap

RADIUS = 40.0
COLUMN_STEP = 1.5 * RADIUS
ROW_STEP = math.sqrt(3.0) * RADIUS
# The board area: right of the kinds' progress column, under the clock bar.
CENTRE_X, CENTRE_Y = 625, 432

KINDS = {
    "cherry": "a red round sweet",
    "lemon": "a yellow triangle",
    "mint": "a green diamond",
    "berry": "a blue square",
    "plum": "a purple star",
    "rose": "a pink heart",
}

# Bonus hexes: name, type, effect_anim, effect_id, pulse_count, segments (degrees, as the scan measures
# them: the petards' two lines of cells, "\" and "/", lie at 120 and 330, and at 30 and 240).
BONUSES = {
    "bomb": ("bomb", "bomb_blast", "bonus_burst", 0, []),
    "petard_left": ("left_petard", "petard_left_flash", "bonus_burst", 0, [(117, 123), (327, 333)]),
    "petard_right": ("right_petard", "petard_right_flash", "bonus_burst", 0, [(27, 33), (237, 243)]),
    "wind": ("wind", "wind_gust", "bonus_burst", 3, []),
    "swirl": ("swirlgem", "swirl_sparkle", "bonus_burst", 1, []),
    "mystery": ("unknown", "mystery_pop", "bonus_burst", 0, []),
}


def cells_rectangle(columns, rows):
    """Columns of equal height, the odd ones half a row lower."""
    cells = []
    for c in range(columns):
        for r in range(rows):
            x = (c - (columns - 1) / 2.0) * COLUMN_STEP
            y = (r - (rows - 1) / 2.0) * ROW_STEP + (ROW_STEP / 2 if c % 2 else 0) - ROW_STEP / 4
            cells.append((c, x, y))
    return cells


def cells_hexagon(size, holes):
    """A hexagon of cells, `size` cells from the centre to each corner, without the holes (axial q, r)."""
    cells = []
    for q in range(-size, size + 1):
        for r in range(-size, size + 1):
            if max(abs(q), abs(r), abs(q + r)) > size or (q, r) in holes:
                continue
            cells.append((q + size, q * COLUMN_STEP, (r + q / 2.0) * ROW_STEP))
    return cells


def name_cells(cells):
    """Names "hex_cCC_rRR", column and row from the top left, and screen positions."""
    named = []
    for column in sorted({c for c, _, _ in cells}):
        in_column = sorted((y, x) for c, x, y in cells if c == column)
        top = min(y for y, _ in in_column)
        for y, x in in_column:
            row = int(round((y - top) / ROW_STEP)) + 1
            named.append({
                "name": "hex_c%02d_r%02d" % (column + 1, row),
                "fx": x, "fy": y,
                "x": int(round(CENTRE_X + x)), "y": int(round(CENTRE_Y + y)),
            })
    return named


def wire(cells):
    """Links to the six neighbours; where each hex falls, with its priority; the generators."""
    near = ROW_STEP * 1.05
    for cell in cells:
        cell["links"] = sorted(
            (o["name"] for o in cells
             if o is not cell and math.hypot(o["fx"] - cell["fx"], o["fy"] - cell["fy"]) < near))
        cell["falls"] = []
    by_name = {c["name"]: c for c in cells}
    for cell in cells:
        above = [o for o in cells if abs(o["fx"] - cell["fx"]) < 1 and o["fy"] < cell["fy"]]
        cell["generator"] = not above
        neighbours = [by_name[n] for n in cell["links"]]
        up = [o for o in neighbours if abs(o["fx"] - cell["fx"]) < 1 and o["fy"] < cell["fy"]]
        if up:
            up[0]["falls"].append((cell["name"], 1))
        elif above:
            # A gap above: fed from the upper left first, then the upper right.
            for o in neighbours:
                if o["fy"] < cell["fy"]:
                    o["falls"].append((cell["name"], 2 if o["fx"] < cell["fx"] else 3))
    return cells


def level_xml(level):
    comment = textwrap.wrap("%s Written by tools/hexgen/hexgen.py." % level["comment"], 100)
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<!-- ' + "\n     ".join(comment) + ' -->']
    # The settings four to a line, in the order the level table lists them.
    pairs = ['%s="%s"' % kv for kv in level["settings"]]
    lines = [" ".join(pairs[i:i + 4]) for i in range(0, len(pairs), 4)]
    out.append('<level ' + "\n       ".join(lines) + '>')
    out.append('  <!-- The board picture behind the cells: the frame and the empty cells of this layout. -->')
    out.append('  <ui_setting ui_variable="hex_board" ui_texture="%s"/>' % level["picture"])
    out.append('  <!-- Kinds: each hex of a chain counts progress_base, each one past line_size progress_bonus '
               'more;')
    out.append('       each gives time_base seconds back, and time_bonus more past line_size. -->')
    for name, target, base, bonus, time_base, time_bonus in level["kinds"]:
        element = ("hex_progress_" + name) if target > 0 else ""
        out.append('  <available_hex name="%s" target_progress_element="%s"\n'
                   '                 progress_base="%d" progress_bonus="%d" target_progress="%d" time_base="%s"'
                   ' time_bonus="%s"/>'
                   % (name, element, base, bonus, target, time_base, time_bonus))
    out.append('  <!-- Bonus hexes. A petard clears the cells whose angle from it, as its scan measures it, lies in a')
    out.append('       segment: the left one\'s "\\" diagonal lies at 120 and 330 degrees, the right one\'s "/" at 30')
    out.append('       and 240. -->')
    for name in level["bonuses"]:
        kind, anim, effect, pulses, segments = BONUSES[name]
        line = ('  <available_bonus name="%s" type="%s" effect_anim="%s" effect_id="%s"\n'
                '                   chance="1" pulse_count="%d"' % (name, kind, anim, effect, pulses))
        if not segments:
            out.append(line + '/>')
            continue
        out.append(line + '>')
        for first, second in segments:
            out.append('    <segment first_angle="%d" second_angle="%d"/>' % (first, second))
        out.append('  </available_bonus>')
    out.append('  <!-- Cells, by column from the left and row from the top; "neighbor" is the cell this '
               'one\'s hex falls into. -->')
    for cell in level["cells"]:
        generator = ' ganarator="true"' if cell["generator"] else ''
        out.append('  <nodes name="%s" pos_x="%d" pos_y="%d"%s effect="hexogon_node">'
                   % (cell["name"], cell["x"], cell["y"], generator))
        for link in cell["links"]:
            out.append('    <directions link="%s"/>' % link)
        for target, priority in cell["falls"]:
            out.append('    <directions neighbor="%s" priority="%d"/>' % (target, priority))
        out.append('  </nodes>')
    out.append('</level>')
    return "\n".join(out) + "\n"


def hexagon_points(x, y, radius):
    return " ".join("%.1f,%.1f" % (x + radius * math.cos(math.radians(a)), y + radius * math.sin(math.radians(a)))
                    for a in range(0, 360, 60))


def board_svg(level):
    cells = level["cells"]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- The board of %s: the sweet shop\'s striped wall behind the whole screen, a candy-box frame\n'
           '     that follows the cells with its shadow, and the empty cells the hexes sit in. The HUD takes\n'
           '     the strip along the top and the column on the left. Written by tools/hexgen/hexgen.py. -->'
           % level["id"],
           '<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768">',
           '  <defs>',
           '    <linearGradient id="wall" x1="0" y1="0" x2="0" y2="1">',
           '      <stop offset="0" stop-color="#f6dcd2"/><stop offset="1" stop-color="#e7b9ae"/>',
           '    </linearGradient>',
           '    <pattern id="stripes" width="56" height="768" patternUnits="userSpaceOnUse">',
           '      <rect x="0" y="0" width="22" height="768" fill="#fff6ea" opacity="0.55"/>',
           '      <rect x="26" y="0" width="3" height="768" fill="#d98a8f" opacity="0.35"/>',
           '    </pattern>',
           '    <radialGradient id="shade" cx="0.6" cy="0.55" r="0.8">',
           '      <stop offset="0.55" stop-color="#5a2a1c" stop-opacity="0"/>'
           '<stop offset="1" stop-color="#5a2a1c" stop-opacity="0.4"/>',
           '    </radialGradient>',
           '    <radialGradient id="cell" cx="0.5" cy="0.35" r="0.7">',
           '      <stop offset="0" stop-color="#fff4e0"/><stop offset="1" stop-color="#e9cfa6"/>',
           '    </radialGradient>',
           '  </defs>',
           '  <rect width="1024" height="768" fill="url(#wall)"/>',
           '  <rect width="1024" height="768" fill="url(#stripes)"/>',
           '  <rect width="1024" height="768" fill="url(#shade)"/>']
    # The frame's shadow on the wall.
    out.append('  <g fill="#3a1a10" opacity="0.3" transform="translate(7 9)">')
    for cell in cells:
        out.append('    <polygon points="%s"/>' % hexagon_points(cell["x"], cell["y"], 56))
    out.append('  </g>')
    # The frame: every cell grown, in three tones from the outside in, so it follows any layout.
    for radius, colour in ((54, "#5b2f1c"), (50, "#9a5a34"), (46, "#d9a066"), (43, "#7d4a2a")):
        out.append('  <g fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round">'
                   % (colour, colour, int(radius / 6)))
        for cell in cells:
            out.append('    <polygon points="%s"/>' % hexagon_points(cell["x"], cell["y"], radius))
        out.append('  </g>')
    out.append('  <g fill="url(#cell)" stroke="#b98a5a" stroke-width="2">')
    for cell in cells:
        out.append('    <polygon points="%s"/>' % hexagon_points(cell["x"], cell["y"], 38))
    out.append('  </g>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def levels():
    kind_time = (1, 1, "0.5", "0.5")
    return [
        {
            "id": "hex_01",
            "comment": "The first hexagon board: nine columns of seven cells, five kinds, chains of three.",
            "picture": "hex_board_01",
            "settings": [
                ("setting", "hexogon_color_sweets_"), ("line_size", "3"), ("moving_time", "0.18"),
                ("moving_delay", "0.05"), ("bonus_work_time", "1.2"), ("work_time", "0.3"),
                ("gold_time", "45"), ("alarm_gold_time", "60"), ("normal_time", "15"),
                ("alarm_normal_time", "30"), ("low_prioriry", "1"), ("hi_prioriry", "3"),
                ("game_time", "120"), ("bonus_chance", "0.04"), ("briefing_text", "hex_01_brief"),
                ("debriefing_complete_text", "hex_01_win"), ("debriefing_fail_text", "hex_01_fail"),
            ],
            "kinds": [(k, 18) + kind_time for k in ("cherry", "lemon", "mint", "berry", "plum")],
            "bonuses": ["bomb", "petard_left", "petard_right", "mystery"],
            "cells": wire(name_cells(cells_rectangle(9, 7))),
        },
        {
            "id": "hex_02",
            "comment": ("The second hexagon board: a great hexagon of cells round a gap, six kinds, chains of "
                        "four; two kinds only give time."),
            "picture": "hex_board_02",
            "settings": [
                ("setting", "hexogon_color_sweets_"), ("line_size", "4"), ("moving_time", "0.18"),
                ("moving_delay", "0.05"), ("bonus_work_time", "0.9"), ("work_time", "0.7"),
                ("gold_time", "40"), ("alarm_gold_time", "55"), ("normal_time", "15"),
                ("alarm_normal_time", "30"), ("low_prioriry", "1"), ("hi_prioriry", "3"),
                ("game_time", "150"), ("bonus_chance", "0.05"), ("briefing_text", "hex_02_brief"),
                ("debriefing_complete_text", "hex_02_win"), ("debriefing_fail_text", "hex_02_fail"),
            ],
            "kinds": [(k, 24, 1, 2, "0.4", "0.6") for k in ("cherry", "lemon", "mint", "berry")]
                     + [(k, 0, 1, 1, "0.6", "0.6") for k in ("plum", "rose")],
            "bonuses": ["bomb", "petard_left", "petard_right", "wind", "swirl", "mystery"],
            "cells": wire(name_cells(cells_hexagon(4, {(0, 0)}))),
        },
    ]


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    for level in levels():
        with open(os.path.join(repo, "data", "levels", level["id"] + ".xml"), "w", newline="\n") as f:
            f.write(level_xml(level))
        with open(os.path.join(repo, "data", "art", "ui", level["picture"] + ".svg"), "w", newline="\n") as f:
            f.write(board_svg(level))
    return 0


if __name__ == "__main__":
    sys.exit(main())
