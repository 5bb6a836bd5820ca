#!/usr/bin/env python3
"""Finishes the page's folder after the link: the icons (drawn from the game's own art), the web app
manifest, the page stamped with the build's version, the service worker that keeps the build for
offline play, and a brotli and a gzip copy beside every file a server may send compressed.

The version is a hash of everything the page loads, so a new build gets a new service worker (and a
new cache) and an unchanged rebuild keeps the old one.
Usage: finish_site.py SITE-DIR SOURCE-DIR [--page TEMPLATE]
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

NAME = "Tile Café"
SHORT_NAME = "Tile Café"
# The palette of content/art/README.md.
CREAM = "#FFF6E6"
LATTE = "#E9CFA8"
# Files the game loads at its start, in the order the page asks for them.
GAME_FILES = ["tilecafe.js", "tilecafe.wasm", "tilecafe.data"]
# The music renderer, which the game starts once it plays music.
WORKER_FILES = ["synth_worker.js", "tilecafe_synth.js", "tilecafe_synth.wasm"]
ICONS = [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True),
         ("apple-touch-icon.png", 180, True)]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".svg", ".json")


def art(source, name, prefix):
    """An art file as a nested <svg> whose ids cannot meet another file's."""
    with open(os.path.join(source, "content", "art", name), encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"<\?xml[^>]*>", "", text).strip()
    text = re.sub(r'id="([^"]+)"', lambda m: 'id="%s-%s"' % (prefix, m.group(1)), text)
    text = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s-%s)" % (prefix, m.group(1)), text)
    return text


def placed(svg, x, y, w, h):
    return re.sub(r"<svg ", '<svg x="%g" y="%g" width="%g" height="%g" ' % (x, y, w, h),
                  re.sub(r'\s(width|height)="[^"]*"', "", svg, count=2), count=1)


def icon_svg(source, full_bleed):
    """A tile of the tile-match with the cafe's mint mug on its face, on a cream and latte ground.
    Full bleed for a maskable icon (the platform cuts its own shape; the picture keeps to the middle)."""
    size = 512
    scale = 1.55 if full_bleed else 2.05
    tw, th = 150 * scale, 170 * scale
    tx, ty = (size - tw) / 2, (size - th) / 2 + 4
    tile = placed(art(source, "tile_body.svg", "tile"), tx, ty, tw, th)
    mw = 122 * scale
    mug = placed(art(source, "market/mug_mint.svg", "mug"), tx + 9 * scale, ty + 20 * scale, mw, mw)
    ground = ('<rect width="%d" height="%d" fill="url(#ground)"/>' % (size, size) if full_bleed else
              '<rect x="16" y="16" width="%d" height="%d" rx="104" fill="url(#ground)"/>' % (size - 32, size - 32))
    return """<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
  <defs>
    <radialGradient id="ground" cx="50%" cy="38%" r="70%">
      <stop offset="0" stop-color="{cream}"/><stop offset="1" stop-color="{latte}"/>
    </radialGradient>
  </defs>
  {ground}
  <ellipse cx="{cx}" cy="{sy}" rx="{rx}" ry="{ry}" fill="#4A2E1E" opacity="0.14"/>
  {tile}
  {mug}
</svg>
""".format(s=size, cream=CREAM, latte=LATTE, ground=ground, cx=size / 2 + 4, sy=ty + th - 4, rx=tw * 0.46,
           ry=12 * scale, tile=tile, mug=mug)


def render(svg_path, png_path, size):
    tool = shutil.which("rsvg-convert")
    if not tool:
        raise SystemExit("finish_site: rsvg-convert is missing (Debian package librsvg2-bin)")
    subprocess.run([tool, "-w", str(size), "-h", str(size), "-o", png_path, svg_path], check=True)


def digest(paths):
    h = hashlib.sha256()
    for p in paths:
        h.update(os.path.basename(p).encode())
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def compress(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    brotli = shutil.which("brotli")
    if brotli:
        subprocess.run([brotli, "-q", "11", "-f", "-o", path + ".br", path], check=True)
    else:
        print("finish_site: no brotli (Debian package brotli); only gzip copies", file=sys.stderr)


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    site, source = args[0], args[1]
    page = os.path.join(source, "web", "index.html")
    if "--page" in args:
        page = args[args.index("--page") + 1]
    for name in os.listdir(site):
        if name.endswith((".br", ".gz")):
            os.remove(os.path.join(site, name))

    any_svg = icon_svg(source, False)
    with open(os.path.join(site, "icon.svg"), "w", encoding="utf-8") as f:
        f.write(any_svg)
    masked = os.path.join(site, "icon-maskable.svg.tmp")
    with open(masked, "w", encoding="utf-8") as f:
        f.write(icon_svg(source, True))
    for name, size, full in ICONS:
        render(masked if full else os.path.join(site, "icon.svg"), os.path.join(site, name), size)
    os.remove(masked)

    manifest = {
        "name": NAME, "short_name": SHORT_NAME, "id": "./", "start_url": "./", "scope": "./",
        "display": "standalone", "orientation": "portrait", "theme_color": CREAM, "background_color": CREAM,
        "description": "A cosy café and a tile-matching game in one.",
        "icons": [{"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
                  {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
                  {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
                  {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml", "purpose": "any"}],
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)

    with open(page, encoding="utf-8") as f:
        html = f.read()
    shutil.copy(os.path.join(source, "web", "synth_worker.js"), os.path.join(site, "synth_worker.js"))
    static = ["manifest.webmanifest", "icon.svg"] + [name for name, _, _ in ICONS]
    version = digest([os.path.join(site, n) for n in GAME_FILES + WORKER_FILES + static] + [page])
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(html.replace("%TILECAFE_VERSION%", version))
    with open(os.path.join(source, "web", "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    files = ["index.html"] + GAME_FILES + WORKER_FILES + static
    worker = worker.replace("%TILECAFE_VERSION%", version).replace('"%TILECAFE_FILES%"', json.dumps(files))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    for name in sorted(os.listdir(site)):
        if name.endswith(COMPRESSED):
            compress(os.path.join(site, name))
    print("finish_site: version %s" % version)
    return 0


if __name__ == "__main__":
    sys.exit(main())
