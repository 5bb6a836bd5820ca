#!/usr/bin/env python3
"""Finds routines that keep a raw pointer or reference to a scene object across a wait.

A routine (a coroutine returning `Routine`) is suspended at every `co_await`; while it waits, any
object it pointed at may be destroyed. What it needs after a wait is held as a checked `Ref` and
tested again after each wait. This reads every routine body under the given paths and reports:

  raw   a local or parameter of pointer or reference type to a scene object (`GameObject`,
        `Transform`, any class derived from `Object`; `auto*`/`auto&` of anything but the routine's
        own locals; `auto` given a `GetComponent`/`Find`/`GetChild`/`.get()`/... result; a container
        of raw object pointers; a reference to a `Ref`) that gets its value before a wait and is read
        after it on some path, directly, through a lambda that holds it, or in a wait's predicate;
  ref   a `Ref` (local, parameter or member of the routine's class) read through `->` or `*` after
        a wait before anything tested it;
  range a range-for whose body waits while it walks a container that is not a local of the routine
        (the container may change while the routine waits);
  capture  a lambda routine (`[...]() -> Routine {...}`) with captures that waits: the captures
        live in the closure, which is usually gone by then.

It reads source text, not a compiler's tree: it follows blocks, if/else, loops (twice round),
co_return and assignments, and learns the scene classes and `Ref` members from the class
definitions in the files it reads. `this`, the routine's own `transform` and `gameObject` are safe:
a routine ends when its owner is destroyed or deactivated. A declaration that must keep a raw
pointer on purpose says so at the end of its line: `// routine-check: keep <why>`.

Usage: routine_check.py [--list] PATH...       exits 1 and lists the findings
       routine_check.py --self-test FIXTURE     a fixture marks each line that must be reported with
                                                `// expect: NAME`; fails on a miss or an extra
"""
import argparse
import bisect
import os
import re
import sys

KEYWORDS = {
    "alignas", "alignof", "and", "asm", "break", "case", "catch", "class", "co_await", "co_return",
    "co_yield", "concept", "const_cast", "continue", "default", "delete", "do", "dynamic_cast", "else",
    "enum", "explicit", "export", "extern", "false", "for", "friend", "goto", "if", "inline", "mutable",
    "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private", "protected", "public",
    "reinterpret_cast", "requires", "return", "sizeof", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "throw", "true", "try", "typedef", "typeid", "typename", "union", "using", "virtual",
    "while",
}
DECL_PREFIX = {"const", "constexpr", "static", "volatile", "thread_local", "register", "unsigned", "signed",
               "long", "short", "mutable", "inline"}
FUNDAMENTAL = {"bool", "char", "int", "float", "double", "void", "size_t", "int8_t", "int16_t", "int32_t",
               "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "unsigned", "signed", "long",
               "short", "wchar_t", "char8_t", "char16_t", "char32_t", "ptrdiff_t", "uintptr_t", "intptr_t"}
# Scene types that are not `Object`s themselves but live inside or beside one.
BUILTIN_OBJECTS = {"Object", "GameObject", "Component", "Transform", "Scene"}
# Calls that hand back a pointer to a scene object whatever their template argument.
POINTER_CALLS = re.compile(
    r"^(GetComponent\w*|AddComponent|FindObjectOfType\w*|Find\w*|GetChild|parent|root|Create|Instantiate\w*|"
    r"get|GetItemType|main)$")
KEEP_MARK = "routine-check: keep"


# ---------------------------------------------------------------------------------------------------
# Text

class Tok:
    __slots__ = ("text", "pos", "line")

    def __init__(self, text, pos, line):
        self.text, self.pos, self.line = text, pos, line

    def __repr__(self):
        return "%s@%d" % (self.text, self.line)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_comments_and_strings(src):
    """Blanks comments and the insides of string and character literals, keeping offsets and lines."""
    out = list(src)
    i, n = 0, len(src)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == "R" and src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', src[i:])
            if not m:
                i += 1
                continue
            end = src.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            blank(i + 1, j)
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and src[i - 1].isalnum():  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and src[j] != c:
                j += 2 if src[j] == "\\" else 1
            blank(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


TOKEN_RE = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|&&|\|\||==|!=|<=|>=|\+\+|--|[-+*/%^|&]=|<<=?|>>=?|\S")


def tokenize(text, line_of):
    return [Tok(m.group(0), m.start(), line_of(m.start())) for m in TOKEN_RE.finditer(text)]


def is_ident(t):
    return bool(re.match(r"^[A-Za-z_]\w*$", t)) and t not in KEYWORDS


PAIRS = {"(": ")", "[": "]", "{": "}", "<": ">"}


def match_close(toks, i):
    """Index of the bracket that closes toks[i] ((, [, { or the < of a template), or None."""
    open_, close = toks[i].text, PAIRS[toks[i].text]
    depth = 0
    k = i
    while k < len(toks):
        t = toks[k].text
        if open_ == "<":
            if t in "([{" and k > i:
                j = match_close(toks, k)
                if j is None:
                    return None
                k = j + 1
                continue
            if t in (";", "{", "}", "&&", "||"):
                return None
            if t == ">>":
                depth -= 2
                if depth <= 0:
                    return k
                k += 1
                continue
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return k
        k += 1
    return None


def skip_to(toks, k, stops):
    """First index from k of a token in `stops` outside brackets (or len)."""
    while k < len(toks):
        x = toks[k].text
        if x in "([{":
            j = match_close(toks, k)
            k = len(toks) if j is None else j + 1
            continue
        if x in stops:
            return k
        k += 1
    return k


def split_top(toks, sep):
    """Splits tokens at `sep` outside brackets and template argument lists."""
    parts, cur, k = [], [], 0
    while k < len(toks):
        x = toks[k].text
        if x in "([{" or x == "<":
            j = match_close(toks, k)
            if j is not None:
                cur.extend(toks[k:j + 1])
                k = j + 1
                continue
        if x == sep:
            parts.append(cur)
            cur = []
        else:
            cur.append(toks[k])
        k += 1
    parts.append(cur)
    return parts


# ---------------------------------------------------------------------------------------------------
# Classes: which are scene objects, which members are Refs

CLASS_RE = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::\s*([^{;]*))?\{")
REF_MEMBER_RE = re.compile(r"\bRef\s*<[^;{}()]*?>\s+(\w+)\s*(?:;|=|\{)")


class Classes:
    def __init__(self):
        self.bases = {}
        self.refs = {}
        self.objects = set(BUILTIN_OBJECTS)

    def read(self, path):
        text = strip_comments_and_strings(read(path))
        for m in CLASS_RE.finditer(text):
            name = m.group(1)
            names = []
            if m.group(2):
                for part in m.group(2).split(","):
                    words = re.sub(r"<.*", "", part).split()
                    words = [w for w in words if w not in ("public", "protected", "private", "virtual")]
                    if words:
                        names.append(words[-1].split("::")[-1])
            self.bases.setdefault(name, set()).update(names)
            # The class body, for its Ref members.
            depth, k = 0, m.end() - 1
            while k < len(text):
                if text[k] == "{":
                    depth += 1
                elif text[k] == "}":
                    depth -= 1
                    if depth == 0:
                        break
                k += 1
            self.refs.setdefault(name, set()).update(REF_MEMBER_RE.findall(text[m.end():k]))

    def finish(self):
        changed = True
        while changed:
            changed = False
            for name, bs in self.bases.items():
                if name not in self.objects and bs & self.objects:
                    self.objects.add(name)
                    changed = True

    def ref_members(self, cls, seen=None):
        seen = seen or set()
        if cls in seen:
            return set()
        seen.add(cls)
        out = set(self.refs.get(cls, ()))
        for b in self.bases.get(cls, ()):
            out |= self.ref_members(b, seen)
        return out


# ---------------------------------------------------------------------------------------------------
# Statements

class Block:
    def __init__(self, stmts):
        self.stmts = stmts


class Simple:
    def __init__(self, toks):
        self.toks = toks


class If:
    def __init__(self, cond, then, other):
        self.cond, self.then, self.other = cond, then, other


class Loop:
    def __init__(self, kind, header, body):
        self.kind, self.header, self.body = kind, header, body


def parse_block(t, i, end):
    stmts = []
    while i < end:
        s, i = parse_stmt(t, i, end)
        if s is not None:
            stmts.append(s)
    return Block(stmts)


def parse_stmt(t, i, end):
    w = t[i].text
    if w == "{":
        j = match_close(t, i)
        return parse_block(t, i + 1, j), j + 1
    if w == ";":
        return None, i + 1
    if w in ("case", "default"):
        k = i
        while k < end and t[k].text != ":":
            k += 1
        return None, k + 1
    if w == "if":
        k = i + 1
        if t[k].text == "constexpr":
            k += 1
        j = match_close(t, k)
        cond_at = k
        then, k = parse_stmt(t, j + 1, end)
        other = None
        if k < end and t[k].text == "else":
            other, k = parse_stmt(t, k + 1, end)
        return If(t[cond_at + 1:j], then or Block([]), other), k
    if w in ("for", "while", "switch"):
        j = match_close(t, i + 1)
        body, k = parse_stmt(t, j + 1, end)
        if w == "switch":
            return Block([Simple(t[i + 2:j]), body or Block([])]), k
        return Loop(w, t[i + 2:j], body or Block([])), k
    if w == "do":
        body, k = parse_stmt(t, i + 1, end)
        j = match_close(t, k + 1)  # while ( cond ) ;
        return Loop("do", t[k + 2:j], body or Block([])), j + 2
    if w == "try":
        body, k = parse_stmt(t, i + 1, end)
        stmts = [body]
        while k < end and t[k].text == "catch":
            j = match_close(t, k + 1)
            handler, k = parse_stmt(t, j + 1, end)
            stmts.append(handler)
        return Block(stmts), k
    k = skip_to(t, i, (";", "}"))
    if k < end and t[k].text == ";":
        return Simple(t[i:k]), k + 1
    return Simple(t[i:k]), max(k, i + 1)


# ---------------------------------------------------------------------------------------------------
# Declarations

class Var:
    """A name the walk follows. kind: 'raw' (must not be read after a wait), 'ref' (a Ref: test it
    after a wait before reading through it) or None (harmless)."""

    def __init__(self, name, kind, why, line):
        self.name, self.kind, self.why, self.line = name, kind, why, line


def parse_type(toks, k):
    """Reads a type at k (`const std::vector<T*>`, `auto`, `Tile`); returns (end, base, text) or None."""
    start = k
    while k < len(toks) and toks[k].text in DECL_PREFIX:
        k += 1
    if k < len(toks) and toks[k].text == "::":
        k += 1
    base = None
    while k < len(toks):
        x = toks[k].text
        if x == "typename" or x in DECL_PREFIX:
            k += 1
            continue
        if not re.match(r"^[A-Za-z_]\w*$", x) or x in KEYWORDS:
            break
        base = x
        k += 1
        if k < len(toks) and toks[k].text == "<":
            j = match_close(toks, k)
            if j is None:
                return None
            k = j + 1
        if k < len(toks) and toks[k].text == "::":
            k += 1
            continue
        break
    if base is None:
        return None
    while k < len(toks) and toks[k].text in ("const", "volatile"):
        k += 1
    return k, base, " ".join(tt.text for tt in toks[start:k])


def roots_of(toks):
    """(identifier, is_called) for each name an expression starts from (not members, not scopes)."""
    out = []
    for k, tt in enumerate(toks):
        if not is_ident(tt.text):
            continue
        prev = toks[k - 1].text if k > 0 else ""
        nxt = toks[k + 1].text if k + 1 < len(toks) else ""
        if prev in (".", "->", "::") or nxt == "::":
            continue
        out.append((tt.text, nxt in ("(", "<")))
    return out


SELF_FORMS = {("transform",), ("gameObject",), ("gameObject", ".", "transform"), ("this",), ("*", "this")}


def is_self(init):
    """`transform`, `&gameObject`, `this->transform`, `*this`: the routine's owner itself."""
    words = [t.text for t in init]
    if words[:1] == ["&"]:
        words = words[1:]
    if words[:2] == ["this", "->"]:
        words = words[2:]
    return tuple(words) in SELF_FORMS


def lambda_at(toks, k):
    """If a lambda starts at toks[k] (its '['), returns (capture_close, body_open, body_close)."""
    if toks[k].text != "[":
        return None
    prev = toks[k - 1].text if k > 0 else ""
    if re.match(r"^\w+$", prev) and prev not in ("return", "co_await", "co_return"):
        return None
    if prev in (")", "]"):
        return None
    j = match_close(toks, k)
    if j is None:
        return None
    m = j + 1
    if m < len(toks) and toks[m].text == "(":
        c = match_close(toks, m)
        if c is None:
            return None
        m = c + 1
    while m < len(toks) and toks[m].text != "{":
        if toks[m].text in (";", ")", ",", "=", "]"):
            return None
        m += 1
    if m >= len(toks):
        return None
    e = match_close(toks, m)
    if e is None:
        return None
    return j, m, e


class FileCheck:
    def __init__(self, classes, path, raw_lines):
        self.classes = classes
        self.objects = classes.objects
        self.path = path
        self.lines = raw_lines
        self.findings = []
        self.routines = []

    def kept(self, line):
        return 0 < line <= len(self.lines) and KEEP_MARK in self.lines[line - 1]

    def holds_objects(self, type_text):
        """`std::vector<Transform*>`, `std::pair<Tile&, int>`: a value that carries raw object pointers."""
        if "<" not in type_text:
            return False
        inner = type_text[type_text.index("<"):]
        return any(m.group(1) in self.objects for m in re.finditer(r"(\w+)\s*(?:const\s*)?[*&]", inner))

    def only_locals(self, init, scope):
        """The expression is built from the routine's own harmless locals (no calls, no members)."""
        roots = roots_of(init)
        if not roots:
            return False
        for name, called in roots:
            v = scope.get(name)
            if called or v is None or v.kind is not None or v.why == "member":
                return False
        return True

    def yields_pointer(self, init, scope):
        """An initialiser that gives (or may give) a raw pointer to a scene object."""
        if not init:
            return False
        if init[0].text == "&":
            return not self.only_locals(init[1:], scope)
        if init[0].text in ("dynamic_cast", "static_cast", "reinterpret_cast") and len(init) > 1:
            j = match_close(init, 1) if init[1].text == "<" else None
            if j is not None and any(tt.text in ("*", "&") for tt in init[2:j]):
                return True
        for k, tt in enumerate(init):
            nxt = init[k + 1].text if k + 1 < len(init) else ""
            prev = init[k - 1].text if k > 0 else ""
            if POINTER_CALLS.match(tt.text) and nxt in ("(", "<"):
                return True
            if tt.text in ("gameObject", "transform") and prev in (".", "->"):
                return True
        return any(scope.get(name) is not None and scope[name].kind == "raw" and not called
                   for name, called in roots_of(init))

    def classify(self, name, base, type_text, ptr, init, scope, line):
        if self.kept(line):
            return Var(name, None, "kept", line)
        if base == "Ref" and not ptr:
            return Var(name, "ref", "Ref", line)
        if is_self(init) or (init and init[0].text == "[" and not ptr):
            # The owner lives as long as its routine; a lambda is judged where it is called.
            return Var(name, None, "", line)
        if base in FUNDAMENTAL:
            return Var(name, None, "", line)
        if ptr and (base in self.objects or base == "Ref"):
            return Var(name, "raw", base + ptr, line)
        if self.holds_objects(type_text):
            return Var(name, "raw", type_text, line)
        if base == "auto" and ptr and init and not self.only_locals(init, scope):
            return Var(name, "raw", "auto" + ptr, line)
        if base == "auto" and not ptr and self.yields_pointer(init, scope):
            return Var(name, "raw", "auto (a pointer)", line)
        return Var(name, None, "", line)

    def declaration(self, toks, scope, range_for=False, condition=False):
        """[(Var, initialiser tokens)] for a declaration statement, [] for anything else. A declaration
        in a condition has an initialiser."""
        if not toks:
            return []
        first = toks[0].text
        if first in KEYWORDS and first not in DECL_PREFIX and first != "typename":
            return []
        parsed = parse_type(toks, 0)
        if parsed is None:
            return []
        k, base, type_text = parsed
        if k == 0 or (base in KEYWORDS and base != "auto") or k >= len(toks) or base in scope:
            return []  # `a && b`, `x * y`: a name the routine knows is no type
        out = []
        for part in ([toks[k:]] if range_for else split_top(toks[k:], ",")):
            m, ptr = 0, ""
            while m < len(part) and part[m].text in ("*", "&", "&&", "const"):
                if part[m].text != "const":
                    ptr += part[m].text
                m += 1
            if m < len(part) and part[m].text == "[" and base == "auto":
                j = match_close(part, m)  # a structured binding
                if j is None:
                    return []
                init = part[j + 2:] if j + 1 < len(part) and part[j + 1].text in ("=", ":") else []
                for tt in part[m + 1:j]:
                    if is_ident(tt.text):
                        out.append((self.classify(tt.text, base, type_text, ptr, init, scope, tt.line), init))
                continue
            if m >= len(part) or not is_ident(part[m].text):
                return out
            rest = part[m + 1:]
            if rest and rest[0].text not in ("=", "{", "(", ":", "["):
                return out
            if rest and rest[0].text in ("=", ":"):
                init = rest[1:]
            elif rest and rest[0].text in ("{", "("):
                init = rest[1:-1]
            else:
                if condition:
                    return []
                init = []
            out.append((self.classify(part[m].text, base, type_text, ptr, init, scope, part[m].line), init))
        return out

    def parameters(self, toks):
        params = []
        for part in split_top(toks, ","):
            eq = [k for k, tt in enumerate(part) if tt.text == "="]
            if eq:
                part = part[:eq[0]]
            parsed = parse_type(part, 0) if part else None
            if parsed is None:
                continue
            k, base, type_text = parsed
            ptr = "".join(tt.text for tt in part[k:] if tt.text in ("*", "&", "&&"))
            names = [tt for tt in part[k:] if is_ident(tt.text)]
            if names:
                params.append(self.classify(names[-1].text, base, type_text, ptr, [], {}, names[-1].line))
        return params

    # -- what a statement does, in order ----------------------------------------------------------

    def events(self, toks, scope, lambdas, in_wait=False):
        """Events: ('await', line), ('assign', name), ('read', name, line, deref, via), ('return',)."""
        ev = []
        k, n = 0, len(toks)
        while k < n:
            tt = toks[k]
            x = tt.text
            if x == "co_await":
                # The operand is evaluated before the routine suspends; a lambda in it (a predicate)
                # runs while it waits.
                e = skip_to(toks, k + 1, (";", ")", ",", "}", "]"))
                inner = self.events(toks[k + 1:e], scope, lambdas, in_wait=True)
                ev.extend(a for a in inner if a[0] != "during")
                ev.append(("await", tt.line))
                ev.extend(("read",) + a[1:] for a in inner if a[0] == "during")
                k = e
                continue
            if x == "co_return":
                ev.extend(self.events(toks[k + 1:], scope, lambdas, in_wait))
                ev.append(("return",))
                return ev
            lam = lambda_at(toks, k)
            if lam is not None:
                # What a lambda reads, it reads when it runs: here, or in the wait it is given to. A
                # Ref it mentions counts as tested (it is judged inside the lambda).
                names = sorted({y.text for y in toks[k:lam[2] + 1] if is_ident(y.text) and y.text in scope})
                for nm in names:
                    ev.append(("during" if in_wait else "read", nm, tt.line, False, None))
                k = lam[2] + 1
                continue
            if is_ident(x):
                prev = toks[k - 1].text if k > 0 else ""
                prev2 = toks[k - 2].text if k > 1 else ""
                nxt = toks[k + 1].text if k + 1 < n else ""
                if prev == "->" and prev2 == "this":
                    prev = ""
                if prev not in (".", "->", "::") and nxt != "::":
                    if nxt == "=" and x in scope:
                        e = skip_to(toks, k + 2, (";", ","))
                        ev.extend(self.events(toks[k + 2:e], scope, lambdas, in_wait))
                        ev.append(("assign", x))
                        k = e
                        continue
                    if x in scope:
                        deref = nxt == "->" or (prev == "*" and prev2 in ("", "(", ",", "=", "return", "{", ";",
                                                                          "&&", "||", "!"))
                        ev.append(("read", x, tt.line, deref, None))
                    if x in lambdas:
                        # A lambda called in a wait's operand runs before the wait; handed to it, while.
                        called = nxt == "("
                        for nm in lambdas[x]:
                            ev.append(("during" if in_wait and not called else "read", nm, tt.line, False, x))
            k += 1
        return ev


# ---------------------------------------------------------------------------------------------------
# The walk: on some path from a wait to a read, is the name stale?

def merge(a, b):
    """States are {name: line of the last wait, or None}; None is an unreachable point."""
    if a is None:
        return dict(b) if b is not None else None
    if b is None:
        return dict(a)
    out = {}
    for name in set(a) | set(b):
        x, y = a.get(name), b.get(name)
        out[name] = x if x is not None else y
    return out


class RoutineWalk:
    def __init__(self, fc, name, params, body_toks, members=()):
        self.fc = fc
        self.name = name
        self.body = parse_block(body_toks, 0, len(body_toks))
        self.reported = set()
        self.top = {}
        for m in members:
            self.top[m] = Var(m, "ref", "member", 0)
        for v in params:
            self.top[v.name] = v

    def run(self):
        self.walk(self.body, [dict(self.top)], {}, {nm: None for nm in self.top})

    def report(self, kind, line, name, msg):
        key = (name, line)
        if key not in self.reported:
            self.reported.add(key)
            self.fc.findings.append((self.fc.path, line, self.name, name, kind, msg))

    @staticmethod
    def lookup(scopes, name):
        for s in reversed(scopes):
            if name in s:
                return s[name]
        return None

    @staticmethod
    def flat(scopes):
        out = {}
        for s in scopes:
            out.update(s)
        return out

    def apply(self, events, scopes, state):
        for e in events:
            if state is None:
                return None
            if e[0] == "await":
                for name in state:
                    state[name] = e[1]
            elif e[0] == "assign":
                if e[1] in state:
                    state[e[1]] = None
            elif e[0] == "return":
                return None
            elif e[0] == "read":
                _, name, line, deref, via = e
                v = self.lookup(scopes, name)
                wait = state.get(name)
                if v is None:
                    continue
                if v.kind == "raw" and wait is not None:
                    how = " (in the lambda '%s')" % via if via else ""
                    self.report("raw", line, name, "%s '%s' (line %d) is read after the wait at line %d%s" %
                                (v.why, name, v.line, wait, how))
                elif v.kind == "ref":
                    if deref and wait is not None:
                        self.report("ref", line, name, "Ref '%s' is read through after the wait at line %d "
                                    "without a test" % (name, wait))
                    elif not deref:
                        state[name] = None
        return state

    def simple(self, toks, scopes, lambdas, state, range_for=False, condition=False):
        flat = self.flat(scopes)
        decls = self.fc.declaration(toks, flat, range_for=range_for, condition=condition)
        if not decls:
            return self.apply(self.fc.events(toks, flat, lambdas), scopes, state)
        for v, init in decls:
            state = self.apply(self.fc.events(init, flat, lambdas), scopes, state)
            scopes[-1][v.name] = v
            lambdas.pop(v.name, None)
            if state is not None:
                state[v.name] = None
            if init and init[0].text == "[":
                names = sorted({y.text for y in init if is_ident(y.text) and flat.get(y.text) is not None
                                and flat[y.text].kind is not None})
                if names:
                    lambdas[v.name] = names
        return state

    def waits(self, stmt):
        if isinstance(stmt, Simple):
            return self.toks_wait(stmt.toks)
        if isinstance(stmt, Block):
            return any(self.waits(s) for s in stmt.stmts)
        if isinstance(stmt, If):
            return self.toks_wait(stmt.cond) or self.waits(stmt.then) or (
                stmt.other is not None and self.waits(stmt.other))
        if isinstance(stmt, Loop):
            return self.toks_wait(stmt.header) or self.waits(stmt.body)
        return False

    @staticmethod
    def toks_wait(toks):
        k = 0
        while k < len(toks):
            lam = lambda_at(toks, k)
            if lam is not None:
                k = lam[2] + 1  # a co_await in a lambda belongs to the lambda
                continue
            if toks[k].text == "co_await":
                return True
            k += 1
        return False

    def walk(self, stmt, scopes, lambdas, state):
        if state is None or stmt is None:
            return state
        if isinstance(stmt, Simple):
            return self.simple(stmt.toks, scopes, lambdas, state)
        if isinstance(stmt, Block):
            scopes.append({})
            saved = dict(lambdas)
            for s in stmt.stmts:
                state = self.walk(s, scopes, lambdas, state)
            self.leave(scopes, state)
            lambdas.clear()
            lambdas.update(saved)
            return state
        if isinstance(stmt, If):
            scopes.append({})
            for part in split_top(stmt.cond, ";"):
                state = self.simple(part, scopes, lambdas, state, condition=True)
            a = self.walk(stmt.then, scopes, lambdas, dict(state) if state is not None else None)
            b = self.walk(stmt.other, scopes, lambdas, dict(state) if state is not None else None) \
                if stmt.other is not None else state
            out = merge(a, b)
            self.leave(scopes, out)
            return out
        if isinstance(stmt, Loop):
            return self.loop(stmt, scopes, lambdas, state)
        return state

    def leave(self, scopes, state):
        inner = scopes.pop()
        if state is None:
            return
        for name in inner:
            outer = self.lookup(scopes, name)
            if outer is None:
                state.pop(name, None)

    def loop(self, stmt, scopes, lambdas, state):
        waits = self.waits(stmt)
        header = stmt.header
        is_range = False
        if stmt.kind == "for" and ";" not in [t.text for t in header]:
            parts = split_top(header, ":")
            is_range = len(parts) == 2
            if is_range and waits:
                self.check_range(parts[1], scopes)

        def once(st):
            scopes.append({})
            if stmt.kind == "for" and not is_range:
                parts = split_top(header, ";")
                st = self.simple(parts[0], scopes, lambdas, st)
                for p in parts[1:]:
                    st = self.apply(self.fc.events(p, self.flat(scopes), lambdas), scopes, st)
            else:
                st = self.simple(header, scopes, lambdas, st, range_for=is_range, condition=not is_range)
            st = self.walk(stmt.body, scopes, lambdas, st)
            self.leave(scopes, st)
            return st

        first = once(dict(state))
        if not waits:
            return merge(state, first)
        # Round again: what the first pass left stale is read at the top of the next.
        again = merge(state, first)
        second = once(again) if again is not None else None
        return merge(again, second)

    def check_range(self, range_toks, scopes):
        if not range_toks or self.fc.kept(range_toks[0].line):
            return
        flat = self.flat(scopes)
        roots = roots_of(range_toks)
        if len(roots) == 1 and not roots[0][1] and len(range_toks) == 1:
            v = flat.get(roots[0][0])
            if v is not None and v.kind is None and v.why != "member" and v.line > 0:
                return  # a local container of the routine's own
        text = " ".join(t.text for t in range_toks)
        self.report("range", range_toks[0].line, text,
                    "range-for over '%s' waits in its body: the container may change while the routine waits "
                    "(walk a local copy, or by index)" % text)


# ---------------------------------------------------------------------------------------------------
# Routines in a file

ROUTINE_RE = re.compile(r"\bRoutine\s+((?:\w+\s*::\s*)*~?\w+)\s*\(")
LAMBDA_ROUTINE_RE = re.compile(r"->\s*Routine\s*\{")


def check_file(path, classes):
    raw = read(path)
    text = strip_comments_and_strings(raw)
    starts = [0] + [m.end() for m in re.finditer("\n", text)]
    toks = tokenize(text, lambda pos: bisect.bisect_right(starts, pos))
    fc = FileCheck(classes, path, raw.split("\n"))
    at = {t.pos: i for i, t in enumerate(toks)}
    for m in ROUTINE_RE.finditer(text):
        i = at.get(m.start())
        if i is None:
            continue
        k = i + 1
        while k < len(toks) and toks[k].text != "(":
            k += 1
        close = match_close(toks, k) if k < len(toks) else None
        if close is None:
            continue
        b = close + 1
        while b < len(toks) and toks[b].text in ("const", "noexcept", "override", "final"):
            b += 1
        if b >= len(toks) or toks[b].text != "{":
            continue
        end = match_close(toks, b)
        if end is None or not any(tt.text in ("co_await", "co_return") for tt in toks[b:end]):
            continue  # returns a Routine without being one
        name = m.group(1).replace(" ", "")
        cls = name.split("::")[-2] if "::" in name else enclosing_class(toks, i)
        fc.routines.append((path, toks[i].line, name))
        RoutineWalk(fc, name, fc.parameters(toks[k + 1:close]), toks[b + 1:end],
                    members=classes.ref_members(cls) if cls else ()).run()
    for m in LAMBDA_ROUTINE_RE.finditer(text):
        b = at.get(m.end() - 1)
        if b is None:
            continue
        k = b
        while k > 0 and toks[k].text != "]":
            k -= 1
        c, depth = k, 0
        while c >= 0:
            if toks[c].text == "]":
                depth += 1
            elif toks[c].text == "[":
                depth -= 1
                if depth == 0:
                    break
            c -= 1
        end = match_close(toks, b)
        fc.routines.append((path, toks[c].line, "lambda routine"))
        if any(tt.text != "," for tt in toks[c + 1:k]) and RoutineWalk.toks_wait(toks[b + 1:end]):
            # Captures live in the closure, which is usually gone once the routine first waits.
            fc.findings.append((path, toks[c].line, "lambda routine", "capture", "capture",
                                "a lambda routine with captures waits: pass what it needs as parameters"))
        p = k + 1
        params = fc.parameters(toks[p + 1:match_close(toks, p)]) if toks[p].text == "(" else []
        RoutineWalk(fc, "lambda routine at line %d" % toks[c].line, params, toks[b + 1:end]).run()
    return fc


def enclosing_class(toks, i):
    """The class whose body holds toks[i] (for a routine defined inside its class)."""
    depth = 0
    k = i
    while k >= 0:
        x = toks[k].text
        if x == "}":
            depth += 1
        elif x == "{":
            if depth == 0:
                j = k - 1
                while j >= 0 and toks[j].text not in (";", "{", "}"):
                    if toks[j].text in ("class", "struct") and j + 1 < len(toks):
                        return toks[j + 1].text
                    j -= 1
            else:
                depth -= 1
        k -= 1
    return None


def source_files(paths):
    out = []
    for p in paths:
        if os.path.isfile(p):
            out.append(p)
            continue
        for root, _, names in os.walk(p):
            out.extend(os.path.join(root, nm) for nm in names if nm.endswith((".h", ".hpp", ".cpp", ".cc")))
    return sorted(out)


def self_test(fixture, classes):
    found = check_file(fixture, classes).findings
    expected = set()
    for n, line in enumerate(read(fixture).split("\n"), 1):
        m = re.search(r"//\s*expect:\s*(.+)$", line)
        if m:
            expected.update((n, nm.strip()) for nm in m.group(1).split(","))
    got = {(f[1], f[3]) for f in found}
    for n, nm in sorted(expected - got):
        print("%s:%d: not reported: %s" % (fixture, n, nm))
    for f in found:
        if (f[1], f[3]) not in expected:
            print("%s:%d: reported, not expected: %s" % (f[0], f[1], f[5]))
    print("routine-check self-test: %d expected, %d found, %d missed, %d extra" %
          (len(expected), len(got), len(expected - got), len(got - expected)))
    return 1 if expected != got else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--self-test", metavar="FIXTURE")
    ap.add_argument("--list", action="store_true", help="also list every routine read")
    ap.add_argument("paths", nargs="*")
    args = ap.parse_args()
    files = source_files(args.paths)
    classes = Classes()
    for path in files + ([args.self_test] if args.self_test else []):
        classes.read(path)
    classes.finish()
    if args.self_test:
        return self_test(args.self_test, classes)
    findings, routines = [], []
    for path in files:
        fc = check_file(path, classes)
        findings.extend(fc.findings)
        routines.extend(fc.routines)
    if args.list:
        for path, line, name in routines:
            print("%s:%d: routine %s" % (path, line, name))
    for path, line, routine, _, kind, msg in sorted(findings):
        print("%s:%d: [%s] in %s: %s" % (path, line, kind, routine, msg))
    if findings:
        print("routine-check: %d finding(s) in %d routines: hold a Ref across a wait and test it after each "
              "wait (see src/engine/core/README.md)" % (len(findings), len(routines)), file=sys.stderr)
        return 1
    print("routine-check: %d routines in %d files keep no raw pointer across a wait" % (len(routines), len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
