import os
import subprocess

import pytest


LANGUAGE_VARIABLES = ("LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES")


def language_environment(language):
    """The variables that make a process speak the language: "en" or "zh"."""
    return {"LC_ALL": "C.UTF-8"} if language == "en" else {"LANG": "zh_CN.UTF-8"}


@pytest.fixture(autouse=True)
def english_messages(monkeypatch):
    """The module's errors follow the process's language, as varnoke-calc's do: a test reads
    the English ones unless it asks for another (speak_in below)."""
    for name in LANGUAGE_VARIABLES:
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("LC_ALL", "C.UTF-8")


@pytest.fixture
def speak_in(monkeypatch):
    """Makes this process speak the language for the rest of the test."""
    def speak(language):
        for name in LANGUAGE_VARIABLES:
            monkeypatch.delenv(name, raising=False)
        for name, value in language_environment(language).items():
            monkeypatch.setenv(name, value)
    return speak


@pytest.fixture(scope="session")
def program():
    """Runs the built varnoke-calc with the given arguments and standard input; returns the
    completed process with its output as text. Its messages are the English ones, whatever the
    caller's locale, or those of the language given."""
    path = os.environ["VARNOKE_CALC"]

    def run(*arguments, stdin="", language="en"):
        environment = {name: value for name, value in os.environ.items()
                       if name not in LANGUAGE_VARIABLES}
        environment.update(language_environment(language))
        return subprocess.run(
            [path, *arguments], input=stdin, capture_output=True, text=True, encoding="utf-8",
            env=environment
        )

    return run


@pytest.fixture(scope="session")
def source_dir():
    return os.environ["VARNOKE_SOURCE_DIR"]
