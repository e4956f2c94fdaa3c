#!/usr/bin/env python3
"""Packs a staged folder into a zip that is the same bytes wherever and whenever it is made:
the entries in the order given, each stamped with one time (the last commit's, or
SOURCE_DATE_EPOCH), the same permissions and no extra fields (no access or change times, no
owner), deflated at one level.
    zip-bundle.py OUT.zip STAGE EPOCH ENTRY...
"""
import sys
import time
import zipfile


def main():
    out, stage, epoch, entries = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    # The zip format's times have two-second steps and start in 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(out, "w") as z:
        for name in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so the permissions below are read as such
            info.external_attr = (0o100755 if name.endswith((".exe", ".dll", ".apx", ".cmd")) else 0o100644) << 16
            with open(f"{stage}/{name}", "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
