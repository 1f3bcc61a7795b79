"""Writes the same workbook as the Excel export with the Python library a script
would use: openpyxl in write-only mode for .xlsx, xlwt for .xls.

    excel_reference.py xlsx|xls BOOK OUT ROWS

Reads the book's first ROWS contacts (GBK, CR LF, 13 comma-separated fields) into
lists first, untimed, then times only the writing: the sheet Exceldemo, a first row
of 序号 and the twelve titles, then each contact's number and fields as text. Prints
write_ms in the form of the benchmark programs. Needs the system's Python modules
(python3-openpyxl, python3-xlwt).
"""

import sys
import time

TITLES = ["序号", "姓名", "移动电话", "住宅电话", "工作单位", "办公电话", "通讯地址", "邮编", "Email", "OICQ",
          "个人主页", "备注", "组别"]


def rows_of(path, limit):
    rows = [TITLES]
    with open(path, encoding="gbk", errors="replace", newline="") as book:
        for number, line in enumerate(book, 1):
            if number > limit:
                break
            rows.append([str(number)] + line.rstrip("\r\n").split(",")[:12])
    return rows


def write_xlsx(rows, out):
    import openpyxl
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Exceldemo")
    for row in rows:
        sheet.append([cell if cell else None for cell in row])
    book.save(out)


def write_xls(rows, out):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Exceldemo")
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            if cell:
                sheet.write(r, c, cell)
    book.save(out)


def main():
    kind, path, out, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    rows = rows_of(path, limit)
    start = time.perf_counter()
    (write_xlsx if kind == "xlsx" else write_xls)(rows, out)
    print(f"write_ms {(time.perf_counter() - start) * 1000:.3f}")
    print(f"rows {len(rows) - 1}")


if __name__ == "__main__":
    main()
