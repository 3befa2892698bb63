#!/usr/bin/env python3
"""A bounded load on the booking page on this machine: CLIENTS clients for SECONDS seconds, each
searching free kinds over one of a few periods, opening the look-up form and looking a request
up, and now and then sending a request. Every answer must be the expected one; the run prints
what it did and exits 1 on any error.

  webload.py http://127.0.0.1:PORT [CLIENTS] [SECONDS]

Only loopback addresses are accepted.
"""
import http.client
import random
import re
import sys
import threading
import time
import urllib.parse
from datetime import datetime, timedelta

base = urllib.parse.urlsplit(sys.argv[1])
clients = int(sys.argv[2]) if len(sys.argv) > 2 else 50
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60
if base.hostname not in ("127.0.0.1", "localhost", "::1"):
    sys.exit("the load goes to this machine only")

TOKEN = re.compile(r'name="csrf" value="([^"]+)"')
NUMBER = re.compile(r'id="requestNumber">([0-9]{12})<')
tomorrow = (datetime.now() + timedelta(days=1)).replace(hour=10, minute=0, second=0, microsecond=0)
periods = [(tomorrow + timedelta(days=d), tomorrow + timedelta(days=d + span)) for d in range(0, 60, 7) for span in (1, 3, 30)]


def stamp(t):
    return t.strftime("%Y-%m-%dT%H:%M")


lock = threading.Lock()
counts = {"answers": 0, "errors": 0, "requests stored": 0}
latencies = []
failures = []


def note(ms, error=None):
    with lock:
        counts["answers"] += 1
        latencies.append(ms)
        if error:
            counts["errors"] += 1
            if len(failures) < 10:
                failures.append(error)


def client(index):
    connection = http.client.HTTPConnection(base.hostname, base.port, timeout=30)
    cookie = ""
    number = None
    deadline = time.monotonic() + seconds
    rounds = 0

    def call(method, path, body=None, expect=(200,)):
        nonlocal cookie, connection
        headers = {"Cookie": cookie} if cookie else {}
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        started = time.monotonic()
        try:
            connection.request(method, path, body=body, headers=headers)
            answer = connection.getresponse()
            text = answer.read().decode("utf-8")
        except Exception as e:  # a refused or dropped connection is an error of the run
            connection.close()
            connection = http.client.HTTPConnection(base.hostname, base.port, timeout=30)
            note((time.monotonic() - started) * 1000, "%s %s: %r" % (method, path, e))
            return None
        ms = (time.monotonic() - started) * 1000
        set_cookie = answer.getheader("Set-Cookie")
        if set_cookie:
            cookie = set_cookie.split(";")[0]
        note(ms, None if answer.status in expect else "%s %s: %d" % (method, path, answer.status))
        return text

    while time.monotonic() < deadline:
        start, end = random.choice(periods)
        call("GET", "/?" + urllib.parse.urlencode({"start": stamp(start), "end": stamp(end)}))
        form = call("GET", "/lookup")
        token = TOKEN.search(form or "")
        if token and (rounds % 20 == 0 or number is None):
            fields = {"csrf": token.group(1), "start": stamp(tomorrow + timedelta(days=90)),
                      "end": stamp(tomorrow + timedelta(days=91)), "type": TYPE, "model": MODEL,
                      "name": "测试", "mobile": "139%08d" % index, "idno": "110101199003074477", "remark": ""}
            page = call("POST", "/request", urllib.parse.urlencode(fields))
            found = NUMBER.search(page or "")
            if found:
                number = found.group(1)
                with lock:
                    counts["requests stored"] += 1
        if token and number:
            call("POST", "/lookup", urllib.parse.urlencode({"csrf": token.group(1), "number": number,
                                                             "mobile": "139%08d" % index}))
        rounds += 1
    connection.close()


# The kind every client asks for: the first one the page offers far ahead.
probe = http.client.HTTPConnection(base.hostname, base.port, timeout=60)
far = tomorrow + timedelta(days=90)
probe.request("GET", "/?" + urllib.parse.urlencode({"start": stamp(far), "end": stamp(far + timedelta(days=1))}))
offered = re.search(r'href="/request\?([^"]+)"', probe.getresponse().read().decode("utf-8"))
if not offered:
    sys.exit("the page offers no kind to request")
query = urllib.parse.parse_qs(offered.group(1).replace("&amp;", "&"))
TYPE, MODEL = query["type"][0], query["model"][0]
probe.close()

began = time.monotonic()
threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
for t in threads:
    t.start()
for t in threads:
    t.join()
elapsed = time.monotonic() - began
latencies.sort()


def percentile(p):
    return latencies[min(len(latencies) - 1, int(len(latencies) * p))] if latencies else 0


print("%d clients for %.0f s: %d answers (%.0f a second), %d errors, %d requests stored; "
      "latency ms median %.1f, 95%% %.1f, 99%% %.1f, max %.1f"
      % (clients, elapsed, counts["answers"], counts["answers"] / elapsed, counts["errors"], counts["requests stored"],
         percentile(0.5), percentile(0.95), percentile(0.99), latencies[-1] if latencies else 0))
for f in failures:
    print("error: " + f)
sys.exit(1 if counts["errors"] else 0)
