"""The Windows installer's round trip under Wine, in a Wine prefix of its own.

  python3 -m tests.windows.installer_test SETUP.EXE WORKDIR GLIDEBOX-REPLAY
      Makes a new Wine prefix in WORKDIR and notes its folders and registry;
      installs silently (/S) and checks the user's installation: the files in
      the user's programs folder, the Start menu entry, the entry in the list of
      installed programs (name, version, publisher, icon, uninstaller); starts
      the installed game on a virtual X display (Xvfb, openbox) and checks that
      it shows the title screen pixel for pixel as the replay tool's picture;
      uninstalls silently, lets the system restart (wineboot -r: the
      uninstaller's copy of itself in the temporary folder is removed then, as
      Windows does) and checks that nothing is left in the prefix's folders or
      registry that was not there before. Exits 77 (skipped) when a tool it
      needs is missing.
"""

import os
import re
import shutil
import subprocess
import tempfile

from tests.desktop import harness as d  # the desktop tests' harness: Desktop, Program, pictures
from tests.windows.wine_desktop_test import launcher

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\glidebox"
VERSION = "1.0"
PUBLISHER = "The glidebox developers"
INSTALLED_FILES = ["glidebox.exe", "glidebox-replay.exe", "LICENSE.txt", "README.txt", "uninstall.exe",
                   "licences/IPA_Font_License_Agreement_v1.0.txt", "licences/built-in-glyph-table.txt",
                   "licences/mingw-w64-runtime.txt", "share/glidebox/error_catalogue.txt"]

# Values Wine itself rewrites at every start of the prefix: the date of the
# display driver it registers.
WINE_TIME_STAMPS = ('"DriverDateData"=',)


class Wine:
    """Wine's commands in one prefix, with the desktop integration off: a
    program installed in the prefix puts nothing into the host's menus."""

    def __init__(self, prefix, display_env=None):
        self.env = dict(display_env or os.environ)
        self.env.update({"WINEPREFIX": prefix, "WINEDEBUG": "-all",
                         "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree,mshtml="})
        self.prefix = prefix
        self.wine = shutil.which("wine")

    def run(self, *command, check_status=True):
        result = subprocess.run(list(command), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=d.TIMEOUT * 4)
        if check_status and result.returncode != 0:
            raise d.Failure("%s failed (%d): %s" % (" ".join(command), result.returncode,
                                                      result.stderr.decode(errors="replace").strip()))
        return result

    def settle(self):
        """Waits for every process of the prefix to end: its files and registry are whole then."""
        self.run("wineserver", "-w")

    def user_folder(self):
        users = os.path.join(self.prefix, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public" and os.path.isdir(os.path.join(users, n))]
        d.check(len(names) == 1, "one user folder expected in the prefix: %s" % names)
        return os.path.join(users, names[0])

    def registry_value(self, key, name):
        out = self.run(self.wine, "reg", "query", key, "/v", name, check_status=False)
        for line in out.stdout.decode("utf-8", errors="replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == name:
                return parts[2] if len(parts) == 3 else ""
        return None


def registry(prefix):
    """Every key of the prefix's registry files with its values; Wine's own
    time stamps of the keys are left out."""
    keys = {}
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        path = os.path.join(prefix, hive)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read().replace("\\\n", "")
        key = None
        for line in text.splitlines():
            if line.startswith("["):
                key = hive + ":" + re.sub(r"\]\s*\d*$", "]", line)
                keys.setdefault(key, set())
            elif key is not None and line and not line.startswith("#") and not line.startswith(";"):
                keys[key].add(line)
    return keys


def folders(prefix):
    """Every file and folder of the prefix, by its path inside it."""
    found = set()
    for root, dirs, files in os.walk(prefix):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(root, name), prefix))
    return found


def left_behind(before_files, before_registry, prefix, temporary):
    """What the prefix holds now that it did not before. The temporary folder
    may keep empty folders: the uninstaller runs from a copy of itself there,
    which the system removes at its next start; Wine removes the copy then but
    leaves its empty folder."""
    new_files = sorted(path for path in folders(prefix) - before_files
                       if not (path.startswith(temporary + os.sep) and os.path.isdir(os.path.join(prefix, path))
                               and not os.listdir(os.path.join(prefix, path))))
    now = registry(prefix)
    new_values = sorted("%s %s" % (key, value) for key, values in now.items()
                        for value in values - before_registry.get(key, set())
                        if not value.startswith(WINE_TIME_STAMPS))
    new_keys = sorted(key for key in now if key not in before_registry)
    return new_files, new_keys, new_values


def round_trip(setup, workdir, replay):
    d.require("wine", "Xvfb", "openbox", "xdotool", "wmctrl", "import", "xwininfo", "convert")
    prefix = os.path.join(workdir, "prefix")
    desktop = None
    game = None
    wine = None
    try:
        desktop = d.Desktop(workdir)
        wine = Wine(prefix, desktop.env)
        wine.run("wineboot", "-i")
        wine.settle()
        user = wine.user_folder()
        temporary = os.path.relpath(os.path.join(user, "Temp"), prefix)
        before_files, before_registry = folders(prefix), registry(prefix)

        # Installed for the user alone, without asking anything.
        wine.run(wine.wine, setup, "/S")
        wine.settle()
        installed = os.path.join(user, "AppData", "Local", "Programs", "glidebox")
        for name in INSTALLED_FILES:
            d.check(os.path.isfile(os.path.join(installed, name)), "not installed: " + name)
        shortcut = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                                "glidebox.lnk")
        d.check(os.path.isfile(shortcut), "no Start menu entry")
        install_location = wine.registry_value(UNINSTALL_KEY, "InstallLocation")
        d.check(install_location is not None and install_location.endswith(r"\AppData\Local\Programs\glidebox"),
                "the list of installed programs has no glidebox entry with its folder: %r" % install_location)
        expected = {"DisplayName": "glidebox", "DisplayVersion": VERSION, "Publisher": PUBLISHER,
                    "DisplayIcon": install_location + r"\glidebox.exe,0",
                    "UninstallString": '"%s\\uninstall.exe"' % install_location,
                    "QuietUninstallString": '"%s\\uninstall.exe" /S' % install_location}
        for name, value in expected.items():
            found = wine.registry_value(UNINSTALL_KEY, name)
            d.check(found == value, "installed programs' entry: %s is %r, not %r" % (name, found, value))
        print("installed: %d files, the Start menu entry, the entry in the installed programs (%s %s, %s)"
              % (len(INSTALLED_FILES), expected["DisplayName"], VERSION, PUBLISHER))

        # The installed game: its title screen is the replay's picture, pixel for pixel.
        os.environ.update({k: wine.env[k] for k in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")})
        desktop.env.update({k: wine.env[k] for k in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")})
        game = d.Program(desktop, launcher(workdir, wine.wine, os.path.join(installed, "glidebox.exe")), workdir,
                         "installed")
        d.poll("the title screen", lambda: d.is_title_screen(game.screenshot()), timeout=60)
        d.shows_exactly(game, d.replay_picture(replay, workdir, "title", ""), "the installed game's title screen")
        game.ask_to_close("Return")
        status = game.wait_exit()
        d.check(status == 0, "the installed game ended with exit code %s: %s" % (status, game.log()))
        wine.settle()

        # Removed again; the system's next start takes the uninstaller's copy away.
        wine.run(wine.wine, os.path.join(installed, "uninstall.exe"), "/S")
        wine.settle()
        d.check(not os.path.exists(installed), "the installation folder is still there")
        d.check(wine.registry_value(UNINSTALL_KEY, "DisplayName") is None, "the installed programs' entry is left")
        wine.run("wineboot", "-r")
        wine.settle()
        new_files, new_keys, new_values = left_behind(before_files, before_registry, prefix, temporary)
        d.check(not new_files, "left in the prefix's folders: %s" % new_files)
        d.check(not new_keys, "registry keys left: %s" % new_keys)
        d.check(not new_values, "registry values left: %s" % new_values)
        print("uninstalled: nothing left in the prefix's folders and registry")
        return 0
    finally:
        if game is not None:
            game.stop()
        if wine is not None:
            wine.run("wineserver", "-k", check_status=False)
        if desktop is not None:
            desktop.close()


def main(argv):
    if len(argv) != 4:
        return d.usage(__doc__)
    workdir = tempfile.mkdtemp(prefix="glidebox-installer-", dir=os.path.abspath(argv[2]))
    try:
        return round_trip(os.path.abspath(argv[1]), workdir, os.path.abspath(argv[3]))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    d.run(main)
