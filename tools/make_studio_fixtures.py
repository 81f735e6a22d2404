#!/usr/bin/env python3
"""Writes the studio readers' test fixtures into tests/fixtures/studio/.

Run from anywhere: python3 tools/make_studio_fixtures.py
The output is the same on every run. Only the standard library is used.

  gui/current.json  a GUI file of the current format (version 1.2.0.0), with
                    two UI timelines
  gui/older.json    a GUI file of the older format (no version)
  gui/swatch.png    an 8 x 8 blue square, loaded as a local image
  gui/studio_sheet.plist/.png  a two-frame sprite sheet (red, green 8 x 8)
  gui/deep.json     a current-format file nested far deeper than any screen
  armature/hero.xml an armature description in XML: bones with a parent,
                    two movements, key frames with colour, blending, easing
                    and angles to unwrap, and texture pivots and contours
  armature/jhero.ExportJson (+ jhero_sheet.plist/.png) the JSON form: two
                    armatures of formats 1.1 and 0.1, their animations, a
                    texture entry and the sprite sheet it loads
  armature/runner.ExportJson the runtime's armatures (format 1.1): movements
                    with events, display changes, a nested armature, and a
                    tangle of bone parents that form a cycle
"""
import json
import os

from pngwrite import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "fixtures", "studio")

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)


def write(name, data):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def solid(colour, width=8, height=8):
    return [[colour] * width for _ in range(height)]


def sheet():
    # Two 8 x 8 frames side by side: red at x 0, green at x 8.
    rows = [[RED] * 8 + [GREEN] * 8 for _ in range(8)]
    write("gui/studio_sheet.png", png(rows))
    frames = ""
    for name, x in (("studio_red.png", 0), ("studio_green.png", 8)):
        frames += f"""        <key>{name}</key>
        <dict>
            <key>frame</key>
            <string>{{{{{x},0}},{{8,8}}}}</string>
            <key>rotated</key>
            <false/>
            <key>offset</key>
            <string>{{0,0}}</string>
            <key>sourceSize</key>
            <string>{{8,8}}</string>
            <key>sourceColorRect</key>
            <string>{{{{0,0}},{{8,8}}}}</string>
        </dict>
"""
    write("gui/studio_sheet.plist", f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
{frames}    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key>
        <integer>2</integer>
        <key>textureFileName</key>
        <string>studio_sheet.png</string>
    </dict>
</dict>
</plist>
""")


def node(classname, options, children=()):
    return {"classname": classname, "options": options, "children": list(children)}


def current():
    text = lambda name, words: node("Text", {"name": name, "text": words, "fontSize": 12})
    page = lambda name: node("Panel", {"name": name, "width": 40, "height": 30})
    tree = node("Panel", {
        "name": "root", "width": 0, "height": 0, "tag": 7,
        "colorType": 1, "bgColorR": 10, "bgColorG": 20, "bgColorB": 30, "bgColorOpacity": 255,
    }, [
        node("ImageView", {
            "name": "swatch", "x": 20, "y": 30, "anchorPointX": 0, "anchorPointY": 0,
            "fileNameData": {"resourceType": 0, "path": "swatch.png"},
            "colorR": 300, "colorG": 128, "actiontag": 41,
        }),
        node("Button", {
            "name": "framed", "positionType": 1, "positionPercentX": 0.25, "positionPercentY": 0.5,
            "anchorPointY": 1.0,
            "normalData": {"resourceType": 1, "path": "studio_red.png"},
            "text": "Go", "opacity": 200, "actiontag": 42,
        }),
        node("ListView", {"name": "list", "width": 50, "height": 60, "direction": 1.9}, [
            text("first", "one"), text("second", "two"), text("third", "three"),
        ]),
        node("PageView", {"name": "pages", "width": 40, "height": 30}, [page("pageA"), page("pageB")]),
        node("ImageView", {"name": "anchored", "anchorPointX": 0.5, "anchorPointY": 0.5,
                           "width": 20, "height": 10, "ignoreSize": False}, [
            node("Text", {"name": "underImage", "x": 3, "y": 4}),
        ]),
        node("NoSuchWidget", {"name": "ghost"}, [text("ghostChild", "never")]),
        node("Sprite", {"name": "notAWidget"}),
    ])
    key = lambda index, **values: dict({"frameid": index, "tweenType": 0}, **values)
    animation = {"actionlist": [
        {"name": "slide", "loop": False, "unittime": 0.1, "actionnodelist": [
            {"ActionTag": 41, "actionframelist": [
                key(0, positionx=20, positiony=30, scalex=1, scaley=1, rotation=0, opacity=255,
                    colorr=255, colorg=255, colorb=255),
                key(10, positionx=60, positiony=70, scalex=2, scaley=3, rotation=90, opacity=55,
                    colorr=55, colorg=155, colorb=255),
            ]},
        ]},
        {"name": "single", "unittime": 0.5, "actionnodelist": [
            {"ActionTag": 42, "actionframelist": [key(2, positionx=100, positiony=110)]},
        ]},
    ]}
    doc = {
        "animation": animation,
        "version": "1.2.0.0",
        "textures": ["studio_sheet.plist", 5],
        "designWidth": 480, "designHeight": 320,
        "widgetTree": tree,
    }
    write("gui/current.json", json.dumps(doc, indent=1, sort_keys=True) + "\n")


def older():
    tree = node("Panel", {"name": "oldRoot", "width": 100, "height": 80, "colorR": 12}, [
        node("TextButton", {"name": "oldButton", "useMergedTexture": True, "normal": "studio_green.png",
                            "x": 5, "y": 6}),
        node("DragPanel", {"name": "oldScroll", "width": 30, "height": 30, "innerWidth": 30, "innerHeight": 90,
                           "direction": 1}),
        node("Label", {"name": "oldLabel", "text": "hello", "x": 11, "y": 12}, []),
        node("PageView", {"name": "oldPages"}),
        node("ImageView", {"name": "oldImage", "fileName": "swatch.png", "anchorPointX": 0, "anchorPointY": 0}, [
            node("Label", {"name": "oldChild", "x": 3, "y": 4}),
        ]),
    ])
    write("gui/older.json", json.dumps({"designWidth": 100, "designHeight": 80, "widgetTree": tree},
                                       indent=1, sort_keys=True) + "\n")


def deep():
    tree = node("Panel", {"name": "level0"})
    leaf = tree
    for level in range(1, 200):
        child = node("Panel", {"name": f"level{level}"})
        leaf["children"].append(child)
        leaf = child
    write("gui/deep.json", json.dumps({"version": "0.2.5.0", "widgetTree": tree}) + "\n")


def armature_xml():
    # Angles in degrees with y down; 171.88733853924697 degrees is 3.0 radians.
    deg3 = "171.88733853924697"
    write("armature/hero.xml", f"""<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="hero" version="1.5">
  <armatures>
    <armature name="hero">
      <b name="body" z="1"><d name="body.png"/></b>
      <b name="arm" parent="body" z="2"><d name="sword" isArmature="1"/><d name="arm.png" isArmature="0"/></b>
      <b name="ghost" parent="missing"/>
    </armature>
  </armatures>
  <animations>
    <animation name="hero">
      <mov name="walk" dr="8" to="2" drTW="8" lp="1" twE="NaN">
        <b name="body" sc="1" dl="0.5">
          <f x="0" y="10" cX="1" cY="1" kX="90" kY="90" dr="3" dI="0" z="1" bd="8" twE="2" evt="step">
            <colorTransform a="0" r="0" g="0" b="0" aM="100" rM="50" gM="20" bM="100"/>
          </f>
          <f x="4" y="10" cX="2" cY="1" kX="{deg3}" kY="0" dr="5" bd="4" twE="1"/>
        </b>
        <b name="arm" dl="-0.5">
          <f x="0" y="-20" kX="-{deg3}" kY="0" dr="4"/>
          <f x="0" y="-20" kX="0" kY="0" dr="4" mov="swing"/>
        </b>
        <b name="body"><f x="99" dr="1"/></b>
      </mov>
      <mov name="idle" dr="1" lp="0"/>
    </animation>
  </animations>
  <TextureAtlas name="hero" width="64" height="64">
    <SubTexture name="body" pX="16" pY="4" width="32" height="16">
      <con><con_vt x="0" y="0"/><con_vt x="32" y="0"/><con_vt x="32" y="16"/></con>
    </SubTexture>
    <SubTexture name="flat" pX="3" pY="3" width="0" height="0"/>
  </TextureAtlas>
</skeleton>
""")


def armature_json():
    # A sheet of two 8 x 8 frames for the JSON description to load.
    rows = [[RED] * 8 + [GREEN] * 8 for _ in range(8)]
    write("armature/jhero_sheet.png", png(rows))
    frames = ""
    for name, x in (("jhero_body.png", 0), ("jhero_arm.png", 8)):
        frames += (f"<key>{name}</key><dict><key>frame</key><string>{{{{{x},0}},{{8,8}}}}</string>"
                   "<key>rotated</key><false/><key>offset</key><string>{0,0}</string>"
                   "<key>sourceSize</key><string>{8,8}</string>"
                   "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string></dict>\n")
    write("armature/jhero_sheet.plist", '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
          f'<key>frames</key><dict>\n{frames}</dict><key>metadata</key><dict><key>format</key><integer>2</integer>'
          '<key>textureFileName</key><string>jhero_sheet.png</string></dict></dict></plist>\n')
    doc = {
        "content_scale": 2,
        "armature_data": [
            {"name": "jhero", "bone_data": [
                {"name": "body", "x": 10, "y": 4, "kX": 0.5, "z": 1, "display_data": [
                    {"displayType": 0, "name": "jhero_body.png",
                     "skin_data": [{"x": 1, "y": 2, "cX": 3, "cY": 1}]},
                    {"displayType": 2, "plist": "fx/fire.plist"},
                    {"displayType": 7, "name": "unknown"},
                ]},
                {"name": "arm", "parent": "body", "display_data": [{"displayType": 1, "name": "jsword"}]},
            ]},
            {"name": "jhero_new", "version": 1.1, "bone_data": [
                {"name": "tinted", "color": {"a": 128, "r": 300, "g": -5, "b": 7}},
            ]},
        ],
        "animation_data": [
            {"name": "jhero_new", "mov_data": [
                {"name": "pose", "dr": 10, "mov_bone_data": [
                    {"name": "tinted", "frame_data": [
                        {"fi": 0, "kX": 3.0, "color": {"r": 10}},
                        {"fi": 6, "kX": -3.0, "dr": 99},
                    ]},
                ]},
            ]},
        ],
        "texture_data": [
            {"name": "jhero_body", "width": 8, "height": 8, "pX": 0.25,
             "contour_data": [{"vertex": [{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}]}]},
        ],
        "config_file_path": ["jhero_sheet.png", None, "never.png"],
    }
    # An animation read while the old-format armature is current: its format
    # is the armature's 0.1 (durations accumulate, angles unwrap).
    old = {"name": "jhero", "mov_data": [
        {"name": "walk", "lp": 1, "dr": 8, "sc": 2, "twE": 2, "to": 3, "drTW": 8, "mov_bone_data": [
            {"name": "body", "dl": 0.5, "frame_data": [
                {"dr": 3, "kX": 3.0, "x": 5, "twE": 2, "twEP": [0.1, 0.2, 0.3], "evt": "stomp",
                 "bd_src": 1, "bd_dst": 1, "tweenFrame": False},
                {"dr": 5, "kX": -3.0},
            ]},
        ]},
        {"name": "run"},
    ]}
    doc["armature_data"].insert(0, doc["armature_data"].pop(1))
    doc["animation_data"].append(old)
    write("armature/jhero.ExportJson", json.dumps(doc, indent=1) + "\n")


def runner_json():
    # Armatures of format 1.1 for the runtime: key frames carry their own
    # indices ("fi") and colours. The skins are frames of jhero_sheet.
    skin = [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]
    doc = {
        "armature_data": [
            {"name": "runner", "version": 1.1, "bone_data": [
                {"name": "root", "display_data": [{"displayType": 0, "name": "jhero_body.png", "skin_data": skin}]},
                {"name": "arm", "parent": "root", "x": 5, "display_data": [
                    {"displayType": 0, "name": "jhero_arm.png", "skin_data": skin},
                    {"displayType": 1, "name": "jhero"},
                ]},
            ]},
            {"name": "tangle", "version": 1.1, "bone_data": [
                {"name": "a", "parent": "b"},
                {"name": "b", "parent": "a"},
                {"name": "loner", "parent": "missing"},
                {"name": "self", "display_data": [{"displayType": 1, "name": "tangle"}]},
            ]},
        ],
        "animation_data": [
            {"name": "runner", "mov_data": [
                {"name": "slide", "dr": 10, "to": 0, "lp": False, "drTW": 10, "mov_bone_data": [
                    {"name": "root", "frame_data": [{"fi": 0, "x": 0, "evt": "start"},
                                                    {"fi": 9, "x": 90, "evt": "end"}]},
                    {"name": "arm", "frame_data": [{"fi": 0, "color": {"a": 128}}, {"fi": 9, "color": {"a": 128}}]},
                ]},
                {"name": "spin", "dr": 4, "to": 0, "lp": True, "mov_bone_data": [
                    {"name": "root", "frame_data": [{"fi": 0, "kX": 0}, {"fi": 3, "kX": 1}]},
                ]},
                {"name": "blink", "dr": 4, "to": 0, "lp": False, "mov_bone_data": [
                    {"name": "arm", "frame_data": [{"fi": 0, "dI": 1}, {"fi": 2, "dI": 0}, {"fi": 3, "dI": 7}]},
                ]},
                {"name": "flash", "dr": 10, "to": 0, "lp": False, "mov_bone_data": [
                    # Back-out easing overshoots: alpha would pass 255.
                    {"name": "arm", "frame_data": [{"fi": 0, "twE": 26, "color": {"a": 0}},
                                                   {"fi": 9, "color": {"a": 255}}]},
                ]},
                {"name": "still", "dr": 1, "to": 0, "lp": False, "mov_bone_data": [
                    {"name": "root", "frame_data": [{"fi": 0, "x": 3}]},
                ]},
            ]},
        ],
        "config_file_path": ["jhero_sheet.png"],
    }
    write("armature/runner.ExportJson", json.dumps(doc, indent=1) + "\n")


def main():
    armature_xml()
    armature_json()
    runner_json()
    write("gui/swatch.png", png(solid(BLUE)))
    sheet()
    current()
    older()
    deep()


if __name__ == "__main__":
    main()
