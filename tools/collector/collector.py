#!/usr/bin/env python3
"""A loopback analytics collector for tests and tools: it takes the game's uploads in both formats
(our JSON batches and OTLP/HTTP logs in JSON), inflates them, records every request and answers as
it is told.

    collector.py [--port 0] [--out received.jsonl] [--replies JSON] [--status N] [--retry-after V]
                 [--partial N]

It listens on 127.0.0.1 only and prints "listening on http://127.0.0.1:PORT" once it is ready (port 0
picks a free one). Each request becomes one JSON line in --out (and in memory): method, path,
format, kind ("events" or "delete"), headers, sizes on the wire and inflated, the SHA-256 of the
wire body (a retried batch must be byte for byte the same), the status answered and the inflated
body parsed as JSON.

Answers follow a list of replies, one per request in turn, the last one repeating. A reply is a
JSON object: "status" (default 200), "retry_after" (a Retry-After value), "partial" (reject that
many reports of the batch: OTLP partialSuccess.rejectedLogRecords, or our JSON answer's "rejected"
list of event ids), "body" (an answer body of its own). --status, --retry-after and --partial make a
list of one. While it runs, POST /_control/replies sets a new list, GET /_control/received returns
what was recorded and POST /_control/reset forgets it.

Imported, Collector(...) runs the same server in a thread (tests use it that way).
"""
import argparse
import gzip
import hashlib
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DELETE_EVENT = "tilecafe.privacy.delete_request"
MAX_BODY = 16 * 1024 * 1024
KEPT_HEADERS = ("content-type", "content-encoding", "idempotency-key", "x-api-key", "user-agent")


def any_value(v):
    """An OTLP AnyValue as a plain value."""
    if not isinstance(v, dict):
        return None
    if "stringValue" in v:
        return v["stringValue"]
    if "boolValue" in v:
        return v["boolValue"]
    if "intValue" in v:
        return int(v["intValue"])
    if "doubleValue" in v:
        return float(v["doubleValue"])
    if "kvlistValue" in v:
        return {kv["key"]: any_value(kv.get("value")) for kv in v["kvlistValue"].get("values", [])}
    if "arrayValue" in v:
        return [any_value(x) for x in v["arrayValue"].get("values", [])]
    return None


def attributes(items):
    return {a["key"]: any_value(a.get("value")) for a in items or []}


RESERVED = ("log.record.uid", "session.id", "tilecafe.service", "tilecafe.kind", "tilecafe.seq")


def flatten(record):
    """The reports of one recorded request as flat dicts: install_id, app_version, app_build, batch_id,
    event_id, session_id, service, kind, name, params, time (device UTC seconds), seq."""
    body = record.get("body")
    if not isinstance(body, dict) or record.get("kind") != "events" or not 200 <= record.get("status", 0) < 300:
        return []
    out = []
    if record.get("format") == "otlp":
        for rl in body.get("resourceLogs", []):
            res = attributes(rl.get("resource", {}).get("attributes"))
            for sl in rl.get("scopeLogs", []):
                for lr in sl.get("logRecords", []):
                    attrs = attributes(lr.get("attributes"))
                    out.append({
                        "install_id": res.get("app.installation.id"),
                        "app_version": res.get("service.version"),
                        "app_build": res.get("app.build_id"),
                        "batch_id": res.get("tilecafe.batch.id"),
                        "event_id": attrs.get("log.record.uid"),
                        "session_id": attrs.get("session.id"),
                        "service": attrs.get("tilecafe.service"),
                        "kind": attrs.get("tilecafe.kind"),
                        "name": lr.get("eventName") or any_value(lr.get("body")),
                        "params": {k: v for k, v in attrs.items() if k not in RESERVED},
                        "time": int(lr.get("timeUnixNano", "0")) // 1_000_000_000,
                        "seq": attrs.get("tilecafe.seq"),
                    })
        return out
    app = body.get("app", {})
    for e in body.get("events", []):
        out.append({
            "install_id": body.get("install_id"), "app_version": app.get("version"), "app_build": app.get("build"),
            "batch_id": body.get("batch_id"), "event_id": e.get("event_id"), "session_id": e.get("session_id"),
            "service": e.get("service"), "kind": e.get("kind"), "name": e.get("name"),
            "params": e.get("params", {}), "time": e.get("time"), "seq": e.get("id"),
        })
    return out


def kind_of(fmt, body):
    if not isinstance(body, dict):
        return None
    if fmt == "json":
        return "delete" if body.get("type") == "delete" else "events"
    for rl in body.get("resourceLogs", []):
        for sl in rl.get("scopeLogs", []):
            if any(lr.get("eventName") == DELETE_EVENT for lr in sl.get("logRecords", [])):
                return "delete"
    return "events"


def event_ids(fmt, body):
    if fmt == "json":
        return [e.get("event_id") for e in body.get("events", [])]
    return [r["event_id"] for r in flatten({"body": body, "kind": "events", "status": 200, "format": "otlp"})]


class Collector:
    def __init__(self, replies=None, out=None, port=0):
        self.replies = list(replies or [{"status": 200}])
        self.out = out
        self.lock = threading.Lock()
        self.received = []
        self.base = 0  # the request the reply list starts at
        self.server = ThreadingHTTPServer(("127.0.0.1", port), self._handler())
        self.server.daemon_threads = True
        self.thread = None

    @property
    def port(self):
        return self.server.server_address[1]

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.port

    def start(self):
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        return self

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def set_replies(self, replies):
        with self.lock:
            self.replies = list(replies) or [{"status": 200}]
            self.base = len(self.received)

    def records(self):
        with self.lock:
            return list(self.received)

    def wait_for(self, count, timeout=20.0, pump=None):
        """Waits until `count` requests came in; `pump` runs between looks (a driver stepping frames)."""
        end = time.time() + timeout
        while time.time() < end:
            if len(self.records()) >= count:
                return True
            if pump:
                pump()
            else:
                time.sleep(0.02)
        return len(self.records()) >= count

    def _reply_for(self, n):
        with self.lock:
            return dict(self.replies[min(n - self.base, len(self.replies) - 1)])

    def _handler(self):
        collector = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _send(self, status, body, extra=None):
                data = body.encode() if isinstance(body, str) else body
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                for k, v in (extra or {}).items():
                    self.send_header(k, v)
                self.end_headers()
                self.wfile.write(data)

            def do_GET(self):
                if self.path == "/_control/received":
                    return self._send(200, json.dumps(collector.records()))
                self._send(404, "{}")

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                if length > MAX_BODY:
                    return self._send(413, "{}")
                wire = self.rfile.read(length)
                if self.path == "/_control/replies":
                    collector.set_replies(json.loads(wire or b"[]"))
                    return self._send(200, "{}")
                if self.path == "/_control/reset":
                    with collector.lock:
                        collector.received.clear()
                    return self._send(200, "{}")
                self._collect(wire)

            def _collect(self, wire):
                fmt = "otlp" if self.path.rstrip("/").endswith("/v1/logs") else "json"
                record = {"received_at": time.time(), "method": "POST", "path": self.path, "format": fmt,
                          "headers": {k: self.headers[k] for k in KEPT_HEADERS if self.headers.get(k) is not None},
                          "wire_bytes": len(wire), "sha256": hashlib.sha256(wire).hexdigest(), "body": None}
                raw = wire
                error = None
                if (self.headers.get("Content-Encoding") or "").lower() == "gzip":
                    try:
                        raw = gzip.decompress(wire)
                    except (OSError, EOFError) as e:
                        error = "bad gzip: %s" % e
                if error is None:
                    try:
                        record["body"] = json.loads(raw.decode("utf-8"))
                    except (UnicodeDecodeError, ValueError) as e:
                        error = "bad JSON: %s" % e
                record["raw_bytes"] = len(raw)
                record["kind"] = kind_of(fmt, record["body"])
                with collector.lock:
                    n = len(collector.received)
                    record["n"] = n
                    collector.received.append(record)
                reply = collector._reply_for(n)
                status = 400 if error else int(reply.get("status", 200))
                record["status"] = status
                if error:
                    record["error"] = error
                extra = {}
                if "retry_after" in reply:
                    extra["Retry-After"] = str(reply["retry_after"])
                answer = reply.get("body")
                if answer is None:
                    answer = "{}"
                    partial = int(reply.get("partial", 0))
                    if partial and record["body"] is not None and record["kind"] == "events":
                        if fmt == "otlp":
                            answer = json.dumps({"partialSuccess": {"rejectedLogRecords": str(partial),
                                                                    "errorMessage": "rejected by the test"}})
                        else:
                            answer = json.dumps({"rejected": event_ids(fmt, record["body"])[:partial]})
                    record["answer"] = answer
                if collector.out:
                    with collector.lock, open(collector.out, "a") as f:
                        f.write(json.dumps(record) + "\n")
                self._send(status, answer, extra)

        return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--out", help="JSON-lines file of what was received")
    ap.add_argument("--replies", help="a JSON list of replies (or @file)")
    ap.add_argument("--status", type=int)
    ap.add_argument("--retry-after")
    ap.add_argument("--partial", type=int)
    args = ap.parse_args()
    if args.replies:
        text = open(args.replies[1:]).read() if args.replies.startswith("@") else args.replies
        replies = json.loads(text)
    else:
        reply = {"status": args.status or 200}
        if args.retry_after is not None:
            reply["retry_after"] = args.retry_after
        if args.partial:
            reply["partial"] = args.partial
        replies = [reply]
    collector = Collector(replies, args.out, args.port)
    print("listening on %s" % collector.url, flush=True)
    try:
        collector.server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
