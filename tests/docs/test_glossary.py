"""The Chinese texts held to the glossary (docs/zh-CN/glossary.md): no word it retires appears in
the message catalogue, the template's labels, the manual pages, the page or the Chinese
documents; every label of the template names one of its terms; the window's column quotes the
window; and the catalogue's messages space Latin and Chinese as its last section says."""

import os
import re
import subprocess

import pytest

from documents import SOURCE

GLOSSARY = SOURCE / "docs/zh-CN/glossary.md"
CJK = "\u4e00-\u9fff"


def glossary_rows():
    """(term, English, the window's text, [retired words]) for each row of the glossary's
    tables."""
    rows = []
    for line in GLOSSARY.read_text(encoding="utf-8").splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) != 4 or cells[0] in ("术语", "---"):
            continue
        retired = [word for word in re.split("[、,]", cells[3]) if word]
        rows.append((cells[0], cells[1], cells[2], retired))
    return rows


def catalogues():
    return sorted(p for p in SOURCE.glob("*/po/zh_CN.po") if "build" not in p.parts)


def translations(catalogue):
    """The Chinese texts of a gettext catalogue, each joined from its quoted pieces."""
    text = catalogue.read_text(encoding="utf-8")
    found = []
    for entry in re.findall(r'^msgstr ((?:"(?:[^"\\]|\\.)*"\s*)+)', text, re.M):
        pieces = re.findall(r'"((?:[^"\\]|\\.)*)"', entry)
        found.append("".join(pieces).replace("\\n", "\n").replace('\\"', '"'))
    return [t for t in found if t]


def template_labels(tabs="8"):
    done = subprocess.run(
        [os.environ["VARNOKE_CALC"], "--a", "22.86", "--b", "10.16", "--freq", "10", "--gain",
         "100", "--export", "svg", "--lang", "zh", "--tabs", tabs, "--output", "-"],
        capture_output=True, text=True, encoding="utf-8", check=True)
    return re.findall(r"<text[^>]*>([^<]*)</text>", done.stdout)


def chinese_texts():
    """(where, text) for every place the glossary holds: the catalogue's translations, the
    template's labels, the Chinese manual pages, the page, the horn library's texts and the
    Chinese documents but the glossary itself."""
    places = []
    for catalogue in catalogues():
        places += [(f"{catalogue.relative_to(SOURCE)}: {t[:40]!r}", t)
                   for t in translations(catalogue)]
    places += [("the template's labels", "\n".join(template_labels()))]
    files = sorted(SOURCE.glob("*/*.zh_CN.1"))
    files += [SOURCE / "web/page.html", SOURCE / "web/page.js", SOURCE / "README.zh-CN.md"]
    files += sorted(SOURCE.glob("horn/*.cpp"))
    files += [p for p in sorted((SOURCE / "docs/zh-CN").glob("*.md")) if p != GLOSSARY]
    places += [(str(p.relative_to(SOURCE)), p.read_text(encoding="utf-8")) for p in files]
    return places


def test_the_glossary_has_its_tables():
    rows = glossary_rows()
    terms = {row[0] for row in rows}
    assert {"长边 a", "宽边 b", "增益指标", "口径", "校验尺", "粘接边", "方向性系数"} <= terms
    assert sum(len(row[3]) for row in rows) >= 10
    assert catalogues(), "no Chinese catalogue found"


@pytest.mark.parametrize("term, english, window, retired",
                         [row for row in glossary_rows() if row[3]], ids=lambda v: str(v))
def test_no_retired_word_is_left(term, english, window, retired):
    left = [f"{where}: {word}" for where, text in chinese_texts() for word in retired
            if word in text]
    assert left == [], f"{term} ({english}) replaces {retired}"


@pytest.mark.parametrize("window", sorted({row[2] for row in glossary_rows() if row[2]}))
def test_the_window_column_quotes_the_window(window):
    sources = sorted(SOURCE.glob("ui/*.cpp")) + sorted(SOURCE.glob("ui/*.h"))
    sources += sorted(SOURCE.glob("calc/*.h")) + sorted(SOURCE.glob("calc/*.cpp"))
    assert any(window in p.read_text(encoding="utf-8") for p in sources), window


def test_every_label_of_the_template_names_a_term():
    terms = [row[0] for row in glossary_rows()]
    labels = template_labels()
    assert len(labels) > 10
    assert [label for label in labels if not any(term in label for term in terms)] == []


def spacing_slips(text):
    """Where Chinese text touches a Latin letter or digit without a space, or a space stands
    between two Chinese characters. A placeholder (%1) stands for text of either kind."""
    text = re.sub(r"%[0-9]", "\0", text)
    slips = re.finditer(f"[{CJK}][A-Za-z0-9]|[A-Za-z0-9][{CJK}]|[{CJK}] [{CJK}]", text)
    return [text[max(0, m.start() - 8):m.end() + 8].replace("\0", "%N") for m in slips]


def test_a_spacing_slip_is_found():
    assert len(spacing_slips("按GB18030读取")) == 2
    assert spacing_slips("标准输入 不是 UTF-8") == ["标准输入 不是 UTF-8"]
    assert spacing_slips("WR-90 和 WR-112；%1不是 UTF-8 文本") == []


def test_messages_space_latin_and_chinese():
    # The help's columns are aligned with spaces; its messages are one line each.
    messages = [t for catalogue in catalogues() for t in translations(catalogue) if "\n" not in t]
    messages += template_labels("0") + template_labels("8")
    assert [slip for text in messages for slip in spacing_slips(text)] == []
