"""One design at a time: the worked examples, every stop, wrong entries and typed forms."""

import math
import re

import pytest

import varnoke

RESULT_NAMES = ["A", "B", "RH", "RE", "L", "RH/RE", "L_corrected"]
ATTRIBUTES = ["A", "B", "RH", "RE", "L", "ratio", "L_corrected"]

WORKED_EXAMPLES = {
    "X band, WR-90 at 10 GHz, gain 100": (
        (22.86, 10.16, 10, 100),
        ["135", "104.022840396592", "202.5", "180.345855402915", "168.21",
         "1.08627103856706", "162.731321095759"],
    ),
    "Ku band, WR-62 at 15 GHz, gain 200": (
        (15.799, 7.899, 15, 200),
        ["127.279220613579", "98.073674456955", "270", "240.46114053722",
         "236.485259892101", "1.04976435933832", "221.094041673832"],
    ),
    "X band at 11 GHz": (
        (22.86, 10.16, 11, 100),
        ["122.727272727273", "94.5662185423565", "184.090909090909", "163.950777639013",
         "149.800909090909", "1.09687291943308", "146.336243331857"],
    ),
}


@pytest.mark.parametrize("inputs, texts", WORKED_EXAMPLES.values(), ids=WORKED_EXAMPLES.keys())
def test_worked_examples_give_the_windows_texts(inputs, texts):
    d = varnoke.design(*inputs)
    assert d.texts == dict(zip(RESULT_NAMES, texts))
    assert list(d.texts) == RESULT_NAMES, "the texts come in the window's order"
    assert d.results_done == 7
    assert d.stop is None and d.message is None
    for attribute, text in zip(ATTRIBUTES, texts):
        value = getattr(d, attribute)
        assert isinstance(value, float)
        assert varnoke.format_number(value) == text


def test_the_same_design_from_texts_and_from_keywords():
    d = varnoke.design(gain="100", freq="10", b="10.16", a="22.86")
    assert d.texts == varnoke.design(22.86, 10.16, 10, 100).texts


# (inputs, results computed, code, the window's message)
STOPS = {
    "zero frequency": ((22.86, 10.16, 0, 100), 0, "zero_frequency",
                       "工作频率（Freq）不能为 0，结果未更新，请检查！"),
    "negative zero frequency": ((22.86, 10.16, -0.0, 100), 0, "zero_frequency",
                                "工作频率（Freq）不能为 0，结果未更新，请检查！"),
    "negative gain": ((22.86, 10.16, 10, -1), 0, "negative_gain",
                      "增益指标（Gain）不能为负数，结果未更新，请检查！"),
    "zero gain": ((22.86, 10.16, 10, 0), 1, "zero_gain",
                  "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！"),
    "aperture as wide as the guide": ((135, 10.16, 10, 100), 5, "aperture_equals_waveguide",
                                      "长边(A)与长边（a）相等，RH/RE及修正结果未更新，请检查！"),
    "wavelength beyond range": ((1, 1, 1e-300, 1), 1, "out_of_range",
                                "数值超出计算范围，未算出的结果未更新，请检查！"),
    "gain beyond range": ((1, 1, 10, 1e308), 1, "out_of_range",
                          "数值超出计算范围，未算出的结果未更新，请检查！"),
}


@pytest.mark.parametrize("inputs, done, code, message", STOPS.values(), ids=STOPS.keys())
def test_each_stop_has_its_code_message_and_partial_results(inputs, done, code, message):
    d = varnoke.design(*inputs)
    assert (d.results_done, d.stop, d.message) == (done, code, message)
    assert list(d.texts) == RESULT_NAMES[:done]
    for index, attribute in enumerate(ATTRIBUTES):
        value = getattr(d, attribute)
        if index < done:
            assert d.texts[RESULT_NAMES[index]] == varnoke.format_number(value)
        else:
            assert value is None, attribute
    assert f"stop='{code}'" in repr(d)


FIELD_MESSAGES = {
    "a": "长边（a）输入有误，请检查！",
    "b": "宽边（b）输入有误，请检查！",
    "freq": "工作频率（Freq）输入有误，请检查！",
    "gain": "增益指标（Gain）输入有误，请检查！",
}
WRONG_TEXTS = ["10GHz", "12 mm", "", "   ", "1,00", "1,5", "1e400", "abc", "1..2", "0x10",
               "\ud800", "1\x002"]


@pytest.mark.parametrize("field", list(FIELD_MESSAGES))
@pytest.mark.parametrize("text", WRONG_TEXTS)
def test_a_wrong_entry_names_its_field_and_the_windows_warning(field, text):
    inputs = dict(a="22.86", b="10.16", freq="10", gain="100")
    inputs[field] = text
    with pytest.raises(ValueError) as caught:
        varnoke.design(**inputs)
    message = str(caught.value)
    assert message.startswith(f"{field}: "), message
    assert FIELD_MESSAGES[field] in message


def test_the_first_wrong_field_in_the_windows_order_is_named():
    with pytest.raises(ValueError, match=r"^b: "):
        varnoke.design(22.86, "x", "10GHz", "y")


@pytest.mark.parametrize("value", [math.nan, math.inf, -math.inf, 10**400])
@pytest.mark.parametrize("field", list(FIELD_MESSAGES))
def test_numbers_that_cannot_be_typed_are_refused(field, value):
    inputs = dict(a=22.86, b=10.16, freq=10, gain=100)
    inputs[field] = value
    with pytest.raises(ValueError, match=rf"^{field}: "):
        varnoke.design(**inputs)


@pytest.mark.parametrize("value", [None, b"22.86", [22.86], object()])
def test_other_types_are_a_type_error_naming_the_field(value):
    with pytest.raises(TypeError, match=r"^freq: "):
        varnoke.design(22.86, 10.16, value, 100)


TYPED_FORMS = {
    "full-width digits and point": ("２２．８６", "１０．１６", "１０", "１００"),
    "full-width signs and exponent": ("＋２２．８６", "10.16", "１Ｅ１", "１ｅ２"),
    "Chinese full stop as the point": ("22。86", "10。16", "10", "100"),
    "ideographic and ASCII blanks around": ("　22.86　", " 10.16\t", "10\n", "\r\n100 "),
    "groups of three": ("22.86", "10.16", "10", "1,000"),
    "exponent and sign": ("2.286e1", "+10.16", "1E1", "1.00E+02"),
}


@pytest.mark.parametrize("texts", TYPED_FORMS.values(), ids=TYPED_FORMS.keys())
def test_typed_forms_read_as_their_numbers(texts):
    values = [22.86, 10.16, 10, 100]
    if texts[3] == "1,000":
        values[3] = 1000
    assert varnoke.design(*texts).texts == varnoke.design(*values).texts


FORMATS = [
    (135.0, "135"),
    (0.1 + 0.2, "0.3"),
    (-0.0, "0"),
    (1.5e-20, "1.5E-20"),
    (-123456789012345678.0, "-1.23456789012346E+17"),
    (1e15, "1E+15"),
    (1.7976931348623157e308, "1.79769313486231E+308"),
]


@pytest.mark.parametrize("value, text", FORMATS)
def test_format_number_writes_the_windows_text(value, text):
    assert varnoke.format_number(value) == text


@pytest.mark.parametrize("value", [math.nan, math.inf, -math.inf])
def test_format_number_refuses_what_is_not_finite(value):
    with pytest.raises(ValueError):
        varnoke.format_number(value)


def test_the_version_is_the_projects(source_dir):
    with open(f"{source_dir}/VERSION", encoding="utf-8") as file:
        version = file.read().strip()
    assert re.fullmatch(r"[0-9]+\.[0-9][0-9]", version)
    assert varnoke.__version__ == version


def test_every_function_and_property_is_documented():
    for name in ["design", "design_many", "format_number", "gain_from_db"]:
        assert getattr(varnoke, name).__doc__, name
    for attribute in ATTRIBUTES + ["texts", "results_done", "stop", "message"]:
        assert getattr(varnoke.Design, attribute).__doc__, attribute


def test_the_inputs_are_the_cores_table_of_inputs(program):
    """design() and design_many() take the inputs the core's table names, in its order, and a
    wrong entry gets the window's prompt for that row, as varnoke-calc gives it."""
    import inspect

    names = varnoke._core._INPUT_NAMES
    assert list(inspect.signature(varnoke.design_many).parameters)[:len(names)] == list(names)
    worked = dict(zip(names, ("22.86", "10.16", "10", "100")))
    for name in names:
        wrong = {**worked, name: "x"}
        done = program(*(part for key, text in wrong.items() for part in (f"--{key}", text)))
        prompt = done.stdout.split("not_a_number: ", 1)[1].strip()
        with pytest.raises(ValueError) as raised:
            varnoke.design(**wrong)
        assert str(raised.value) == f"{name}: 'x' is not a number ({prompt})"
        with pytest.raises(ValueError, match=f"^{name}: the value at"):
            varnoke.design_many(**{**{k: 1.0 for k in names}, name: [1.0, math.inf]})
