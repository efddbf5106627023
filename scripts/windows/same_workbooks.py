#!/usr/bin/python3
"""Checks that two workbooks are equal sheet by sheet as openpyxl reads them (dump_workbook.py):
values, formats, merges, fonts, fills, borders, widths, heights, charts.

Usage: same_workbooks.py [--replace OLD NEW]... A.xlsx B.xlsx
--replace: OLD in A's texts and sheet names reads as NEW (a date in another short format).
Prints one line per difference and exits with status 1, or prints "same N" (N sheets).
"""
import os
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from dump_workbook import dump  # noqa: E402


def replaced(value, old, new, text=True):
    """value with old read as new in every text it holds: cell values and titles, at any depth."""
    if isinstance(value, str):
        return value.replace(old, new) if text else value
    if isinstance(value, dict):
        return {k: replaced(v, old, new, k in ("value", "title", "sheets")) for k, v in value.items()}
    if isinstance(value, list):
        return [replaced(v, old, new, text) for v in value]
    return value


def main():
    args = sys.argv[1:]
    pairs = []
    while args[:1] == ["--replace"]:
        pairs.append((args[1], args[2]))
        args = args[3:]
    a_path, b_path = args[0], args[1]
    a_book, b_book = openpyxl.load_workbook(a_path), openpyxl.load_workbook(b_path)
    a_names = a_book.sheetnames
    for old, new in pairs:
        a_names = replaced(a_names, old, new)
    problems = []
    if a_names != b_book.sheetnames:
        problems.append("sheets %s and %s" % (a_names, b_book.sheetnames))
    for a_sheet, b_sheet in zip(a_book.worksheets, b_book.worksheets):
        a, b = dump(a_path, a_book, a_sheet), dump(b_path, b_book, b_sheet)
        for old, new in pairs:
            a = replaced(a, old, new)
        for key in sorted(set(a) | set(b)):
            if key == "cells":
                for ref in sorted(set(a[key]) | set(b[key])):
                    if a[key].get(ref) != b[key].get(ref):
                        problems.append("%s!%s: %s and %s" % (a_sheet.title, ref, a[key].get(ref),
                                                               b[key].get(ref)))
            elif a.get(key) != b.get(key):
                problems.append("%s: %s differs: %s and %s" % (a_sheet.title, key, a.get(key),
                                                              b.get(key)))
    for line in problems:
        print(line)
    if problems:
        sys.exit(1)
    print("same %d" % len(a_book.worksheets))


if __name__ == "__main__":
    main()
