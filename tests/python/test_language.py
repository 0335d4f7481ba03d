"""The module's errors in the process's language, as varnoke-calc's are: English under the C
locale, Chinese under a Chinese one, decided when the call is made."""

import numpy as np
import pytest

import varnoke

CASES = [
    (lambda: varnoke.design(22.86, 10.16, "10GHz", 100), ValueError,
     "freq: '10GHz' is not a number (工作频率（Freq）输入有误，请检查！)",
     "freq：'10GHz' 不是有效数值（工作频率（Freq）输入有误，请检查！）"),
    (lambda: varnoke.design(22.86, 10.16, float("nan"), 100), ValueError,
     "freq: nan is not a finite number", "freq：nan 不是有限的数"),
    (lambda: varnoke.design(22.86, b"10", 10, 100), TypeError,
     "b: expected a number or a text, not bytes", "b：应为数或文本，而不是 bytes"),
    (lambda: varnoke.design(waveguide="WR-91", freq=10, gain=100), ValueError,
     "waveguide: no waveguide is named 'WR-91'; the nearest known: WR-90 and WR-112",
     "waveguide：没有名为 'WR-91' 的波导；最接近的已知波导：WR-90 和 WR-112"),
    (lambda: varnoke.export(varnoke.design(22.86, 10.16, 10, 100), "dxf"), ValueError,
     "kind must be 'stl', 'svg' or 'openems', not 'dxf'",
     "kind 必须是 'stl', 'svg' or 'openems'，而不是 'dxf'"),
    (lambda: varnoke.gain_from_db("x"), ValueError, "db: 'x' is not a number",
     "db：'x' 不是有效数值"),
    (lambda: varnoke.gain_from_db(4000), ValueError,
     "db: the gain for 4000 dB is beyond the double range", "db：4000 dB 对应的增益超出双精度范围"),
    (lambda: varnoke.design_many(np.zeros(2), np.zeros(3), 10, 100), ValueError,
     "the inputs cannot be broadcast together: a (2,), b (3,), freq (), gain ()",
     "这些输入无法一起广播：a (2,), b (3,), freq (), gain ()"),
    (lambda: varnoke.design_many(np.array(["1"]), 10.16, 10, 100), TypeError,
     "a: design_many takes numbers, not an array of <U1; read texts with design()",
     "a：design_many 只接受数，不接受 <U1 数组；文本请用 design() 读取"),
    (lambda: varnoke.analyze(22.86, 10.16, 135, 104, 168, [10, 5]), ValueError,
     "the horn at (1,): the frequency must be above the feed's TE10 cut-off c/(2a)",
     "位于 (1,) 的喇叭：频率必须高于馈电波导 TE10 模的截止频率 c/(2a)"),
]


@pytest.mark.parametrize("call, error, english, chinese", CASES,
                         ids=[c[2].split(":")[0] + f"-{i}" for i, c in enumerate(CASES)])
def test_errors_speak_the_language_the_process_is_in_when_called(speak_in, call, error, english,
                                                                 chinese):
    for language, text in (("zh", chinese), ("en", english), ("zh", chinese)):
        speak_in(language)
        with pytest.raises(error) as raised:
            call()
        assert str(raised.value) == text, language


def test_an_export_refused_in_chinese_reads_as_the_program_writes_it(program, speak_in):
    speak_in("zh")
    with pytest.raises(ValueError) as raised:
        varnoke.export(varnoke.design(22.86, 10.16, 0, 100), "svg")
    done = program("--a", "22.86", "--b", "10.16", "--freq", "0", "--gain", "100", "--export",
                   "svg", "--output", "-", language="zh")
    assert done.stderr == f"varnoke-calc: {raised.value}\n"
    assert str(raised.value).startswith("未导出任何内容：")
