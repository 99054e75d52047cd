#!/usr/bin/env python3
"""Writes a copy of a C++ source whose narrow string and character literals hold CP932 bytes as
hex escapes: what -fexec-charset=CP932 makes of them, for compilers without that option (clang,
in the fuzz build). Comments and prefixed literals (u8, u, U, L) are copied unchanged.

    cp932_literals.py SOURCE OUTPUT
"""
import sys


def convert(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c == "'" and i > 0 and text[i - 1].isdigit():
            out.append(c)  # a digit separator
            i += 1
        elif c in '"\'':
            prefixed = i > 0 and (text[i - 1].isalnum() or text[i - 1] == '_')
            j = i + 1
            body = []
            while j < n and text[j] != c:
                if text[j] == '\\':
                    body.append(text[j:j + 2])
                    j += 2
                else:
                    body.append(text[j])
                    j += 1
            literal = ''.join(body)
            if prefixed or literal.isascii():
                out.append(c + literal + c)
            else:
                out.append(c + encode(literal, c) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def encode(literal, quote):
    parts = []
    escaped = False  # the last thing written is a hex escape
    for piece in literal:
        if piece.isascii():
            # A hex digit right after a hex escape would extend it: close and reopen the literal.
            if escaped and piece[0] in '0123456789abcdefABCDEF':
                if quote != '"':
                    raise ValueError('hex digit after a converted character literal')
                parts.append('" "')
            parts.append(piece)
            escaped = False
        else:
            parts.append(''.join('\\x%02X' % b for b in piece.encode('cp932')))
            escaped = True
    return ''.join(parts)


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding='utf-8') as f:
        text = f.read()
    converted = convert(text)
    try:
        with open(output, encoding='utf-8') as f:
            if f.read() == converted:
                return
    except FileNotFoundError:
        pass
    with open(output, 'w', encoding='utf-8') as f:
        f.write(converted)


if __name__ == '__main__':
    main()
