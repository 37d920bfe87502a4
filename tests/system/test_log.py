"""The log: what the programs write to it, what they never do, and how it is read."""
import base64
import contextlib
import http.server
import json
import os
import signal
import subprocess
import threading
import unittest

from support.home import PROGRAMS, Home, wait_until

LOG = PROGRAMS / "orlop-log"
NAME, PASSWORD, COOKIE = "canary-name", "canary-password", "canary-cookie"
SECRETS = (PASSWORD, COOKIE,
           base64.b64encode(f"{NAME}:{PASSWORD}".encode()).decode().rstrip("="))


class Guarded(http.server.BaseHTTPRequestHandler):
    """Gives a cookie, and what is asked for only to who has logged in."""

    def do_GET(self):
        if "Authorization" in self.headers and self.path == "/elsewhere/secret.bin":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
        elif "Authorization" in self.headers:
            self.send_response(302)
            self.send_header("Location", "/elsewhere/secret.bin")
            self.send_header("Content-Length", "0")
        else:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="club"')
            self.send_header("Content-Length", "0")
        self.send_header("Set-Cookie", f"id={COOKIE}; Path=/")
        self.end_headers()
        if self.path == "/elsewhere/secret.bin" and "Authorization" in self.headers:
            self.wfile.write(b"x" * 1000)

    def log_message(self, *_):
        pass


class LogTest(unittest.TestCase):
    def setUp(self):
        self.home = Home()
        self.addCleanup(self.home.close)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Guarded)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.port = server.server_port

    def fetch(self, *options):
        address = f"http://{NAME}:{PASSWORD}@127.0.0.1:{self.port}/secret.bin"
        return self.home.run(*options, address)

    def entries(self, *options):
        shown = self.home.run("show", "--style", "json", *options, program=LOG)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        return json.loads(shown.stdout)

    def test_secrets_never_get_in(self):
        self.assertEqual(self.fetch("-DQDebugLog", "YES").returncode, 0)
        self.assertTrue((self.home.downloads / "secret.bin").exists())
        messages = "\n".join(entry["eventMessage"] for entry in self.entries("--debug"))
        self.assertIn("status code: 200", messages)
        self.assertIn("Set-Cookie", messages)
        for secret in SECRETS:
            self.assertNotIn(secret, self.home.log_text())

    def test_debug_lines_are_written_and_shown_only_where_wanted(self):
        self.fetch()
        self.assertNotIn("[Debug]", self.home.log_text())
        self.fetch("-DQDebugLog", "YES")
        self.assertTrue(any(entry["messageType"] == "Debug" for entry in self.entries("--debug")))
        self.assertFalse(any(entry["messageType"] == "Debug" for entry in self.entries()))

    def test_several_programs_write_and_one_streams(self):
        stream = self.home.start("stream", "--style", "json", "--level", "debug", program=LOG,
                                 stdout=subprocess.PIPE)
        header = stream.stdout.readline()
        self.assertTrue(header.startswith(b"Filtering the log data"), header)
        programs = [self.home.start("-DQDebugLog", "YES",
                                    environment={"XDG_DATA_HOME": str(self.home.root / name)},
                                    stdin=subprocess.DEVNULL) for name in ("one", "two")]
        for program in programs:
            self.home.result(program)
        numbers = {program.pid for program in programs}
        text = b""
        os.set_blocking(stream.stdout.fileno(), False)

        def came_from_all():
            nonlocal text
            text += stream.stdout.read() or b""
            return all(f'"processID" : {number},'.encode() in text for number in numbers)
        wait_until(came_from_all, what="a line of each program")
        stream.send_signal(signal.SIGTERM)
        self.assertEqual(stream.wait(), -signal.SIGTERM)
        self.assertTrue(text.startswith(b"[{\n"))
        self.assertEqual({entry["processID"] for entry in self.entries("--debug")}, numbers)

    def test_a_stream_ends_when_nobody_reads_it(self):
        stream = self.home.start("stream", program=LOG, stdout=subprocess.PIPE)
        wait_until(lambda: (self.home.root / "state/Orlop/Log").exists(), what="the store")
        stream.stdout.close()
        stream.stdout = None
        self.assertEqual(stream.wait(timeout=30), 0)

    def test_what_a_killed_program_had_logged_is_there_though_its_disk_hung(self):
        store = self.home.root / "state/Orlop/Log"
        store.mkdir(parents=True)
        segment = store / "Log.00000001.jsonl"
        os.mkfifo(segment)
        hung = os.open(segment, os.O_RDWR | os.O_NONBLOCK)
        self.addCleanup(os.close, hung)
        with contextlib.suppress(BlockingIOError):
            while True:
                os.write(hung, b"x" * 4096)
        address = f"http://{NAME}:{PASSWORD}@127.0.0.1:{self.port}/secret.bin"
        program = self.home.start("-DQDebugLog", "YES", address, stdin=subprocess.DEVNULL)
        wait_until((self.home.downloads / "secret.bin").exists, what="the file")
        program.kill()
        self.home.result(program)
        segment.unlink()
        found = [entry for entry in self.entries("--debug") if entry["processID"] == program.pid]
        self.assertIn("status code: 200", "\n".join(entry["eventMessage"] for entry in found))
        self.assertTrue(found[0]["processImagePath"].endswith("/orlop-terminal"))
        self.assertEqual(list((self.home.root / "runtime").rglob("*.spool")), [])
        self.assertEqual(len(found), sum(entry["processID"] == program.pid
                                         for entry in self.entries("--debug")), "not twice")

    def test_bad_usage_is_told(self):
        for arguments in ((), ("list",), ("show", "--predicate", "a b")):
            result = self.home.run(*arguments, program=LOG)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertTrue(result.stderr.startswith("orlop-log: "))
        self.assertEqual(self.home.run("--help", program=LOG).returncode, 0)


if __name__ == "__main__":
    unittest.main()
