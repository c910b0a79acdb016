"""Round trips through buku, a bookmark manager that reads and writes the
Netscape bookmark file: our export into its import, and its export into
ours. buku runs with a scratch home, so it uses a database of its own."""
import json
import os
import shutil
import subprocess
import unittest

from harness import ProgramTest, main
from harness import today as harness_today

BUKU = shutil.which("buku")


@unittest.skipIf(BUKU is None, "buku is not installed")
class Buku(ProgramTest):
    def buku(self, *arguments):
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                       "XDG_DATA_HOME": os.path.join(self.home, "data"), "LANG": "en_US.UTF-8",
                       "PYTHONWARNINGS": "ignore"}
        result = subprocess.run([BUKU, "--nostdin", *arguments, "--tacit"], cwd=self.folder,
                                env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def listed(self, *arguments):
        result = self.run_program(*arguments, "list", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_our_export_through_buku_and_back(self):
        web = [
            ("https://a.example/?x=1&y=2", "Tom & Jerry <3>"),
            ("https://b.example/日本語/", "日本語のページ"),
            ("https://c.example/", ""),
            ("http://d.example/path#frag", "'single' \"double\""),
        ]
        addresses = [a for a, _ in web] + ["/tmp/a local file.html"]
        titles = [t for _, t in web] + ["local"]
        self.write_register(addresses, ["07/12/2001"] * len(addresses), titles)
        self.assertEqual(self.run_program("export", "ours.html").returncode, 0)
        self.buku("-i", "ours.html")
        self.buku("-e", "theirs.html")

        os.mkdir(self.path("back"))
        result = self.run_program("--dir", "back", "import", "theirs.html")
        self.assertEqual(result.returncode, 0, result.stderr)
        back = self.listed("--dir", "back")
        # buku keeps web addresses only, and dates them with its own import.
        self.assertEqual([(r["address"], r["title"]) for r in back], web)
        today = harness_today("%m/%d/%Y")
        self.assertEqual({r["date"] for r in back}, {today})

    def test_bukus_own_bookmarks_in_their_folder(self):
        self.buku("-a", "https://one.example/", "news,daily", "--title", "One & only")
        self.buku("-a", "https://two.example/?q=a&b=c", "--title", "二つ目")
        self.buku("-e", "buku.html")
        result = self.run_program("import", "--folders", "buku.html", lang="ja_JP.UTF-8")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = self.listed()
        self.assertEqual([(r["address"], r["title"]) for r in rows], [
            ("https://one.example/", "buku bookmarks / One & only"),
            ("https://two.example/?q=a&b=c", "buku bookmarks / 二つ目"),
        ])
        self.assertEqual({r["date"] for r in rows}, {harness_today("%Y/%m/%d")})


if __name__ == "__main__":
    main()
