import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def program():
    """Runs the built varnoke-calc with the given arguments and standard input; returns the
    completed process with its output as text. Its messages are the English ones, whatever the
    caller's locale, since the tests compare them with texts of their own."""
    path = os.environ["VARNOKE_CALC"]
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("LANG", "LANGUAGE", "LC_MESSAGES")}
    environment["LC_ALL"] = "C.UTF-8"

    def run(*arguments, stdin=""):
        return subprocess.run(
            [path, *arguments], input=stdin, capture_output=True, text=True, encoding="utf-8",
            env=environment
        )

    return run


@pytest.fixture(scope="session")
def source_dir():
    return os.environ["VARNOKE_SOURCE_DIR"]
