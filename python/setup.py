"""Builds varnoke._core from the binding, the calculation core (calc/, beside this file), the
catalogue of messages (i18n/) and the horn library (horn/).

In a clone calc/, i18n/, horn/, cmake/ (the core's sources, flags and checks, read by the CMake build
too) and VERSION are links to the project's own; in the sdist they are copies, so the sdist
builds on its own.
"""

import json
import os
import re
import shutil
import sys
import tempfile

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    """The project's one version, from VERSION (a link to the project's in a clone, a copy in
    the sdist); a malformed one stops the build rather than give an empty version."""
    with open(os.path.join(HERE, "VERSION"), encoding="utf-8") as file:
        text = file.read().strip()
    if not re.fullmatch(r"[0-9]+\.[0-9][0-9]", text):
        sys.exit(f"setup.py: VERSION must hold one version with two decimals (1.00), not {text!r}")
    return text


def core_description():
    """cmake/core.json, which the CMake build reads too: the core's sources, the flags of exact
    arithmetic and the compile checks."""
    with open(os.path.join(HERE, "cmake", "core.json"), encoding="utf-8") as file:
        return json.load(file)


def embed_text(source, target, piece_limit=8000):
    """Writes source as adjacent C++ raw string literals of whole lines, as
    cmake/EmbedText.cmake does for the CMake build (MSVC takes about 16 KB in one literal)."""
    with open(source, encoding="utf-8", newline="") as file:
        text = file.read()
    pieces = []
    while len(text) > piece_limit:
        cut = text.rindex("\n", 0, piece_limit) + 1
        pieces.append(text[:cut])
        text = text[cut:]
    pieces.append(text)
    literals = "".join(f'R"embedded_text({piece})embedded_text"\n' for piece in pieces)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8", newline="") as file:
        file.write(literals)


class BuildWithCoreChecks(build_ext):
    """Makes the same choices as calc/CMakeLists.txt, with the same check programs: fast_float
    where it is installed, and std::to_chars for double where the standard library has it; and
    embeds the openEMS model script and the catalogue's translations as horn/CMakeLists.txt and
    i18n/CMakeLists.txt do."""

    def compiles(self, check, flags):
        source = os.path.join("cmake", "checks", CORE["checks"][check])
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "check.cpp")
            shutil.copyfile(source, path)
            try:
                self.compiler.compile([path], output_dir=folder, extra_postargs=flags)
            except Exception:  # the compiler's error is the answer
                return False
        return True

    def build_extensions(self):
        flags = ["/std:c++20"] if self.compiler.compiler_type == "msvc" else ["-std=c++20"]
        defines = []
        if self.compiles("fast_float", flags):
            defines.append(("VARNOKE_HAVE_FAST_FLOAT", None))
        elif not self.compiles("from_chars_double", flags):
            sys.exit("setup.py: the number conversions need the fast_float library, because this "
                     "standard library has no std::from_chars for double")
        if self.compiles("to_chars_double", flags):
            defines.append(("VARNOKE_HAVE_TO_CHARS_DOUBLE", None))
        generated = os.path.join(self.build_temp, "generated")
        embed_text("horn/openems_model.py", os.path.join(generated, "openems_model.inc"))
        embed_text("i18n/po/zh_CN.po", os.path.join(generated, "zh_CN.po.inc"))
        for extension in self.extensions:
            extension.define_macros += defines
            extension.include_dirs.append(generated)
        super().build_extensions()


def core_flags():
    """The flags of exact arithmetic: every double operation rounded on its own."""
    flags = CORE["exact_arithmetic"]
    if sys.platform == "win32":
        return flags["msvc"] + ["/utf-8"]
    if sys.maxsize < 2**32 and re.match(r"i[3-6]86|x86", os.uname().machine):
        return flags["other"] + flags["other_x86_32"]
    return flags["other"]


# Relative paths: setuptools wants them, and they hold in the sdist too.
os.chdir(HERE)
CORE = core_description()
core_sources = [f"calc/{name}" for name in CORE["calc"]]
horn_sources = [f"horn/{name}" for name in CORE["horn"]]
# The catalogue the messages come from, as every edition has it (i18n/CMakeLists.txt).
i18n_sources = ["i18n/messages.cpp", "i18n/message_language.cpp"]
missing = [path for path in core_sources + horn_sources + i18n_sources if not os.path.exists(path)]
if missing:
    sys.exit(f"setup.py: the core is incomplete: {', '.join(missing)} missing")

version = project_version()
ParallelCompile("VARNOKE_BUILD_JOBS").install()
setup(
    version=version,
    ext_modules=[
        Pybind11Extension(
            "varnoke._core",
            ["src/core_module.cpp", *core_sources, *horn_sources, *i18n_sources],
            include_dirs=["."],
            define_macros=[("VARNOKE_VERSION", f'"{version}"')],
            extra_compile_args=core_flags(),
            cxx_std=20,
        )
    ],
    cmdclass={"build_ext": BuildWithCoreChecks},
)
