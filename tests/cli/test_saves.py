"""parlune-register's import against kills and against another save of the
same folder: each data file is left old or new, every backup is whole and
none repeats the one before it, and two saves never interleave."""
import fcntl
import os
import re
import signal
import subprocess
import threading
import time

from harness import DATA_FILES, PROGRAM, TIME_ZONE, ProgramTest, data_file, main

HEADER = ('<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'
          '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">\n'
          '<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n')
# Large enough that an import takes a good part of a second to write and
# sync, so that kills land while it does.
ROWS = 200000
KILLS = 15
BACKUP_NAME = re.compile(r"^(wendle[23]?\.data)\.(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{3}Z)(-\d+)?$")


def bookmark_file(name, count):
    body = "".join(f'<DT><A HREF="https://{name}.example/{i}" ADD_DATE="1600000000">{name} {i}</A>\n'
                   for i in range(count))
    return HEADER + "<DL><p>\n" + body + "</DL><p>\n"


class Saves(ProgramTest):
    def setUp(self):
        super().setUp()
        self.write_register([f"https://example.jp/register/entry/{i}/page.html" for i in range(ROWS)],
                            [f"2026/12/{i % 28 + 1:02d}" for i in range(ROWS)],
                            [f"登録 {i} のタイトル" for i in range(ROWS)])
        self.backups = os.path.join(self.home, ".local", "state", "parlune", "backups",
                                    os.path.realpath(self.folder).lstrip("/").replace("-", "\\x2d")
                                    .replace("/", "-"))

    def start(self, *arguments):
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "en_US.UTF-8",
                       "TZ": TIME_ZONE, "HOME": self.home}
        return subprocess.Popen([PROGRAM, *arguments], cwd=self.folder, env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def backup_names(self):
        """The backups of each file, oldest first, and anything else there."""
        kept, others = {name: [] for name in DATA_FILES}, []
        for name in os.listdir(self.backups) if os.path.isdir(self.backups) else []:
            match = BACKUP_NAME.match(name)
            if match:
                kept[match.group(1)].append((match.group(2), int((match.group(3) or "-0")[1:]), name))
            else:
                others.append(name)
        return {file: [name for *_, name in sorted(names)] for file, names in kept.items()}, others

    def test_a_killed_import_leaves_whole_files_and_whole_backups(self):
        self.write("b.html", bookmark_file("b", 100))
        old = self.register_bytes()
        started = time.monotonic()
        self.assertEqual(self.run_program("import", "b.html").returncode, 0)
        length = time.monotonic() - started
        # Each import appends the same records, so a file's versions are its
        # first bytes and one more block per import.
        added = {name: self.register_bytes()[name][len(old[name]):] for name in DATA_FILES}

        def version(name, content):
            rest = content[len(old[name]):]
            count = len(rest) // len(added[name])
            whole = content.startswith(old[name]) and rest == added[name] * count
            return count if whole else None

        versions = {name: 1 for name in DATA_FILES}
        out_of_step = finished = 0
        os.mkdir(os.path.join(self.home, "other names"))
        for kill in range(KILLS):
            # Every other round, a second name for each file makes its backup a copy.
            for name in DATA_FILES:
                other = os.path.join(self.home, "other names", name)
                if os.path.exists(other):
                    os.remove(other)
                if kill % 2:
                    os.link(self.path(name), other)
            process = self.start("import", "b.html")
            time.sleep(length * (kill + 1) / KILLS)
            process.send_signal(signal.SIGKILL)
            process.communicate()
            finished += process.returncode == 0
            files = self.register_bytes()
            for name in DATA_FILES:
                found = version(name, files[name])
                self.assertIn(found, (versions[name], versions[name] + 1), f"{name} after kill {kill}")
                versions[name] = found
            steps = [versions[name] for name in DATA_FILES]
            self.assertEqual(steps, sorted(steps, reverse=True), "replaced out of order")
            out_of_step += len(set(steps)) > 1
            if out_of_step:
                break  # the next import would append to lists out of step
        # Only a kill in the moment between two renames leaves them out of step.
        self.assertLessEqual(out_of_step, 1)

        self.assertEqual(self.run_program("import", "b.html").returncode, 0)
        kept, others = self.backup_names()
        self.assertEqual(others, [], "what killed imports left is removed")
        for name in DATA_FILES:
            found = []
            for backup in kept[name]:
                with open(os.path.join(self.backups, backup), "rb") as f:
                    found.append(version(name, f.read()))
            self.assertNotIn(None, found, f"a backup of {name} is cut off")
            for earlier, later in zip(found, found[1:]):
                self.assertNotEqual(earlier, later, f"{name}: a backup repeats the one before it")
        self.assertEqual(sorted(os.listdir(self.folder)), sorted([*DATA_FILES, "b.html"]))
        # The last import's three backups share its time.
        times = {BACKUP_NAME.match(kept[name][-1]).group(2) for name in DATA_FILES}
        self.assertEqual(len(times), 1, kept)
        print(f"{KILLS - finished} of {KILLS} imports killed; an import of {ROWS} rows took "
              f"{length * 1000:.0f} ms", flush=True)

    def test_two_imports_at_once_both_land(self):
        self.write("a.html", bookmark_file("a", 50))
        self.write("b.html", bookmark_file("b", 50))
        for round_ in range(1, 5):
            first, second = self.start("import", "a.html"), self.start("import", "b.html")
            for process in (first, second):
                _, err = process.communicate(timeout=60)
                self.assertEqual(process.returncode, 0, err)
                self.assertNotIn("out of step", err)
        files = self.register_bytes()
        counts = [files[name].count(b"\r\n") for name in DATA_FILES]
        self.assertEqual(counts, [ROWS + 4 * 100] * 3)
        for name in ("a", "b"):
            self.assertEqual(files["wendle.data"].count(f'"https://{name}.example/0"'.encode()), 4)

    def test_an_import_waits_for_another_save_and_then_refuses(self):
        self.write("b.html", bookmark_file("b", 10))
        before = self.register_bytes()
        holder = os.open(self.folder, os.O_RDONLY)
        self.addCleanup(os.close, holder)
        fcntl.flock(holder, fcntl.LOCK_EX)

        started = time.monotonic()
        result = self.run_program("import", "b.html")
        self.assertEqual(result.returncode, 2)
        self.assertGreaterEqual(time.monotonic() - started, 4)
        with open("/proc/self/comm") as comm:
            me = comm.read().strip()
        self.assertIn(f"{me} (process {os.getpid()}) is saving it", result.stderr)
        self.assertIn("nothing was changed", result.stderr)
        self.assertEqual(self.register_bytes(), before)

        # Let go while it waits: it goes on.
        threading.Timer(0.5, fcntl.flock, (holder, fcntl.LOCK_UN)).start()
        started = time.monotonic()
        result = self.run_program("import", "b.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertGreaterEqual(time.monotonic() - started, 0.4)
        self.assertEqual(self.register_bytes()["wendle.data"].count(b"\r\n"), ROWS + 10)


if __name__ == "__main__":
    main()
