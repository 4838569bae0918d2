#!/usr/bin/python3
"""Walks the accessible tree of an application's windows over AT-SPI and lists every control
that is showing and has no name: a screen reader would say only its role.

Usage: accessible_tree.py <application name> <seconds> <name that must show>...

Waits, within the deadline, for the application's window and for a showing node of each
given name (the screen the walk is meant for, its content loaded); exits 0 when every
showing control has a name, 1 with the unnamed ones listed by their place in the tree, 2
when the wait ran out. ACCESSIBLE_TREE_DUMP=1 prints the whole tree. With
ACCESSIBLE_TREE_WHOLE=1 each node of a given name must also lie whole inside every showing
node above it (a row squeezed into a list a few pixels tall shows, but nobody can reach it):
exit 3 when one does not.
"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

R = Atspi.Role
S = Atspi.StateType
# The roles a user operates; a plain text is a control only when it can be edited.
CONTROLS = {
    R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.COMBO_BOX, R.MENU, R.MENU_ITEM,
    R.CHECK_MENU_ITEM, R.RADIO_MENU_ITEM, R.ENTRY, R.PASSWORD_TEXT, R.SPIN_BUTTON, R.SLIDER, R.PAGE_TAB,
    R.LINK,
}


class Node:
    """One node as read once: a node that cannot be read whole has gone away meanwhile."""

    def __init__(self, accessible, path, above=()):
        states = accessible.get_state_set()
        self.accessible = accessible
        self.above = list(above)
        self.role = accessible.get_role()
        self.role_name = accessible.get_role_name()
        self.name = (accessible.get_name() or "").strip()
        self.showing = states.contains(S.SHOWING)
        self.editable = states.contains(S.EDITABLE)
        self.path = path + [self.role_name + (" “%s”" % self.name if self.name else "")]

    def is_control(self):
        return self.role in CONTROLS or (self.role == R.TEXT and self.editable)

    def place(self):
        """The named nodes above it, then the node itself."""
        return " › ".join([p for p in self.path[:-1] if "“" in p] + [self.path[-1]])

    def clues(self):
        """What else tells an unnamed node apart: its description, its id, where it is drawn."""
        found = []
        try:
            description = self.accessible.get_description()
            if description:
                found.append("description “%s”" % description)
            if hasattr(self.accessible, "get_accessible_id") and self.accessible.get_accessible_id():
                found.append("id %s" % self.accessible.get_accessible_id())
            box = self.accessible.get_extents(Atspi.CoordType.WINDOW)
            found.append("at %d,%d %dx%d" % (box.x, box.y, box.width, box.height))
        except GLib.Error:
            pass
        return " (" + ", ".join(found) + ")" if found else ""


def read(accessible, path, above=()):
    try:
        return Node(accessible, path, above)
    except GLib.Error:
        return None


def children(accessible):
    try:
        return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]
    except GLib.Error:
        return []


def walk(node, found):
    """Every showing node below `node`, depth first."""
    for accessible in children(node.accessible):
        child = read(accessible, node.path, node.above + [node]) if accessible is not None else None
        if child is None or not child.showing:
            continue
        found.append(child)
        walk(child, found)


def application(name):
    for accessible in children(Atspi.get_desktop(0)):
        app = read(accessible, []) if accessible is not None else None
        if app is not None and app.name == name:
            return app
    return None


def showing_nodes(app):
    nodes = []
    for accessible in children(app.accessible):
        window = read(accessible, []) if accessible is not None else None
        if window is not None and window.showing:
            walk(window, nodes)
    return nodes


def extents(node):
    box = node.accessible.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.x + box.width, box.y + box.height


def cut_nodes(nodes, wanted):
    """The nodes of the wanted names that some showing node above them cuts, with the cut."""
    cut = []
    for n in nodes:
        if n.name not in wanted:
            continue
        try:
            x0, y0, x1, y1 = extents(n)
            for up in n.above:
                ux0, uy0, ux1, uy1 = extents(up)
                if x0 < ux0 or y0 < uy0 or x1 > ux1 or y1 > uy1:
                    cut.append("%s: %dx%d at %d,%d, but %s holds only %dx%d at %d,%d"
                               % (n.place(), x1 - x0, y1 - y0, x0, y0, up.path[-1], ux1 - ux0, uy1 - uy0, ux0, uy0))
                    break
        except GLib.Error:
            continue
    return cut


def main():
    app_name, seconds, wanted = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    # A busy machine answers slowly: a call waits this long before it counts as failed.
    Atspi.set_timeout(20000, 60000)
    deadline = time.monotonic() + seconds
    nodes, missing, app = [], wanted, None
    while True:
        app = application(app_name)
        if app is not None:
            nodes = showing_nodes(app)
            names = {n.name for n in nodes}
            missing = [w for w in wanted if w not in names]
            if not missing:
                break
        if time.monotonic() >= deadline:
            if app is None:
                print("accessible tree: no application named %s on the accessibility bus within %.0fs" % (app_name, seconds),
                      file=sys.stderr)
            else:
                print("accessible tree: nothing showing named “%s” among %d showing nodes within %.0fs:"
                      % ("”, “".join(missing), len(nodes), seconds), file=sys.stderr)
                for n in nodes:
                    print("  " + " › ".join(n.path), file=sys.stderr)
            return 2
        time.sleep(0.5)
    if os.environ.get("ACCESSIBLE_TREE_DUMP") == "1":
        for n in nodes:
            print("  " * len(n.path) + n.path[-1] + (" %s" % (extents(n),) if os.environ.get("ACCESSIBLE_TREE_WHOLE") == "1" else ""))
    if os.environ.get("ACCESSIBLE_TREE_WHOLE") == "1":
        cut = cut_nodes(nodes, wanted)
        if cut:
            print("accessible tree: %d of the named nodes are cut by what holds them:" % len(cut))
            for line in cut:
                print("  " + line)
            return 3
    controls = [n for n in nodes if n.is_control()]
    unnamed = [n for n in controls if not n.name]
    if unnamed:
        print("accessible tree: %d of %d showing controls have no name:" % (len(unnamed), len(controls)))
        for n in unnamed:
            print("  " + n.place() + n.clues())
        return 1
    print("accessible tree: all %d showing controls are named (the screen shows “%s”)" % (len(controls), "”, “".join(wanted)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
