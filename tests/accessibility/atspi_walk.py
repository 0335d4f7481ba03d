#!/usr/bin/python3
"""Drives the program as a screen reader does, through the AT-SPI accessibility bus.

Starts the program, finds its window on the bus, checks the names and roles of the eleven
fields, the button and the credit link, types the worked example and presses the button through
the accessibility interfaces, reads the information box and dismisses it, then reads the seven
results. Run inside a session bus with a display:  atspi_walk.py PROGRAM
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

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

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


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
        time.sleep(0.1)
    raise SystemExit("FAIL: no %s on the accessibility bus after %d s" % (what, WAIT_SECONDS))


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

        for field, text in WORKED_INPUTS.items():
            fields[field].queryEditableText().setTextContents(text)
            wait_for(field + " holding " + text, lambda: text_of(fields[field]) == text)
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
          "worked example was typed, pressed and read back through the bus")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
