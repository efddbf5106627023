#!/usr/bin/python3
"""Checks that each sheet of one workbook is the only sheet of a workbook of its own, as openpyxl
reads both (dump_workbook.py): values, formats, merges, fonts, fills, borders, widths, heights.

Usage: same_sheets.py ONE.xlsx SINGLE1.xlsx SINGLE2.xlsx ...   (in the order of ONE's sheets)
Prints one line per difference and "same N" when every sheet matched.
"""
import os
import sys

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dump_workbook import dump  # noqa: E402


def main():
    one_path, singles = sys.argv[1], sys.argv[2:]
    one = openpyxl.load_workbook(one_path)
    problems = []
    if len(one.worksheets) != len(singles):
        problems.append("%d sheets for %d workbooks" % (len(one.worksheets), len(singles)))
    for index, (ws, single_path) in enumerate(zip(one.worksheets, singles)):
        single = openpyxl.load_workbook(single_path)
        a = dump(one_path, one, ws)
        b = dump(single_path, single, single.worksheets[0])
        for d in (a, b):
            d.pop("sheets")
        for key in sorted(set(a) | set(b)):
            if a.get(key) != b.get(key):
                problems.append("sheet %d (%s): %s differs" % (index, ws.title, key))
    for line in problems:
        print(line)
    if not problems:
        print("same %d" % len(singles))


if __name__ == "__main__":
    main()
