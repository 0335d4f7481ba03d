#!/usr/bin/python3
"""Drives the program as a screen reader does, through the AT-SPI accessibility bus.

Starts the program, finds its window on the bus, checks the names and roles of the eleven
fields, the button and the credit link, types the worked example through the accessibility
interfaces and hears the fields tell of it, asks one field for its text by every boundary at
every offset as a screen reader moving by word or line does, presses the button, reads the
information box and dismisses it, then reads the seven results. Run inside a session bus with a
display:  atspi_walk.py PROGRAM
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi, GLib

WINDOW_TITLE_START = "Varnoke---"
FIELDS = {  # name on the bus, from the label beside the field; the unit as its description
    "Text1": ("长边（a）：", "mm"),
    "Text2": ("宽边（b）：", "mm"),
    "Text3": ("工作频率（Freq）：", "GHz"),
    "Text4": ("增益指标(Gain）：", "无量纲"),
    "Text5": ("长边(A)：", "mm"),
    "Text6": ("宽边(B)：", "mm"),
    "Text7": ("喇叭长(L)未修正：", "mm"),
    "Text8": ("RH：", "mm"),
    "Text9": ("RE：", "mm"),
    "Text10": ("需要修正的RH/RE：", ""),
    "Text11": ("喇叭长(L)修正结果：", "mm"),
}
WORKED_INPUTS = {"Text1": "22.86", "Text2": "10.16", "Text3": "10", "Text4": "100"}
WORKED_RESULTS = {
    "Text5": "135",
    "Text6": "104.022840396592",
    "Text7": "168.21",
    "Text8": "202.5",
    "Text9": "180.345855402915",
    "Text10": "1.08627103856706",
    "Text11": "162.731321095759",
}
NOTICE = "程序中增益指标输入为无量纲的呦~~别搞错了喔~~"
BOX_TITLE = "------温馨提示------"
BUTTON = "开始计算"
WAIT_SECONDS = 30
# A text query the program loops on never returns; the bus gives up on it after this long.
QUERY_TIMEOUT_MS = 5000
BOUNDARIES = ("CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START",
              "LINE_END")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


def pump_events(seconds=0.0):
    """Delivers the events that have come over the bus, for as long as asked."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(what, find):
    """Polls find() until it returns something; the bus answers asynchronously."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # an object that went away while being read
            found = None
        if found:
            return found
        pump_events(0.1)
    raise SystemExit("FAIL: no %s on the accessibility bus after %d s" % (what, WAIT_SECONDS))


class EventLog:
    """The text and caret events of the fields, as a screen reader hears them."""

    KINDS = ("object:text-changed:insert", "object:text-changed:delete",
             "object:text-caret-moved")

    def __init__(self):
        self.events = []
        for kind in self.KINDS:
            pyatspi.Registry.registerEventListener(self.hear, kind)

    def hear(self, event):
        self.events.append((event.type, event.source.name, event.detail1, event.detail2,
                            event.any_data))

    def take(self, field_name):
        """The events heard from the named field since the last take, in order."""
        pump_events(0.5)  # a second one, were there one, would have come by now
        taken = [e[:1] + e[2:] for e in self.events if e[1] == field_name]
        self.events = [e for e in self.events if e[1] != field_name]
        return taken


def fault_of(answer, text, offset):
    """What is wrong with an answer to a text query, or None: nothing at all, or the piece of
    the text between its offsets, near the offset asked about (-1: the end)."""
    piece, start, end = answer
    at = len(text) if offset == -1 else offset
    if start == -1 or piece == "":
        return None if piece == "" else "text without offsets"
    if not 0 <= start < end <= len(text):
        return "offsets outside the text"
    if piece != text[start:end]:
        return "not the text between its offsets"
    if start > at + 1 or end < at - 1:
        return "far from the offset"
    return None


def ask_every_text_query(field, text):
    """Every boundary at every offset, before, at and after: the questions a screen reader asks
    when the user moves by character, word or line. Each must come back with a meaningful
    answer, and the program must answer the next."""
    queries = field.queryText()
    for boundary_name in BOUNDARIES:
        boundary = getattr(pyatspi, "TEXT_BOUNDARY_" + boundary_name)
        for offset in range(-1, len(text) + 1):
            for method in ("getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"):
                asked = "%s(%d, %s) on %r" % (method, offset, boundary_name, text)
                try:
                    answer = tuple(getattr(queries, method)(offset, boundary))
                except Exception as error:
                    check(False, "%s: no answer (%s)" % (asked, error))
                    return
                fault = fault_of(answer, text, offset)
                check(fault is None, "%s: %r, %s" % (asked, answer, fault))


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def top_windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    check("Press" in names, "%s offers no Press action, only %s" % (node.name, names))
    actions.doAction(names.index("Press"))


def main(program):
    opened = tempfile.NamedTemporaryFile(prefix="varnoke-opened-", delete=False).name
    browser_dir = tempfile.mkdtemp(prefix="varnoke-browser-")
    # Stands in for the browser: Qt hands web addresses to xdg-open.
    with open(os.path.join(browser_dir, "xdg-open"), "w") as script:
        script.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opened)
    os.chmod(os.path.join(browser_dir, "xdg-open"), 0o755)

    env = dict(os.environ)
    env.update(
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        QT_QPA_PLATFORM="xcb",
        PATH=browser_dir + os.pathsep + env.get("PATH", ""),
    )
    for name in ("QT_SCALE_FACTOR", "QT_STYLE_OVERRIDE", "VARNOKE_QUIT_WHEN_SHOWN"):
        env.pop(name, None)
    if "ASAN_OPTIONS" in env:
        # libxkbcommon-x11, which every X11 start goes through, hands strndup names that are not
        # terminated within their buffer; strict string checks report that as an overflow.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    Atspi.set_timeout(QUERY_TIMEOUT_MS, -1)
    process = subprocess.Popen([program], env=env)
    try:
        app = wait_for("program", lambda: find_app(process.pid))
        window = wait_for(
            "main window",
            lambda: next((w for w in top_windows(app) if w.name.startswith(WINDOW_TITLE_START)),
                         None),
        )
        check(window.getRole() == pyatspi.ROLE_FRAME, "the window is a %s" % window.getRoleName())

        nodes = wait_for("controls", lambda: [n for n in walk(window)])
        fields = {}
        by_name = {name: field for field, (name, _) in FIELDS.items()}
        for node in nodes:
            if node.getRole() == pyatspi.ROLE_TEXT and node.name in by_name:
                fields[by_name[node.name]] = node
        for field, (name, unit) in FIELDS.items():
            node = fields.get(field)
            if check(node is not None, "no text field named %s (%s)" % (name, field)):
                check(node.description == unit,
                      "%s: description %r, not %r" % (field, node.description, unit))
                check(node.getState().contains(pyatspi.STATE_EDITABLE), field + " is not editable")
        anonymous = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT and not n.name]
        check(not anonymous, "%d text fields have no name" % len(anonymous))

        buttons = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == BUTTON]
        check(len(buttons) == 1, "%d push buttons named %s" % (len(buttons), BUTTON))
        links = [n for n in nodes if n.getRole() == pyatspi.ROLE_LINK]
        check(len(links) == 1 and links[0].name.strip(),
              "links on the bus: %s" % [l.name for l in links])
        pictures = [n for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
        check(len(pictures) == 3 and all(p.name for p in pictures),
              "pictures on the bus: %s" % [p.name for p in pictures])
        if failures:
            return 1

        log = EventLog()
        pump_events(1)  # the program learns of the listeners before it is typed into
        for field, text in WORKED_INPUTS.items():
            fields[field].queryEditableText().setTextContents(text)
            wait_for(field + " holding " + text, lambda: text_of(fields[field]) == text)
            # An empty field filled: the caret after the text, one insertion, and nothing twice
            # (a screen reader would say it twice). Qt's own interface tells the same.
            heard = log.take(FIELDS[field][0])
            check(heard == [("object:text-caret-moved", len(text), 0, 0),
                            ("object:text-changed:insert", 0, len(text), text)],
                  "%s told of its text as %r" % (field, heard))

        text1 = fields["Text1"]
        text1.queryText().setCaretOffset(2)
        heard = log.take(FIELDS["Text1"][0])
        check(heard == [("object:text-caret-moved", 2, 0, 0)],
              "Text1 told of its caret moved to 2 as %r" % heard)
        ask_every_text_query(text1, WORKED_INPUTS["Text1"])
        # The program still answers: the field's name and text, and the rest of the walk.
        check(text1.name == FIELDS["Text1"][0] and text_of(text1) == WORKED_INPUTS["Text1"],
              "after the text queries Text1 is %r holding %r" % (text1.name, text_of(text1)))
        # An insertion replaces the whole text, as QLineEdit::setText does.
        text1.queryEditableText().insertText(5, "0", 1)
        heard = log.take(FIELDS["Text1"][0])
        check(heard == [("object:text-caret-moved", 6, 0, 0),
                        ("object:text-changed:delete", 0, 5, "22.86"),
                        ("object:text-changed:insert", 0, 6, "22.860")],
              "Text1 told of a 0 inserted at 5 as %r" % heard)
        text1.queryEditableText().deleteText(5, 6)
        wait_for("Text1 holding 22.86 again", lambda: text_of(text1) == "22.86")
        log.take(FIELDS["Text1"][0])
        if failures:
            return 1
        press(buttons[0])

        box = wait_for(
            "information box",
            lambda: next((w for w in top_windows(app)
                          if w.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)), None),
        )
        check(box.name == BOX_TITLE, "the box is titled %r" % box.name)
        box_nodes = list(walk(box))
        texts = [n.name for n in box_nodes]
        check(NOTICE in texts, "the box does not say the notice: %s" % texts)
        ok = [n for n in box_nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(len(ok) == 1, "the box has %d buttons" % len(ok))
        press(ok[0])

        for field, result in WORKED_RESULTS.items():
            wait_for(field + " showing its result", lambda: text_of(fields[field]) != "")
            check(text_of(fields[field]) == result,
                  "%s reads %r, not %r" % (field, text_of(fields[field]), result))

        press(links[0])
        wait_for("the page opened", lambda: open(opened).read())
        time.sleep(0.5)  # a second request, were there one, would have come by now
        with open(opened) as requests:
            check(len(requests.read().splitlines()) == 1, "the link opened more than one page")
    finally:
        process.terminate()
        process.wait(10)
    if failures:
        return 1
    print("AT-SPI: the eleven fields, the button, the link and the pictures are named; the "
          "worked example was typed, told of, asked for by every boundary at every offset, "
          "pressed and read back through the bus")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
