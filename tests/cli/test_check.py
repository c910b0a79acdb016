"""check against a loopback HTTP server that answers as real sites do: 200,
404, redirects, a refused HEAD, a server that never answers; and local
paths and file URLs by whether the file is there."""
import http.server
import os
import pty
import re
import select
import socket
import ssl
import subprocess
import threading
import time
import unittest

from harness import WINE, ProgramTest, main


class Site(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    requests = []  # (method, path), in arrival order
    in_flight = 0
    most_in_flight = 0
    lock = threading.Lock()
    # The /busy/ requests are held until as many as --jobs allows have come
    # (or all that are left), then a moment more, in which one past --jobs
    # would show, and let go together. Slowness can only hide such an extra
    # one, never fail a program that keeps to --jobs.
    busy = threading.Condition(lock)
    busy_total = 0
    busy_jobs = 1
    busy_released = 0
    busy_waiting = 0
    busy_round = 0
    busy_stuck = False

    def log_message(self, *arguments):
        pass

    def answer(self, status, headers=(), body=b""):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        Site.requests.append((self.command, self.path))
        if self.path == "/ok":
            self.answer(200, body=b"fine")
        elif self.path == "/gone":
            self.answer(404, body=b"not here")
        elif self.path == "/moved":
            self.answer(301, [("Location", "/hop")])
        elif self.path == "/hop":
            self.answer(302, [("Location", "/ok")])
        elif self.path == "/moved-away":
            self.answer(302, [("Location", "/gone")])
        elif self.path == "/to-a-file":
            self.answer(302, [("Location", "file:///etc/passwd")])
        elif self.path == "/loop":
            self.answer(302, [("Location", "/loop")])
        elif self.path == "/get-only":
            self.answer(405 if self.command == "HEAD" else 200, body=b"x" * 1000000)
        elif self.path == "/slow":
            time.sleep(3)
            self.answer(200)
        elif self.path.startswith("/busy/"):
            with Site.busy:
                Site.in_flight += 1
                Site.most_in_flight = max(Site.most_in_flight, Site.in_flight)
                Site.busy_waiting += 1
                round_ = Site.busy_round
                if Site.busy_waiting >= min(Site.busy_jobs, Site.busy_total - Site.busy_released):
                    Site.busy.wait(0.3)
                    Site.busy_released += Site.busy_waiting
                    Site.busy_waiting = 0
                    Site.busy_round += 1
                    Site.busy.notify_all()
                elif not Site.busy.wait_for(lambda: Site.busy_round != round_, timeout=5):
                    Site.busy_stuck = True
                # Before the answer, so the next request cannot overlap it.
                Site.in_flight -= 1
            self.answer(200)
        else:
            self.answer(500)

    do_HEAD = do_GET = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # check hangs up on a GET once it has the status: not a fault


class RawServer:
    """A loopback port that answers every connection with the same bytes,
    or with nothing, and keeps it open until the test ends."""

    def __init__(self, test, answer):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(16)
        self.address = f"http://127.0.0.1:{self.socket.getsockname()[1]}/"
        self.connections = []
        test.addCleanup(self.close)
        threading.Thread(target=self.serve, args=(answer,), daemon=True).start()

    def serve(self, answer):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.connections.append(connection)
            if answer:
                connection.sendall(answer)

    def close(self):
        self.socket.close()
        for connection in self.connections:
            connection.close()


class Check(ProgramTest):
    def setUp(self):
        super().setUp()
        Site.requests = []
        Site.most_in_flight = 0
        self.server = Server(("127.0.0.1", 0), Site)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"

    def closed_port(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            return s.getsockname()[1]

    def test_reports_each_broken_address_with_its_reason(self):
        self.write("here.html", "<p>here</p>")
        b = self.base
        addresses = [
            f"{b}/ok", f"{b}/gone", f"{b}/moved", f"{b}/moved-away", f"{b}/get-only",
            f"{b}/slow", f"{b}/to-a-file", f"{b}/loop", f"http://127.0.0.1:{self.closed_port()}/",
            self.path("here.html"), self.path("missing.html"),
            "file://" + self.path("here.html"), "file://" + self.path("missing.html"),
            "mailto:someone@example.org", "",
        ]
        self.write_register(addresses, ["2001/07/12"] * len(addresses), ["t"] * len(addresses))
        result = self.run_program("check", "--timeout", "1", "--jobs", "4")
        self.assertEqual(result.returncode, 1, result.stderr)

        lines = result.stdout.splitlines()
        broken = {int(m.group(1)): m.group(2) for m in
                  (re.fullmatch(r"(\d+)  .*  \((.*)\)", line) for line in lines[:-1]) if m}
        self.assertEqual(len(broken), len(lines) - 1, result.stdout)
        self.assertEqual(sorted(broken), [2, 4, 6, 7, 8, 9, 11, 13], result.stdout)
        self.assertEqual(broken[2], "HTTP status 404")
        self.assertEqual(broken[4], "HTTP status 404")
        self.assertEqual(broken[6], "no answer within 1 s")
        self.assertEqual(broken[7], "redirected to an address that is not http or https")
        self.assertEqual(broken[8], "too many redirects")
        self.assertEqual(broken[9], "connection refused")
        self.assertEqual(broken[11], "no such file")
        self.assertEqual(broken[13], "no such file")
        self.assertEqual(lines[-1], "13 addresses checked, 8 broken, 2 not checked "
                                    "(not a web address or a local path)")
        # Not on a terminal: no progress line.
        self.assertEqual(result.stderr, "")

        # GET only where HEAD was refused; the rest needed no body.
        self.assertIn(("HEAD", "/get-only"), Site.requests)
        self.assertIn(("GET", "/get-only"), Site.requests)
        self.assertNotIn(("GET", "/ok"), Site.requests)
        self.assertEqual(Site.requests.count(("GET", "/gone")), 2)  # after HEAD /gone and /moved-away

    def test_servers_that_do_not_speak_http_and_addresses_too_long_to_send(self):
        ssh = RawServer(self, b"SSH-2.0-OpenSSH_9.2\r\n")
        garbage = RawServer(self, b"\x00\x01\x02 not a status line\r\n\r\n")
        too_long = f"{self.base}/ok?" + "a" * 1048576
        addresses = [ssh.address, garbage.address, too_long, f"{self.base}/to-a-file", f"{self.base}/ok"]
        self.write_register(addresses, ["d"] * 5, ["t"] * 5)
        for lang, not_http, long_address in (
                ("en_US.UTF-8", "not an HTTP server: it answered in another protocol",
                 "address too long to ask for (over 1000000 bytes)"),
                ("ja_JP.UTF-8", "HTTP サーバーではありません（別のプロトコルで応答しました）",
                 "アドレスが長すぎて問い合わせできません（1000000 バイトを超えています）")):
            with self.subTest(lang=lang):
                result = self.run_program("check", "--timeout", "5", lang=lang)
                self.assertEqual(result.returncode, 1, result.stderr)
                reasons = {int(m.group(1)): m.group(2) for m in
                           (re.fullmatch(r"(\d+)  .*  \((.*)\)", line, re.S)
                            for line in result.stdout.splitlines()[:-1]) if m}
                self.assertEqual(reasons[1], not_http)
                self.assertEqual(reasons[2], not_http)
                self.assertEqual(reasons[3], long_address)
                self.assertNotEqual(reasons[4], not_http)  # a real redirect stays one
                self.assertNotIn(5, reasons)
        self.assertNotIn(("HEAD", "/ok?" + "a" * 1048576), Site.requests)

    def test_https_is_asked_over_tls_with_the_certificate_checked(self):
        server = Server(("127.0.0.1", 0), Site)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        here = os.path.dirname(os.path.abspath(__file__))
        # A certificate of its own for 127.0.0.1, which no one vouches for.
        context.load_cert_chain(os.path.join(here, "loopback-cert.pem"),
                                os.path.join(here, "loopback-key.pem"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        self.write_register([f"https://127.0.0.1:{server.server_address[1]}/gone"], ["d"], ["t"])
        result = self.run_program("check", "--timeout", "5")
        self.assertEqual(result.returncode, 1, result.stderr)
        if WINE:
            # Wine's Schannel takes any certificate (Windows' own checks it
            # against the system's store): the request went over TLS.
            self.assertIn("(HTTP status 404)", result.stdout)
        else:
            self.assertIn("(SSL peer certificate or SSH remote key was not OK)", result.stdout)
            self.assertNotIn(("HEAD", "/gone"), Site.requests)

    def test_timeouts_under_a_millisecond_are_refused_and_one_is_kept(self):
        silent = RawServer(self, b"")
        self.write_register([silent.address], ["d"], ["t"])
        result = self.run_program("check", "--timeout", "0.0004", timeout=20)
        self.assertEqual(result.returncode, 2)
        self.assertIn("--timeout needs seconds from 0.001 to 3600", result.stderr)
        self.assertEqual(result.stdout, "")
        result = self.run_program("check", "--timeout", "0.001", timeout=20)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("(no answer within 0.001 s)", result.stdout)

    def test_all_working_exits_0_and_messages_follow_the_locale(self):
        self.write_register([f"{self.base}/ok", f"{self.base}/moved"], ["d", "d"], ["a", "b"])
        result = self.run_program("check")
        self.assertEqual((result.returncode, result.stdout),
                         (0, "2 addresses checked, 0 broken\n"))
        self.write_register([f"{self.base}/gone"], ["d"], ["a"])
        result = self.run_program("check", lang="ja_JP.UTF-8")
        self.assertEqual(result.returncode, 1)
        self.assertIn("HTTP ステータス 404", result.stdout)
        self.assertIn("1 件が壊れています", result.stdout)

    def test_asks_as_many_at_a_time_as_jobs_allows(self):
        addresses = [f"{self.base}/busy/{i}" for i in range(8)]
        self.write_register(addresses, ["d"] * 8, ["t"] * 8)
        for jobs in (1, 3):
            with self.subTest(jobs=jobs):
                with Site.busy:
                    Site.most_in_flight = 0
                    Site.busy_total, Site.busy_jobs = len(addresses), jobs
                    Site.busy_released = Site.busy_waiting = 0
                    Site.busy_stuck = False
                result = self.run_program("check", "--jobs", str(jobs))
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertFalse(Site.busy_stuck, "fewer requests at a time than --jobs allows")
                self.assertEqual(Site.most_in_flight, jobs)

    # Wine shows a program no pseudo-terminal as a console.
    @unittest.skipIf(WINE, "no Windows console to watch")
    def test_progress_line_only_on_a_terminal(self):
        self.write_register([f"{self.base}/ok", f"{self.base}/gone"], ["d", "d"], ["a", "b"])
        controller, terminal = pty.openpty()
        self.addCleanup(os.close, controller)
        with open(terminal, "wb", closefd=True) as err:
            result = self.run_program("check", stderr=err, stdout=subprocess.PIPE)
        shown = b""
        while select.select([controller], [], [], 0.2)[0]:
            try:
                chunk = os.read(controller, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"\rchecked 2 of 2", shown)
        self.assertTrue(shown.endswith(b"\r\033[K"), shown)  # cleared before the report
        self.assertNotIn("checked 2 of 2", result.stdout)


if __name__ == "__main__":
    main()
