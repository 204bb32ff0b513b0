#!/usr/bin/env python3
"""A Secret Service for tests whose only collection is locked and holds no item, and whose unlock
prompt never completes (--prompt never: the Completed signal never comes, not even after Dismiss) or
is dismissed by the user (--prompt dismiss). It offers just enough of org.freedesktop.secrets for
libsecret to search, delete and try to store an item, which takes a store to the unlock prompt.

Runs on the session bus of DBUS_SESSION_BUS_ADDRESS and prints one line on stdout for every prompt
shown ("prompt") and every dismissal asked for ("dismiss"). A line "dismiss" on stdin dismisses the
prompts shown so far, as the user would."""

import argparse
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.secrets"
SERVICE_PATH = "/org/freedesktop/secrets"
COLLECTION_PATH = "/org/freedesktop/secrets/collection/login"
DEFAULT_ALIAS_PATH = "/org/freedesktop/secrets/aliases/default"
SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
PROMPT = "org.freedesktop.Secret.Prompt"
PROPERTIES = "org.freedesktop.DBus.Properties"
NO_PROMPT = dbus.ObjectPath("/")


def report(line):
    print(line, flush=True)


class Failure(dbus.exceptions.DBusException):
    def __init__(self, name, message):
        super().__init__(message, name=name)


class Object(dbus.service.Object):
    """An object whose properties are a fixed dictionary per interface."""

    properties = {}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties.get(interface, {})[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary(self.properties.get(interface, {}), signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        raise Failure("org.freedesktop.DBus.Error.PropertyReadOnly", name)


class Prompt(Object):
    def __init__(self, bus, path, dismissed_by_user):
        super().__init__(bus, path)
        self.dismissed_by_user = dismissed_by_user
        self.shown = False

    @dbus.service.method(PROMPT, in_signature="s")
    def Prompt(self, window_id):
        self.shown = True
        report("prompt")
        if self.dismissed_by_user:
            GLib.idle_add(self.dismiss)

    @dbus.service.method(PROMPT)
    def Dismiss(self):
        report("dismiss")
        if self.dismissed_by_user:
            GLib.idle_add(self.dismiss)

    @dbus.service.signal(PROMPT, signature="bv")
    def Completed(self, dismissed, result):
        pass

    def dismiss(self):
        # An unlock prompt's result: the objects it unlocked, none.
        self.Completed(True, dbus.Array([], signature="o", variant_level=1))
        return False


class Collection(Object):
    properties = {
        COLLECTION: {
            "Items": dbus.Array([], signature="o"),
            "Label": dbus.String("Login"),
            "Locked": dbus.Boolean(True),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }
    }

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        raise Failure("org.freedesktop.Secret.Error.IsLocked", "the collection is locked")

    @dbus.service.method(COLLECTION, in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return dbus.Array([], signature="o")

    @dbus.service.method(COLLECTION, out_signature="o")
    def Delete(self):
        raise Failure("org.freedesktop.DBus.Error.AccessDenied", "not here")


class Service(Object):
    properties = {SERVICE: {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION_PATH)], signature="o")}}

    def __init__(self, bus, dismissed_by_user):
        super().__init__(bus, SERVICE_PATH)
        self.bus = bus
        self.dismissed_by_user = dismissed_by_user
        self.prompts = []
        self.sessions = 0

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, argument):
        if algorithm != "plain":
            raise Failure("org.freedesktop.DBus.Error.NotSupported", "only plain sessions")
        self.sessions += 1
        path = dbus.ObjectPath("%s/session/s%d" % (SERVICE_PATH, self.sessions))
        return dbus.String("", variant_level=1), path

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        return dbus.Array([], signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        path = "%s/prompt/p%d" % (SERVICE_PATH, len(self.prompts) + 1)
        self.prompts.append(Prompt(self.bus, path, self.dismissed_by_user))
        return dbus.Array([], signature="o"), dbus.ObjectPath(path)

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        return dbus.Array(objects, signature="o"), NO_PROMPT

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        return dbus.Dictionary({}, signature="o(oayays)")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION_PATH if name == "default" else "/")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prompt", choices=["never", "dismiss"], required=True)
    options = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Service(bus, options.prompt == "dismiss")
    collections = [Collection(bus, path) for path in (COLLECTION_PATH, DEFAULT_ALIAS_PATH)]
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda connection: loop.quit())

    def read_command(channel, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "dismiss":
            # Only what the user sees: a prompt not yet shown cannot be dismissed, and its Completed
            # signal would reach no one, since a client listens for it only from its Prompt call on.
            for prompt in service.prompts:
                if prompt.shown:
                    prompt.dismiss()
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, read_command)
    loop.run()
    del name, collections, service


if __name__ == "__main__":
    sys.exit(main())
