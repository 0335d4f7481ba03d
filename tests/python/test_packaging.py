"""The package as users get it: an sdist and a wheel built offline from a copy of the sources,
pip installing the source folder, and the install script the READMEs give, each into a
throwaway virtual environment."""

import os
import shutil
import subprocess
import sys
import tarfile
import venv
from pathlib import Path

import pytest

import varnoke

# Runs in the fresh environment: the worked example, the version, and where it came from.
CHECK = """
import json, pathlib, varnoke
d = varnoke.design(22.86, 10.16, 10, 100)
package = pathlib.Path(varnoke.__file__).parent
print(json.dumps({"texts": d.texts, "version": varnoke.__version__, "file": varnoke.__file__,
                  "typed": sorted(p.name for p in package.iterdir() if p.suffix in (".pyi", ".typed"))}))
"""


def run(command, env_update=None, **options):
    """Runs a command with nothing of the build tree on Python's path and no network use."""
    environment = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    environment.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", PIP_NO_CACHE_DIR="1")
    environment.update(env_update or {})
    done = subprocess.run(command, capture_output=True, text=True, env=environment, **options)
    assert done.returncode == 0, f"{command}\n{done.stdout}\n{done.stderr}"
    return done.stdout


@pytest.fixture
def sources(tmp_path, source_dir):
    """What a clone holds for the package: python/ with its links to calc/, i18n/ and horn/, those,
    the project's VERSION and cmake/ with the core's build description; nothing a build left
    behind."""
    tree = tmp_path / "tree"
    leftovers = shutil.ignore_patterns("build", "*.egg-info", "__pycache__", "dist")
    shutil.copytree(Path(source_dir) / "python", tree / "python", symlinks=True, ignore=leftovers)
    shutil.copytree(Path(source_dir) / "calc", tree / "calc")
    shutil.copytree(Path(source_dir) / "horn", tree / "horn")
    shutil.copytree(Path(source_dir) / "i18n", tree / "i18n")
    shutil.copytree(Path(source_dir) / "cmake", tree / "cmake")
    shutil.copy(Path(source_dir) / "VERSION", tree)
    (tree / "scripts").mkdir()
    for script in ("lib.sh", "install-python.sh"):
        shutil.copy(Path(source_dir) / "scripts" / script, tree / "scripts")
    assert (tree / "python" / "calc").is_symlink()
    assert (tree / "python" / "horn").is_symlink()
    assert (tree / "python" / "i18n").is_symlink()
    return tree


def fresh_environment(folder):
    venv.EnvBuilder(system_site_packages=True, with_pip=True).create(folder)
    return str(Path(folder) / "bin" / "python")


def check_installed(python, folder):
    import json

    result = json.loads(run([python, "-c", CHECK], cwd=folder))
    assert result["texts"] == varnoke.design(22.86, 10.16, 10, 100).texts
    assert result["version"] == varnoke.__version__
    assert Path(result["file"]).is_relative_to(folder), "imported from the environment"
    assert result["typed"] == ["_core.pyi", "py.typed"]


def test_sdist_and_wheel_build_offline_and_install(sources, tmp_path):
    dist = tmp_path / "dist"
    run([sys.executable, "-m", "build", "--no-isolation", "--outdir", str(dist),
         str(sources / "python")])
    [sdist] = dist.glob("*.tar.gz")
    [wheel] = dist.glob("*.whl")
    with tarfile.open(sdist) as archive:
        names = {Path(*Path(name).parts[1:]).as_posix() for name in archive.getnames()}
    core = {f"calc/{p.name}" for p in (sources / "calc").iterdir() if p.suffix in (".h", ".cpp")}
    assert core <= names, "the sdist carries the whole core"
    horn = {f"horn/{p.name}" for p in (sources / "horn").iterdir()
            if p.suffix in (".h", ".cpp", ".py")}
    assert "horn/openems_model.py" in horn and horn <= names, "the sdist carries the horn library"
    i18n = {f"i18n/{p.name}" for p in (sources / "i18n").iterdir() if p.suffix in (".h", ".cpp")}
    assert "i18n/po/zh_CN.po" in names and i18n <= names, "the sdist carries the catalogue"
    assert not any(name.startswith("cli/") for name in names), "nothing of cli/"
    assert {"VERSION", "cmake/core.json"} <= names
    python = fresh_environment(tmp_path / "venv")
    run([python, "-m", "pip", "install", "--no-deps", str(wheel)])
    check_installed(python, tmp_path / "venv")


def test_pip_installs_the_source_folder_offline(sources, tmp_path):
    python = fresh_environment(tmp_path / "venv")
    run([python, "-m", "pip", "install", "--no-build-isolation", str(sources / "python")])
    check_installed(python, tmp_path / "venv")


def test_install_script_works_when_python3_sees_no_system_packages(sources, tmp_path):
    """As on a fresh machine whose python3 is not Debian's, or inside an activated environment
    that sees nothing of the system: the script still builds with Debian's packages."""
    bare = tmp_path / "bare"
    venv.EnvBuilder(system_site_packages=False, with_pip=False).create(bare)
    assert subprocess.run([bare / "bin" / "python", "-c", "import pybind11"],
                          capture_output=True).returncode != 0, "the bare environment sees pybind11"
    caller = {"PATH": f"{bare / 'bin'}:{os.environ['PATH']}", "VIRTUAL_ENV": str(bare)}
    target = tmp_path / "installed"
    run(["bash", str(sources / "scripts" / "install-python.sh"), str(target)], cwd=tmp_path,
        env_update=caller)
    check_installed(str(target / "bin" / "python"), target)

    # An environment that cannot build it is refused with what to do, not half installed.
    environment = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    environment.update(caller, PIP_NO_INDEX="1")
    done = subprocess.run(["bash", str(sources / "scripts" / "install-python.sh"), str(bare)],
                          capture_output=True, text=True, env=environment)
    assert done.returncode == 1
    assert "--system-site-packages" in done.stderr
    assert not list(bare.glob("lib/python*/site-packages/varnoke*"))
