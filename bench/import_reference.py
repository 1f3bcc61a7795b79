"""What a script would do instead of our import, timed the same way.

    import_reference.py csv FILE    csv.DictReader over the file (GBK), each line
                                    mapped onto the 13 columns by the same title table
                                    as our CSV import: composed name and address,
                                    labelled remark entries, the note
    import_reference.py vcf FILE    vobject parsing every card of the file (run with
                                    /usr/bin/python3, whose module it is)

Prints import_ms and rows in the form of the benchmark programs.
"""

import csv
import sys
import time

COLUMN = {"姓名": 1, "电子邮件地址": 8, "住宅所在地的邮政编码": 7, "家庭所在地邮政编码": 7, "住宅电话": 3,
          "家庭电话1": 3, "移动电话": 2, "手机": 2, "个人网页": 10, "个人主页": 10, "业务电话": 5, "公司": 4}
REMARK = {"昵称": "妮称:", "公司所在城市": "公司所在城市:", "公司所在市": "公司所在城市:",
          "公司所在地的邮政编码": "公司所在地的邮政编码:", "公司所在地邮政编码": "公司所在地的邮政编码:",
          "公司所在省/自治区": "公司所在省/自治区:", "公司所在省": "公司所在省/自治区:", "业务网页": "业务网页:",
          "业务传真": "业务传真:", "寻呼机": "寻呼机:", "职务": "职务:", "部门": "部门:", "办公地点": "办公地点:"}
ADDRESS_FRONT = {"住宅所在城市", "家庭所在市", "住宅所在省/自治区", "家庭所在省", "住宅所在国家/地区", "家庭所在国家"}
ADDRESS_BACK = {"住宅所在街道", "家庭所在街道"}


def import_csv(path):
    rows = []
    with open(path, encoding="gbk", errors="replace", newline="") as f:
        reader = csv.DictReader(f)
        titles = reader.fieldnames or []
        has_name = "姓名" in titles
        for line in reader:
            row = [""] * 14
            name = address = remark = ""
            for title in titles:
                value = line.get(title) or ""
                if title in COLUMN:
                    row[COLUMN[title]] = value
                elif not value:
                    continue
                elif title == "名":
                    name += value
                elif title == "姓":
                    name = value + name
                elif title in ADDRESS_BACK:
                    address += value
                elif title in ADDRESS_FRONT:
                    address = value + address
                elif title in REMARK:
                    remark += REMARK[title] + value + "\t"
                elif title == "附注":
                    remark += "   " + value
            if not has_name:
                row[1] = name
            row[6] = address
            row[11] = remark
            row[0] = str(len(rows) + 1)
            rows.append(row)
    return len(rows)


def import_vcf(path):
    import vobject
    with open(path, encoding="utf-8") as f:
        return sum(1 for _ in vobject.readComponents(f))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    start = time.perf_counter()
    count = import_csv(path) if kind == "csv" else import_vcf(path)
    print(f"import_ms {(time.perf_counter() - start) * 1000:.3f}")
    print(f"rows {count}")


if __name__ == "__main__":
    main()
