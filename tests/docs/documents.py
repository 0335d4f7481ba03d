"""The project's documents and the code blocks they show, for the tests that hold them to the
tree: links and pictures that resolve, commands that run and print what the page says."""

import dataclasses
import os
import re
from pathlib import Path

SOURCE = Path(os.environ.get("VARNOKE_SOURCE_DIR", Path(__file__).resolve().parents[2]))

# A block the tests cannot run here (it installs, opens a browser, or runs for minutes) says so
# on the line before its fence, with the reason: <!-- not run: installs Homebrew packages -->
NOT_RUN = re.compile(r"<!--\s*not run:\s*(?P<reason>[^>]*?)\s*-->\s*$")
FENCE = re.compile(r"^```(?P<language>[\w-]*)\s*$")


def documents():
    """Every Markdown document of the project, as a path relative to the source tree."""
    found = [Path(name) for name in ("README.md", "README.zh-CN.md", "CONTRIBUTING.md",
                                     "CHANGELOG.md", "python/README.md")]
    found += sorted(p.relative_to(SOURCE) for p in (SOURCE / "docs").rglob("*.md"))
    return [p for p in found if (SOURCE / p).is_file()]


@dataclasses.dataclass
class Block:
    document: Path
    line: int  # of the opening fence, counted from 1
    language: str
    text: str
    not_run: str | None  # the reason, for a block marked as not run here

    @property
    def where(self):
        return f"{self.document}:{self.line}"

    @property
    def chinese(self):
        return "zh-CN" in self.document.parts or self.document.name.endswith(".zh-CN.md")


def blocks(document):
    lines = (SOURCE / document).read_text(encoding="utf-8").splitlines()
    found = []
    k = 0
    while k < len(lines):
        opening = FENCE.match(lines[k])
        if not opening:
            k += 1
            continue
        end = k + 1
        while end < len(lines) and lines[end] != "```":
            end += 1
        if end == len(lines):
            raise AssertionError(f"{document}:{k + 1}: a code block that is never closed")
        marker = NOT_RUN.search(lines[k - 1]) if k > 0 else None
        found.append(Block(document, k + 1, opening["language"],
                           "".join(line + "\n" for line in lines[k + 1:end]),
                           marker["reason"] if marker else None))
        k = end + 1
    return found


def all_blocks(*languages):
    return [b for d in documents() for b in blocks(d) if b.language in languages]


def prose(document):
    """The document without its code blocks and code spans, where links are written."""
    text = (SOURCE / document).read_text(encoding="utf-8")
    text = re.sub(r"^```.*?^```$", "", text, flags=re.DOTALL | re.MULTILINE)
    return re.sub(r"`[^`\n]*`", "", text)


def headings(document):
    text = (SOURCE / document).read_text(encoding="utf-8")
    text = re.sub(r"^```.*?^```$", "", text, flags=re.DOTALL | re.MULTILINE)
    return [m[1] for m in re.finditer(r"^#{1,6} +(.*?) *#*$", text, re.MULTILINE)]


def anchor(heading):
    """The fragment GitHub and most Markdown viewers give a heading."""
    slug = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return slug.replace(" ", "-")
