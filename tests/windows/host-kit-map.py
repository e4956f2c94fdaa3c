#!/usr/bin/env python3
"""docs/host-kit.md against the module and the sources it maps.

Every name the module imports from the platform DLL, demangled, is listed under "Host
libraries" or "Seams", or is a member of a listed class (a helper of our stand-in that one of
its inline members calls); the selectors under "Host operations" are those Src/HostOps calls;
the resources under "Resources" are those of the resource source. That every listed name is one
Src/ uses, and every one it uses is listed, the native host_kit_surface test holds.

  host-kit-map.py OBJDUMP CXXFILT MODULE PLATFORM_DLL DOC SOURCE_DIR
"""
import re
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from host_kit_page import HostKitPage  # noqa: E402

objdump, cxxfilt, module, platform_dll, doc_path, source_dir = sys.argv[1:7]
source = Path(source_dir)
page = HostKitPage(doc_path)
faults = []






# --- the module's imports from the platform DLL, demangled ---
dump = subprocess.run([objdump, "-p", module], check=True, capture_output=True, text=True).stdout
block = re.search(r"\tDLL Name: " + re.escape(platform_dll) + r"\n\tvma:[^\n]*\n((?:\t[0-9a-fA-F]+\t[^\n]*\n)*)",
                  dump, re.I)
if not block:
    sys.exit(f"host-kit: {module} imports nothing from {platform_dll}, or objdump was not understood")
mangled = [line.split()[-1] for line in block.group(1).splitlines()]
demangled = subprocess.run([cxxfilt], input="\n".join(mangled) + "\n", check=True, capture_output=True,
                           text=True).stdout.splitlines()


def facility(name):
    """The function or class a demangled import stands for, and the class it belongs to."""
    for prefix in ("vtable for ", "typeinfo for ", "typeinfo name for "):
        if name.startswith(prefix):
            return name[len(prefix):], None
    name = name.replace("[abi:cxx11]", "")
    depth, end = 0, len(name)
    for i, c in enumerate(name):  # the parameter list starts at the first '(' outside <...>
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            end = i
            break
    qualified = name[:end]
    owner, _, member = qualified.rpartition("::")
    special = owner and (member == owner.rpartition("::")[2] or member == "~" + owner.rpartition("::")[2])
    return qualified, owner if special else None


libraries = page.names("Host libraries")
seams = page.names("Seams")
listed = libraries | seams
for name in demangled:
    qualified, owner = facility(name)
    member_of = qualified.rpartition("::")[0]
    if qualified not in listed and owner not in listed and member_of not in listed:
        faults.append(f"the module imports {name} from {platform_dll}, which {doc_path} does not list")

# --- host operations by selector ---
abi = (source / "Abi/HostAbi.h").read_text(encoding="utf-8")
codes = {m[0]: "".join(m[1:]) for m in re.findall(r"(NL_SEL_\w+) = NL_FOURCC\('(.)', '(.)', '(.)', '(.)'\)", abi)}
hostops = "".join(p.read_text(encoding="utf-8") for p in (source / "Src/HostOps").glob("*.cpp"))
called = {codes[s] for s in re.findall(r"\bNL_SEL_\w+", hostops) if s in codes}
mapped = set(re.findall(r"^\| `([A-Z0-9]{4})` \|", page.section("Host operations"), re.M))
for code in sorted(called - mapped):
    faults.append(f"Src/HostOps calls {code}, which {doc_path} does not list")
for code in sorted(mapped - called):
    faults.append(f"{doc_path} lists the selector {code}, which Src/HostOps does not call")

# --- resources ---
res = (source / "Resources/Nordlint.res.txt").read_text(encoding="utf-8")
defined = {f"{t} {i}" for t, i in re.findall(r"^(STR#|MDID|GSDG|ICON|GICN|VERS|FILE \S+) (-?\d+)", res, re.M)}
defined |= {f"DLGH {i}" for i in re.findall(r"^GSDG (-?\d+) .* help \"", res, re.M)}
mapped = set(re.findall(r"^\| `(\S+ -?\d+)` \|", page.section("Resources"), re.M))
for r in sorted(defined - mapped):
    faults.append(f"the resource source defines {r}, which {doc_path} does not list")
for r in sorted(mapped - defined):
    faults.append(f"{doc_path} lists {r}, which the resource source does not define")

for fault in faults:
    print("host-kit:", fault, file=sys.stderr)
if faults:
    sys.exit(1)
print(f"host-kit: {len(demangled)} imports, {len(called)} selectors and {len(defined)} resources as mapped")
