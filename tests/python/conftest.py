import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def program():
    """Runs the built varnoke-calc with the given arguments and standard input; returns the
    completed process with its output as text."""
    path = os.environ["VARNOKE_CALC"]

    def run(*arguments, stdin=""):
        return subprocess.run(
            [path, *arguments], input=stdin, capture_output=True, text=True, encoding="utf-8"
        )

    return run


@pytest.fixture(scope="session")
def source_dir():
    return os.environ["VARNOKE_SOURCE_DIR"]
