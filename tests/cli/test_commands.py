"""parlune-register as a user runs it: exit statuses, errors, warnings,
messages in the user's language, and a register that a failed import leaves
exactly as it was."""
import json
import os
import resource
import signal
import unittest

from harness import DATA_FILES, WINE, ProgramTest, data_file, main
from harness import today as harness_today

HEADER = ('<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'
          '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">\n'
          '<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n')


def bookmark_file(entries):
    body = "".join(f'    <DT><A HREF="{href}"{extra}>{title}</A>\n' for href, title, extra in entries)
    return HEADER + "<DL><p>\n" + body + "</DL><p>\n"


class Errors(ProgramTest):
    def test_bad_input_exits_2_with_a_message_and_changes_nothing(self):
        self.write_register(["https://kept.example/"], ["2001/07/12"], ["kept"])
        self.write("empty.html", "")
        self.write("notes.txt", "just some notes\nhttps://example.org/\n")
        self.write("page.html", "<html><body><p><a href='https://x.example/'>x</a></p></body></html>")
        os.mkdir(self.path("a folder"))
        before = self.register_bytes()
        cases = [
            (["lst"], "unknown command"),
            (["list", "--colour"], "unknown option"),
            (["check", "--jobs", "many"], "--jobs"),
            (["import"], "import needs"),
            (["import", "missing.html"], "missing.html"),
            (["import", "empty.html"], "not a bookmark file"),
            (["import", "notes.txt"], "not a bookmark file"),
            (["import", "page.html"], "not a bookmark file"),
            (["import", "a folder"], "a folder"),
            (["--dir", "nowhere", "list"], "nowhere"),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(expected, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(self.register_bytes(), before)

    def test_unreadable_register_is_an_error(self):
        self.write("wendle.data", data_file(["https://a.example/"]))
        os.mkdir(self.path("wendle2.data"))
        for command in (["list"], ["export"], ["check"]):
            with self.subTest(command=command):
                result = self.run_program(*command)
                self.assertEqual(result.returncode, 2)
                self.assertIn("wendle2.data", result.stderr)

    @unittest.skipIf(WINE, "no file size limit to set on Windows")
    def test_import_that_cannot_write_its_last_file_puts_the_others_back(self):
        self.write_register(["https://old.example/"], ["2001/07/12"], ["old"])
        before = self.register_bytes()
        # Short addresses and dates fit under the limit; the long titles do not.
        entries = [(f"https://e.example/{i}", "t" * 500, "") for i in range(20)]
        self.write("many.html", bookmark_file(entries))
        before["many.html"] = self.register_bytes()["many.html"]

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

        result = self.run_program("import", "many.html", preexec_fn=small_files)
        self.assertEqual(result.returncode, 2, result.stdout)
        self.assertIn("wendle3.data", result.stderr)
        self.assertEqual(self.register_bytes(), before)
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(before))


class Listing(ProgramTest):
    # There the register is read in the ANSI code page; test_windows.py lists
    # Japanese in CP932.
    @unittest.skipIf(WINE, "the register is UTF-8 only on Linux")
    def test_out_of_step_lists_are_shown_padded_with_a_warning(self):
        self.write_register(["https://a.example/", "https://b.example/", "https://c.example/"],
                            ["2001/07/12"], ["日本語", "two"])
        table = self.run_program("list")
        self.assertEqual(table.returncode, 0)
        self.assertIn("out of step", table.stderr)
        self.assertIn("3 addresses, 1 dates, 2 titles", table.stderr)
        rows = table.stdout.splitlines()
        self.assertEqual(len(rows), 4)
        # 日本語 is three characters in six columns.
        starts = [row.index("https://") for row in rows[1:]]
        self.assertEqual(starts, [starts[1] - 3, starts[1], starts[1]], table.stdout)

        rows = json.loads(self.run_program("list", "--json").stdout)
        self.assertEqual(rows[2], {"number": 3, "date": None, "title": None, "address": "https://c.example/"})
        tsv = self.run_program("list", "--tsv").stdout
        self.assertEqual(tsv.splitlines()[2], "3\t\t\thttps://c.example/")

    def test_messages_and_headings_follow_the_locale(self):
        self.write_register(["https://a.example/"], ["2001/07/12"], ["a"])
        japanese = self.run_program("list", lang="ja_JP.UTF-8")
        self.assertTrue(japanese.stdout.startswith("番号"), japanese.stdout)
        self.assertIn("不明なコマンド", self.run_program("lst", lang="ja_JP.UTF-8").stderr)
        self.assertIn("unknown command", self.run_program("lst", lang="de_DE.UTF-8").stderr)
        self.assertIn("使い方", self.run_program("--help", lang="ja_JP.UTF-8").stdout)


# Wine's console writes sequences of its own to a pseudo-terminal;
# test_windows.py shows the register on one there.
@unittest.skipIf(WINE, "a pseudo-terminal is a Wine console")
class Terminal(ProgramTest):
    """A title or address from a stranger's file holds escape sequences:
    shown on a terminal they must not reach it, written to a pipe or a file
    they stay byte for byte."""

    def on_terminal(self, *arguments):
        result, shown = self.run_on_terminal(*arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        return shown

    def test_control_characters_reach_a_terminal_as_replacement_characters(self):
        title = "t\x1b]0;owned\x07\x1b[2J\x9b\x08x"
        self.write_register(["https://a.example/\x1b[31m"], ["2001/07/12"], [title])
        for arguments in (["list"], ["list", "--tsv"], ["export"]):
            with self.subTest(arguments=arguments):
                shown = self.on_terminal(*arguments)
                self.assertNotIn(b"\x1b", shown)
                self.assertNotIn(b"\x07", shown)
                self.assertNotIn(b"\x08", shown)
                self.assertNotIn("\x9b".encode(), shown)
                self.assertIn("t\ufffd]0;owned\ufffd\ufffd[2J\ufffd\ufffdx".encode(), shown)
                self.assertIn(b"\n", shown)
        tsv = self.on_terminal("list", "--tsv").decode()
        self.assertEqual(tsv.count("\t"), 3)

        piped = self.run_program("list", "--tsv")
        self.assertIn(title, piped.stdout)
        self.assertIn("https://a.example/\x1b[31m", piped.stdout)
        self.assertIn(title, self.run_program("export").stdout)
        self.assertEqual(self.run_program("export", "out.html").returncode, 0)
        with open(self.path("out.html"), encoding="utf-8") as f:
            self.assertIn("https://a.example/\x1b[31m", f.read())


class Importing(ProgramTest):
    def test_appends_with_the_date_add_would_write(self):
        self.write_register(["https://old.example/"], ["2001/07/12"], ["old"])
        self.write("b.html", bookmark_file([
            ("https://a.example/?x=1&amp;y=2", "A &amp; B", ' ADD_DATE="1600000000"'),
            ("https://old.example/", "again", ' ADD_DATE="1600000000"'),
            ("https://undated.example/", "undated", ""),
        ]))
        result = self.run_program("import", "b.html", lang="ja_JP.UTF-8")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("3", result.stdout)
        rows = json.loads(self.run_program("list", "--json").stdout)
        today = harness_today("%Y/%m/%d")
        self.assertEqual([(r["date"], r["title"], r["address"]) for r in rows], [
            ("2001/07/12", "old", "https://old.example/"),
            ("2020/09/13", "A & B", "https://a.example/?x=1&y=2"),
            ("2020/09/13", "again", "https://old.example/"),
            (today, "undated", "https://undated.example/"),
        ])
        self.assertEqual(self.register_bytes()["wendle2.data"].split(b"\r\n")[1], b'"2020/09/13"')

    def test_dates_are_in_the_users_form(self):
        self.write("b.html", bookmark_file([("https://a.example/", "a", ' ADD_DATE="1600000000"')]))
        for lang, text in (("en_US.UTF-8", "09/13/2020"), ("de_DE.UTF-8", "13.09.2020")):
            with self.subTest(lang=lang):
                for name in DATA_FILES:
                    if os.path.exists(self.path(name)):
                        os.remove(self.path(name))
                self.assertEqual(self.run_program("import", "b.html", lang=lang).returncode, 0)
                self.assertEqual(self.register_bytes()["wendle2.data"], f'"{text}"\r\n'.encode())

    def test_skip_existing_and_folders(self):
        self.write_register(["https://a.example/"], ["2001/07/12"], ["a"])
        self.write("b.html", HEADER + "<DL><p>\n<DT><H3>Work</H3>\n<DL><p>\n"
                   '<DT><A HREF="https://a.example/">a again</A>\n'
                   '<DT><A HREF="https://b.example/">b</A>\n'
                   '<DT><A HREF="https://b.example/">b twice</A>\n'
                   "</DL><p>\n</DL><p>\n")
        result = self.run_program("import", "--skip-existing", "--folders", "b.html")
        self.assertEqual(result.stdout, "added 1 bookmark, skipped 2 already in the register\n")
        rows = json.loads(self.run_program("list", "--json").stdout)
        self.assertEqual([(r["title"], r["address"]) for r in rows],
                         [("a", "https://a.example/"), ("Work / b", "https://b.example/")])

    def test_report_counts_links_left_out_and_dates_made_today(self):
        self.write("b.html", HEADER + "<DL><p>\n<DT><H3></H3>\n<DL><p>\n"
                   '<DT><A HREF="">no address</A>\n'
                   '<DT><A HREF="https://a.example/" ADD_DATE="invaliddate">a</A>\n'
                   '<DT><A HREF="https://b.example/" ADD_DATE="10/Oct/2000:13:55:36 +0300">b</A>\n'
                   '<DT><A HREF="https://c.example/" ADD_DATE="1600000000">c</A>\n'
                   "</DL><p>\n<DT><H3>Named</H3>\n<DL><p>\n<DT><H3></H3>\n<DL><p>\n"
                   '<DT><A HREF="https://d.example/">d</A>\n</DL><p>\n</DL><p>\n</DL><p>\n')
        result = self.run_program("import", "--folders", "b.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "added 4 bookmarks, left out 1 without an address\n"
                                        "2 bookmarks got today's date: their ADD_DATE could not be read\n")
        rows = json.loads(self.run_program("list", "--json").stdout)
        today = harness_today("%m/%d/%Y")
        self.assertEqual([(r["date"], r["title"]) for r in rows], [
            (today, "a"), (today, "b"), ("09/13/2020", "c"), (today, "Named / d")])

        result = self.run_program("import", "--skip-existing", "b.html", lang="ja_JP.UTF-8")
        self.assertEqual(result.stdout, "0 件のブックマークを追加しました。登録済みの 4 件は飛ばしました。"
                                        "アドレスのない 1 件は除きました\n")

    def test_hostile_files_import_whole(self):
        n = 100000
        link = '<DT><A HREF="https://a.example/">a</A>\n'
        folders = "".join(f"<DT><H3>f{i}</H3>\n<DL><p>\n" for i in range(n))
        cases = [
            ("nested inline", "<DL><DT><A HREF=\"https://a.example/\">" + "<b>" * n + "a" + "</b>" * n
             + "</A></DL>", "a"),
            ("attributes", "<DL><DT><A HREF=\"https://a.example/\""
             + "".join(f" a{i}=1" for i in range(2 * n)) + ">a</A></DL>", "a"),
            ("nested folders", "<DL><p>" + folders + link + "</DL><p>\n" * (n + 1),
             "\u2026 / f99"),
            ("nested lists", "<DL>" * n + link + "</DL>" * n, "a"),
        ]
        for name, body, title in cases:
            with self.subTest(shape=name):
                for data in DATA_FILES:
                    if os.path.exists(self.path(data)):
                        os.remove(self.path(data))
                self.write("hostile.html", HEADER + body)
                result = self.run_program("import", "--folders", "hostile.html", timeout=60)
                self.assertEqual((result.returncode, result.stdout), (0, "added 1 bookmark\n"),
                                 result.stderr)
                rows = json.loads(self.run_program("list", "--json").stdout)
                self.assertEqual(rows[0]["address"], "https://a.example/")
                self.assertTrue(rows[0]["title"].startswith(title), rows[0]["title"][:40])
                self.assertLess(len(rows[0]["title"]), 1100)

    def test_export_to_a_file_reads_back_through_import(self):
        self.write_register(["https://a.example/", "/tmp/x y.html"], ["09/13/2020", "07/12/2001"],
                            ["<a>", "x & y"])
        self.assertEqual(self.run_program("export", "out.html").returncode, 0)
        with open(self.path("out.html"), encoding="utf-8") as f:
            html = f.read()
        self.assertIn('HREF="file:///tmp/x%20y.html"', html)
        self.assertIn(">&lt;a&gt;</A>", html)
        self.assertEqual(self.run_program("export").stdout, html)
        os.mkdir(self.path("copy"))
        result = self.run_program("--dir", "copy", "import", "out.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        copied = json.loads(self.run_program("--dir", "copy", "list", "--json").stdout)
        self.assertEqual([(r["date"], r["title"], r["address"]) for r in copied], [
            ("09/13/2020", "<a>", "https://a.example/"),
            ("07/12/2001", "x & y", "file:///tmp/x%20y.html"),
        ])


if __name__ == "__main__":
    main()
