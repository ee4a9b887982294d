#!/usr/bin/python3
"""Checks the class's page of a --all folder without a browser.

    index_page_check.py FOLDER PAGE

PAGE (index.html or index-log.html) must parse as HTML5 without a single error (html5lib in
strict mode), hold no script and nothing from a network, and every link and image of it must
name a regular file inside FOLDER (or a place of the page). Every slide of the folder must be shown on it. Prints what
is wrong and exits 1, or exits 0 in silence.
"""
import os
import sys
from urllib.parse import unquote, urlsplit

try:
    import html5lib
except ImportError:
    print("html5lib is not installed (Debian's python3-html5lib)")
    sys.exit(1)


def main():
    folder, page = sys.argv[1], sys.argv[2]
    faults = []
    with open(os.path.join(folder, page), "rb") as f:
        text = f.read()
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        document = parser.parse(text)
    except html5lib.html5parser.ParseError as error:
        print(f"{page} does not parse as HTML5: {error}")
        return 1
    top = os.path.realpath(folder)
    images = set()
    ids = {element.get("id") for element in document.iter() if element.get("id")}
    for element in document.iter():
        tag = element.tag if isinstance(element.tag, str) else ""
        if tag == "script" or any(a.startswith("on") for a in element.attrib):
            faults.append(f"a script: <{tag} {element.attrib}>")
        for attribute in ("href", "src"):
            reference = element.get(attribute)
            if reference is None:
                continue
            if reference.startswith("#"):
                if reference[1:] not in ids:
                    faults.append(f"names no place of the page: {reference}")
                continue
            parts = urlsplit(reference)
            if parts.scheme or parts.netloc or reference.startswith("/"):
                faults.append(f"not a relative link: {reference}")
                continue
            path = os.path.realpath(os.path.join(top, unquote(parts.path)))
            if not path.startswith(top + os.sep):
                faults.append(f"outside the folder: {reference}")
            elif not os.path.isfile(path):
                faults.append(f"names no file of the folder: {reference}")
            if tag == "img":
                images.add(os.path.relpath(path, top))
    slides = set()
    for root, _, names in os.walk(top):
        for name in names:
            if name.endswith(".png"):
                slides.add(os.path.relpath(os.path.join(root, name), top))
    for slide in sorted(slides - images):
        if ("-log" in page) == ("-log." in slide):
            faults.append(f"a slide the page does not show: {slide}")
    if not images:
        faults.append("no image at all")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
