#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES.txt for the Windows package from the files it actually ships.

Each shipped program and DLL is looked up in SHIPPED below, which names the notices it needs:
Qt under the LGPL-3 (with its version, where its source is and how it was built), the code that
Qt bundles, the MinGW runtime, and fast_float, which is compiled into both programs. The
copyright lines and licence texts come from Debian's copyright files of the packages they were
built from, on this machine. A shipped file that the table does not know stops the build, so
nothing ships without its notice.

  third_party_notices.py OUT QT_VERSION QT_SOURCE QT_OPTIONS_FILE QT_ATTRIBUTIONS FILE...
"""

import pathlib
import sys

DOC = pathlib.Path("/usr/share/doc")
QT_COPYRIGHT = DOC / "libqt6core6/copyright"
MINGW_COPYRIGHT = DOC / "mingw-w64-common/copyright"
GCC_COPYRIGHT = DOC / "gcc-mingw-w64-base/copyright"
FAST_FLOAT_COPYRIGHT = DOC / "libfast-float-dev/copyright"
COMMON_LICENSES = pathlib.Path("/usr/share/common-licenses")

# What Qt builds into each of its DLLs from its src/3rdparty (and the Unicode data), as paths of
# Debian's copyright file of qt6-base.
QT_CORE_PARTS = [
    "src/3rdparty/double-conversion/", "src/3rdparty/easing/", "src/3rdparty/pcre2/",
    "src/3rdparty/md4/", "src/3rdparty/md5/", "src/3rdparty/rfc6234/", "src/3rdparty/sha1/",
    "src/3rdparty/sha3/", "src/3rdparty/tinycbor/", "src/3rdparty/zlib/",
    "src/corelib/text/qunicodetables.cpp", "src/corelib/text/qlocale_data_p.h",
]
# Code that Debian's copyright file of qt6-base 6.4 has no stanza for, by the Id of its entry in
# Qt's own attribution files (qt_attribution.json).
QT_CORE_ATTRIBUTIONS = ["blake2", "siphash"]
QT_GUI_ATTRIBUTIONS = ["grayraster", "smooth-scaling-algorithm", "xserverhelper", "aglfn"]
QT_GUI_PARTS = [
    "src/3rdparty/harfbuzz-ng/", "src/3rdparty/freetype/", "src/3rdparty/libpng/",
    "src/3rdparty/md4c/", "src/3rdparty/icc/",
]
QT_JPEG_PARTS = ["src/3rdparty/libjpeg/src/"]

# Shipped file (lower case) -> the notices it needs: ("qt", parts[, attribution ids]), ("gcc",),
# ("winpthreads",) or ("fast_float",).
SHIPPED = {
    "varnoke.exe": [("fast_float",)],
    "varnoke-calc.exe": [("fast_float",)],
    "qt6core.dll": [("qt", QT_CORE_PARTS, QT_CORE_ATTRIBUTIONS)],
    "qt6gui.dll": [("qt", QT_GUI_PARTS, QT_GUI_ATTRIBUTIONS)],
    "qt6widgets.dll": [("qt", [])],
    "qwindows.dll": [("qt", [])],
    "qjpeg.dll": [("qt", QT_JPEG_PARTS)],
    "qwindowsvistastyle.dll": [("qt", [])],
    "libstdc++-6.dll": [("gcc",)],
    "libgcc_s_seh-1.dll": [("gcc",)],
    "libwinpthread-1.dll": [("winpthreads",)],
}

RULE = "=" * 78


def paragraphs(path):
    """The paragraphs of a Debian copyright file, each a dict of field -> text."""
    result = []
    for block in path.read_text(encoding="utf-8").split("\n\n"):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            result.append(fields)
    return result


def files_of(paragraph):
    return paragraph.get("Files", "").split()


def licence_names(expression):
    """The licence names in an expression such as "GPL-2+ or FTL"."""
    first_line = expression.splitlines()[0]
    words = first_line.replace(",", " ").split()
    return [w for w in words if w not in ("or", "and", "with")]


def licence_text(fields):
    """The text below a License field's first line, as plain lines."""
    lines = fields["License"].splitlines()[1:]
    return "\n".join("" if l.strip() == "." else l[1:] for l in lines)


def stanzas(path, prefixes):
    """The Files paragraphs of PATH naming a file under one of PREFIXES, and the licence texts
    they refer to (from the same file), as text."""
    all_paragraphs = paragraphs(path)
    def wanted_file(f):
        # Qt's scripts that import a library's release are not built into anything.
        return any(f.startswith(prefix) for prefix in prefixes) and not f.endswith(".sh")

    chosen = [p for p in all_paragraphs if any(wanted_file(f) for f in files_of(p))]
    if prefixes and not chosen:
        sys.exit(f"{path} names none of {prefixes}")
    standalone = {p["License"].splitlines()[0]: p for p in all_paragraphs
                  if "License" in p and "Files" not in p}
    out, wanted = [], []
    for p in chosen:
        out.append("Files: " + ", ".join(f for f in files_of(p) if wanted_file(f)))
        out.append("Copyright: " + p.get("Copyright", "").strip())
        out.append("License: " + p["License"].splitlines()[0])
        text = licence_text(p)
        if text:
            out.append(text)
        for name in licence_names(p["License"]):
            if name not in wanted:
                wanted.append(name)
        out.append("")
    for name in wanted:
        if name in standalone:
            out.append(f"--- Licence {name} ---")
            out.append(licence_text(standalone[name]))
            out.append("")
    return "\n".join(out)


def attributions(folder, ids):
    """Qt's own notices of the entries IDS, from the attribution files kept in FOLDER."""
    import json
    entries = {}
    for path in sorted(pathlib.Path(folder).rglob("qt_attribution.json")):
        data = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entries[entry.get("Id")] = (path.parent, entry)
    out = []
    for wanted in ids:
        if wanted not in entries:
            sys.exit(f"Qt's attribution files in {folder} have no entry {wanted}")
        where, entry = entries[wanted]
        out += [f"{entry['Name']} ({entry.get('QtUsage', '').strip()})",
                entry.get("Copyright", "").strip(),
                "License: " + entry.get("License", entry.get("LicenseId", "")), ""]
        licence = where / entry.get("LicenseFile", "")
        if entry.get("LicenseFile") and licence.is_file():
            out += [licence.read_text(encoding="utf-8", errors="replace").strip(), ""]
    return "\n".join(out)


def qt_notice(version, source, options, parts, attribution_folder, attribution_ids):
    text = [
        f"Qt {version} (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins in platforms\\,",
        "imageformats\\ and styles\\)",
        "",
        "Copyright (C) The Qt Company Ltd. and other contributors.",
        "Qt is used under the GNU Lesser General Public License, version 3 (LGPL-3), whose",
        "text, and that of the GNU General Public License version 3 it extends, is at the end",
        "of this file. The Qt DLLs are unmodified builds of Qt's source, linked dynamically:",
        "you may replace them with your own build of the same Qt version.",
        "",
        "Where to get the source:",
    ]
    if source:
        package, debian_version = source.split(" ", 1)
        text += [
            f"  - the Debian source package {package} {debian_version}, which these DLLs were",
            "    built from unchanged:",
            f"      apt-get source {package}={debian_version}",
            f"    or https://snapshot.debian.org/package/{package}/{debian_version}/",
        ]
    major_minor = ".".join(version.split(".")[:2])
    text += [
        f"  - Qt's own release, qtbase-everywhere-src-{version}.tar.xz in",
        f"    https://download.qt.io/archive/qt/{major_minor}/{version}/submodules/",
        "",
        "How it was built: cross-compiled with mingw-w64 (g++, posix threads) and CMake with",
        "these options:",
    ]
    text += ["  " + line for line in options if line]
    text += ["", "Third-party code that Qt builds into these DLLs, from Debian's copyright file",
             "of qt6-base:", "", stanzas(QT_COPYRIGHT, parts)]
    if attribution_ids:
        text += ["And from Qt's own attribution files, for code that Debian's file does not name:",
                 "", attributions(attribution_folder, attribution_ids)]
    return "\n".join(text)


def gcc_notice():
    copyright_text = GCC_COPYRIGHT.read_text(encoding="utf-8")
    start = copyright_text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = copyright_text.find("\n\n\n", start)
    exception = copyright_text[start:end if end > 0 else None].strip()
    return "\n".join([
        "The GCC runtime libraries (libstdc++-6.dll, libgcc_s_seh-1.dll), from mingw-w64's GCC",
        "",
        "Copyright (C) Free Software Foundation, Inc.",
        "Licensed under the GNU General Public License version 3 (its text is at the end of",
        "this file) with the GCC Runtime Library Exception, version 3.1:",
        "",
        exception,
    ])


def section(title, body):
    return f"{RULE}\n{title}\n{RULE}\n\n{body.strip()}\n"


def main():
    out, qt_version, qt_source, options_file, attribution_folder = sys.argv[1:6]
    shipped = [pathlib.PurePath(f).name for f in sys.argv[6:]]
    options = pathlib.Path(options_file).read_text(encoding="utf-8").splitlines() \
        if options_file else []

    needs, qt_parts, qt_attributions = [], [], []
    for name in shipped:
        if name.lower() not in SHIPPED:
            sys.exit(f"{name} is shipped, but no notice for it is known: add it to {__file__}")
        for need in SHIPPED[name.lower()]:
            if need[0] == "qt":
                qt_parts += [p for p in need[1] if p not in qt_parts]
                if len(need) > 2:
                    qt_attributions += [a for a in need[2] if a not in qt_attributions]
            if need[0] not in needs:
                needs.append(need[0])

    sections = [
        "Varnoke is free software under the MIT licence (LICENSE.txt). The package also holds\n"
        "the third-party software below, each under its own licence.\n"
        "Varnoke 是自由软件，以 MIT 许可证发布（见 LICENSE.txt）。本软件包还含有以下第三方软件，\n"
        "各自按其许可证发布。\n"
    ]
    if "fast_float" in needs:
        sections.append(section(
            "fast_float (compiled into varnoke.exe and varnoke-calc.exe)",
            FAST_FLOAT_COPYRIGHT.read_text(encoding="utf-8")))
    if "qt" in needs:
        sections.append(section(f"Qt {qt_version}",
                                qt_notice(qt_version, qt_source, options, qt_parts,
                                          attribution_folder, qt_attributions)))
    if "gcc" in needs:
        sections.append(section("GCC runtime libraries", gcc_notice()))
    if "winpthreads" in needs:
        sections.append(section(
            "winpthreads (libwinpthread-1.dll), from mingw-w64",
            "From Debian's copyright file of mingw-w64:\n\n" +
            stanzas(MINGW_COPYRIGHT, ["mingw-w64-libraries/winpthreads/*",
                                      "mingw-w64-libraries/winpthreads/include/",
                                      "mingw-w64-libraries/winpthreads/src/"])))
    if "qt" in needs or "gcc" in needs:
        sections.append(section("GNU Lesser General Public License, version 3",
                                (COMMON_LICENSES / "LGPL-3").read_text(encoding="utf-8")))
        sections.append(section("GNU General Public License, version 3",
                                (COMMON_LICENSES / "GPL-3").read_text(encoding="utf-8")))

    text = "\n".join(sections)
    # Windows' own line ends and a byte-order mark, so that Notepad shows it right everywhere.
    pathlib.Path(out).write_bytes(b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
