"""parlune-register.exe under Wine as a Japanese Windows runs it: a register
in CP932, drive paths and file URLs with drives, folder names outside the
ANSI code page on the command line, and output as UTF-8 with "\\n"."""
import json
import os

from harness import WINE, ProgramTest, main, today

JAPANESE = "ja_JP.UTF-8"  # Wine's ANSI code page is then CP932
HEADER = ('<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'
          '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">\n'
          '<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n')


# Old bookmark files of other languages, each in the character set it
# declares, with titles a Japanese register can hold. A declared name ICU
# does not know reads as CP932, as on Linux.
DECLARED = [
    ("EUC-JP", "euc_jp", "日本語のブックマーク"),
    ("ISO-2022-JP", "iso2022_jp", "東京の地図"),
    ("Shift_JIS", "cp932", "新しい予定①"),
    ("EUC-KR", "euc_kr", "韓國"),
    ("GB18030", "gb18030", "北京大学"),
    ("Big5", "big5", "臺北的書"),
    ("windows-1252", "cp1252", "2 × 3 ± 1° §"),
    ("KOI8-R", "koi8_r", "Привет, мир"),
    ("x-no-such-set", "cp932", "知らない文字集合"),
]


def declared_file(charset, codec, title):
    return ('<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'
            f'<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset={charset}">\n'
            f'<DL><p>\n<DT><A HREF="https://{charset.lower()}.example/">{title}</A>\n'
            '</DL><p>\n').encode(codec)


def cp932_file(items):
    return b"".join(b'"' + item.replace('"', '""').encode("cp932") + b'"\r\n' for item in items)


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + path.replace("/", "\\")


class Windows(ProgramTest):
    def setUp(self):
        super().setUp()
        if not WINE:
            self.skipTest("for the Windows build")

    def write_cp932_register(self, addresses, dates, titles, folder=None):
        for name, items in zip(("wendle.data", "wendle2.data", "wendle3.data"),
                               (addresses, dates, titles)):
            with open(os.path.join(folder or self.folder, name), "wb") as f:
                f.write(cp932_file(items))

    def test_lists_a_cp932_register_in_utf8_with_japanese_headings(self):
        self.write_cp932_register(["http://example.jp/", "C:\\メモ\\予定.txt"],
                                  ["2001/07/12", "2001/07/13"], ["日本語のページ", "～予定①"])
        rows = json.loads(self.run_program("list", "--json", lang=JAPANESE).stdout)
        self.assertEqual([(r["date"], r["title"], r["address"]) for r in rows], [
            ("2001/07/12", "日本語のページ", "http://example.jp/"),
            ("2001/07/13", "～予定①", "C:\\メモ\\予定.txt"),
        ])
        result = self.run_program("list", "--tsv", lang=JAPANESE, text=False)
        self.assertEqual(result.stdout, "1\t2001/07/12\t日本語のページ\thttp://example.jp/\n"
                                        "2\t2001/07/13\t～予定①\tC:\\\\メモ\\\\予定.txt\n".encode())
        table = self.run_program("list", lang=JAPANESE).stdout.splitlines()
        self.assertTrue(table[0].startswith("番号"), table[0])
        self.assertIn("日本語のページ", table[1])
        # The addresses line up by columns, not characters: seven wide
        # characters take fourteen, "～予定①" seven (① is narrow), padded
        # with seven spaces.
        starts = [row.index(address) for row, address in zip(table[1:], ("http://", "C:\\"))]
        self.assertEqual(starts[1], starts[0] - 3 + 7, table)

    def test_a_console_shows_the_register_in_japanese_and_no_title_drives_it(self):
        """Wine makes a pseudo-terminal the program's console: what reaches
        it went through the console's own output, not the C library's."""
        self.write_cp932_register(["http://example.jp/"], ["2001/07/12"],
                                  ["日本語\x1b]0;owned\x07"])
        result, shown = self.run_on_terminal("list", lang=JAPANESE)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("番号".encode(), shown)
        self.assertIn("日本語\ufffd]0;owned\ufffd".encode(), shown)
        self.assertNotIn(b"\x1b]0;owned", shown)

    def test_import_appends_in_cp932_and_keeps_what_was_there(self):
        self.write_cp932_register(["http://old.example/"], ["2001/07/12"], ["古いページ"])
        before = self.register_bytes()
        self.write("b.html", HEADER +
                   '    <DT><A HREF="https://a.example/" ADD_DATE="1600000000">新しい ～ ページ</A>\n'
                   '    <DT><A HREF="https://b.example/">日付なし</A>\n</DL><p>\n')
        result = self.run_program("import", "b.html", lang=JAPANESE)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("2", result.stdout)
        after = self.register_bytes()
        for name, added in (("wendle.data", ["https://a.example/", "https://b.example/"]),
                            ("wendle2.data", ["2020/09/13", today("%Y/%m/%d")]),
                            ("wendle3.data", ["新しい ～ ページ", "日付なし"])):
            self.assertEqual(after[name], before[name] + cp932_file(added), name)

    def test_a_title_cp932_cannot_hold_stops_the_import_and_changes_nothing(self):
        self.write_cp932_register(["http://old.example/"], ["2001/07/12"], ["古い"])
        self.write("b.html", HEADER + '<DT><A HREF="https://k.example/">한국어 €</A>\n</DL><p>\n')
        before = self.register_bytes()
        result = self.run_program("import", "b.html", lang=JAPANESE)
        self.assertEqual(result.returncode, 2)
        self.assertIn("wendle3.data", result.stderr)
        self.assertIn("한국어 €", result.stderr)
        self.assertIn("何も変更していません", result.stderr)
        self.assertEqual(self.register_bytes(), before)

    def test_import_reads_each_file_in_the_character_set_it_declares(self):
        self.write_cp932_register([], [], [])
        for charset, codec, title in DECLARED:
            self.write("b.html", declared_file(charset, codec, title))
            result = self.run_program("import", "b.html", lang=JAPANESE)
            self.assertEqual(result.returncode, 0, (charset, result.stderr))
        rows = json.loads(self.run_program("list", "--json", lang=JAPANESE).stdout)
        self.assertEqual([(r["address"], r["title"]) for r in rows],
                         [(f"https://{charset.lower()}.example/", title)
                          for charset, _, title in DECLARED])
        self.assertEqual(self.register_bytes()["wendle3.data"],
                         cp932_file(title for _, _, title in DECLARED))

        # Hangul has no place in CP932: the refusal names the title as read.
        self.write("b.html", declared_file("EUC-KR", "euc_kr", "한국어 책갈피"))
        before = self.register_bytes()
        result = self.run_program("import", "b.html", lang=JAPANESE)
        self.assertEqual(result.returncode, 2)
        self.assertIn("한국어 책갈피", result.stderr)
        self.assertEqual(self.register_bytes(), before)

    def test_export_and_import_through_drive_paths_and_a_folder_outside_cp932(self):
        local = "C:\\Users\\me\\メモ 1.html"
        self.write_cp932_register(["https://a.example/?x=1&y=2", local], ["2001/07/12", "2001/07/13"],
                                  ["<a> & b", "メモ"])
        out = windows_path(self.path("out.html"))
        self.assertEqual(self.run_program("export", out, lang=JAPANESE).returncode, 0)
        with open(self.path("out.html"), "rb") as f:
            html = f.read()
        self.assertIn(b'HREF="file:///C:/Users/me/%E3%83%A1%E3%83%A2%201.html"', html)
        self.assertNotIn(b"\r\n", html)
        # To a pipe the same bytes: UTF-8, and "\n" without a "\r".
        self.assertEqual(self.run_program("export", lang=JAPANESE, text=False).stdout, html)

        copy = "레지스터 コピー"  # Hangul has no place in CP932
        os.mkdir(self.path(copy))
        result = self.run_program("--dir", windows_path(self.path(copy)), "import", out, lang=JAPANESE)
        # The titles fit in CP932; only the folder's name does not.
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = json.loads(self.run_program("--dir", copy, "list", "--json", lang=JAPANESE).stdout)
        self.assertEqual([(r["date"], r["title"], r["address"]) for r in rows], [
            ("2001/07/12", "<a> & b", "https://a.example/?x=1&y=2"),
            ("2001/07/13", "メモ", "file:///C:/Users/me/%E3%83%A1%E3%83%A2%201.html"),
        ])
        result = self.run_program("--dir", "없는 폴더", "list")
        self.assertEqual(result.returncode, 2)
        self.assertIn("없는 폴더", result.stderr)

    def test_check_finds_files_by_drive_path_and_file_url(self):
        self.write("here.html", "<p>here</p>")
        here, missing = windows_path(self.path("here.html")), windows_path(self.path("missing.html"))
        url = "file:///" + here.replace("\\", "/")
        # A share is never looked at: that would hand its server the user's
        # credentials.
        share = "\\\\127.0.0.1\\share\\x.html"
        addresses = [here, missing, url, url.replace("here", "missing"), here.replace("\\", "/"),
                     "file:///Q:/nowhere.html", share, "file:////127.0.0.1/share/x.html"]
        self.write_cp932_register(addresses, ["d"] * 8, ["t"] * 8)
        result = self.run_program("check", lang=JAPANESE)
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual([line.split("  ")[0] for line in lines[:-1]], ["2", "4", "6", "8"],
                         result.stdout)
        self.assertTrue(all(line.endswith("(ファイルがありません)") for line in lines[:-2]), result.stdout)
        self.assertTrue(lines[-2].endswith("(別のマシンのファイル URL です)"), result.stdout)
        self.assertIn("7 件のアドレスを確認し、4 件が壊れています", lines[-1])


if __name__ == "__main__":
    main()
