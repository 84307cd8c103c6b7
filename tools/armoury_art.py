#!/usr/bin/env python3
"""Writes assets/art/armoury.json: the armoury's pages, lists, bars and the
rifle, scope and item pictures, drawn as simple shapes. Edit and rerun:
    python3 tools/armoury_art.py"""
import json
import os

RIFLES, SCOPES, ITEMS = 21, 10, 9
OVERVIEW, SCOPE_GRID, ITEM_GRID = 1, 3, 4
FIRST_RIFLE, FIRST_SCOPE, FIRST_ITEM, LAST = 6, 27, 37, 45
RIFLE_PRICES = [0, 450, 890, 1230, 2520, 3720, 2200, 4690, 5290, 3250, 3700, 3820, 4190, 4610, 8880, 9850,
                1975, 3400, 5950, 7310, 8880]
SCOPE_PRICES = [250, 480, 920, 1350, 1980, 2250, 3120, 3410, 1020, 3860]
ITEM_PRICES = [490, 680, 530, 140, 60, 150, 990, 750, 750]
ZOOM = ["2X", "2X", "2.5X", "2.5X", "3X", "3.5X", "3.5X", "3.5X", "2.5X", "3.5X"]
VIEW = ["18°", "20°", "15°", "16°", "13°", "10°", "11°", "12°", "15°", "12°"]
FIXED = (5, 17)

WHITE, DARK, PANEL, GOLD, GREEN, RED = "#ffffff", "#14181e", "#222a35", "#f2c230", "#4cc764", "#c0392b"
ROW_H, WINDOW_TOP, WINDOW_H = 160, -245, 490


def text(name, x, y, w, h, size=20, align="left", color=WHITE, bold=False, value="", **extra):
    t = {"text": value, "font": "_sans", "size": size, "color": color, "align": align, "width": w, "height": h,
         "bold": bold}
    child = {"name": name, "text": t, "x": x, "y": y, "mouseEnabled": False} if name else \
        {"text": t, "x": x, "y": y, "mouseEnabled": False}
    child.update(extra)
    return child


def shape(paint, **extra):
    child = {"shape": paint}
    child.update(extra)
    return child


def button(w, h, fill="#2f3b4c", radius=12, stroke=WHITE):
    return {"mouseChildren": False,
            "graphics": [{"fill": fill, "stroke": [3, stroke, 0.9], "roundRect": [-w / 2, -h / 2, w, h, radius]}]}


# ---------------------------------------------------------------------------
# the pictures

WOOD, BLACK, TAN, OLIVE, STEEL = "#8a5a2b", "#2b2d31", "#b59b6a", "#5b6b3a", "#5d646e"


def rifle_paint(r):
    """A rifle seen from the side, muzzle to the right: stock, receiver,
    barrel, magazine and trigger guard, varied per rifle."""
    stock = [WOOD, WOOD, WOOD, WOOD, BLACK, WOOD, TAN, BLACK, BLACK, WOOD, WOOD, BLACK, OLIVE, TAN, BLACK,
             BLACK, BLACK, OLIVE, TAN, BLACK, OLIVE][r - 1]
    barrel = 150 + (r * 37) % 100
    heavy = r in (15, 16, 21)
    mag = r not in (1, 2, 3, 7)
    items = [
        # butt stock
        {"fill": stock, "stroke": [2, "#101010", 1],
         "poly": [-250, -14, -130, -22, -110, 2, -130, 24, -250, 40, -256, 12]},
        # grip
        {"fill": stock, "stroke": [2, "#101010", 1], "poly": [-112, 0, -86, 0, -96, 44, -120, 44]},
        # receiver
        {"fill": STEEL if stock != BLACK else "#3d4148", "stroke": [2, "#101010", 1],
         "rect": [-110, -26, 140, 30]},
        # fore-end
        {"fill": stock, "stroke": [2, "#101010", 1], "rect": [30, -20, 90, 22]},
        # barrel
        {"fill": "#1d1f22", "rect": [30, -18, barrel, 12 if heavy else 8]},
        # muzzle
        {"fill": "#1d1f22", "rect": [26 + barrel, -21, 10, 16 if heavy else 13]},
        # trigger guard
        {"fill": "#101010", "paths": [{"circle": [-70, 14, 13]}, {"circle": [-70, 14, 9]}]},
        # bolt handle
        {"fill": "#101010", "rect": [-20, -8, 26, 6]},
        {"fill": "#101010", "circle": [8, -4, 6]},
    ]
    if mag:
        items.append({"fill": "#1d1f22", "stroke": [1, "#000000", 1], "poly": [-44, 4, -10, 4, -4, 52, -38, 52]})
    if r in FIXED:  # carry handle with its sight
        items.append({"fill": "#1d1f22", "poly": [-90, -26, -84, -46, 10, -46, 16, -26, 4, -26, 0, -36, -72, -36,
                                                  -76, -26]})
        items.append({"fill": "#1d1f22", "rect": [96, -36, 8, 16]})
    return items


def scope_paint(s):
    """A rifle scope: tube, eyepiece, objective bell and turret."""
    length = 150 + s * 9
    colour = ["#30343a", "#3b4048", "#404a3a", "#2b2d31", "#4a4032", "#262a2f", "#30343a", "#3d3226",
              "#1e3a2a", "#2a2a40"][s - 1]
    bell = 14 + s
    half = length / 2
    return [
        {"fill": colour, "stroke": [2, "#0a0a0a", 1], "rect": [-half + 24, -9, length - 48, 18]},
        {"fill": colour, "stroke": [2, "#0a0a0a", 1], "poly": [-half, -14, -half + 26, -10, -half + 26, 10,
                                                               -half, 14]},
        {"fill": colour, "stroke": [2, "#0a0a0a", 1], "poly": [half - 26, -10, half, -bell, half, bell,
                                                               half - 26, 10]},
        {"fill": colour, "stroke": [2, "#0a0a0a", 1], "rect": [-12, -22, 24, 13]},
        {"fill": "#6fb7ff", "alpha": 0.7, "ellipse": [half - 2, 0, 3, bell - 3]},
    ]


def fixed_sight_paint():
    return [{"fill": "#1d1f22", "rect": [-14, -10, 8, 14]}, {"fill": "#1d1f22", "rect": [6, -14, 6, 18]}]


def item_paint(i):
    """The item pictures of the item grid and pages, about 140 x 100."""
    if i == 1:  # bipod: two legs from a clamp
        return [{"fill": "#2b2d31", "rect": [-20, -40, 40, 18]},
                {"stroke": [8, "#2b2d31", 1], "polyline": [-10, -24, -46, 44]},
                {"stroke": [8, "#2b2d31", 1], "polyline": [10, -24, 46, 44]},
                {"fill": "#101010", "circle": [-46, 44, 6]}, {"fill": "#101010", "circle": [46, 44, 6]}]
    if i == 2:  # suppressor: a long can with rings
        return [{"fill": "#30343a", "stroke": [2, "#0a0a0a", 1], "roundRect": [-70, -16, 140, 32, 8]}] + \
               [{"fill": "#4a5058", "rect": [-50 + 25 * k, -16, 6, 32]} for k in range(5)]
    if i == 3:  # ammo pouch with rounds
        return [{"fill": "#6b5a3a", "stroke": [2, "#2a2010", 1], "roundRect": [-50, -20, 100, 60, 8]},
                {"fill": "#574829", "rect": [-50, -20, 100, 18]}] + \
               [{"fill": "#c9a24a", "roundRect": [-40 + 18 * k, -44, 10, 30, 4]} for k in range(5)]
    if i == 4:  # sling: a curved strap with swivels
        return [{"stroke": [10, "#5a3a22", 1], "polyline": [-64, -20, -40, 20, 0, 34, 40, 20, 64, -20]},
                {"fill": "#8a8f96", "paths": [{"circle": [-64, -24, 9]}, {"circle": [-64, -24, 5]}]},
                {"fill": "#8a8f96", "paths": [{"circle": [64, -24, 9]}, {"circle": [64, -24, 5]}]}]
    if i == 5:  # burlap wrap: a rough sack-cloth patch
        return [{"fill": "#a8895a", "stroke": [2, "#6a5230", 1],
                 "poly": [-60, -30, -20, -38, 30, -30, 62, -36, 56, 30, 10, 38, -30, 30, -62, 36]}] + \
               [{"stroke": [2, "#6a5230", 0.8], "polyline": [-50, -20 + 12 * k, 50, -16 + 12 * k]} for k in range(5)]
    if i == 6:  # ghillie: leafy tufts
        return [{"fill": c, "ellipse": [x, y, 22, 12]} for c, x, y in
                [("#3e5a24", -40, 0), ("#587a30", -10, -14), ("#2f4a1c", 20, 4), ("#6b8c3a", 44, -10),
                 ("#3e5a24", 0, 20), ("#587a30", -30, -22)]]
    if i == 7:  # range finder: a box with a lens and a readout
        return [{"fill": "#2b2d31", "stroke": [2, "#0a0a0a", 1], "roundRect": [-54, -30, 108, 60, 10]},
                {"fill": "#6fb7ff", "circle": [-24, 0, 16]}, {"fill": "#9be37a", "rect": [6, -12, 36, 22]}]
    if i == 8:  # wind meter: a pole with a flag
        return [{"stroke": [5, "#8a8f96", 1], "polyline": [-40, 44, -40, -44]},
                {"fill": RED, "poly": [-38, -44, 52, -30, -38, -12]},
                {"fill": WHITE, "poly": [-38, -36, 20, -29, -38, -22]}]
    # spotter: binoculars
    return [{"fill": "#2b2d31", "stroke": [2, "#0a0a0a", 1], "roundRect": [-56, -30, 46, 64, 10]},
            {"fill": "#2b2d31", "stroke": [2, "#0a0a0a", 1], "roundRect": [10, -30, 46, 64, 10]},
            {"fill": "#2b2d31", "rect": [-12, -16, 24, 20]},
            {"fill": "#6fb7ff", "circle": [-33, 24, 12]}, {"fill": "#6fb7ff", "circle": [33, 24, 12]}]


def per_frame(frames, paint_of):
    return [shape(paint_of(f), at=f) for f in range(1, frames + 1)]


def padlock(x, y, k=1.0):
    return [{"fill": GOLD, "rect": [x - 14 * k, y - 4 * k, 28 * k, 22 * k]},
            {"stroke": [4 * k, GOLD, 1], "polyline": [x - 8 * k, y - 4 * k, x - 8 * k, y - 14 * k, x + 8 * k,
                                                      y - 14 * k, x + 8 * k, y - 4 * k]}]


symbols = {}


def control(name, paint, **extra):
    """A tap target drawn as a shape: a symbol of its own, so that the tap
    lands on the control (a bare shape passes it to its parent)."""
    symbols["arm_" + name] = {"mouseChildren": False, "graphics": paint}
    child = {"name": name, "symbol": "arm_" + name}
    child.update(extra)
    return child

# The rifle picture of the overview: rifle by frame, the scope, the items.
symbols["arm_gunDisplay"] = {
    "frames": RIFLES, "actions": {"1": "stop"},
    "children": per_frame(RIFLES, rifle_paint) + [
        {"name": "scope", "symbol": "arm_scopeMount", "x": -40, "y": -44},
        {"name": "bipod", "shape": [{"stroke": [7, "#2b2d31", 1], "polyline": [140, -8, 110, 60]},
                                    {"stroke": [7, "#2b2d31", 1], "polyline": [150, -8, 180, 60]},
                                    {"fill": "#2b2d31", "rect": [132, -12, 26, 10]}]},
        {"name": "supp", "shape": {"fill": "#30343a", "stroke": [2, "#0a0a0a", 1],
                                   "roundRect": [236, -24, 96, 20, 6]}},
        {"name": "bag", "shape": [{"fill": "#6b5a3a", "stroke": [2, "#2a2010", 1],
                                   "roundRect": [-214, -6, 52, 30, 5]},
                                  {"fill": "#c9a24a", "rect": [-206, -14, 6, 10]},
                                  {"fill": "#c9a24a", "rect": [-194, -14, 6, 10]},
                                  {"fill": "#c9a24a", "rect": [-182, -14, 6, 10]}]},
        {"name": "sling", "shape": {"stroke": [6, "#5a3a22", 1],
                                    "polyline": [-200, 36, -140, 76, -20, 84, 80, 62, 110, 4]}},
        {"name": "burlap", "shape": [{"fill": "#a8895a", "alpha": 0.95, "rect": [-240, -12, 100, 44]},
                                     {"fill": "#a8895a", "alpha": 0.95, "rect": [36, -22, 70, 26]}]},
        {"name": "ghillie", "shape": [{"fill": c, "ellipse": [x, y, 18, 9]} for c, x, y in
                                      [("#3e5a24", -228, -8), ("#587a30", -196, 20), ("#2f4a1c", -162, -4),
                                       ("#6b8c3a", -210, 32)]]},
        {"name": "ghillie2", "shape": [{"fill": c, "ellipse": [x, y, 18, 9]} for c, x, y in
                                       [("#3e5a24", 50, -24), ("#587a30", 80, -2), ("#2f4a1c", 110, -22),
                                        ("#6b8c3a", 140, -8)]]},
    ]}
symbols["arm_scopeMount"] = {
    "frames": SCOPES + 1, "actions": {"1": "stop"},
    "children": [shape(scope_paint(s) + [{"fill": "#1d1f22", "rect": [-40, 8, 10, 14]},
                                         {"fill": "#1d1f22", "rect": [30, 8, 10, 14]}], at=s)
                 for s in range(1, SCOPES + 1)] + [shape(fixed_sight_paint(), at=SCOPES + 1)]}
symbols["arm_rifleIcon"] = {"frames": RIFLES, "actions": {"1": "stop"}, "children": per_frame(RIFLES, rifle_paint)}
symbols["arm_scopeIcon"] = {"frames": SCOPES, "actions": {"1": "stop"}, "children": per_frame(SCOPES, scope_paint)}
symbols["arm_itemIcon"] = {"frames": ITEMS, "actions": {"1": "stop"}, "children": per_frame(ITEMS, item_paint)}

# A stat bar: frame = value (1..100); `bonus` the mark of an item's bonus.
symbols["arm_statBar"] = {
    "frames": 100, "actions": {"1": "stop"},
    "children": [shape({"fill": "#0b0d10", "stroke": [1, "#56606c", 1], "rect": [0, -8, 200, 16]})] +
                [shape({"fill": GREEN if f < 100 else GOLD, "rect": [1, -7, 2 * f - 2, 14]}, at=f)
                 for f in range(1, 101)] +
                [{"name": "bonus", "shape": {"fill": GOLD, "poly": [206, -8, 218, 0, 206, 8]}}]}

# Buttons and markers.
symbols["arm_menuButton"] = button(210, 74)
symbols["arm_closeBtn"] = {"mouseChildren": False, "graphics": [
    {"fill": "#8b1a1a", "stroke": [3, WHITE, 1], "circle": [0, 0, 24]},
    {"stroke": [5, WHITE, 1], "polyline": [-9, -9, 9, 9]}, {"stroke": [5, WHITE, 1], "polyline": [9, -9, -9, 9]}]}
symbols["arm_backBtn"] = {"mouseChildren": False, "graphics": [
    {"fill": "#2f3b4c", "stroke": [3, WHITE, 1], "circle": [0, 0, 24]},
    {"fill": WHITE, "poly": [-12, 0, 6, -12, 6, 12]}]}
symbols["arm_stepBtn"] = {"mouseChildren": False, "graphics": [
    {"fill": "#2f3b4c", "stroke": [3, WHITE, 1], "roundRect": [-24, -34, 48, 68, 10]},
    {"fill": WHITE, "poly": [10, 0, -8, -14, -8, 14]}]}
symbols["arm_moveBtn"] = {"mouseChildren": False, "graphics": [
    {"fill": "#2f3b4c", "stroke": [2, WHITE, 1], "roundRect": [-50, -14, 100, 28, 8]},
    {"fill": WHITE, "poly": [-12, 6, 12, 6, 0, -8]}]}
symbols["arm_pistolPicker"] = {"mouseChildren": False, "graphics": [
    {"fill": "#2f3b4c", "stroke": [3, WHITE, 1], "roundRect": [-62, -40, 124, 80, 12]},
    {"fill": "#c9ced6", "poly": [-40, -18, 36, -18, 36, -6, -12, -6, -18, 22, -34, 22, -28, -6, -40, -6]}]}
symbols["arm_riflePicker"] = {"mouseChildren": False, "graphics": [
    {"fill": "#2f3b4c", "stroke": [3, WHITE, 1], "roundRect": [-62, -40, 124, 80, 12]},
    {"fill": "#c9ced6", "poly": [-50, -4, -20, -12, 44, -12, 44, -6, 20, -6, 10, 2, 0, 2, -4, 18, -14, 18,
                                 -12, 2, -26, 2, -50, 12]}]}
symbols["arm_lock"] = {"mouseChildren": False, "graphics": [
    {"fill": "#000000", "alpha": 0.65, "roundRect": [-105, -37, 210, 74, 12]}] + padlock(80, 2)}
symbols["arm_buyButton"] = {"mouseChildren": False, "graphics": [
    {"fill": "#1f6b35", "stroke": [3, WHITE, 1], "roundRect": [-110, -34, 220, 68, 14]}]}
symbols["arm_buyNow"] = {"children": [text(None, -100, -30, 200, 26, 20, "center", GOLD, True, "BUY")]}
symbols["arm_owned"] = {"mouseChildren": False, "graphics": [
    {"fill": "#33405a", "stroke": [3, GREEN, 1], "roundRect": [-110, -34, 220, 68, 14]},
    {"stroke": [6, GREEN, 1], "polyline": [-86, 0, -74, 12, -54, -12]}],
    "children": [text("txt", -46, -14, 150, 30, 22, "left", WHITE, True)]}
symbols["arm_rowMarker"] = {"frames": RIFLES, "actions": {"1": "stop"}, "children": [
    shape([{"fill": GREEN, "circle": [-318, WINDOW_TOP + (f - 1) * ROW_H + 28, 14]},
           {"stroke": [4, WHITE, 1], "polyline": [-325, WINDOW_TOP + (f - 1) * ROW_H + 28, -319,
                                                  WINDOW_TOP + (f - 1) * ROW_H + 34, -310,
                                                  WINDOW_TOP + (f - 1) * ROW_H + 21]}], at=f)
    for f in range(1, RIFLES + 1)]}
symbols["arm_rowArrow"] = {"frames": RIFLES, "actions": {"1": "stop"}, "children": [
    shape({"fill": GOLD, "poly": [-296, WINDOW_TOP + (f - 1) * ROW_H + 80 - 16, -280,
                                  WINDOW_TOP + (f - 1) * ROW_H + 80, -296, WINDOW_TOP + (f - 1) * ROW_H + 96]},
          at=f) for f in range(1, RIFLES + 1)]}
symbols["arm_scrollBar"] = {"children": [
    shape({"fill": "#0b0d10", "stroke": [1, "#56606c", 1], "roundRect": [-6, 0, 12, 240, 6]}),
    {"name": "tab", "shape": {"fill": "#aab4c0", "roundRect": [-8, 0, 16, 40, 8]}}]}


def grid_cell(x, y):
    return (-100 + 200 * (x % 5), -110 + 210 * y)


# The rifle list: one row per rifle, each under its lock shade gunN.
list_children = []
for r in range(1, RIFLES + 1):
    top = WINDOW_TOP + (r - 1) * ROW_H
    list_children.append(shape([{"fill": PANEL, "stroke": [2, "#56606c", 1], "rect": [-555, top + 4, 250, ROW_H - 8]}]))
    list_children.append({"symbol": "arm_rifleIcon", "frame": r, "stop": True, "x": -430, "y": top + 82,
                          "scale": 0.4, "mouseEnabled": False})
    list_children.append(text(None, -545, top + 10, 60, 26, 20, "left", WHITE, True, str(r)))
    if RIFLE_PRICES[r - 1]:
        # The price ends left of the row's padlock (at x -340) so the lock never covers it.
        list_children.append(text(None, -452, top + 118, 106, 26, 18, "right", GOLD, False,
                                  str(RIFLE_PRICES[r - 1])))
    list_children.append(control("gun%d" % r, [{"fill": "#000000", "alpha": 0.6,
                                                 "rect": [-555, top + 4, 250, ROW_H - 8]}] +
                                                padlock(-330, top + 130, 0.7)))
list_children += [{"name": "rifleCheck", "symbol": "arm_rowMarker"}, {"name": "arrow", "symbol": "arm_rowArrow"}]
symbols["arm_list"] = {"children": list_children}

# The shortage message: frame 1 nothing, frame 2 the box.
symbols["arm_msg"] = {"frames": 2, "actions": {"1": "stop", "2": "stop"}, "children": [
    shape([{"fill": "#000000", "alpha": 0.6, "rect": [-568, -320, 1136, 640]},
           {"fill": PANEL, "stroke": [4, GOLD, 1], "roundRect": [-300, -150, 600, 300, 20]}], at=2),
    text("title1", -280, -110, 560, 34, 26, "center", WHITE, True, at=2),
    text("title2", -280, -40, 560, 34, 24, "center", GOLD, True, at=2),
    {"name": "btn_close2", "symbol": "arm_closeBtn", "x": 270, "y": -120, "at": 2},
    {"name": "btn_credit2", "symbol": "arm_creditBtn", "x": 0, "y": 70, "at": 2}]}
symbols["arm_creditBtn"] = {"mouseChildren": False, "graphics": [
    {"fill": "#1f6b35", "stroke": [3, WHITE, 1], "roundRect": [-120, -36, 240, 72, 16]},
    {"fill": GOLD, "stroke": [3, "#8a6a10", 1], "circle": [-70, 0, 20]},
    {"fill": "#8a6a10", "rect": [-74, -12, 8, 24]},
    {"fill": WHITE, "poly": [-20, -16, 30, -16, 30, -26, 70, 0, 30, 26, 30, 16, -20, 16]}]}

# The purchase flash: frame 1 nothing; played, a ring spreads and fades.
symbols["arm_purchase"] = {"frames": 16, "actions": {"1": "stop", "16": {"goto": 1}}, "children": [
    {"shape": {"fill": GOLD, "paths": [{"circle": [0, 0, 120]}, {"circle": [0, 0, 100]}]}, "from": 2, "to": 15,
     "keys": [[2, {"scale": 0.3, "alpha": 1}], [15, {"scale": 2.4, "alpha": 0}]]}]}

# The rifle tutorial: frame 1 nothing; 2, 3 and 4 its steps, each a dimmed
# stage with a box and the control that leads on.
def tut_step(f, box, name, cx, cy, w, h):
    bx, by = box
    return [
        shape({"fill": "#000000", "alpha": 0.45, "rect": [-568, -320, 1136, 640]}, at=f),
        shape({"fill": PANEL, "stroke": [3, GOLD, 1], "roundRect": [bx, by, 380, 150, 16]}, at=f),
        text("txt_tut", bx + 20, by + 14, 300, 30, 22, "left", GOLD, True, at=f),
        text("txt_desc", bx + 20, by + 52, 340, 80, 20, "left", WHITE, False, at=f, **{}),
        control(name, [{"fill": GOLD, "alpha": 0.25, "stroke": [4, GOLD, 1],
                        "roundRect": [cx - w / 2, cy - h / 2, w, h, 14]}], at=f),
        {"name": "btn_close", "symbol": "arm_closeBtn", "x": bx + 366, "y": by + 14, "scale": 0.8, "at": f},
    ]


tut_children = []
tut_children += tut_step(2, (-40, 110), "btn_item", 430, 50, 226, 90)
item4 = (-250, -10)
tut_children += tut_step(3, (-90, -300), "btn_locked", item4[0], item4[1], 220, 170)
tut_children += tut_step(4, (-40, 40), "btn_buy", 400, 250, 236, 84)
for c in tut_children:
    if "text" in c and c.get("name") == "txt_desc":
        c["text"]["multiline"] = True
        c["text"]["wrap"] = True
symbols["arm_tut"] = {"frames": 4, "actions": {"1": "stop", "2": "stop", "3": "stop", "4": "stop"},
                      "children": tut_children}

# ---------------------------------------------------------------------------
# the armoury clip

ALL = {"from": 1, "to": LAST}
children = [shape({"fill": "#0e1116", "rect": [-568, -320, 1136, 640]}),
            shape({"fill": "#1a212b", "rect": [-568, -320, 1136, 70]})]


def on(frames, child):
    child = dict(child)
    if isinstance(frames, int):
        child["at"] = frames
    else:
        child["from"], child["to"] = frames
    return child


def stat_block(frames, x, y, suffix, captions, scale=1.0):
    out = []
    for s, key in enumerate(["Acc", "Range", "Reload", "Rof", "Recoil"]):
        cy = y + s * 42
        if captions:
            out.append(on(frames, text(["txt_accuracy", "txt_range", "txt_reload", "txt_rof", "txt_recoil"][s],
                                       x - 190, cy - 12, 180, 26, 18, "right", "#c7d0db", True)))
        out.append(on(frames, {"name": "bar" + key + suffix, "symbol": "arm_statBar", "x": x, "y": cy,
                               "scaleX": scale}))
        out.append(on(frames, text("num" + key + suffix, x + 228 * scale, cy - 12, 60, 26, 18, "left", WHITE,
                                   True)))
    return out


# Overview.
children.append(on(OVERVIEW, shape({"fill": PANEL, "stroke": [2, "#56606c", 1],
                                    "roundRect": [-540, -235, 800, 250, 18]})))
children.append(on(OVERVIEW, {"name": "gunDisplay", "symbol": "arm_gunDisplay", "x": -150, "y": -110}))
children += stat_block(OVERVIEW, -300, 70, "", True)
for k, (name, y) in enumerate([("btnRifles", -150), ("btnScopes", -50), ("btnItems", 50)]):
    children.append(on(OVERVIEW, {"name": name, "symbol": "arm_menuButton", "x": 430, "y": y}))
    children.append(on(OVERVIEW, text("txt_btn%d" % (k + 1), 335, y - 15, 190, 30, 24, "center", WHITE, True)))
children.append(on(OVERVIEW, {"name": "lock_scope", "symbol": "arm_lock", "x": 430, "y": -50}))
children.append(on(OVERVIEW, {"name": "picker", "symbol": "arm_pistolPicker", "x": 360, "y": 210}))
children.append(on(OVERVIEW, {"name": "picker2", "symbol": "arm_riflePicker", "x": 500, "y": 210}))
children.append(on(OVERVIEW, {"name": "backOut", "symbol": "arm_closeBtn", "x": -530, "y": -285}))

# Rifle pages: the list on the left, the page's rifle and both stat sets.
RP = (FIRST_RIFLE, FIRST_SCOPE - 1)
children.append(on(RP, {"name": "listWindow", "shape": {"fill": "#000000", "alpha": 0,
                                                        "rect": [-560, WINDOW_TOP, 262, WINDOW_H]}}))
children.append(on(RP, {"name": "list", "symbol": "arm_list"}))
children.append(on(RP, {"name": "bar", "symbol": "arm_scrollBar", "x": -282, "y": -220}))
children.append(on(RP, {"name": "moveUp", "symbol": "arm_moveBtn", "x": -430, "y": -280}))
children.append(on(RP, {"name": "moveDown", "symbol": "arm_moveBtn", "x": -430, "y": 282, "rotation": 180}))
children.append(on(RP, {"name": "gunBack", "symbol": "arm_backBtn", "x": -530, "y": -285}))
children.append(on(RP, text("txt_name", -250, -300, 520, 34, 26, "left", WHITE, True)))
for r in range(1, RIFLES + 1):
    f = FIRST_RIFLE + r - 1
    children.append(on(f, {"symbol": "arm_rifleIcon", "frame": r, "stop": True, "x": 110, "y": -150,
                           "scale": 0.75, "mouseEnabled": False}))
children += stat_block(RP, -20, 0, "2", True)
children += stat_block(RP, 350, 0, "", False, 0.55)
children.append(on(RP, text("txt_current", 320, -36, 240, 24, 16, "left", "#c7d0db", False)))
for f in (FIRST_RIFLE + 4, FIRST_RIFLE + 16):
    children.append(on(f, text("warn_txt", -210, 214, 360, 26, 18, "left", GOLD, True)))

# Scope grid.
for s in range(1, SCOPES + 1):
    x, y = grid_cell(s - 1, (s - 1) // 5)
    x -= 300
    children.append(on(SCOPE_GRID, shape({"fill": PANEL, "stroke": [2, "#56606c", 1],
                                          "roundRect": [x - 90, y - 90, 180, 180, 14]})))
    children.append(on(SCOPE_GRID, {"symbol": "arm_scopeIcon", "frame": s, "stop": True, "x": x, "y": y - 10,
                                    "scale": 0.75, "mouseEnabled": False}))
    children.append(on(SCOPE_GRID, text(None, x - 80, y + 50, 160, 26, 18, "center", GOLD, False,
                                        ZOOM[s - 1])))
    children.append(on(SCOPE_GRID, control("scope%d" % s, [{"fill": "#000000", "alpha": 0.6,
                                                             "roundRect": [x - 90, y - 90, 180, 180, 14]}] +
                                                            padlock(x + 60, y - 60, 0.8))))
symbols["arm_gridCheck"] = {"frames": SCOPES + 1, "actions": {"1": "stop"}, "children": [
    shape([{"fill": GREEN, "circle": [grid_cell(s - 1, (s - 1) // 5)[0] - 300 - 62,
                                      grid_cell(s - 1, (s - 1) // 5)[1] - 62, 16]},
           {"stroke": [4, WHITE, 1], "polyline": [grid_cell(s - 1, (s - 1) // 5)[0] - 370,
                                                  grid_cell(s - 1, (s - 1) // 5)[1] - 62,
                                                  grid_cell(s - 1, (s - 1) // 5)[0] - 363,
                                                  grid_cell(s - 1, (s - 1) // 5)[1] - 55,
                                                  grid_cell(s - 1, (s - 1) // 5)[0] - 353,
                                                  grid_cell(s - 1, (s - 1) // 5)[1] - 70]}], at=s)
    for s in range(1, SCOPES + 1)]}
children.append(on(SCOPE_GRID, {"name": "scopeCheck", "symbol": "arm_gridCheck"}))

# Item grid: three rows of three.
def item_cell(i):
    return (-250 + 250 * ((i - 1) % 3), -180 + 170 * ((i - 1) // 3))


for i in range(1, ITEMS + 1):
    x, y = item_cell(i)
    children.append(on(ITEM_GRID, shape({"fill": PANEL, "stroke": [2, "#56606c", 1],
                                         "roundRect": [x - 110, y - 80, 220, 160, 14]})))
    children.append(on(ITEM_GRID, {"symbol": "arm_itemIcon", "frame": i, "stop": True, "x": x, "y": y - 8,
                                   "scale": 0.8, "mouseEnabled": False}))
    children.append(on(ITEM_GRID, control("item%d" % i, [{"fill": "#000000", "alpha": 0.5,
                                                           "roundRect": [x - 110, y - 80, 220, 160, 14]}] +
                                                          padlock(x + 80, y - 52, 0.8))))
    children.append(on(ITEM_GRID, {"name": "itemCheck%d" % i, "mouseEnabled": False, "shape": [
        {"fill": GREEN, "circle": [x - 84, y - 54, 16]},
        {"stroke": [4, WHITE, 1], "polyline": [x - 92, y - 54, x - 85, y - 47, x - 75, y - 62]}]}))
children.append(on((SCOPE_GRID, ITEM_GRID), {"name": "btnBack", "symbol": "arm_backBtn", "x": -530, "y": -285}))

# Scope pages and item pages.
SP, IP = (FIRST_SCOPE, FIRST_ITEM - 1), (FIRST_ITEM, LAST)
children.append(on((FIRST_SCOPE, LAST), text("txt_name", -440, -300, 700, 34, 26, "left", WHITE, True)))
for s in range(1, SCOPES + 1):
    f = FIRST_SCOPE + s - 1
    children.append(on(f, {"symbol": "arm_scopeIcon", "frame": s, "stop": True, "x": -100, "y": -120, "scale": 2,
                           "mouseEnabled": False}))
    children.append(on(f, text(None, 60, 56, 200, 30, 24, "left", GOLD, True, ZOOM[s - 1])))
    children.append(on(f, text(None, 60, 106, 200, 30, 24, "left", GOLD, True, VIEW[s - 1])))
children.append(on(SP, text("txt_zoom", -300, 56, 340, 30, 22, "right", "#c7d0db", True)))
children.append(on(SP, text("txt_view", -300, 106, 340, 30, 22, "right", "#c7d0db", True)))
children.append(on(SP, {"name": "scopeBack", "symbol": "arm_backBtn", "x": -530, "y": -285}))
for i in range(1, ITEMS + 1):
    f = FIRST_ITEM + i - 1
    children.append(on(f, {"symbol": "arm_itemIcon", "frame": i, "stop": True, "x": -100, "y": -110,
                           "scale": 1.8, "mouseEnabled": False}))
children.append(on(IP, text("plus", -400, 40, 600, 34, 26, "left", GOLD, True)))
desc = text("desc", -400, 90, 600, 70, 20, "left", WHITE, False)
desc["text"].update({"multiline": True, "wrap": True})
children.append(on(IP, desc))
children.append(on(IP, {"name": "itemBack", "symbol": "arm_backBtn", "x": -530, "y": -285}))

# Every entry page: step controls, the buy control with the price, the buy
# label and the owned badge over them.
PAGES = (FIRST_RIFLE, LAST)
children.append(on(PAGES, {"name": "btnPrev", "symbol": "arm_stepBtn", "x": -230, "y": -150, "rotation": 180}))
children.append(on(PAGES, {"name": "btnNext", "symbol": "arm_stepBtn", "x": 530, "y": -150}))
for kind, first, count, prices in (("gun", FIRST_RIFLE, RIFLES, RIFLE_PRICES), ("scope", FIRST_SCOPE, SCOPES,
                                                                                 SCOPE_PRICES),
                                   ("item", FIRST_ITEM, ITEMS, ITEM_PRICES)):
    for n in range(1, count + 1):
        f = first + n - 1
        if kind == "gun" and n == 1:
            continue  # rifle 1 is owned from the start and has no price
        children.append(on(f, {"name": "buy_%s%d" % (kind, n), "symbol": "arm_buyButton", "x": 400, "y": 250}))
        children.append(on(f, text(None, 400 - 100, 254, 200, 26, 22, "center", WHITE, True,
                                   str(prices[n - 1]))))
children.append(on(PAGES, {"name": "buyNow", "symbol": "arm_buyNow", "x": 400, "y": 250, "mouseEnabled": False}))
children.append(on(PAGES, {"name": "owned", "symbol": "arm_owned", "x": 400, "y": 250}))

# Over every page.
children.append(on((1, LAST), {"name": "purchase", "symbol": "arm_purchase", "x": 400, "y": 250,
                               "mouseEnabled": False}))
children.append(on((1, LAST), {"name": "tut", "symbol": "arm_tut"}))
children.append(on((1, LAST), {"name": "msg", "symbol": "arm_msg"}))
children.append(on(OVERVIEW, {"name": "gunPick", "symbol": "pickGun_clip"}))
children.append(on((1, LAST), {"name": "trophyDing", "symbol": "trophyDingClip", "x": -133, "y": -285}))

symbols["rifles"] = {"frames": LAST, "actions": {"1": "stop"}, "children": children}

out = os.path.join(os.path.dirname(__file__), "..", "assets", "art", "armoury.json")
with open(out, "w") as f:
    json.dump({"symbols": symbols}, f, indent=1)
    f.write("\n")
