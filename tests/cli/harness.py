"""What the scripts that drive parlune-register share: a scratch folder per
test, a run with a chosen locale, and the three data files as bytes."""
import datetime
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import threading
import tty
import unittest
import zoneinfo

PROGRAM = os.path.abspath(os.environ.get("PARLUNE_REGISTER") or sys.argv.pop(1))
# The Windows build runs through Wine, named here; its C library reads the
# time zone in the POSIX form, not from the zone database.
WINE = os.environ.get("PARLUNE_REGISTER_WINE")
WINE_ENVIRONMENT = ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "WINEARCH", "DISPLAY")
DATA_FILES = ("wendle.data", "wendle2.data", "wendle3.data")
# The program runs in a zone of its own, far from UTC, so that a date made
# in the wrong zone shows; what it calls today is that zone's day.
TIME_ZONE = "Asia/Tokyo"
PROGRAM_TIME_ZONE = "JST-9" if WINE else TIME_ZONE


def today(form):
    return datetime.datetime.now(zoneinfo.ZoneInfo(TIME_ZONE)).strftime(form)


def data_file(items):
    """A list file as the window's Save writes it: inner quotes doubled."""
    return b"".join(b'"' + item.replace('"', '""').encode() + b'"\r\n' for item in items)


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="parlune-register-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        # Apart from the register, so that backups do not show among its files.
        self.home = tempfile.mkdtemp(prefix="parlune-register-home-")
        self.addCleanup(shutil.rmtree, self.home, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, content):
        with open(self.path(name), "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())

    def write_register(self, addresses, dates, titles):
        for name, items in zip(DATA_FILES, (addresses, dates, titles)):
            self.write(name, data_file(items))

    def register_bytes(self):
        result = {}
        for name in sorted(os.listdir(self.folder)):
            if os.path.isfile(self.path(name)):
                with open(self.path(name), "rb") as f:
                    result[name] = f.read()
        return result

    def run_program(self, *arguments, lang="en_US.UTF-8", env=None, **options):
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": lang,
            "TZ": PROGRAM_TIME_ZONE,
            "HOME": self.home,
        }
        if WINE:
            environment.update({name: os.environ[name] for name in WINE_ENVIRONMENT
                                if name in os.environ})
        environment.update(env or {})
        if "stdout" not in options and "stderr" not in options:
            options["capture_output"] = True
        options.setdefault("timeout", 120)
        options.setdefault("text", True)
        command = [WINE, PROGRAM] if WINE else [PROGRAM]
        return subprocess.run([*command, *arguments], cwd=self.folder, env=environment,
                              **options)


    def run_on_terminal(self, *arguments, **options):
        """The run with standard output on a pseudo-terminal, and the bytes
        that reached the terminal."""
        controller, terminal = pty.openpty()
        tty.setraw(terminal)  # no line-end translation: the bytes as written
        shown = bytearray()

        def read():
            while True:
                try:
                    chunk = os.read(controller, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                shown.extend(chunk)

        reader = threading.Thread(target=read)
        reader.start()
        with open(terminal, "wb", closefd=True) as out:
            result = self.run_program(*arguments, stdout=out, stderr=subprocess.PIPE, **options)
        reader.join(timeout=10)
        os.close(controller)
        return result, bytes(shown)


def main():
    unittest.main(verbosity=2)
