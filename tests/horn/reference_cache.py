"""Keeps mpmath's reference values from one run of a test to the next.

The high-precision values take most of a test's time, and they depend on nothing but the
definitions written in the test, mpmath and the inputs, while the suite asks for the same ones
once for every build it tests. Where VARNOKE_ORACLE_CACHE names a folder, the values a test
computed are kept there, in a file named by a hash of the test's source, this file, mpmath's
version and its working precision: an edit of any of them computes them all afresh. Without the
variable nothing is kept, and every value is computed."""

import atexit
import functools
import hashlib
import json
import os
import tempfile

import mpmath


def _encode(value):
    if isinstance(value, mpmath.mpf):
        if not mpmath.isfinite(value) or value == 0:
            return {"mpf": str(value)}
        # Its mantissa and exponent, as they are: a value computed at more digits than the
        # working precision's keeps them.
        mantissa = -value.man if value < 0 else value.man
        return {"mpf": [str(mantissa), int(value.exp)]}
    if isinstance(value, mpmath.mpc):
        return {"mpc": [_encode(value.real), _encode(value.imag)]}
    if isinstance(value, (tuple, list)):
        return {"tuple": [_encode(v) for v in value]}
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    raise TypeError(f"cannot keep a {type(value).__name__}")


def _decode(value):
    if isinstance(value, dict):
        if "mpf" in value:
            if isinstance(value["mpf"], str):
                return mpmath.mpf(value["mpf"])
            mantissa, exponent = int(value["mpf"][0]), value["mpf"][1]
            with mpmath.workprec(max(abs(mantissa).bit_length(), 1)):
                return mpmath.mpf((mantissa, exponent))
        if "mpc" in value:
            return mpmath.mpc(*(_decode(v) for v in value["mpc"]))
        return tuple(_decode(v) for v in value["tuple"])
    return value


class ReferenceCache:
    def __init__(self, test_file):
        self._values = {}
        self._new = {}
        self._path = None
        folder = os.environ.get("VARNOKE_ORACLE_CACHE")
        if not folder:
            return
        digest = hashlib.sha256()
        for source in (__file__, test_file):
            with open(source, "rb") as file:
                digest.update(file.read())
        digest.update(f"mpmath {mpmath.__version__}, {mpmath.mp.dps} digits".encode())
        name = os.path.splitext(os.path.basename(test_file))[0]
        self._path = os.path.join(folder, "mpmath", f"{name}-{digest.hexdigest()[:24]}.json")
        self._values = self._read()
        atexit.register(self._write)

    def _read(self):
        try:
            with open(self._path, encoding="utf-8") as file:
                return json.load(file)
        except (OSError, ValueError):
            return {}

    def _write(self):
        if not self._new:
            return
        # Another run may have kept values meanwhile (the suite tests several builds at once):
        # its and ours together, written whole under a new name and then renamed.
        values = {**self._read(), **self._new}
        folder = os.path.dirname(self._path)
        os.makedirs(folder, exist_ok=True)
        handle, temporary = tempfile.mkstemp(dir=folder, suffix=".part")
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            json.dump(values, file)
        os.replace(temporary, self._path)

    def remember(self, function):
        """The function's value for the same arguments, as their repr() tells them apart."""

        @functools.wraps(function)
        def remembered(*args, **keywords):
            key = f"{function.__qualname__}{args!r}{sorted(keywords.items())!r}"
            if key in self._values:
                return _decode(self._values[key])
            value = function(*args, **keywords)
            if self._path:
                self._values[key] = self._new[key] = _encode(value)
            return value

        return remembered
