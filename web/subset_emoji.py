#!/usr/bin/env python3
"""Cuts the emoji font of the page's content folder down to the emoji its sprites show.

The full colour-emoji font is about 11 MB; a sprite shows one emoji, which may be a sequence of
several code points (a skin tone, a joiner, a variation selector). The page's text library draws
without a shaper, so it could never join a sequence into its one picture: here each sequence is
joined once, through the font's own ligature tables, and its picture is given a code point of its
own from the Private Use Area, which the page's copy of the sprite catalogue then names. The font
keeps exactly the pictures named, and no layout tables.

Sprites come from the catalogue files (content/sprites/*.json, read as JSON so that "\\ud83d\\udcc5"
escapes count) and from catalogues written inside the source files given after the content folder.
Usage: subset_emoji.py CONTENT-DIR [SOURCE-DIR...]
"""
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# The sprite catalogue's emoji entries as they appear in a source file's embedded JSON.
EMOJI_ENTRY = re.compile(r'"emoji"\s*:\s*("(?:[^"\\]|\\.)*")')
SOURCE_ENDINGS = (".h", ".cpp")
# Default-ignorable selectors: a shaper hides them, and the font maps no picture to them.
IGNORABLE = {0xFE0E, 0xFE0F}
PRIVATE_USE_START = 0xE000


def catalogue_emoji(content):
    """{file path: [emoji, ...]} of the content's sprite catalogue."""
    found = {}
    folder = os.path.join(content, "sprites")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        sprites = doc.get("sprites", {}) if isinstance(doc, dict) else {}
        found[path] = [s["emoji"] for s in sprites.values() if isinstance(s, dict) and isinstance(s.get("emoji"), str)]
    return found


def source_emoji(folders):
    found = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for literal in EMOJI_ENTRY.findall(f.read()):
                        try:
                            found.add(json.loads(literal))
                        except ValueError:
                            continue
    return found


class Shaper:
    """Joins a sequence into glyphs the way a shaper does for this font: cmap, then its ligatures."""

    def __init__(self, font):
        self.cmap = font.getBestCmap()
        self.ligatures = []
        if "GSUB" in font:
            for lookup in font["GSUB"].table.LookupList.Lookup:
                for table in lookup.SubTable:
                    if lookup.LookupType == 7:  # extension: the real subtable sits inside
                        table = table.ExtSubTable
                    if hasattr(table, "ligatures"):
                        self.ligatures.append(table.ligatures)

    def glyphs(self, text):
        codes = [ord(c) for c in text if ord(c) not in IGNORABLE]
        if not codes or any(c not in self.cmap for c in codes):
            return None
        glyphs = [self.cmap[c] for c in codes]
        for table in self.ligatures:
            out, i = [], 0
            while i < len(glyphs):
                best = None
                for lig in table.get(glyphs[i], []):
                    n = len(lig.Component)
                    if glyphs[i + 1:i + 1 + n] == lig.Component and (best is None or n > len(best.Component)):
                        best = lig
                if best:
                    out.append(best.LigGlyph)
                    i += 1 + len(best.Component)
                else:
                    out.append(glyphs[i])
                    i += 1
            glyphs = out
        return glyphs


def literal(text):
    return json.dumps(text)


def rewrite_catalogue(path, replace):
    """Replaces the catalogue's emoji strings by their single code points, leaving the rest as it is."""
    with open(path, encoding="utf-8") as f:
        text = f.read()

    def swap(m):
        value = json.loads(m.group(1))
        if value not in replace:
            return m.group(0)
        return m.group(0)[:m.start(1) - m.start(0)] + literal(replace[value])

    new = EMOJI_ENTRY.sub(swap, text)
    json.loads(new)  # still JSON
    if new != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(new)


def main():
    if len(sys.argv) < 2:
        print("usage: subset_emoji.py CONTENT-DIR [SOURCE-DIR...]", file=sys.stderr)
        return 2
    content = sys.argv[1]
    font_path = os.path.join(content, "fonts", "NotoColorEmoji.ttf")
    if not os.path.exists(font_path):
        print("subset_emoji: no emoji font in " + content, file=sys.stderr)
        return 0
    catalogues = catalogue_emoji(content)
    in_content = {e for emoji in catalogues.values() for e in emoji}
    in_source = source_emoji(sys.argv[2:])

    font = TTFont(font_path)
    shaper = Shaper(font)
    keep_codes, keep_glyphs, joined, selected = set(), set(), {}, {}
    missing = []
    for text in sorted(in_content | in_source):
        glyphs = shaper.glyphs(text)
        if glyphs is None:
            missing.append(text)
            continue
        codes = [ord(c) for c in text if ord(c) not in IGNORABLE]
        if len(codes) == 1:
            keep_codes.add(codes[0])
            if len(text) > 1:
                selected[text] = chr(codes[0])  # without its selector, which would draw as a blank
        elif len(glyphs) == 1 and text in in_content:
            joined[text] = glyphs[0]
        else:
            # A sequence written in the code cannot be renamed here: its parts are drawn side by side.
            print("subset_emoji: %r is drawn as %d pictures" % (text, len(glyphs)), file=sys.stderr)
            keep_codes.update(codes)
        keep_glyphs.update(glyphs)
    for text in missing:
        print("subset_emoji: the emoji font has no picture for %r" % text, file=sys.stderr)

    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "vhea", "vmtx"]
    options.hinting = False
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options=options)
    subsetter.populate(glyphs=sorted(keep_glyphs), unicodes=sorted(keep_codes))
    subsetter.subset(font)

    replace = {t: c for t, c in selected.items() if t in in_content}
    order = font.getGlyphOrder()
    glyph_of = {}
    for n, text in enumerate(sorted(joined)):
        code = PRIVATE_USE_START + n
        replace[text] = chr(code)
        glyph_of[code] = joined[text]
    for table in font["cmap"].tables:
        if table.isUnicode():
            for code, glyph in glyph_of.items():
                if glyph not in order:
                    raise SystemExit("subset_emoji: lost the picture of U+%04X" % code)
                table.cmap[code] = glyph
    out = font_path + ".subset"
    font.save(out)
    os.replace(out, font_path)
    for path in catalogues:
        rewrite_catalogue(path, replace)
    print("subset_emoji: %d emoji (%d joined sequences), %d glyphs, %d bytes"
          % (len(keep_codes) + len(joined), len(joined), len(font.getGlyphOrder()), os.path.getsize(font_path)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
