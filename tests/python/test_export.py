"""varnoke.export against varnoke-calc --export: the same bytes for every kind and option, the
file written with path=, the refusals' texts, and waveguides by name."""

import locale
import os
import subprocess

import pytest

import varnoke

DESIGNS = [
    ("22.86", "10.16", "10", "100"),
    ("22.86", "10.16", "10", "31.6"),
    ("15.799", "7.899", "15", "200"),
    ("7.112", "3.556", "30", "300"),
    ("72.136", "34.036", "3", "300"),
]

# Each case: export's keywords and the command line's options for the same file.
OPTIONS = [
    ("stl", {}, []),
    ("stl", {"wall": 2.5, "length": "corrected"}, ["--wall", "2.5", "--length", "corrected"]),
    ("openems", {"wall": 0.8}, ["--wall", "0.8"]),
    ("svg", {"lang": "en"}, ["--lang", "en"]),
    ("svg", {"lang": "zh", "page": "a3"}, ["--lang", "zh", "--page", "a3"]),
    ("svg", {"lang": "zh", "tabs": 8, "length": "corrected"},
     ["--lang", "zh", "--tabs", "8", "--length", "corrected"]),
]


def cli_bytes(arguments, environment=None):
    done = subprocess.run([os.environ["VARNOKE_CALC"], *arguments, "--output", "-"],
                          capture_output=True, env=environment)
    assert done.returncode == 0, done.stderr
    return done.stdout


@pytest.mark.parametrize("inputs", DESIGNS)
def test_bytes_equal_the_programs_for_every_kind_and_option(inputs):
    a, b, freq, gain = inputs
    d = varnoke.design(a, b, freq, gain)
    for kind, keywords, options in OPTIONS:
        expected = cli_bytes(["--a", a, "--b", b, "--freq", freq, "--gain", gain,
                              "--export", kind, *options])
        assert varnoke.export(d, kind, **keywords) == expected, (kind, keywords)


def test_lang_none_follows_the_message_locale_as_the_program_does():
    d = varnoke.design(22.86, 10.16, 10, 100)
    saved = {name: os.environ.get(name) for name in ("LC_ALL", "LC_MESSAGES", "LANG")}
    try:
        for locale, label in (("zh_CN.UTF-8", "校验尺".encode()), ("en_US.UTF-8", b"check bar")):
            os.environ.pop("LC_ALL", None)
            os.environ.pop("LC_MESSAGES", None)
            os.environ["LANG"] = locale
            svg = varnoke.export(d, "svg")
            assert label in svg
            assert svg == cli_bytes(["--a", "22.86", "--b", "10.16", "--freq", "10", "--gain",
                                     "100", "--export", "svg"], dict(os.environ))
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def test_path_writes_the_file(tmp_path):
    d = varnoke.design(22.86, 10.16, 10, 100)
    target = tmp_path / "喇叭.stl"
    assert varnoke.export(d, "stl", path=target) is None
    assert target.read_bytes() == varnoke.export(d, "stl")
    varnoke.export(d, "svg", lang="en", path=str(target))
    assert target.read_bytes().startswith(b"<?xml")


@pytest.mark.parametrize("language, nothing", [("en", "nothing exported: "), ("zh", "未导出任何内容：")])
@pytest.mark.parametrize("inputs, keywords, arguments", [
    ((22.86, 10.16, 0, 100), {}, []),
    ((13.5, 10.16, 10, 1), {}, []),
    ((22.86, 10.16, 10, 1), {}, []),
    ((22.86, 10.16, 10, 1), {"length": "corrected"}, ["--length", "corrected"]),
    ((22.86, 200, 10, 100), {}, []),
])
def test_stopped_and_meaningless_designs_raise_the_programs_text(program, speak_in, language,
                                                                 nothing, inputs, keywords,
                                                                 arguments):
    # In the process's language, as the program speaks it under the same locale.
    speak_in(language)
    d = varnoke.design(*inputs)
    texts = [str(x) for x in inputs]
    done = program("--a", texts[0], "--b", texts[1], "--freq", texts[2], "--gain", texts[3],
                   "--export", "stl", "--output", "-", *arguments, language=language)
    assert done.returncode == 3
    message = done.stderr.strip().removeprefix("varnoke-calc: ")
    assert message.startswith(nothing)
    with pytest.raises(ValueError) as raised:
        varnoke.export(d, "stl", **keywords)
    assert str(raised.value) == message


@pytest.mark.parametrize("keywords, message", [
    ({"kind": "dxf"}, "kind must be 'stl', 'svg' or 'openems', not 'dxf'"),
    ({"length": "short"}, "length must be 'L' or 'corrected'"),
    ({"page": "a5"}, "page must be 'a4' or 'a3'"),
    ({"lang": "fr"}, "lang must be 'zh', 'en' or None"),
    ({"tabs": -1}, "tabs must be a width in mm, 0 or more"),
    ({"wall": 0}, "nothing exported: the wall thickness must be a positive number of mm"),
])
def test_meaningless_options_raise(keywords, message):
    d = varnoke.design(22.86, 10.16, 10, 100)
    arguments = {"kind": "svg", **keywords}
    kind = arguments.pop("kind")
    with pytest.raises(ValueError, match=message.replace("(", r"\(")):
        varnoke.export(d, kind, **arguments)


@pytest.mark.parametrize("gain, kind, text", [
    ("1e6", "svg", "nothing exported: the template would take 1982724 pages; it may have at most"
                   " 1000"),
    ("1e8", "stl", "nothing exported: the horn measures 202465755.000000 mm across or along"),
])
def test_files_past_their_limits_raise_the_programs_text(program, gain, kind, text):
    done = program("--a", "22.86", "--b", "10.16", "--freq", "10", "--gain", gain, "--export",
                   kind, "--output", "-")
    assert done.returncode == 1 and done.stdout == ""
    message = done.stderr.strip().removeprefix("varnoke-calc: ")
    assert message.startswith(text)
    with pytest.raises(ValueError) as raised:
        varnoke.export(varnoke.design(22.86, 10.16, 10, float(gain)), kind)
    assert str(raised.value) == message


def test_a_decimal_comma_set_in_python_changes_no_byte(source_dir, tmp_path):
    # The locale compiled here, as the program's tests do, so that none need be installed.
    made = subprocess.run(["bash", os.path.join(source_dir, "tests/cli/make_locales.sh"),
                           str(tmp_path), "de_DE"], capture_output=True, text=True)
    if made.returncode == 77:
        pytest.skip(made.stderr.strip())
    assert made.returncode == 0, made.stderr
    d = varnoke.design(22.86, 10.16, 10, 100)
    cases = [(kind, keywords) for kind, keywords, _ in OPTIONS]
    in_c = [varnoke.export(d, kind, **keywords) for kind, keywords in cases]
    saved_path = os.environ.get("LOCPATH")
    saved_locale = locale.setlocale(locale.LC_ALL)
    os.environ["LOCPATH"] = str(tmp_path)
    try:
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
        assert locale.localeconv()["decimal_point"] == ","
        in_german = [varnoke.export(d, kind, **keywords) for kind, keywords in cases]
    finally:
        # The folder first: the locale the test started in may come from the caller's LOCPATH.
        if saved_path is None:
            os.environ.pop("LOCPATH")
        else:
            os.environ["LOCPATH"] = saved_path
        locale.setlocale(locale.LC_ALL, saved_locale)
    for (kind, keywords), c_bytes, german_bytes in zip(cases, in_c, in_german):
        assert german_bytes == c_bytes, (kind, keywords)


def test_a_waveguide_by_name_gives_a_and_b():
    named = varnoke.design(waveguide="WR-90", freq=10, gain=100)
    assert named.texts == varnoke.design(22.86, 10.16, 10, 100).texts
    assert named.texts["B"] == "104.022840396592"
    assert varnoke.design(waveguide="bj100", freq=10, gain=100).texts == named.texts
    assert varnoke.export(named, "stl") == varnoke.export(varnoke.design(22.86, 10.16, 10, 100),
                                                          "stl")
    with pytest.raises(ValueError, match="no waveguide is named 'WR-91'; the nearest known: "
                                         "WR-90 and WR-112"):
        varnoke.design(waveguide="WR-91", freq=10, gain=100)
    with pytest.raises(ValueError, match="leave them out"):
        varnoke.design(22.86, waveguide="WR-90", freq=10, gain=100)
    with pytest.raises(TypeError, match="^b: expected a number"):
        varnoke.design(22.86, freq=10, gain=100)
