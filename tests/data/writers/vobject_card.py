"""Writes a vCard 3.0 with Python's vobject, as another program would: vobject
chooses the folding, escaping and encoding. Run by the system interpreter.

    vobject_card.py OUT
"""

import sys

import vobject

card = vobject.vCard()
card.add("n").value = vobject.vcard.Name(family="欧阳", given="明月")
card.add("fn").value = "欧阳明月"
tel = card.add("tel")
tel.value = "13912345678"
tel.type_param = "CELL"
work = card.add("tel")
work.value = "021-66668888"
work.type_paramlist = ["WORK", "VOICE"]
card.add("email").value = "oyangmy@example.cn"
org = card.add("org")
org.value = ["明月文化传播有限公司"]
adr = card.add("adr")
adr.value = vobject.vcard.Address(street="南京西路1266号", city="上海市", region="上海", code="200040", country="中国")
adr.type_param = "HOME"
card.add("note").value = "喜欢书法, 也喜欢茶;\n周末有空" + "很长的备注" * 20
card.add("x-qq").value = "88886666"
card.add("categories").value = ["书友", "朋友"]

with open(sys.argv[1], "w", encoding="utf-8", newline="") as out:
    out.write(card.serialize())
