#!/usr/bin/env python3
"""How long parlune-register check takes for many addresses at different
--jobs, against a loopback server that answers each request after a delay
as a distant site would. Usage: register_check_bench.py PROGRAM [COUNT] [DELAY_MS]"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time


class Slow(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    delay = 0.1

    def log_message(self, *arguments):
        pass

    def do_HEAD(self):
        time.sleep(Slow.delay)
        self.send_response(404 if self.path.endswith("7") else 200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_GET = do_HEAD


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128


def main():
    program = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    Slow.delay = (int(sys.argv[3]) if len(sys.argv) > 3 else 100) / 1000
    server = Server(("127.0.0.1", 0), Slow)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    with tempfile.TemporaryDirectory() as folder:
        for name, items in (("wendle.data", [f"{base}/page/{i}" for i in range(count)]),
                            ("wendle2.data", ["2001/07/12"] * count), ("wendle3.data", ["t"] * count)):
            with open(os.path.join(folder, name), "w") as f:
                f.writelines(f'"{item}"\r\n' for item in items)
        print(f"{count} addresses, each answered after {Slow.delay * 1000:.0f} ms")
        for jobs in (1, 8, 32, 64):
            started = time.monotonic()
            result = subprocess.run([program, "--dir", folder, "check", "--jobs", str(jobs)],
                                    capture_output=True, text=True, env={"LANG": "C.UTF-8"})
            elapsed = time.monotonic() - started
            print(f"--jobs {jobs:2}: {elapsed:6.2f} s  ({count / elapsed:6.1f} addresses/s)  "
                  f"{result.stdout.splitlines()[-1]}")
    server.shutdown()


if __name__ == "__main__":
    main()
