# Drives the program through its accessibility interface, as an assistive technology does:
# the compositor under test has no input devices of its own. Usage: drive.py APPLICATION.
# Prints what it reads, one "name: value" line each, and ends by pressing "Esci".
import os
import sys
import time

import pyatspi


def wait_for(what, find, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    print(f"missing: {what}", flush=True)
    sys.exit(1)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


# Roles by their constants: the names they are spelt with differ between releases of the
# accessibility stack ("push button" became "button").
BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
BOX = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
FIELD = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
LABEL = (pyatspi.ROLE_LABEL,)


def control(parent, roles, name=None):
    for node in walk(parent):
        if node.getRole() in roles and (name is None or node.name == name):
            return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def press(button):
    button.queryAction().doAction(0)


app = wait_for("application", lambda: application(sys.argv[1]))
edit1 = wait_for("input field", lambda: control(app, FIELD, "N="))
count = control(app, BUTTON, "CONTEGGIA")

edit1.queryEditableText().setTextContents("abc")
press(count)
box = wait_for("error box", lambda: control(app, BOX))
print(f"box title: {box.name}", flush=True)
print(f"box text: {control(box, LABEL).name}", flush=True)
# A caller that looks at the box while it shows names a file: made now, it is removed by the
# caller when it has looked.
pause = os.environ.get("DRIVE_BOX_PAUSE")
if pause:
    open(pause, "w").close()
    wait_for("the look at the box", lambda: None if os.path.exists(pause) else True, timeout=60)
press(control(box, BUTTON, "OK"))
wait_for("error box closed", lambda: None if control(app, BOX) else True)

edit1.queryEditableText().setTextContents("5")
press(count)
# Looked up again, as a reader does on the news of a new child: the result field's accessible
# object is a new one each time the field shows again, with the count in it.
def counted():
    field = control(app, FIELD, "Numero di Zizovuzazar")
    return field if field is not None and text_of(field) else None


edit3 = wait_for("the count in the result field", counted)
print(f"count of 5: {text_of(edit3)}", flush=True)
press(control(app, BUTTON, "Esci"))
