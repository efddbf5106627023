#!/usr/bin/python3
"""Prints the text a PDF shows, as JSON: {"pages": N, "lines": [...]}, one line per text block.

An independent reader of the PDFs that LibreOffice writes from our workbooks: it decodes the
content streams and maps each font's codes back to characters through the font's ToUnicode
map, so a test can tell what a page shows (a chart's title and legend included) rather than
trust that a file exists. It reads what that writer produces (uncompressed or Flate streams,
TrueType and Type0 fonts with ToUnicode maps), not every PDF there is.
Usage: pdf_text.py FILE.pdf
"""
import json
import re
import sys
import zlib

OBJECT = re.compile(rb"(\d+)\s+0\s+obj(.*?)endobj", re.S)
STREAM = re.compile(rb"stream\r?\n(.*?)\r?\nendstream", re.S)


def stream_of(body):
    match = STREAM.search(body)
    if not match:
        return None
    raw = match.group(1)
    head = body[: match.start()]
    if b"/FlateDecode" in head:
        try:
            return zlib.decompress(raw)
        except zlib.error:
            return zlib.decompressobj().decompress(raw)
    return raw


def unicode_map(text):
    """code bytes -> text, from a ToUnicode CMap."""
    mapping = {}

    def utf16(hexdigits):
        return bytes.fromhex(hexdigits.decode()).decode("utf-16-be", errors="replace")

    for block in re.findall(rb"beginbfchar(.*?)endbfchar", text, re.S):
        for src, dst in re.findall(rb"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]*)>", block):
            mapping[bytes.fromhex(src.decode())] = utf16(dst)
    for block in re.findall(rb"beginbfrange(.*?)endbfrange", text, re.S):
        for first, last, rest in re.findall(
                rb"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<[0-9A-Fa-f]*>|\[[^\]]*\])", block):
            width = len(first) // 2
            low, high = int(first, 16), int(last, 16)
            if rest.startswith(b"["):
                targets = re.findall(rb"<([0-9A-Fa-f]*)>", rest)
                for i, code in enumerate(range(low, high + 1)):
                    if i < len(targets):
                        mapping[code.to_bytes(width, "big")] = utf16(targets[i])
            else:
                start = int(rest[1:-1], 16)
                digits = len(rest) - 2
                for i, code in enumerate(range(low, high + 1)):
                    mapping[code.to_bytes(width, "big")] = utf16(
                        format(start + i, "0%dX" % digits).encode())
    return mapping


def decode(codes, mapping):
    widths = sorted({len(k) for k in mapping}, reverse=True) or [1]
    out, i = [], 0
    while i < len(codes):
        for w in widths:
            piece = codes[i:i + w]
            if piece in mapping:
                out.append(mapping[piece])
                i += w
                break
        else:
            i += 1
    return "".join(out)


def literal(token):
    """The bytes of a PDF literal string (without its parentheses)."""
    out, i = bytearray(), 0
    escapes = {ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("b"): 8, ord("f"): 12}
    while i < len(token):
        c = token[i]
        if c == 0x5C and i + 1 < len(token):
            n = token[i + 1]
            if 0x30 <= n <= 0x37:
                digits = re.match(rb"[0-7]{1,3}", token[i + 1:i + 4]).group(0)
                out.append(int(digits, 8) & 0xFF)
                i += 1 + len(digits)
                continue
            out.append(escapes.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return bytes(out)


TOKEN = re.compile(rb"/([^\s/\[\]<>()]+)\s+[-\d.]+\s+Tf|<([0-9A-Fa-f\s]*)>|\(((?:\\.|[^\\)])*)\)|(BT|ET|Tj|TJ|')\b",
                   re.S)


def main():
    data = open(sys.argv[1], "rb").read()
    objects = {int(n): body for n, body in OBJECT.findall(data)}

    def resolve(ref):
        return objects.get(int(ref), b"")

    # Every font name of every resource dictionary, to the code map of its ToUnicode.
    fonts = {}
    for body in objects.values():
        for fonts_dict in re.findall(rb"/Font\s*(<<.*?>>|\d+\s+0\s+R)", body, re.S):
            if fonts_dict.endswith(b"R"):
                fonts_dict = resolve(fonts_dict.split()[0])
            for name, ref in re.findall(rb"/([^\s/<>]+)\s+(\d+)\s+0\s+R", fonts_dict):
                font = resolve(ref)
                to_unicode = re.search(rb"/ToUnicode\s+(\d+)\s+0\s+R", font)
                if to_unicode:
                    cmap = stream_of(resolve(to_unicode.group(1))) or b""
                    fonts[name] = unicode_map(cmap)

    pages = len(re.findall(rb"/Type\s*/Page(?![s\w])", data))
    lines = []
    for body in objects.values():
        content = stream_of(body)
        if not content or b"BT" not in content or b"beginbfchar" in content:
            continue
        mapping, line = {}, []
        for match in TOKEN.finditer(content):
            font, hexdigits, text, operator = match.groups()
            if font is not None:
                mapping = fonts.get(font, {})
            elif hexdigits is not None:
                line.append(decode(bytes.fromhex(re.sub(rb"\s", b"", hexdigits).decode()), mapping))
            elif text is not None:
                codes = literal(text)
                line.append(decode(codes, mapping) if mapping else codes.decode("latin-1"))
            elif operator == b"ET" and line:
                lines.append("".join(line))
                line = []
    json.dump({"pages": pages, "lines": lines}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
