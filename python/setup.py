"""Builds varnoke._core from the binding, the calculation core (calc/, beside this file) and the
horn library (horn/).

In a clone calc/ and horn/ are links to the project's ../calc and ../horn; in the sdist they are
copies, so the sdist builds on its own.
"""

import os
import re
import sys
import tempfile
from glob import glob

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
# The sdist carries the version in this file, as it has no project CMakeLists.txt to read.
VERSION_FILE = "PROJECT_VERSION"


def project_version():
    """The project's one version, as project(VERSION) in the root CMakeLists.txt writes it."""
    carried = os.path.join(HERE, VERSION_FILE)
    if os.path.exists(carried):
        with open(carried, encoding="utf-8") as file:
            return file.read().strip()
    with open(os.path.join(HERE, "..", "CMakeLists.txt"), encoding="utf-8") as file:
        match = re.search(r"project\(\s*Varnoke\s+VERSION\s+([0-9.]+)", file.read())
    if not match:
        sys.exit("setup.py: no project(Varnoke VERSION ...) in ../CMakeLists.txt")
    return match.group(1)


class SdistWithVersion(sdist):
    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        with open(os.path.join(base_dir, VERSION_FILE), "w", encoding="utf-8") as file:
            file.write(project_version() + "\n")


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
    """Makes the same choices as calc/CMakeLists.txt: fast_float where it is installed, and
    std::to_chars for double where the standard library has it; and embeds the openEMS model
    script as horn/CMakeLists.txt does."""

    FAST_FLOAT = "#include <fast_float/fast_float.h>\nint main() { return 0; }\n"
    TO_CHARS = (
        "#include <charconv>\n"
        "int main() { char s[32];\n"
        "  return (int)std::to_chars(s, s + 32, 1.5, std::chars_format::general, 15).ec; }\n"
    )

    def compiles(self, source, flags):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "check.cpp")
            with open(path, "w", encoding="utf-8") as file:
                file.write(source)
            try:
                self.compiler.compile([path], output_dir=folder, extra_postargs=flags)
            except Exception:  # the compiler's error is the answer
                return False
        return True

    def build_extensions(self):
        flags = ["/std:c++20"] if self.compiler.compiler_type == "msvc" else ["-std=c++20"]
        defines = []
        if self.compiles(self.FAST_FLOAT, flags):
            defines.append(("VARNOKE_HAVE_FAST_FLOAT", None))
        if self.compiles(self.TO_CHARS, flags):
            defines.append(("VARNOKE_HAVE_TO_CHARS_DOUBLE", None))
        generated = os.path.join(self.build_temp, "generated")
        embed_text("horn/openems_model.py", os.path.join(generated, "openems_model.inc"))
        for extension in self.extensions:
            extension.define_macros += defines
            extension.include_dirs.append(generated)
        super().build_extensions()


def core_flags():
    """The core's flags: every double operation rounded on its own."""
    if sys.platform == "win32":
        return ["/fp:precise", "/utf-8"]
    flags = ["-ffp-contract=off", "-fno-fast-math"]
    if sys.maxsize < 2**32 and re.match(r"i[3-6]86|x86", os.uname().machine):
        flags += ["-msse2", "-mfpmath=sse"]
    return flags


# Relative paths: setuptools wants them, and they hold in the sdist too.
os.chdir(HERE)
core_sources = sorted(glob("calc/*.cpp"))
if not core_sources:
    sys.exit("setup.py: the calculation core is missing: calc/ has no sources")
horn_sources = sorted(glob("horn/*.cpp"))
if not horn_sources:
    sys.exit("setup.py: the horn library is missing: horn/ has no sources")

version = project_version()
ParallelCompile("VARNOKE_BUILD_JOBS").install()
setup(
    version=version,
    ext_modules=[
        Pybind11Extension(
            "varnoke._core",
            # The message language is the command line's own choice, its one file used here.
            ["src/core_module.cpp", *core_sources, *horn_sources, "cli/message_language.cpp"],
            include_dirs=["."],
            define_macros=[("VARNOKE_VERSION", f'"{version}"')],
            extra_compile_args=core_flags(),
            cxx_std=20,
        )
    ],
    cmdclass={"build_ext": BuildWithCoreChecks, "sdist": SdistWithVersion},
)
