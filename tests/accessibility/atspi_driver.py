#!/usr/bin/python3
# The test's hands over AT-SPI: one JSON request a line on standard input, one answer a line
# on standard output ("R<id> <json>"). It sees the program only as a screen reader does:
# roles, names, states, actions and texts of the accessible tree.
import json
import os
import re
import sys
import threading

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# The controls an agent works with; each must say what it is.
CONTROLS = {
    "push button", "toggle button", "check box", "radio button", "page tab", "combo box",
    "text", "password text", "entry", "tree item", "list item", "menu item", "slider",
    "spin button", "link", "table cell",
}
# Roles that are no control of their own unless the keyboard stops at them or they take
# an action: then they too must say what they are.
PASSIVE = {"image", "tree", "filler", "label", "section", "panel", "icon", "layered pane", "scroll pane"}
# Those whose name is all they say: a field's content is not what it is for.
FIELDS = {"text", "password text", "entry", "combo box", "spin button", "slider"}
DEPTH_LIMIT = 60


def enable_accessibility():
    # As a screen reader starting does: the platform then asks the programs for their trees.
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


def safe(call, default=None):
    try:
        return call()
    except Exception:  # the object went while it was read
        return default


def states_of(node):
    state_set = safe(node.get_state_set)
    if state_set is None:
        return set()
    return {Atspi.StateType(s).value_nick for s in state_set.get_states()}


def role_of(node):
    return safe(node.get_role_name, "") or ""


def name_of(node):
    return safe(node.get_name, "") or ""


def actions_of(node):
    action = safe(lambda: node.get_action_iface())
    if action is None:
        return []
    return [safe(lambda i=i: action.get_action_name(i), "") for i in range(safe(action.get_n_actions, 0))]


def extents_of(node):
    component = safe(lambda: node.get_component_iface())
    if component is None:
        return None
    rect = safe(lambda: component.get_extents(Atspi.CoordType.SCREEN))
    return None if rect is None else [rect.x, rect.y, rect.width, rect.height]


def text_of(node):
    text = safe(lambda: node.get_text_iface())
    if text is None:
        return ""
    return safe(lambda: text.get_text(0, -1), "") or ""


def relations_of(node):
    # What the node is tied to, as "labelled-by 提示音设置": a group's label among them.
    found = []
    for relation in safe(node.get_relation_set, []) or []:
        kind = safe(lambda r=relation: Atspi.RelationType(r.get_relation_type()).value_nick, "")
        for i in range(safe(relation.get_n_targets, 0) or 0):
            target = safe(lambda r=relation, i=i: r.get_target(i))
            found.append("%s %s" % (kind, name_of(target) if target is not None else ""))
    return found


def describe(node):
    return {"name": name_of(node), "role": role_of(node), "states": sorted(states_of(node)),
            "actions": actions_of(node), "extents": extents_of(node),
            "description": safe(node.get_description, "") or "", "relations": relations_of(node)}


def says_something(node, depth=3):
    if name_of(node).strip() or text_of(node).strip(" \ufffc\n"):
        return True
    if depth == 0:
        return False
    for i in range(safe(node.get_child_count, 0) or 0):
        child = safe(lambda i=i: node.get_child_at_index(i))
        if child is not None and says_something(child, depth - 1):
            return True
    return False


def used(node):
    # A stop of the keyboard, or something an action works.
    if role_of(node) in {"image", "tree"} and "focusable" in states_of(node):
        return True
    return any(action not in ("", "SetFocus") for action in actions_of(node))


def ancestry(node, levels=4):
    # Where a node is, for the one who mends it: its parents' roles and names.
    path = []
    parent = safe(node.get_parent)
    while parent is not None and len(path) < levels:
        path.append("%s '%s'" % (role_of(parent), name_of(parent)))
        parent = safe(parent.get_parent)
    return " < ".join(path)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(safe(desktop.get_child_count, 0)):
        app = safe(lambda i=i: desktop.get_child_at_index(i))
        if app is not None and name_of(app) == "kiv_tallo_workbench":
            # The tree changes under the test: every read goes to the program.
            safe(lambda: app.set_cache_mask(Atspi.Cache.NONE))
            safe(app.clear_cache)
            return app
    return None


def walk(node, depth=0):
    yield node
    if depth >= DEPTH_LIMIT:
        return
    for i in range(safe(node.get_child_count, 0) or 0):
        child = safe(lambda i=i: node.get_child_at_index(i))
        if child is not None:
            yield from walk(child, depth + 1)


def walk_shown(node, depth=0):
    # What shows and what is inside it: a hidden node and its children are off the screen.
    states = states_of(node)
    if "showing" not in states and depth > 0:
        return
    yield node
    if depth >= DEPTH_LIMIT:
        return
    for i in range(safe(node.get_child_count, 0) or 0):
        child = safe(lambda i=i: node.get_child_at_index(i))
        if child is not None:
            yield from walk_shown(child, depth + 1)


def windows(app, pattern):
    found = []
    for i in range(safe(app.get_child_count, 0) or 0):
        window = safe(lambda i=i: app.get_child_at_index(i))
        if window is None or "showing" not in states_of(window):
            continue
        if pattern is None or re.search(pattern, name_of(window)):
            found.append(window)
    return found


def matches(node, request):
    if "role" in request and role_of(node) != request["role"]:
        return False
    if "name" in request and not re.search(request["name"], name_of(node)):
        return False
    if request.get("showing", True) and "showing" not in states_of(node):
        return False
    return True


def find(app, request, limit=50):
    found = []
    for window in windows(app, request.get("window")):
        for node in walk(window):
            if matches(node, request):
                found.append(node)
                if len(found) >= limit:
                    return found
    return found


# What a screen reader is told, as it hears it: the events of the program, each with
# what its source said at that moment.
EVENTS = [
    "object:state-changed:showing", "object:state-changed:focused", "object:state-changed:selected",
    "object:property-change:accessible-name", "object:children-changed", "object:text-changed:insert",
    "object:text-changed:delete",
    "object:announcement", "focus:", "window:activate", "window:create",
]
heard = []
# The lines of the bindings' warnings: a signal they could not read was dropped.
malformed = []
focused_node = [None]
# The role of each object as this listener first met it, by its path: a reader that runs
# all day holds an object's role so (its cache) whatever object the program later gives
# that path.
known_roles = {}
# The sources of events whose role could not be read as they came (the program too busy to
# answer in time), by the event's number, with the times asked: asked again when a test asks
# what was heard, a few times at most (a source gone never answers).
unread_sources = {}
MOST_ASKS = 10


def role_known(source, role):
    path = safe(lambda: source.path)
    return role if not path else known_roles.setdefault(path, role)


def on_event(event):
    source = event.source
    if event.type.startswith("object:state-changed:focused") and event.detail1:
        focused_node[0] = source
    role = role_of(source)
    entry = {"seq": len(heard) + 1, "type": event.type, "detail1": event.detail1,
             "role": role, "reader_role": role_known(source, role), "name": name_of(source),
             "path": safe(lambda: source.path, "") or ""}
    if event.type.startswith("object:text-changed"):
        # The characters the event carries, as every client of the bus gets them.
        data = safe(lambda: event.any_data)
        entry["text"] = data if isinstance(data, str) else ""
    if event.type.startswith("object:children-changed"):
        child = safe(lambda: event.any_data)
        entry["child"] = role_of(child) if isinstance(child, Atspi.Accessible) else None
        # What the child holds, for a holder whose page comes or goes with it.
        inner = safe(lambda: child.get_child_at_index(0)) if isinstance(child, Atspi.Accessible) else None
        entry["holds"] = role_of(inner) if inner is not None else None
    heard.append(entry)
    if not role:
        unread_sources[entry["seq"]] = [source, 0]


def read_late_roles():
    for seq, kept in list(unread_sources.items()):
        source = kept[0]
        role = role_of(source)
        kept[1] += 1
        if not role:
            if kept[1] >= MOST_ASKS:
                del unread_sources[seq]
            continue
        del unread_sources[seq]
        entry = heard[seq - 1]
        entry["role"] = role
        entry["reader_role"] = role if not entry["reader_role"] else entry["reader_role"]
        entry["name"] = entry["name"] or name_of(source)
        path = entry["path"]
        if path and not known_roles.get(path):
            known_roles[path] = role


def listen():
    listener = Atspi.EventListener.new(on_event)
    for kind in EVENTS:
        listener.register(kind)
    return listener


def watch_warnings():
    # The bindings warn on standard error; read there, echoed on, kept for the test.
    read_end, write_end = os.pipe()
    saved = os.dup(2)
    os.dup2(write_end, 2)
    os.close(write_end)

    # Read on a thread of its own: a warning written while a request runs never waits.
    def drain():
        pending = b""
        while True:
            data = os.read(read_end, 65536)
            if not data:
                return
            os.write(saved, data)
            pending += data
            *lines, pending = pending.split(b"\n")
            malformed.extend(line.decode("utf-8", "replace") for line in lines if b"invalid signature" in line)

    threading.Thread(target=drain, daemon=True).start()


def heard_matching(request):
    read_late_roles()
    found = []
    for entry in heard:
        if entry["seq"] <= request.get("after", 0):
            continue
        if "type" in request and not re.search(request["type"], entry["type"]):
            continue
        if "role" in request and not re.search(request["role"], entry["role"]):
            continue
        if "reader_role" in request and not re.search(request["reader_role"], entry["reader_role"]):
            continue
        if "name" in request and not re.search(request["name"], entry["name"]):
            continue
        found.append(entry)
    return found


def handle(request):
    op = request["op"]
    if op == "heard":
        return {"seq": len(heard), "heard": heard_matching(request)}
    if op == "malformed":
        return {"malformed": malformed[:20], "count": len(malformed)}
    if op == "focus":
        node = focused_node[0]
        if node is None:
            return {"focus": None}
        described = describe(node)
        # The web engine raises a page's focus event on its document without giving the
        # document the focused state: the reader speaks it all the same.
        if "focused" not in states_of(node) and described.get("role") != "document web":
            return {"focus": None}
        return {"focus": described, "within": ancestry(node)}
    app = application()
    if app is None:
        return {"error": "no application"}
    if op == "windows":
        return {"windows": [describe(w) for w in windows(app, None)]}
    if op == "focused":
        # Every node of the program's shown windows that says it has the keyboard: a reader
        # asking where it is must find one.
        focused = []
        for window in windows(app, None):
            for node in walk_shown(window):
                if "focused" in states_of(node):
                    described = describe(node)
                    described["within"] = ancestry(node)
                    focused.append(described)
        return {"focused": focused}
    if op == "find":
        return {"found": [describe(n) for n in find(app, request)]}
    if op == "act":
        # The match of that index, in the tree's order: the first unless told.
        index = request.get("index", 0)
        nodes = find(app, request, index + 1)[index:]
        if not nodes:
            return {"error": "not found"}
        action = safe(lambda: nodes[0].get_action_iface())
        names = actions_of(nodes[0])
        if action is None or request["action"] not in names:
            return {"error": "no action", "actions": names}
        return {"done": bool(safe(lambda: action.do_action(names.index(request["action"]))))}
    if op == "settext":
        nodes = find(app, request, 1)
        editable = safe(lambda: nodes[0].get_editable_text_iface()) if nodes else None
        if editable is None:
            return {"error": "not found"}
        return {"done": bool(safe(lambda: editable.set_text_contents(request["text"])))}
    if op == "text":
        # Everything the nodes under the matches say, in order: the page as a reader reads it.
        parts = []
        for node in find(app, request, 5):
            for inner in walk(node):
                parts.append(name_of(inner))
                parts.append(text_of(inner))
        return {"text": "\n".join(p for p in parts if p)}
    if op == "unnamed":
        unnamed = []
        for window in windows(app, request.get("window")):
            for node in walk(window):
                role = role_of(node)
                if name_of(node).strip() or "showing" not in states_of(node):
                    continue
                if role not in CONTROLS and not (role in PASSIVE and used(node)):
                    continue
                # A page's list item or link says the text inside it.
                if role not in FIELDS and says_something(node):
                    continue
                described = describe(node)
                described["window"] = name_of(window)
                described["within"] = ancestry(node)
                unnamed.append(described)
        return {"unnamed": unnamed}
    return {"error": "unknown op " + op}


def main():
    watch_warnings()
    enable_accessibility()
    listener = listen()  # noqa: F841 (held: the registration lasts as long as it)
    loop = GLib.MainLoop()
    pending = [b""]

    def command(fd, condition):
        data = os.read(fd, 65536)
        if not data:
            loop.quit()
            return False
        pending[0] += data
        *lines, pending[0] = pending[0].split(b"\n")
        for line in lines:
            line = line.decode("utf-8").strip()
            if not line:
                continue
            request = json.loads(line)
            try:
                answer = handle(request)
            except Exception as error:  # reported to the test, which fails the step
                answer = {"error": repr(error)}
            print("R%s %s" % (request.get("id", 0), json.dumps(answer, ensure_ascii=False)), flush=True)
        return True

    # Requests are read between the events: the listener hears while the test waits.
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    main()
