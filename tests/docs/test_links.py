"""Links between the documents, to files in the tree and to pictures resolve, and so do the
files their code spans name; the two READMEs and each Chinese page and its twin point at each
other first; every picture in docs/ is shown somewhere and rendered by the screenshot script."""

import re

import pytest

from documents import SOURCE, anchor, documents, headings, prose

LINK = re.compile(r"!?\[(?P<text>[^\]]*)\]\((?P<target>[^)\s]+)(?: \"[^\"]*\")?\)")
EXTERNAL = re.compile(r"^[a-z][a-z0-9+.-]*:", re.IGNORECASE)


def links(document):
    return [(m[0], m["target"]) for m in LINK.finditer(prose(document))]


def broken(document, target):
    """Why the link from document to target leads nowhere, or None."""
    path, _, fragment = target.partition("#")
    goal = (SOURCE / document).parent / path if path else SOURCE / document
    goal = goal.resolve()
    if not goal.is_relative_to(SOURCE.resolve()):
        return "leads out of the source tree"
    if not goal.exists():
        return "no such file"
    if fragment:
        if goal.suffix != ".md":
            return "a fragment of a file that is not a document"
        if fragment not in {anchor(h) for h in headings(goal.relative_to(SOURCE.resolve()))}:
            return f"no heading makes #{fragment}"
    return None


@pytest.mark.parametrize("document", documents(), ids=str)
def test_every_link_and_picture_resolves(document):
    faults = [f"{text} ({why})" for text, target in links(document)
              if not EXTERNAL.match(target) and (why := broken(document, target))]
    assert not faults, f"{document}: broken links:\n  " + "\n  ".join(faults)


@pytest.mark.parametrize("document", [p for p in documents() if len(p.parts) > 1], ids=str)
def test_every_page_can_be_reached_from_the_readmes(document):
    reached, todo = set(), [p for p in documents() if p.name.startswith("README")]
    while todo:
        page = todo.pop()
        if page in reached:
            continue
        reached.add(page)
        for _, target in links(page):
            path = target.partition("#")[0]
            if path.endswith(".md") and not EXTERNAL.match(target):
                todo.append(((SOURCE / page).parent / path).resolve().relative_to(SOURCE.resolve()))
    assert document in reached or document.parts[0] == "python"


@pytest.mark.parametrize("readme, other", [("README.md", "README.zh-CN.md"),
                                           ("README.zh-CN.md", "README.md")])
def test_each_readme_links_to_the_other_on_its_first_line(readme, other):
    first = (SOURCE / readme).read_text(encoding="utf-8").splitlines()[0]
    assert other in [m["target"] for m in LINK.finditer(first)], first


@pytest.mark.parametrize("chinese", sorted((SOURCE / "docs/zh-CN").glob("*.md")),
                         ids=lambda p: p.name)
def test_each_chinese_page_and_its_english_twin_link_to_each_other_first(chinese):
    english = SOURCE / "docs" / chinese.name
    assert english.is_file(), f"docs/zh-CN/{chinese.name} has no English page"
    for page, other in ((chinese, f"../{chinese.name}"), (english, f"zh-CN/{chinese.name}")):
        opening = "\n".join(page.read_text(encoding="utf-8").splitlines()[:3])
        assert other in [m["target"] for m in LINK.finditer(opening)], page


def test_every_picture_in_docs_is_shown_by_a_document():
    shown = {((SOURCE / d).parent / t).resolve() for d in documents() for _, t in links(d)}
    pictures = sorted((SOURCE / "docs").rglob("*.png"))
    assert pictures
    assert [p.name for p in pictures if p.resolve() not in shown] == []


def test_a_broken_link_is_found():
    # The checker itself: a page that does not exist, a heading that does not, and one that does.
    assert broken("README.md", "docs/no-such-page.md") == "no such file"
    assert (broken("README.md", "docs/building.md#no-such-heading")
            == "no heading makes #no-such-heading")
    assert broken("docs/python.md", "performance.md#the-python-module") is None
    assert broken("docs/zh-CN/window.md", "../screenshot.png") is None
    assert broken("docs/window.md", "../../outside.md") == "leads out of the source tree"


def test_every_picture_in_docs_is_rendered_by_the_screenshot_script():
    # scripts/screenshots.sh names each picture it renders (docs/NAME, python-*.png for the
    # plots) in its header; a picture none of its renderers makes would go stale unseen.
    header = (SOURCE / "scripts/screenshots.sh").read_text(encoding="utf-8").split("\nset ", 1)[0]
    rendered = [re.escape(name).replace(r"\*", "[^/]*")
                for name in re.findall(r"docs/([\w.*-]+\.png)", header)]
    pictures = [p.name for p in sorted((SOURCE / "docs").glob("*.png"))]
    assert [n for n in pictures if not any(re.fullmatch(r, n) for r in rendered)] == []


TREE_FOLDERS = ("calc", "horn", "ui", "app", "cli", "python", "web", "assets", "tests", "fuzz",
                "bench", "packaging", "scripts", "cmake", "docs", ".ci")


def named_paths(document):
    """The paths into the tree a page names in its code spans: `horn/waveguides.cpp`."""
    text = re.sub(r"^```.*?^```$", "", (SOURCE / document).read_text(encoding="utf-8"),
                  flags=re.DOTALL | re.MULTILINE)
    for span in re.findall(r"`([^`\n]+)`", text):
        for word in span.split():
            path = word.strip("(),;:.'\"").removeprefix("./")
            in_tree = path.split("/")[0] in TREE_FOLDERS and "/" in path
            if in_tree and not re.search(r"[<>*…]", path):
                yield path


@pytest.mark.parametrize("document", documents(), ids=str)
def test_every_file_a_page_names_is_in_the_tree(document):
    # A file may be named by its stem, as a source and its header are: `tables/value_list`.
    def present(path):
        goal = SOURCE / path
        return goal.exists() or any(goal.parent.glob(goal.name + ".*"))
    assert [p for p in named_paths(document) if not present(p)] == []
