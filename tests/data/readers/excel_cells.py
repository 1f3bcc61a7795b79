"""Reads an exported workbook with the reader each format has in Python: xlrd for
Excel 97-2003 files, openpyxl for Office Open XML ones.

    excel_cells.py xls|xlsx WORKBOOK

Prints the sheet names, each defined name with the range it stands for (as
"Sheet!$A$1:$C$3"), then one line per row of the first sheet: its cells joined by
tabs, an empty cell as nothing and a cell that is not text as "#" and its type.
Texts are UTF-8.
"""

import sys


def letters(col):
    out = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        out = chr(65 + rest) + out
    return out


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    names = []
    for name in book.name_obj_list:
        sheet, rlo, rhi, clo, chi = name.area2d()
        names.append(f"{name.name}={sheet.name}!${letters(clo)}${rlo + 1}:${letters(chi - 1)}${rhi}")
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                cells.append(cell.value)
            elif cell.ctype == xlrd.XL_CELL_EMPTY:
                cells.append("")
            else:
                cells.append(f"#{cell.ctype}")
        rows.append(cells)
    return book.sheet_names(), names, rows


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    names = [f"{d.name}={d.attr_text}" for d in book.defined_names.definedName]
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows(values_only=True):
        rows.append(["" if v is None else v if isinstance(v, str) else f"#{type(v).__name__}" for v in row])
    return book.sheetnames, names, rows


def main():
    kind, path = sys.argv[1], sys.argv[2]
    sheets, names, rows = (read_xls if kind == "xls" else read_xlsx)(path)
    out = ["sheets=" + ",".join(sheets)] + ["name " + n for n in names] + ["\t".join(r) for r in rows]
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


main()
