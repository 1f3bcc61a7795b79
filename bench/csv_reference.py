"""Reads a book with Python's csv module into a list of lists, as a script would.

    python3 csv_reference.py BOOK

Prints load_ms and the RSS growth (rss_kb) in the form of the benchmark programs.
"""

import csv
import sys
import time


def rss_kb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def main():
    path = sys.argv[1]
    before = rss_kb()
    start = time.perf_counter()
    with open(path, encoding="gbk", newline="") as book:
        rows = list(csv.reader(book))
    ms = (time.perf_counter() - start) * 1000
    after = rss_kb()
    print(f"load_ms {ms:.3f}")
    print(f"rss_kb {after - before}")
    print(f"rows {len(rows)}")


if __name__ == "__main__":
    main()
