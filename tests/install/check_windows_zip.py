"""tools/windows/zip.py on a stand-in Windows build: what the zip for users
holds, that it is the same bytes whatever the files' own times, and that it
is not made without a program. Usage: check_windows_zip.py SOURCE_DIR"""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = pathlib.Path(sys.argv.pop(1)).resolve()
ZIP_PY = SOURCE / "tools" / "windows" / "zip.py"
# The release date of packaging/changelog's newest entry.
CHANGELOG_DATE = (2026, 12, 18, 12, 0, 0)

# Drops everything from the debugging marker on, as strip drops the
# debugging sections, and writes the time it is given into the program, as
# strip does into a program's header.
FAKE_STRIP = """#!/bin/sh
sed -i '/^DEBUG/,$d' "$1"
echo "time ${SOURCE_DATE_EPOCH:-now}" >>"$1"
"""
CHANGELOG_EPOCH = 1797595200


class WindowsZip(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = pathlib.Path(scratch.name)
        self.build = self.scratch / "build-windows"
        self.build.mkdir()
        (self.build / "CMakeCache.txt").write_text(
            "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\nCMAKE_PROJECT_VERSION:STATIC=1.0\n")
        self.strip = self.scratch / "strip"
        self.strip.write_text(FAKE_STRIP)
        self.strip.chmod(0o755)
        # A program inside Wine's own Windows must not be taken for ours.
        wine = self.build / "wine" / "drive_c" / "windows"
        wine.mkdir(parents=True)
        (wine / "parlune.exe").write_text("MZ not ours\n")

    def program(self, relative, text):
        path = self.build / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(f"MZ {text}\nDEBUG sections\n")

    def make(self, **environment):
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        env.update(environment)
        return subprocess.run([sys.executable, str(ZIP_PY), str(SOURCE), str(self.build),
                               str(self.strip)], env=env, capture_output=True, text=True,
                              timeout=60)

    def made(self, **environment):
        result = self.make(**environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        zip_path = self.build / "parlune-1.0-windows-x64.zip"
        self.assertEqual(result.stdout.strip(), str(zip_path))
        return zip_path

    def test_holds_the_stripped_programs_and_the_texts_for_windows(self):
        self.program("parlune.exe", "window")
        self.program("cli/parlune-register.exe", "companion")
        with zipfile.ZipFile(self.made()) as zipped:
            self.assertEqual(zipped.namelist(), ["LICENSE.txt", "README.txt",
                                                 "parlune-register.exe", "parlune.exe"])
            self.assertEqual(zipped.read("parlune.exe"),
                             f"MZ window\ntime {CHANGELOG_EPOCH}\n".encode())
            self.assertEqual(zipped.read("parlune-register.exe"),
                             f"MZ companion\ntime {CHANGELOG_EPOCH}\n".encode())
            for entry in zipped.infolist():
                self.assertEqual(entry.date_time, CHANGELOG_DATE, entry.filename)
                self.assertEqual(entry.compress_type, zipfile.ZIP_DEFLATED, entry.filename)
            modes = {e.filename: e.external_attr >> 16 for e in zipped.infolist()}
            self.assertEqual(modes["parlune.exe"], 0o100755)
            self.assertEqual(modes["README.txt"], 0o100644)
            readme = zipped.read("README.txt")
            licence = zipped.read("LICENSE.txt")
        # Notepad reads them as UTF-8 with CR LF line ends.
        for text in (readme, licence):
            self.assertTrue(text.startswith(b"\xef\xbb\xbf"))
            self.assertNotIn(b"\n", text.replace(b"\r\n", b""))
        licence_source = (SOURCE / "LICENSE").read_bytes()
        self.assertEqual(licence[3:].replace(b"\r\n", b"\n"), licence_source)
        readme = readme.decode("utf-8-sig")
        self.assertNotIn("@VERSION@", readme)
        for needed in ("Parlune 1.0", "parlune.exe", "%LOCALAPPDATA%\\parlune\\backups",
                       "展開", "Unpack", "Internet Explorer", "Wine", "wendle.data"):
            self.assertIn(needed, readme)
        # The build's own programs are left as they were.
        self.assertIn(b"DEBUG", (self.build / "parlune.exe").read_bytes())

    def test_same_bytes_whatever_the_files_times_and_dated_by_source_date_epoch(self):
        self.program("parlune.exe", "window")
        first = self.made().read_bytes()
        os.utime(self.build / "parlune.exe", (1_000_000_000, 1_000_000_000))
        self.assertEqual(self.made().read_bytes(), first)
        # 2027-01-02 03:04:06 UTC.
        with zipfile.ZipFile(self.made(SOURCE_DATE_EPOCH="1798859046")) as zipped:
            self.assertEqual({e.date_time for e in zipped.infolist()}, {(2027, 1, 2, 3, 4, 6)})
            self.assertTrue(zipped.read("parlune.exe").endswith(b"time 1798859046\n"))

    def test_takes_whichever_program_exists_and_none_makes_no_zip(self):
        result = self.make()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("parlune.exe", result.stderr)
        self.assertEqual(sorted(p.name for p in self.build.glob("*.zip*")), [])
        self.program("cli/parlune-register.exe", "companion")
        with zipfile.ZipFile(self.made()) as zipped:
            self.assertEqual(zipped.namelist(),
                             ["LICENSE.txt", "README.txt", "parlune-register.exe"])
        # Two copies in folders of the build: which is the program is not
        # for the zip to guess. One at the top is the program.
        self.program("other/parlune-register.exe", "stale")
        result = self.make()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("more than one parlune-register.exe", result.stderr)
        self.program("parlune-register.exe", "top")
        with zipfile.ZipFile(self.made()) as zipped:
            self.assertTrue(zipped.read("parlune-register.exe").startswith(b"MZ top\n"))


if __name__ == "__main__":
    unittest.main()
