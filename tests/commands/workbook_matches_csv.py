"""Reads a workbook written by granulog with openpyxl and checks it against
the CSV export of the same archive: every column of each sheet that the CSV
has, row by row; numbers as numbers, dates and times as such, texts as text.
Usage: workbook_matches_csv.py BOOK.xlsx WIDE.csv LONG.csv; prints what
differs and exits 1, or exits 0."""
import csv
import datetime
import math
import sys

import openpyxl

TEXT_COLUMNS = {"folder", "lab_number", "sample_id", "project_id", "cruise_id",
                "requested_by", "operator"}
problems = []


def plain_number(text):
    if not text or any(c not in "0123456789.+-eE" for c in text):
        return None
    try:
        v = float(text)
    except ValueError:
        return None
    return v if math.isfinite(v) else None


def same(sheet, row, name, cell, text):
    where = f"{sheet} row {row} {name}: cell {cell!r}, CSV {text!r}"
    if text == "":
        if cell is not None:
            problems.append(where)
        return
    if name == "date":
        ok = isinstance(cell, datetime.datetime) and cell.date().isoformat() == text
    elif name == "time":
        ok = isinstance(cell, datetime.time) and cell.isoformat() == text
    elif name in TEXT_COLUMNS or plain_number(text) is None:
        ok = isinstance(cell, str) and cell == text
    else:
        v = plain_number(text)
        # A workbook keeps 16 significant digits; the archive's texts are shorter.
        ok = (isinstance(cell, (int, float)) and not isinstance(cell, bool)
              and (cell == v or abs(cell - v) <= 1e-15 * abs(v)))
    if not ok:
        problems.append(where)


def check(book, sheet, csv_path, needed):
    ws = book[sheet]
    if ws.freeze_panes != "A2":
        problems.append(f"{sheet}: header row not frozen ({ws.freeze_panes})")
    rows = list(ws.iter_rows(values_only=True))
    head = list(rows[0])
    with open(csv_path, newline="", encoding="utf-8") as f:
        table = list(csv.reader(f))
    csv_head, csv_rows = table[0], table[1:]
    for n in needed:
        if n not in head:
            problems.append(f"{sheet}: no column {n}")
    if len(rows) - 1 != len(csv_rows):
        problems.append(f"{sheet}: {len(rows) - 1} rows, CSV {len(csv_rows)}")
    shared = [n for n in head if n in csv_head]
    if len(shared) != len(head):
        problems.append(f"{sheet}: columns not in the CSV: {set(head) - set(csv_head)}")
    for r, (cells, texts) in enumerate(zip(rows[1:], csv_rows), start=2):
        for n in shared:
            same(sheet, r, n, cells[head.index(n)], texts[csv_head.index(n)])


book = openpyxl.load_workbook(sys.argv[1])
if book.sheetnames != ["samples", "classes", "statistics"]:
    problems.append(f"sheets {book.sheetnames}")
check(book, "samples", sys.argv[2],
      ["archive_number", "lab_number", "sample_id", "date", "tube_um", "d50_um",
       "fw_sorting_phi", "sand_pct", "silt_pct", "clay_pct"])
check(book, "classes", sys.argv[3], ["archive_number", "row", "lower_um", "volume_pct"])
check(book, "statistics", sys.argv[2], ["archive_number", "d5_um", "fw_kurtosis_term"])
for p in problems[:40]:
    print(p)
sys.exit(1 if problems else 0)
