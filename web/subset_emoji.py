#!/usr/bin/env python3
"""Cuts the emoji font of a content folder down to the characters the game can show.

The full colour-emoji font is about 11 MB; the page needs only the glyphs named by the sprite
catalogue and the texts. Every character at or above U+2000 found in the content's text files (and in
the source folders given after it) is kept, with the sequences it takes part in.
"""
import os
import subprocess
import sys

TEXT_ENDINGS = (".json", ".xml", ".txt", ".h", ".cpp")


def characters(folders):
    found = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(TEXT_ENDINGS):
                    continue
                try:
                    with open(os.path.join(root, name), encoding="utf-8") as f:
                        found.update(c for c in f.read() if ord(c) >= 0x2000)
                except (UnicodeDecodeError, OSError):
                    continue
    # Variation selectors and joiners keep emoji sequences whole.
    found.update(["\ufe0f", "\u200d"])
    return found


def main():
    if len(sys.argv) < 2:
        print("usage: subset_emoji.py CONTENT-DIR [SOURCE-DIR...]", file=sys.stderr)
        return 2
    content = sys.argv[1]
    font = os.path.join(content, "fonts", "NotoColorEmoji.ttf")
    if not os.path.exists(font):
        print("subset_emoji: no emoji font in " + content, file=sys.stderr)
        return 0
    chars = characters([content] + sys.argv[2:])
    text_file = font + ".chars"
    with open(text_file, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))
    out = font + ".subset"
    subprocess.run(["pyftsubset", font, "--text-file=" + text_file, "--output-file=" + out,
                    "--layout-features=*", "--no-hinting"], check=True)
    os.replace(out, font)
    os.remove(text_file)
    print("subset_emoji: %d characters, %d bytes" % (len(chars), os.path.getsize(font)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
