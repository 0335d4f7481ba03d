"""Every Python block the documents show runs: a session (>>>) answers what the page shows, as
doctest checks it, and a script runs to its end in a scratch folder."""

import doctest

import matplotlib
import pytest

from documents import all_blocks

matplotlib.use("Agg")

PYTHON = [b for b in all_blocks("python") if b.not_run is None]


def speak_as_the_page(block, monkeypatch):
    """The module's errors follow the process's language: a Chinese page's session runs under a
    Chinese locale, an English one under the C locale, whatever the caller's."""
    for name in ("LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES"):
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("LANG", "zh_CN.UTF-8" if block.chinese else "C.UTF-8")


@pytest.mark.parametrize("block", [b for b in PYTHON if b.text.startswith(">>>")],
                         ids=lambda b: b.where)
def test_the_session_shows_what_the_module_answers(block, monkeypatch):
    speak_as_the_page(block, monkeypatch)
    test = doctest.DocTestParser().get_doctest(block.text, {}, block.where, str(block.document),
                                               block.line)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    results = runner.run(test)
    assert results.attempted > 0 and results.failed == 0


@pytest.mark.parametrize("block", [b for b in PYTHON if not b.text.startswith(">>>")],
                         ids=lambda b: b.where)
def test_the_script_runs_to_its_end(block, tmp_path, monkeypatch):
    speak_as_the_page(block, monkeypatch)
    monkeypatch.chdir(tmp_path)
    exec(compile(block.text, block.where, "exec"), {"__name__": "__main__"})
