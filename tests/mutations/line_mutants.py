"""The one-line slips a reviewer fears, made on chosen lines of a C++ file:
comparisons negated or moved by one, && and || swapped, a ! dropped, integer
constants and indices moved by one, true and false swapped, a call statement
removed, the check of a call's result removed, two plain arguments swapped.

Comments, preprocessor lines and the inside of string and character literals
are never changed: a wrong word in a message is a row of mutations.tsv. The
code is read as clang-format lays it out, with spaces around binary operators,
which tells a comparison from the brackets of a template."""

import dataclasses
import re


@dataclasses.dataclass(frozen=True)
class Mutant:
    path: str  # as git names it
    line: int  # where the slip starts, counted from 1
    kind: str
    start: int  # the changed span of the file's text
    end: int
    replacement: str

    def apply(self, text):
        return text[:self.start] + self.replacement + text[self.end:]

    def shown(self, text):
        """The line as the mutant leaves it; for a removed statement, what it was."""
        if self.kind == "call removed":
            return "removed: " + text[self.start:self.end].split("\n")[0].strip()
        changed = self.apply(text)
        line_start = text.rfind("\n", 0, self.start) + 1
        return changed[line_start:_line_end(changed, self.start)].strip()


def code_only(text):
    """TEXT with comments, preprocessor lines and the inside of literals blanked
    (line breaks kept), so that offsets stay those of TEXT."""
    out = list(text)
    at = 0

    def blank(start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while at < len(text):
        if text.startswith("//", at):
            end = _line_end(text, at)
        elif text.startswith("/*", at):
            close = text.find("*/", at + 2)
            end = len(text) if close < 0 else close + 2
        elif text[at] == "#" and not text[text.rfind("\n", 0, at) + 1:at].strip():
            end = at
            while True:
                end = _line_end(text, end)
                if end == len(text) or text[end - 1] != "\\":
                    break
                end += 1
        elif text[at] in "\"'":
            end = at + 1
            while end < len(text) and text[end] not in (text[at], "\n"):
                end += 2 if text[end] == "\\" else 1
            blank(at + 1, min(end, len(text)))
            at = end + 1
            continue
        else:
            at += 1
            continue
        blank(at, end)
        at = end
    return "".join(out)


def _line_end(text, at):
    end = text.find("\n", at)
    return len(text) if end < 0 else end


NEGATED = {"<": ">=", "<=": ">", ">": "<=", ">=": "<", "==": "!=", "!=": "=="}
BOUNDARY = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
COMPARISON = re.compile(r"(?<= )(<=|>=|==|!=|<|>)(?=\s|$)")
AND_OR = re.compile(r"(?<= )(&&|\|\|)(?=\s|$)")
NOT = re.compile(r"(?<![\w)\]])!(?!=)")
INTEGER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*(?![\w.])")
INDEX = re.compile(r"(?<=[\w\])])\[([^\[\]]+)\]")
TRUTH = re.compile(r"\b(true|false)\b")
IF_HEAD = re.compile(r"\bif \(")
CALL = re.compile(r"\b([A-Za-z_]\w*)\(")
# A call inside a condition: a name or a call's result followed by its arguments.
CALLS_SOMETHING = re.compile(r"[\w)]\(")
# What a removable call statement looks like once each bracketed group is emptied.
NAME = r"(?:::)?~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*"
CALL_STATEMENT = re.compile(rf"{NAME}(?:\(\)|\[\]|(?:\.|->){NAME})*\(\)")
STATEMENT_KEYWORDS = {
    "return", "throw", "if", "while", "for", "switch", "sizeof", "static_assert", "decltype",
    "delete", "new", "case", "goto", "co_return", "co_await", "co_yield", "typeid", "alignof"}
# Calls whose arguments may change places without changing what they do.
SYMMETRIC_CALLS = {"min", "max", "swap", "qMin", "qMax"}
# A parameter's declaration, not an argument: a type, then a name.
DECLARATION = re.compile(r"[\w:<>*&]+(?:\s+[\w:<>*&]+)+")
SIMPLE_ARGUMENT = re.compile(
    r"[&*]?[A-Za-z_][\w:]*(?:(?:\.|->)[A-Za-z_]\w*)*|[0-9]\w*|\"\s*\"|'\s*'")
OPENING = "([{"
CLOSING = ")]}"
MAX_STATEMENT_LINES = 30


def mutants(path, text, lines):
    """Every mutant of the LINES (numbers from 1) of the file at PATH holding TEXT."""
    source = Source(text)
    starts = [0] + [i + 1 for i, c in enumerate(text) if c == "\n"]
    found = []
    for number in sorted(lines):
        if number > len(starts):
            continue
        start = starts[number - 1]
        line = source.code[start:_line_end(source.code, start)]
        if line.strip():
            found += [Mutant(path, number, *slip) for slip in _slips(source, start, line)]
    return list(dict.fromkeys(found))


class Source:
    """A file's text, and the same with all but its code blanked."""

    def __init__(self, text):
        self.text = text
        self.code = code_only(text)

    def matching(self, at):
        """The offset just past the bracket that closes the one at AT, or None."""
        depth = 0
        for k in range(at, len(self.code)):
            if self.code[k] in OPENING:
                depth += 1
            elif self.code[k] in CLOSING:
                depth -= 1
                if depth == 0:
                    return k + 1
        return None

    def arguments(self, open_at):
        """The arguments of the call whose ( is at OPEN_AT, as (start, end) spans."""
        close = self.matching(open_at)
        if close is None:
            return []
        spans = []
        depth = 0
        begin = open_at + 1
        for k in range(open_at + 1, close - 1):
            if self.code[k] in OPENING:
                depth += 1
            elif self.code[k] in CLOSING:
                depth -= 1
            elif self.code[k] == "," and depth == 0:
                spans.append((begin, k))
                begin = k + 1
        if self.code[begin:close - 1].strip():
            spans.append((begin, close - 1))
        return spans

    def code_before(self, at):
        """The last character of code before AT, and its offset (-1 at the start)."""
        k = at - 1
        while k >= 0 and self.code[k].isspace():
            k -= 1
        return (self.code[k], k) if k >= 0 else ("", -1)


def _slips(source, start, line):
    for match in COMPARISON.finditer(line):
        operator = match.group(1)
        at = start + match.start()
        yield "negated", at, at + len(operator), NEGATED[operator]
        if operator in BOUNDARY:
            yield "boundary", at, at + len(operator), BOUNDARY[operator]
    for match in AND_OR.finditer(line):
        at = start + match.start()
        yield "and/or", at, at + 2, "||" if match.group(1) == "&&" else "&&"
    for match in NOT.finditer(line):
        yield "not dropped", start + match.start(), start + match.end(), ""
    for match in INTEGER.finditer(line):
        for moved in _moved_constants(match.group(1)):
            yield "constant", start + match.start(1), start + match.end(1), moved
    for match in INDEX.finditer(line):
        index = match.group(1)
        if INTEGER.fullmatch(index.strip()) or line[:match.start()].endswith("operator"):
            continue
        at, stop = start + match.start(1), start + match.end(1)
        original = source.text[at:stop]
        yield "index", at, stop, f"{original} + 1"
        yield "index", at, stop, f"{original} - 1"
    for match in TRUTH.finditer(line):
        at = start + match.start()
        yield "true/false", at, at + len(match.group(1)), (
            "false" if match.group(1) == "true" else "true")
    yield from _removed_calls(source, start, line)
    yield from _removed_checks(source, start, line)
    yield from _swapped_arguments(source, start, line)


def _moved_constants(literal):
    if literal.lower().startswith("0x"):
        digits = literal[2:]
        value = int(digits, 16)

        def spell(v):
            lower = any(c in "abcdef" for c in digits)
            return literal[:2] + format(v, "x" if lower else "X").zfill(len(digits))
    elif len(literal) > 1 and literal.startswith("0"):
        value = int(literal, 8)

        def spell(v):
            return "0" + format(v, "o")
    else:
        value = int(literal)
        spell = str
    return [spell(value + 1)] + ([spell(value - 1)] if value > 0 else [])


def _removed_calls(source, start, line):
    """Call statements that begin on the line, each replaced by an empty block."""
    for at in _statement_starts(source, start, line):
        stop = _statement_end(source.code, at)
        if stop is None:
            continue
        body = source.code[at:stop - 1].strip()
        if body.startswith("emit "):
            body = body[len("emit "):].lstrip()
        first = re.match(r"(?:::)?([A-Za-z_]\w*)", body)
        if not first or first.group(1) in STATEMENT_KEYWORDS:
            continue
        skeleton = _skeleton(body)
        if (CALL_STATEMENT.fullmatch(skeleton) and not _declares_parameters(body)
                and not _declares_constructor(source, skeleton)):
            yield "call removed", at, stop, "{}" + "\n" * source.code[at:stop].count("\n")


def _statement_starts(source, start, line):
    """Where on the line a statement may begin: a word after ; { } or a label's
    :, after else or do, or after the head of an if, for or while."""
    for match in re.finditer(r"(?<![\w.>:~])(?:::)?[A-Za-z_~]", line):
        at = start + match.start()
        before, where = source.code_before(at)
        if not before or before in ";{}":
            yield at
        elif before == ":" and source.code[where - 1] != ":":
            yield at
        elif before == ")" and _head_of_control(source, where):
            yield at
        elif re.search(r"(?<!\w)(else|do)$", source.code[max(0, where - 4):where + 1]):
            yield at


def _head_of_control(source, close):
    """Whether the ) at CLOSE ends the head of an if, for or while."""
    depth = 0
    for k in range(close, -1, -1):
        if source.code[k] in CLOSING:
            depth += 1
        elif source.code[k] in OPENING:
            depth -= 1
            if depth == 0:
                return re.search(r"\b(if|for|while)\s*$", source.code[max(0, k - 8):k]) is not None
    return False


def _statement_end(code, at):
    """The offset just past the ; that ends the statement at AT, or None."""
    depth = 0
    lines_left = MAX_STATEMENT_LINES
    for k in range(at, len(code)):
        c = code[k]
        if c in OPENING:
            depth += 1
        elif c in CLOSING:
            depth -= 1
            if depth < 0:
                return None
        elif c == ";" and depth == 0:
            return k + 1
        elif c == "\n":
            lines_left -= 1
            if lines_left == 0:
                return None
    return None


def _skeleton(body):
    """BODY with each outermost bracketed group emptied, spaces around . -> ::
    dropped and other runs of space made one."""
    out = []
    depth = 0
    for c in body:
        if c in OPENING:
            depth += 1
            if depth == 1:
                out.append(c)
        elif c in CLOSING:
            depth -= 1
            if depth == 0:
                out.append(c)
        elif depth == 0:
            out.append(" " if c.isspace() else c)
    squeezed = re.sub(r" +", " ", "".join(out)).strip()
    return re.sub(r" ?(\.|->|::) ?", r"\1", squeezed)


def _declares_constructor(source, skeleton):
    """Whether Name() is the declaration of the constructor of a class of that name."""
    name = skeleton.removesuffix("()")
    return re.fullmatch(r"[A-Za-z_]\w*", name) is not None and re.search(
        rf"\b(?:class|struct)\s+{name}\b", source.code) is not None


def _declares_parameters(body):
    open_at = body.find("(")
    parameters = Source(body)
    return any(DECLARATION.fullmatch(body[a:b].strip()) for a, b in parameters.arguments(open_at))


def _removed_checks(source, start, line):
    """An if on the line whose condition calls something, made never to hold:
    the call still runs, what it answers is ignored."""
    for match in IF_HEAD.finditer(line):
        if line[:match.start()].rstrip().endswith("constexpr"):
            continue
        open_at = start + match.end() - 1
        close = source.matching(open_at)
        if close is None:
            continue
        condition = source.code[open_at + 1:close - 1]
        if CALLS_SOMETHING.search(condition) and ";" not in condition:
            original = source.text[open_at + 1:close - 1]
            yield "check removed", open_at + 1, close - 1, f"({original}) && false"


def _swapped_arguments(source, start, line):
    """Two neighbouring arguments of a call swapped, when both are names, or
    both literals of one sort."""
    for match in CALL.finditer(line):
        if match.group(1) in STATEMENT_KEYWORDS | SYMMETRIC_CALLS:
            continue
        spans = source.arguments(start + match.end() - 1)
        for (a, b), (c, d) in zip(spans, spans[1:]):
            first, second = source.code[a:b].strip(), source.code[c:d].strip()
            if first != second and _sort_of(first) and _sort_of(first) == _sort_of(second):
                one, other = source.text[a:b], source.text[c:d]
                yield ("arguments swapped", a, d,
                       one.replace(one.strip(), other.strip()) + "," +
                       other.replace(other.strip(), one.strip()))


def _sort_of(argument):
    if not SIMPLE_ARGUMENT.fullmatch(argument):
        return None
    return {"\"": "string", "'": "character"}.get(argument[0],
                                                  "number" if argument[0].isdigit() else "name")
