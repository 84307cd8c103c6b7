#!/usr/bin/env python3
"""Writes the brawl's art: assets/art/scene_bouncer.json (the brawl screen
bg_bouncer with its fight, intro, knock-out and end page) and
assets/art/panel_bouncer.json (its briefing). Edit here and rerun."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ART = os.path.join(ROOT, "assets", "art")

SKIN, SHIRT, TROUSERS, STUBBLE = "#d2a07c", "#18181c", "#2c2c3a", "#3a2a20"
GLOVE = "#b82828"

# Rounds: (window low, window high) exclusive, block frame, check frame,
# round-end frame, where a resumed check goes back to, punch label, blocked label.
ROUNDS = [
    dict(lo=240, hi=285, block=312, check=343, end=427, back=200, punch=350, blocked=430),
    dict(lo=60, hi=86, block=243, check=269, end=360, back=40, punch=280, blocked=365),
    dict(lo=151, hi=167, block=298, check=319, end=500, back=120, punch=330, blocked=505),
]
BLOCKED_LEN = 20


def text(s, size=28, color="#ffffff", width=600, align="center", bold=True):
    return {"text": s, "size": size, "color": color, "width": width, "align": align, "bold": bold}


def body():
    """The doorman from the waist up and his legs, seen from the front."""
    return [
        {"fill": TROUSERS, "paths": [{"rect": [-78, 110, 66, 190]}, {"rect": [12, 110, 66, 190]}]},
        {"fill": SHIRT, "roundRect": [-105, -120, 210, 240, 30]},
        {"fill": SKIN, "rect": [-22, -150, 44, 36]},
        {"fill": SKIN, "ellipse": [0, -190, 48, 56]},
        {"fill": STUBBLE, "ellipse": [0, -160, 36, 20], "alpha": 0.5},
        {"fill": "#000000", "paths": [{"circle": [-17, -200, 5]}, {"circle": [17, -200, 5]}]},
        {"stroke": [4, "#5a2a20", 1], "polyline": [-14, -168, 14, -168]},
        {"fill": "#0e0e10", "rect": [-105, 100, 210, 16]},
    ]


def arms(lx, ly, rx, ry, glove=GLOVE, r=30):
    """Both arms from the shoulders to fists at (lx, ly) and (rx, ry)."""
    return [
        {"stroke": [34, SKIN, 1], "polyline": [-92, -100, lx, ly]},
        {"stroke": [34, SKIN, 1], "polyline": [92, -100, rx, ry]},
        {"fill": glove, "stroke": [3, "#5a0e0e", 1], "paths": [{"circle": [lx, ly, r]}, {"circle": [rx, ry, r]}]},
    ]


def doorman(pose):
    if pose == "guard":  # fists before his face
        return body() + arms(-34, -178, 34, -178)
    if pose == "open":  # guard dropped, chin free: the moment to hit
        return body() + arms(-150, -10, 150, -10) + [
            {"stroke": [6, "#ffe040", 0.9], "circle": [0, -190, 74]}]
    if pose == "attack":  # his right fist comes at the player
        return body() + arms(-34, -178, 60, -120)
    if pose == "hurt":  # rocked by a punch
        return body() + arms(-140, 20, 140, 20) + [
            {"fill": "#ffe040", "poly": [60, -250, 80, -215, 120, -225, 92, -195, 118, -160, 78, -175, 60, -140,
                                         50, -178, 10, -170, 38, -198, 16, -232, 52, -218]}]
    raise ValueError(pose)


def player_fists():
    return [{"fill": GLOVE, "stroke": [4, "#5a0e0e", 1], "paths": [{"circle": [-330, 300, 80]}, {"circle": [330, 300, 80]}]},
            {"stroke": [60, "#2a3a4a", 1], "polyline": [-420, 340, -360, 320]},
            {"stroke": [60, "#2a3a4a", 1], "polyline": [420, 340, 360, 320]}]


def alley():
    bricks = [{"rect": [x + (30 if (y // 40) % 2 else 0), y, 56, 16]} for y in range(-320, 200, 40)
              for x in range(-568, 568, 120)]
    return [
        {"fill": "#23201f", "rect": [-568, -320, 1136, 640]},
        {"fill": "#2d2826", "paths": bricks},
        {"fill": "#141416", "rect": [-568, 200, 1136, 120]},
        {"fill": "#3a4a3a", "roundRect": [330, 70, 170, 150, 8]},
        {"fill": "#2a3a2a", "rect": [320, 60, 190, 22]},
        {"fill": "#ffd890", "alpha": 0.8, "circle": [-380, -250, 18]},
        {"fill": "#ffd890", "alpha": 0.12, "poly": [-380, -250, -520, 200, -240, 200]},
        {"fill": "#b03030", "roundRect": [-130, -300, 260, 50, 8]},
    ]


def round_anim(n, rd):
    """Round n's animation, stopped on its check frame and its end frame."""
    last = rd["blocked"] + BLOCKED_LEN
    actions = {str(rd["check"]): "stop", str(rd["check"] + 1): {"goto": rd["back"], "play": True},
               str(rd["end"]): "stop", str(last + 1): {"goto": rd["check"]}}
    if n == 1:
        actions["1"] = "stop"  # waits for the intro
    ch = []

    def pose(p, a, b, **extra):
        c = {"shape": doorman(p), "from": a, "to": b, "y": 20}
        c.update(extra)
        ch.append(c)

    # guard, the open window, guard again, his attack (frames of the round's table)
    pose("guard", 1, rd["lo"])
    pose("open", rd["lo"] + 1, rd["hi"] - 1)
    pose("guard", rd["hi"], rd["block"] - 1)
    pose("attack", rd["block"], rd["check"])
    ch.append({"shape": {"fill": GLOVE, "stroke": [4, "#5a0e0e", 1], "circle": [0, 0, 40]}, "from": rd["block"],
               "to": rd["check"], "keys": [[rd["block"], {"x": 60, "y": -100, "scale": 1}],
                                           [rd["check"], {"x": 40, "y": 40, "scale": 4}]]})
    ch.append({"text": text("HE SWINGS!", 30, "#ff8080"), "x": -300, "y": -300, "from": rd["block"], "to": rd["check"]})
    # a landed punch: he reels (round 3: he goes down)
    down = n == 3
    keys = [[rd["punch"], {"rotation": 0, "y": 20}], [rd["punch"] + 20, {"rotation": -12, "y": 30}]]
    keys.append([rd["end"], {"rotation": -85 if down else 0, "y": 240 if down else 20}])
    ch.append({"shape": doorman("hurt"), "from": rd["punch"], "to": rd["end"], "keys": keys})
    ch.append({"text": text("KNOCKOUT!" if down else "PUNCH!", 44, "#ffe040"), "x": -300, "y": -300,
               "from": rd["punch"], "to": rd["end"]})
    if not down:
        ch.append({"text": text("ROUND %d" % (n + 1), 36), "x": -300, "y": -240, "from": rd["end"] - 30, "to": rd["end"]})
    # a blocked punch: his forearms take it, then he comes at the player
    pose("guard", rd["blocked"], last)
    ch.append({"text": text("BLOCKED", 44, "#ff6040"), "x": -300, "y": -300, "from": rd["blocked"], "to": last})
    ch.append({"text": text("ROUND %d" % n, 36), "x": -300, "y": -240, "from": 1, "to": 60})
    # the player's fists: thrown forward on a punch and on a block
    ch.append({"shape": player_fists()})
    for a in (rd["punch"], rd["blocked"]):
        ch.append({"shape": {"fill": GLOVE, "stroke": [4, "#5a0e0e", 1], "circle": [0, 0, 70]}, "from": a, "to": a + 10,
                   "keys": [[a, {"x": 330, "y": 300, "scale": 1}], [a + 5, {"x": 40, "y": -140, "scale": 0.55}],
                            [a + 10, {"x": 330, "y": 300, "scale": 1}]]})
    return {"frames": last + 1, "labels": {"punch": rd["punch"], "blocked": rd["blocked"]}, "actions": actions,
            "children": ch}


def scene():
    syms = {}
    for i, rd in enumerate(ROUNDS, 1):
        syms["bouncer_round%d" % i] = round_anim(i, rd)
    # the fight: one round per frame; the whole view takes the taps
    syms["bouncer_fight"] = {
        "frames": 3, "actions": {"1": "stop", "2": "stop", "3": "stop"},
        "graphics": {"fill": "#ffffff", "alpha": 0, "rect": [-568, -320, 1136, 640]},
        "children": [{"name": "anim", "symbol": "bouncer_round%d" % i, "at": i} for i in (1, 2, 3)]}
    syms["bouncer_intro"] = {
        "frames": 160, "actions": {"160": "stop"},
        "children": [
            {"shape": {"fill": "#0a0a0c", "rect": [-568, -320, 1136, 640]}, "from": 1, "to": 149,
             "keys": [[1, {"alpha": 1}], [130, {"alpha": 1}], [149, {"alpha": 0.2}]]},
            {"text": text("THE DOORMAN", 48, "#f0d070", 800), "x": -400, "y": -200, "from": 1, "to": 149},
            {"shape": doorman("guard"), "x": 0, "y": 120, "scale": 0.45, "from": 1, "to": 149},
            {"name": "objective", "symbol": "hudLoadObjective", "x": 0, "y": 200, "from": 1, "to": 149},
            {"text": text("FIGHT!", 56, "#ff5040", 600), "x": -300, "y": -120, "from": 110, "to": 149},
        ]}
    syms["bouncer_knockout"] = {
        "frames": 220, "actions": {"1": "stop", "220": "stop"},
        "children": [
            {"shape": {"fill": "#a00000", "rect": [-568, -320, 1136, 640]}, "from": 2, "to": 220,
             "keys": [[2, {"alpha": 0.7}], [30, {"alpha": 0.25}], [220, {"alpha": 0.25}]]},
            {"shape": {"fill": "#000000", "rect": [-568, -320, 1136, 640]}, "from": 30, "to": 220,
             "keys": [[30, {"alpha": 0}], [150, {"alpha": 0.85}], [220, {"alpha": 0.85}]]},
            {"shape": doorman("guard"), "from": 2, "to": 120, "y": 20,
             "keys": [[2, {"rotation": 0}], [120, {"rotation": 70, "x": 200, "y": -200}]]},
            {"text": text("KNOCKED OUT", 60, "#ffffff", 800), "x": -400, "y": -60, "from": 60, "to": 220},
        ]}
    syms["bouncer_ender"] = ender()
    syms["bg_bouncer"] = {
        "children": [
            {"name": "alley", "shape": alley()},
            {"name": "main", "symbol": "bouncer_fight", "frame": 1, "stop": True},
            {"name": "deathClip", "symbol": "bouncer_knockout"},
            {"name": "menuClip", "symbol": "hudMenu"},
            {"name": "btn_pause", "symbol": "hudPauseButton", "x": 532, "y": -288},
            {"name": "loadScreen", "symbol": "bouncer_intro"},
            {"name": "pauser", "symbol": "hudPauser"},
            {"name": "ender", "symbol": "bouncer_ender"},
        ]}
    return {"symbols": syms}


def ender():
    """The end page: frame 2 the fail layout, 3 the win layout, made from the
    play screens' end page (its fail page and its win page without the medal
    lines)."""
    src = json.load(open(os.path.join(ART, "play_end.json")))["symbols"]["endScreenClip"]["children"]
    drop = {"txt_desc2", "accuracy", "txt_desc3", "headshots", "bonusAcc", "bonusHead", "moneyAcc", "moneyHead",
            "blockerBonus", "blocker", "anim", "img_loading"}
    fail_only = {"hint", "btn_hint"}
    out = []
    for c in src:
        if c.get("name") in drop:
            continue
        if "at" in c:
            frames = {c["at"]}
        else:
            frames = set(range(c.get("from", 1), c.get("to", 4) + 1))
        mine = sorted({3 if f == 1 else f for f in frames if f in (1, 2)})
        if c.get("name") in fail_only:
            if 2 not in frames:
                continue
            mine = [2]
        if not mine:
            continue
        c = {k: v for k, v in c.items() if k not in ("at", "from", "to")}
        if len(mine) == 1:
            c["at"] = mine[0]
        else:
            c["from"], c["to"] = mine[0], mine[-1]
        out.append(c)
    return {"frames": 3, "actions": {"1": "stop", "2": "stop", "3": "stop"}, "children": out}


# ---------------------------------------------------------------------------
# the briefing

MAREK = {"coat": "#3b4a3f", "hair": "#2a1d14"}
VARGA = {"coat": "#6a2c3a", "hair": "#b0b0b0", "legs": "#2a2a2a", "shirt": "#e8e0d0", "skin": "#e8c4a4"}
DUSAN = {"coat": "#18181c", "hair": "#3a2a20", "legs": "#2c2c3a", "shirt": "#18181c", "skin": "#d2a07c"}
LEFT = set(range(1, 16)) | {17, 19, 20}


def panel():
    card = 22
    ch = [
        {"template": "brief_bg_room", "from": 1, "to": 6, "params": {"wall": "#4a4450", "lamp": "#ffd890"}},
        {"template": "brief_person", "params": MAREK, "x": -420, "y": 174, "from": 1, "to": 6},
        {"template": "brief_person", "params": VARGA, "x": 420, "y": 174, "scaleX": -1.0, "from": 1, "to": 6},
        {"template": "brief_photo", "from": 5, "to": 6, "params": {"caption": "DUSAN, THE DOORMAN", "who": "#3a2a20",
                                                                    "inside": "#a89878"}, "x": 0, "y": -100},
        {"template": "brief_bg_city_night", "from": 7, "to": 15, "params": {"sky": "#1a1422"}},
        {"shape": [{"fill": "#2a2226", "rect": [-200, -220, 400, 420]}, {"fill": "#101012", "rect": [-70, -60, 140, 260]},
                   {"fill": "#c83030", "stroke": [3, "#ff8080", 1], "roundRect": [-170, -200, 340, 60, 10]}],
         "from": 7, "to": 15},
        {"text": text("COPPER LANTERN", 30, "#ffe0c0", 340), "x": -170, "y": -190, "from": 7, "to": 15},
        {"template": "brief_person", "params": DUSAN, "x": 0, "y": 174, "scale": 1.2, "from": 8, "to": 15},
        {"template": "brief_person", "params": MAREK, "x": -420, "y": 174, "from": 10, "to": 15},
        {"template": "brief_bg_yard", "from": 16, "to": 21},
        {"template": "brief_person", "params": MAREK, "x": -300, "y": 174, "from": 16, "to": 21},
        {"template": "brief_person", "params": DUSAN, "x": 300, "y": 174, "scale": 1.2, "scaleX": -1.2,
         "from": 16, "to": 21},
        {"shape": [{"fill": "#3a4a3a", "roundRect": [0, 0, 120, 110, 8]}], "x": 420, "y": 90, "from": 17, "to": 21},
        # the yard's shop sign turned into the club's back door
        {"shape": [{"fill": "#2a1a1e", "stroke": [2, "#c83030", 1], "rect": [114, -174, 312, 58]}], "from": 16, "to": 21},
        {"text": text("LANTERN - STAFF ONLY", 20, "#ffe0c0", 300), "x": 120, "y": -160, "from": 16, "to": 21},
    ]
    for page in range(1, card + 1):
        if page in LEFT:
            ch.append({"name": "mark", "symbol": "brief_mark", "at": page, "x": -470, "y": 196})
        else:
            ch.append({"name": "mark", "symbol": "brief_mark", "at": page, "x": 470, "y": 196, "scaleX": -1})
    ch.append({"name": "fader", "symbol": "brief_fader", "mouseEnabled": False})
    return {"symbols": {"bg_bouncer_panel": {"template": "brief_panel", "params": {"card": card}, "frames": card,
                                             "children+": ch}}}


def write(name, data):
    with open(os.path.join(ART, name), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("scene_bouncer.json", scene())
    write("panel_bouncer.json", panel())
