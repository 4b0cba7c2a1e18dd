#!/usr/bin/env python3
"""Checks the currency file the way the currency list reads it.

The list splits the text at every line feed (each piece is one row, an empty
one too) and each row at ";" into cells: country;currency;code;symbol.

Usage: check_mata_uang.py [path] [--iso FILE]
  path        default: assets/text/mata_uang.txt beside tools/
  --iso FILE  optional ISO 4217 list in the JSON form of the iso-codes
              package (iso_4217.json); every code is then looked up in it.
Exits 1 on any fault.
"""
import json
import re
import sys

from packaged_text import Faults, read_packaged


def main():
    args = sys.argv[1:]
    iso = None
    if "--iso" in args:
        k = args.index("--iso")
        iso_path = args[k + 1]
        del args[k:k + 2]
        iso = {e["alpha_3"]: e["name"]
               for e in json.load(open(iso_path, encoding="utf-8"))["4217"]}
    fault = Faults()
    text = read_packaged(args, "mata_uang.txt", fault)
    if text is None:
        return 1
    if "_" in text:
        fault("underscore in file")
    if text.endswith("\n"):
        fault("line break after the last line")

    lines = text.split("\n")
    countries = {}
    codes = set()
    for n, line in enumerate(lines, 1):
        if line == "":
            fault("line %d is empty" % n)
            continue
        cells = line.split(";")
        if len(cells) != 4:
            fault("line %d has %d cells: %r" % (n, len(cells), line))
            continue
        for j, c in enumerate(cells):
            if c == "" or c != c.strip():
                fault("line %d cell %d empty or with edge blanks" % (n, j))
        country, name, code, symbol = cells
        if not re.fullmatch(r"[A-Z]{3}", code):
            fault("line %d: code %r is not 3 upper-case letters" % (n, code))
        if iso is not None and code not in iso:
            fault("line %d: code %s not in the ISO 4217 list" % (n, code))
        if country in countries:
            fault("line %d: country %r also on line %d"
                  % (n, country, countries[country]))
        countries.setdefault(country, n)
        codes.add(code)
        extra = ("  [" + iso.get(code, "?") + "]") if iso is not None else ""
        print("%2d  %-20s %-24s %s  %s%s" % (n, country, name, code, symbol,
                                           extra))

    if lines and lines[0] != "Indonesia;Rupiah;IDR;Rp":
        fault("first line is not Indonesia;Rupiah;IDR;Rp")
    rest = [l.split(";")[0] for l in lines[1:]]
    if rest != sorted(rest, key=str.lower):
        fault("lines after the first are not in alphabetical order")
    if len(lines) < 40:
        fault("only %d lines (at least 40 wanted)" % len(lines))

    print()
    print("lines: %d, countries: %d distinct, codes: %d distinct"
          % (len(lines), len(countries), len(codes)))
    print("faults: %d" % len(fault))
    return 1 if len(fault) else 0


if __name__ == "__main__":
    sys.exit(main())
