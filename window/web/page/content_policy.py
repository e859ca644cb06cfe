"""Writes the page's Content-Security-Policy into its meta element, in place
of @CONTENT_SECURITY_POLICY@: nothing may be loaded from outside the page.
Its own script and style sheet are allowed by their SHA-256 hashes, images
only from data: addresses (the icon, the tick), and the script may compile
its WebAssembly, which it carries inside it.

    content_policy.py PAGE.html [OUT.html]

Without OUT.html the page is written over.
"""
import base64
import hashlib
import sys
from html.parser import HTMLParser

PLACEHOLDER = "@CONTENT_SECURITY_POLICY@"


class InlineContent(HTMLParser):
    """The text of every script and style element, as the browser hashes it."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.inside = None
        self.found = {"script": [], "style": []}

    def handle_starttag(self, tag, attrs):
        if tag in self.found:
            self.inside = tag
            self.found[tag].append("")

    def handle_endtag(self, tag):
        if tag == self.inside:
            self.inside = None

    def handle_data(self, data):
        if self.inside:
            self.found[self.inside][-1] += data


def sources(texts):
    hashes = ["'sha256-%s'" % base64.b64encode(hashlib.sha256(t.encode("utf-8")).digest())
              .decode("ascii") for t in texts]
    return " ".join(hashes) or "'none'"


def main():
    path = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else path
    with open(path, encoding="utf-8", newline="") as f:
        page = f.read()
    if page.count(PLACEHOLDER) != 1:
        sys.exit("content_policy.py: %s has no single %s" % (path, PLACEHOLDER))
    parser = InlineContent()
    parser.feed(page)
    parser.close()
    scripts = sources(parser.found["script"])
    policy = "; ".join([
        "default-src 'none'",
        # The script instantiates the WebAssembly it carries as base64.
        "script-src %s%s" % (scripts, " 'wasm-unsafe-eval'" if parser.found["script"] else ""),
        "style-src %s" % sources(parser.found["style"]),
        "img-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write(page.replace(PLACEHOLDER, policy))


if __name__ == "__main__":
    main()
