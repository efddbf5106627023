#!/usr/bin/python3
"""Reads a workbook with openpyxl and prints what the tests compare, as JSON.

An independent reader: the tests never read our own writer's output through our own code.
Usage: dump_workbook.py FILE.xlsx [SHEET]   (sheets count from 0; the first by default)
"""
import datetime
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import get_column_letter


def colour(c):
    if c is None:
        return None
    if c.type == "indexed":
        return {"indexed": c.indexed}
    if c.type == "rgb":
        return {"rgb": c.rgb}
    if c.type == "theme":
        return {"theme": c.theme}
    if c.type == "auto":
        return {"auto": True}
    return None


def value(v):
    # The type matters as much as the value: a date, a time and a text of the same look
    # are different things to the person reading the report.
    if v is None:
        return {"type": "empty"}
    if isinstance(v, bool):
        return {"type": "bool", "value": v}
    if isinstance(v, (int, float)):
        return {"type": "number", "value": v}
    if isinstance(v, datetime.datetime):
        if v.time() == datetime.time(0):
            return {"type": "date", "value": v.date().isoformat()}
        return {"type": "datetime", "value": v.isoformat()}
    if isinstance(v, datetime.date):
        return {"type": "date", "value": v.isoformat()}
    if isinstance(v, datetime.time):
        seconds = v.hour * 3600 + v.minute * 60 + v.second + v.microsecond / 1e6
        return {"type": "time", "value": round(seconds)}
    if isinstance(v, datetime.timedelta):
        return {"type": "time", "value": round(v.total_seconds())}
    return {"type": "text", "value": str(v)}


def side(s):
    if s is None or s.style is None:
        return None
    return {"style": s.style, "color": colour(s.color)}


def cell(c):
    f = c.font
    a = c.alignment
    fill = c.fill
    b = c.border
    return {
        "value": value(c.value),
        "data_type": c.data_type,
        "format": c.number_format,
        "font": {
            "size": f.sz,
            "bold": bool(f.b),
            "italic": bool(f.i),
            "underline": f.u,
            "color": colour(f.color),
            "name": f.name,
        },
        "align": {"h": a.horizontal, "v": a.vertical, "wrap": bool(a.wrap_text)},
        "fill": {"pattern": fill.patternType, "fg": colour(fill.fgColor)},
        "border": {
            "left": side(b.left),
            "right": side(b.right),
            "top": side(b.top),
            "bottom": side(b.bottom),
            "diagonal": side(b.diagonal),
        },
    }


CHART_NS = {
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}


def charts(path):
    """The charts of the file as their XML says (openpyxl does not read charts back)."""
    found = []
    with zipfile.ZipFile(path) as archive:
        names = sorted(n for n in archive.namelist() if re.match(r"xl/charts/chart\d+\.xml$", n))
        for name in names:
            root = ET.fromstring(archive.read(name))
            title = "".join(t.text or "" for t in root.findall("c:chart/c:title//a:t", CHART_NS))
            series = []
            for ser in root.iter("{%s}ser" % CHART_NS["c"]):
                dash = ser.find("c:spPr/a:ln/a:prstDash", CHART_NS)
                marker = ser.find("c:marker/c:symbol", CHART_NS)
                series.append({
                    "name": "".join(t.text or "" for t in ser.findall("c:tx//c:v", CHART_NS)),
                    "categories": ser.findtext("c:cat//c:f", default="", namespaces=CHART_NS),
                    "values": ser.findtext("c:val//c:f", default="", namespaces=CHART_NS),
                    "dash": dash.get("val") if dash is not None else "solid",
                    "marker": marker.get("val") if marker is not None else None,
                })
            kinds = [child.tag.split("}")[1] for child in root.find("c:chart/c:plotArea", CHART_NS)
                     if child.tag.endswith("Chart")]
            scaling = root.find("c:chart/c:plotArea/c:valAx/c:scaling", CHART_NS)
            axis = {}
            for end in ("min", "max"):
                bound = scaling.find("c:" + end, CHART_NS) if scaling is not None else None
                if bound is not None:
                    axis[end] = float(bound.get("val"))
            found.append({"title": title, "kinds": kinds, "series": series, "valueAxis": axis})
    return found


XDR = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"
EMU_PER_PIXEL = 9525


def column_pixels(ws):
    """Each column's width in pixels as the spreadsheet draws it (the default font's 7-pixel
    digit), by column number; columns of no width of their own are left out."""
    pixels = {}
    for dim in ws.column_dimensions.values():
        if dim.width and dim.min and dim.max:
            for i in range(dim.min, dim.max + 1):
                pixels[i] = int((256 * dim.width + int(128 / 7)) / 256 * 7)
    return pixels


def anchors(path, ws, index):
    """The drawings of the sheet (its charts) where they stand: the cell their top left corner
    is anchored to, counted from 1, and their size in points on the sheet, from the cells they
    span as openpyxl reads the columns' widths and the rows' heights."""
    found = []
    rels = "xl/worksheets/_rels/sheet%d.xml.rels" % (index + 1)
    with zipfile.ZipFile(path) as archive:
        if rels not in archive.namelist():
            return found
        drawings = [r.get("Target") for r in ET.fromstring(archive.read(rels))
                    if r.get("Type", "").endswith("/drawing")]
        columns = column_pixels(ws)
        default_column = int((256 * (ws.sheet_format.defaultColWidth or 8.43) + 18) / 256 * 7)
        default_row = ws.sheet_format.defaultRowHeight or 15

        def column_px(c):
            return columns.get(c, default_column)

        def row_px(r):
            dim = ws.row_dimensions.get(r)
            height = dim.height if dim is not None and dim.height is not None else default_row
            return height / 0.75

        for target in drawings:
            name = "xl/" + target.replace("../", "")
            root = ET.fromstring(archive.read(name))
            for anchor in root:
                ends = {}
                for end in ("from", "to"):
                    node = anchor.find("{%s}%s" % (XDR, end))
                    if node is None:
                        break
                    ends[end] = {k: int(node.findtext("{%s}%s" % (XDR, k))) for k in
                                 ("col", "colOff", "row", "rowOff")}
                if len(ends) != 2:
                    continue
                f, t = ends["from"], ends["to"]
                width = sum(column_px(c + 1) for c in range(f["col"], t["col"]))
                width += (t["colOff"] - f["colOff"]) / EMU_PER_PIXEL
                height = sum(row_px(r + 1) for r in range(f["row"], t["row"]))
                height += (t["rowOff"] - f["rowOff"]) / EMU_PER_PIXEL
                found.append({"row": f["row"] + 1, "column": f["col"] + 1,
                              "widthPt": width * 0.75, "heightPt": height * 0.75})
    return found


def dump(path, wb, ws):
    """One sheet of the workbook read from path, as the tests compare it."""
    cells = {}
    for row in ws.iter_rows(min_row=1, max_row=max(ws.max_row, 1), max_col=max(ws.max_column, 7)):
        for c in row:
            if c.has_style or c.value is not None:
                cells[c.coordinate] = cell(c)
    widths = {}
    last = max(ws.max_column, 7)
    for i in range(1, last + 1):
        letter = get_column_letter(i)
        dim = ws.column_dimensions.get(letter)
        widths[letter] = dim.width if dim is not None and dim.customWidth else None
    # Widths given for a span of columns land on its first letter only.
    for key, dim in ws.column_dimensions.items():
        if dim.min and dim.max and dim.customWidth:
            for i in range(dim.min, dim.max + 1):
                if i <= last:
                    widths[get_column_letter(i)] = dim.width
    # Heights only of the rows the file sizes itself.
    heights = {}
    for r, dim in ws.row_dimensions.items():
        if dim.height is not None:
            heights[str(r)] = dim.height
    selection = None
    if ws.sheet_view.selection:
        selection = ws.sheet_view.selection[0].sqref
        selection = str(selection) if selection is not None else None
    setup = ws.page_setup
    page = {
        "fitToPage": bool(ws.sheet_properties.pageSetUpPr is not None
                          and ws.sheet_properties.pageSetUpPr.fitToPage),
        # openpyxl reads an absent attribute as None; the file format's default is 1.
        "fitToWidth": None if setup.fitToWidth is None else int(setup.fitToWidth),
        "fitToHeight": None if setup.fitToHeight is None else int(setup.fitToHeight),
        "paperSize": None if setup.paperSize is None else int(setup.paperSize),
        "orientation": setup.orientation,
        "scale": None if setup.scale is None else int(setup.scale),
        # "1:1", whether this openpyxl spells it with dollar signs or not.
        "printTitleRows": None if ws.print_title_rows is None
        else str(ws.print_title_rows).replace("$", ""),
        # The row above each manual break, counted from 1.
        "rowBreaks": sorted(int(b.id) for b in ws.row_breaks.brk),
        "printTitleCols": None if ws.print_title_cols is None
        else str(ws.print_title_cols).replace("$", ""),
        # The column left of each manual break, counted from 1.
        "colBreaks": sorted(int(b.id) for b in ws.col_breaks.brk),
        "pageOrder": setup.pageOrder,
        # What every page prints at its left above and below the rows, a line per line.
        "header": ws.oddHeader.left.text,
        "footer": ws.oddFooter.left.text,
        "headerSize": ws.oddHeader.left.size,
        "topMargin": ws.page_margins.top,
        "printArea": print_area(ws),
    }
    out = {
        "sheets": wb.sheetnames,
        "page": page,
        "title": ws.title,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": widths,
        "heights": heights,
        "selection": selection,
        "freeze": ws.freeze_panes,
        "autoFilter": ws.auto_filter.ref,
        "max_row": ws.max_row,
        "cells": cells,
        "charts": charts(path),
        "anchors": anchors(path, ws, wb.worksheets.index(ws)),
    }
    return out


def print_area(ws):
    """The print area as "A7:AG42", however this openpyxl hands it (a text or a list of them)."""
    area = ws.print_area
    if area is None:
        return None
    if not isinstance(area, str):
        area = ",".join(str(part) for part in area)
    return ",".join(part.split("!")[-1].replace("$", "") for part in area.split(","))


def main():
    wb = openpyxl.load_workbook(sys.argv[1])
    ws = wb.worksheets[int(sys.argv[2]) if len(sys.argv) > 2 else 0]
    json.dump(dump(sys.argv[1], wb, ws), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
