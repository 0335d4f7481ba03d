"""The documents' shell and console blocks, held to the tree.

A console block is a session: each `$ command` runs in a scratch folder with the built
varnoke-calc first on PATH, in English or, for a Chinese page, in Chinese, and must print what
the page shows after it (standard output, then standard error). `$ cat FILE` followed by the
file's lines makes that file when it is not there yet, so a page can show its input first.

A shell block lists commands: varnoke-calc runs and must succeed; a script of the tree must
exist, be executable where the page starts it as ./script, and know every option the page
gives it; a CMake or CTest preset must exist. A block holding anything else says why it does
not run, on the line before its fence."""

import json
import os
import re
import shlex
import subprocess
from pathlib import Path

import pytest

from documents import SOURCE, Block, all_blocks

CALC = Path(os.environ["VARNOKE_CALC"])
BINARY = Path(os.environ["VARNOKE_BINARY_DIR"])


def environment(chinese):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["PATH"] = f"{CALC.parent}{os.pathsep}{env.get('PATH', '/usr/bin:/bin')}"
    env["LANG"] = "zh_CN.UTF-8" if chinese else "C.UTF-8"
    return env


def session(text):
    """The commands of a console block with the lines shown after each."""
    steps = []
    for line in text.splitlines():
        if line.startswith("$ "):
            steps.append([line[2:], []])
        elif steps and steps[-1][0].endswith("\\"):
            steps[-1][0] = steps[-1][0][:-1] + " " + line.strip()
        elif steps:
            steps[-1][1].append(line)
        else:
            raise AssertionError(f"output before any command: {line!r}")
    return [(command, "".join(out + "\n" for out in shown)) for command, shown in steps]


def commands(text):
    """The commands of a shell block: continuations joined, comments dropped, && chains split."""
    joined = re.sub(r"\\\n\s*", " ", text)
    found = []
    for line in joined.splitlines():
        words = shlex.split(line, comments=True)
        while words:
            cut = words.index("&&") if "&&" in words else len(words)
            found.append(words[:cut])
            words = words[cut + 1:]
    return [c for c in found if c]


def run_session(block, folder):
    status = 0
    for command, shown in session(block.text):
        made = re.fullmatch(r"cat (\S+)", command)
        if made and not (folder / made[1]).exists():
            (folder / made[1]).write_text(shown, encoding="utf-8")
            continue
        if command == "echo $?":
            printed = f"{status}\n"
        else:
            done = subprocess.run(["bash", "-c", command], cwd=folder, capture_output=True,
                                  env=environment(block.chinese), timeout=120)
            status = done.returncode
            printed = (done.stdout + done.stderr).decode("utf-8")
        assert printed == shown, f"{block.where}: $ {command}"
    return status


def presets(kind):
    data = json.loads((SOURCE / "CMakePresets.json").read_text(encoding="utf-8"))
    return {p["name"] for p in data.get(kind, [])}


def preset_kind(program, arguments):
    if program == "ctest":
        return "testPresets"
    if "--workflow" in arguments:
        return "workflowPresets"
    return "buildPresets" if "--build" in arguments else "configurePresets"


def check_command(words, block, folder):
    """Runs or checks one shell command; returns why it cannot be held to the tree, or None."""
    while words and re.fullmatch(r"[A-Z_]+=.*", words[0]):
        words = words[1:]
    if words[:2] == ["taskset", "-c"]:
        words = words[3:]
    program, arguments = words[0], words[1:]
    if program == "varnoke-calc":
        done = subprocess.run([CALC, *arguments], cwd=folder, capture_output=True,
                              env=environment(block.chinese), timeout=120)
        assert done.returncode == 0, f"{block.where}: {shlex.join(words)}: {done.stderr!r}"
        return None
    if program == "xvfb-run":
        program, arguments = [w for w in arguments if w != "-a"][0], []
    if program.startswith(f"build/{BINARY.name}/"):
        built = BINARY / program.removeprefix(f"build/{BINARY.name}/")
        assert built.is_file(), f"{block.where}: the build makes no {program}"
        return None
    if program == "bash" and arguments:
        program, arguments = arguments[0], arguments[1:]
    if re.fullmatch(r"(\./)?(scripts|assets|docs)/[\w./-]+\.sh", program):
        script = SOURCE / program
        assert script.is_file(), f"{block.where}: no script {program}"
        if program.startswith("./"):
            assert os.access(script, os.X_OK), f"{block.where}: {program} is not executable"
        text = script.read_text(encoding="utf-8")
        for option in (a.split("=")[0] for a in arguments if a.startswith("--")):
            assert option in text, f"{block.where}: {program} knows no {option}"
        return None
    if program in ("cmake", "ctest"):
        if "--preset" not in arguments[:-1]:
            return f"{program} without a preset"
        name = arguments[arguments.index("--preset") + 1]
        kind = preset_kind(program, arguments)
        assert name in presets(kind), f"{block.where}: no {kind} entry {name}"
        return None
    return program


SHELL = all_blocks("sh")
CONSOLE = all_blocks("console")


def test_every_shell_block_is_run_or_checked_or_says_why_not(tmp_path):
    unexplained = []
    for block in SHELL:
        if block.not_run is None:
            unexplained += [f"{block.where}: {why}" for words in commands(block.text)
                            if (why := check_command(words, block, tmp_path))]
    assert not unexplained, ("commands no test can hold to the tree; mark their block with "
                             "<!-- not run: REASON --> or make them runnable:\n  "
                             + "\n  ".join(unexplained))


@pytest.mark.parametrize("block", [b for b in CONSOLE if b.not_run is None],
                         ids=lambda b: b.where)
def test_the_console_session_prints_what_the_page_shows(block, tmp_path):
    run_session(block, tmp_path)


def test_a_block_marked_as_not_run_says_why():
    marked = [b for b in SHELL + CONSOLE + all_blocks("python") if b.not_run is not None]
    assert [b.where for b in marked if len(b.not_run.split()) < 2] == []


def test_a_changed_output_is_caught(tmp_path):
    # The runner itself: a session whose shown output differs from what the program prints.
    wrong = Block(Path("x.md"), 1, "console",
                                 "$ varnoke-calc --a 22.86 --b 10.16 --freq 10 --gain 100\n"
                                 "A           136 mm\n", None)
    with pytest.raises(AssertionError):
        run_session(wrong, tmp_path)
    unknown = Block(Path("x.md"), 1, "sh", "./scripts/test.sh --fast\n", None)
    with pytest.raises(AssertionError, match="knows no --fast"):
        check_command(commands(unknown.text)[0], unknown, tmp_path)
