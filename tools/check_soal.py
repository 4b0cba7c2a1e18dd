#!/usr/bin/env python3
"""Checks the quiz question file the way the quiz reads it.

The quiz removes every line feed, splits the text at "_" into records,
splits a record at ";" into fields (0 = question, 1..4 = options A..D) and
takes the first two words of the question as its repeat-guard key.  The right
option of record i is at field KUNCI_MUDAH[i].

Usage: check_soal.py [path]   (default: assets/text/soal.txt beside tools/)
Prints every record with its right option and exits 1 on any fault.
"""
import sys

from packaged_text import Faults, read_packaged

KUNCI_MUDAH = [2, 4, 1, 3, 1, 3, 1, 2, 2, 4,
               1, 1, 3, 1, 2, 2, 4, 3, 4, 2,
               4, 1, 4, 3, 2, 3, 4, 1, 4, 3,
               2]

# Records whose right option is a computed amount: index -> (sum as written
# out, value).  The checker recomputes the value and compares its text form
# with the keyed option, so a wrong sum or a wrong key shows up.
HITUNGAN = {
    9: ("10000 / 5000", 10000 // 5000, "{} lembar"),
    11: ("2000 + 3000", 2000 + 3000, "rp"),
    12: ("2 x 1000", 2 * 1000, "rp"),
    13: ("5000 - 3000", 5000 - 3000, "rp"),
    14: ("500 + 200", 500 + 200, "rp"),
    15: ("500 + 500", 500 + 500, "rp"),
    21: ("2 x 2000 + 1000", 2 * 2000 + 1000, "rp"),
    22: ("50000 / 10000", 50000 // 10000, "{} lembar"),
    23: ("1000 / 500", 1000 // 500, "{} keping"),
    24: ("10000 - 8000", 10000 - 8000, "rp"),
    25: ("2000 + 1000", 2000 + 1000, "rp"),
    26: ("20000 - 5000", 20000 - 5000, "rp"),
    30: ("10000 - 4000", 10000 - 4000, "rp"),
}


def teks_nominal(n):
    return "{:,}".format(n).replace(",", ".")


def main():
    fault = Faults("  ")
    text = read_packaged(sys.argv[1:], "soal.txt", fault)
    if text is None:
        return 1

    data = text.replace("\n", "")
    records = data.split("_")
    print("records: %d (expected %d)" % (len(records), len(KUNCI_MUDAH)))
    if len(records) != len(KUNCI_MUDAH):
        fault("record count %d != %d" % (len(records), len(KUNCI_MUDAH)))

    keys = {}
    for i, rec in enumerate(records):
        fields = rec.split(";")
        print()
        print("[%d] %s" % (i, fields[0]))
        if len(fields) < 5:
            fault("record %d has %d fields" % (i, len(fields)))
            continue
        if len(fields) > 5:
            fault("record %d has %d fields (extra ignored)" % (i, len(fields)))
        q = fields[0]
        words = q.split(" ")
        if len(words) < 2:
            fault("record %d: question has fewer than two words" % i)
            continue
        if "  " in q or q != q.strip():
            fault("record %d: question has double or edge blanks" % i)
        key = words[0] + " " + words[1]
        if key in keys:
            fault("record %d: guard key %r also in record %d"
                  % (i, key, keys[key]))
        keys.setdefault(key, i)
        opts = fields[1:5]
        for j, o in enumerate(opts):
            if o.strip() == "":
                fault("record %d: option %s empty" % (i, "ABCD"[j]))
            elif o != o.strip():
                fault("record %d: option %s has edge blanks" % (i, "ABCD"[j]))
        if len(set(opts)) != 4:
            fault("record %d: options not all different" % i)
        if i < len(KUNCI_MUDAH):
            k = KUNCI_MUDAH[i]
            for j, o in enumerate(opts):
                mark = "=>" if j + 1 == k else "  "
                print("   %s %s) %s" % (mark, "ABCD"[j], o))
            print("   key %r, right option %s: %s" % (key, "ABCD"[k - 1],
                                                   fields[k]))
            if i in HITUNGAN:
                desc, value, form = HITUNGAN[i]
                want = ("Rp" + teks_nominal(value)) if form == "rp" \
                    else form.format(value)
                ok = fields[k] == want
                print("   sum: %s = %s -> %s %s"
                      % (desc, value, want, "ok" if ok else "MISMATCH"))
                if not ok:
                    fault("record %d: keyed option %r != computed %r"
                          % (i, fields[k], want))

    print()
    print("guard keys: %d distinct of %d records" % (len(keys), len(records)))
    print("sums checked: %d" % len(HITUNGAN))
    print("faults: %d" % len(fault))
    return 1 if len(fault) else 0


if __name__ == "__main__":
    sys.exit(main())
