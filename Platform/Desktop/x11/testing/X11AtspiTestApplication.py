#!/usr/bin/python3
# A GTK 3 application of known element tree for the AT-SPI tests. Its window (title from the first
# argument) holds, top to bottom: the label "Hello", the button "Press me", an entry reading
# "initial", the check box "Check me", a row with the button "Inner", and with "--labels N" a
# column of N more labels. With "--second TITLE" a second window of that title holds the label
# "Second"; its X window id follows the first one's on the ready line. It reads commands on standard input and answers each with one line:
#   move X Y        moves the window                     -> "move"
#   label TEXT      sets the first label's text          -> "label"
#   button TEXT     sets the first button's label        -> "button"
#   quit                                                 -> exits
# Once shown it writes "ready <X window id> [<second X window id>]"; a press of the first button
# writes "pressed".
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, GLib, Gtk  # noqa: E402,F401


def answer(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    title = sys.argv[1] if len(sys.argv) > 1 else "Atspi test"
    labels = int(sys.argv[sys.argv.index("--labels") + 1]) if "--labels" in sys.argv else 0

    window = Gtk.Window(title=title)
    window.set_default_size(320, 240)
    window.move(120, 140)
    column = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=4)
    window.add(column)
    greeting = Gtk.Label(label="Hello")
    column.pack_start(greeting, False, False, 0)
    button = Gtk.Button(label="Press me")
    button.connect("clicked", lambda _: answer("pressed"))
    column.pack_start(button, False, False, 0)
    entry = Gtk.Entry()
    entry.set_text("initial")
    entry.get_accessible().set_accessible_id("name-entry")
    column.pack_start(entry, False, False, 0)
    column.pack_start(Gtk.CheckButton(label="Check me"), False, False, 0)
    row = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL, spacing=4)
    row.pack_start(Gtk.Button(label="Inner"), False, False, 0)
    column.pack_start(row, False, False, 0)
    if labels:
        many = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
        for index in range(labels):
            many.pack_start(Gtk.Label(label="Line %d" % index), False, False, 0)
        scrolled = Gtk.ScrolledWindow()
        scrolled.set_min_content_height(100)
        scrolled.add(many)
        column.pack_start(scrolled, True, True, 0)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    windows = [window]
    if "--second" in sys.argv:
        second = Gtk.Window(title=sys.argv[sys.argv.index("--second") + 1])
        second.set_default_size(200, 120)
        second.move(700, 500)
        second.add(Gtk.Label(label="Second"))
        second.show_all()
        windows.append(second)

    def ready():
        answer("ready " + " ".join(str(shown.get_window().get_xid()) for shown in windows))
        return False

    GLib.idle_add(ready)

    def command(channel, condition):
        line = channel.readline()
        if not line:
            Gtk.main_quit()
            return False
        name, _, rest = line.rstrip("\n").partition(" ")
        if name == "move":
            x, y = rest.split()
            window.move(int(x), int(y))
            answer("move")
        elif name == "label":
            greeting.set_text(rest)
            answer("label")
        elif name == "button":
            button.set_label(rest)
            answer("button")
        elif name == "quit":
            Gtk.main_quit()
            return False
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, command)
    Gtk.main()


main()
