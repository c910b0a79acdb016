#!/usr/bin/env python3
"""Makes the zip a Windows user unpacks: the programs the Windows build made,
stripped of their debugging data, with README.txt and LICENSE.txt.

Usage: zip.py SOURCE_DIR BUILD_DIR [STRIP]

Writes BUILD_DIR/parlune-VERSION-windows-x64.zip and prints its path. The
same inputs give the same bytes: entries sorted, every time stamp the date of
the newest changelog entry (or SOURCE_DATE_EPOCH), fixed modes. The zip is
read back and held against what went in before it is kept.
"""
import datetime
import email.utils
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

PROGRAMS = ("parlune.exe", "parlune-register.exe")


def fail(message):
    sys.exit(f"zip.py: {message}")


def version_of(build):
    cache = (build / "CMakeCache.txt").read_text(encoding="utf-8")
    found = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache, re.MULTILINE)
    if not found:
        fail(f"{build}/CMakeCache.txt names no project version")
    return found.group(1).strip()


def release_time(source):
    """The release's time in UTC."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        seconds = int(os.environ["SOURCE_DATE_EPOCH"])
        when = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc)
    else:
        changelog = (source / "packaging" / "changelog").read_text(encoding="utf-8")
        trailer = re.search(r"^ -- .*?>  (.+)$", changelog, re.MULTILINE)
        if not trailer:
            fail("packaging/changelog has no dated entry")
        when = email.utils.parsedate_to_datetime(trailer.group(1)).astimezone(
            datetime.timezone.utc)
    return when


def zip_time(when):
    # A zip's times have no zone and start in 1980.
    return max(when.timetuple()[:6], (1980, 1, 1, 0, 0, 0))


def find_program(build, name):
    """The program where the build put it: at the top or one folder down."""
    if (build / name).is_file():
        return build / name
    found = sorted(p for p in build.glob(f"*/{name}") if p.is_file())
    if len(found) > 1:
        fail(f"more than one {name} in {build}: {', '.join(map(str, found))}")
    return found[0] if found else None


def windows_text(text):
    # Notepad on older Windows takes a file without a byte order mark for the
    # ANSI code page, and shows the Japanese as garbage.
    return "\ufeff".encode() + text.replace("\r\n", "\n").replace("\n", "\r\n").encode()


def contents(source, build, strip, when, scratch):
    """name -> (bytes, mode) of everything the zip holds."""
    # strip writes the time into a program's header, the current one unless
    # told another.
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(int(when.timestamp())))
    files = {}
    for name in PROGRAMS:
        program = find_program(build, name)
        if program is None:
            continue
        stripped = scratch / name
        shutil.copyfile(program, stripped)
        subprocess.run([strip, str(stripped)], check=True, env=environment)
        files[name] = (stripped.read_bytes(), 0o755)
    if not files:
        fail(f"{build} holds neither {' nor '.join(PROGRAMS)}")
    readme = (source / "packaging" / "windows" / "README.txt").read_text(encoding="utf-8")
    readme = readme.replace("@VERSION@", version_of(build))
    files["README.txt"] = (windows_text(readme), 0o644)
    licence = (source / "LICENSE").read_text(encoding="utf-8")
    files["LICENSE.txt"] = (windows_text(licence), 0o644)
    return files


def archive(files, when):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as zip_file:
        for name in sorted(files):
            data, mode = files[name]
            entry = zipfile.ZipInfo(name, date_time=when)
            entry.create_system = 3
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            zip_file.writestr(entry, data, compresslevel=9)
    return out.getvalue()


def check(zipped, files, when):
    with zipfile.ZipFile(io.BytesIO(zipped)) as zip_file:
        entries = zip_file.infolist()
        names = [entry.filename for entry in entries]
        if names != sorted(files):
            fail(f"the zip holds {names}, not {sorted(files)}")
        for entry in entries:
            if zip_file.read(entry) != files[entry.filename][0]:
                fail(f"{entry.filename} in the zip differs from what went in")
            if entry.date_time != when:
                fail(f"{entry.filename} in the zip is dated {entry.date_time}, not {when}")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: zip.py SOURCE_DIR BUILD_DIR [STRIP]")
    source, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    strip = sys.argv[3] if len(sys.argv) == 4 else "x86_64-w64-mingw32-strip"
    when = release_time(source)
    with tempfile.TemporaryDirectory() as scratch:
        files = contents(source, build, strip, when, pathlib.Path(scratch))
    zipped = archive(files, zip_time(when))
    check(zipped, files, zip_time(when))
    target = build / f"parlune-{version_of(build)}-windows-x64.zip"
    partial = target.with_suffix(".zip.part")
    partial.write_bytes(zipped)
    partial.replace(target)
    print(target)


if __name__ == "__main__":
    main()
