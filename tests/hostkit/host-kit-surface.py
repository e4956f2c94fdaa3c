#!/usr/bin/env python3
"""docs/host-kit.md against what the add-on's code really uses of the host's libraries.

The objects are Src/ compiled unoptimised, one function to a section, so that a call of a member
that our stand-in defines inline in its header is still a relocation in the caller's section.
What the add-on's own code (every section that is not a function of the stand-in) refers to of
the stand-in (GS, DG, NewDisplay, Gfx, RS and the two seams), and every such type that appears in
the add-on's own functions' signatures, is the surface. It must equal the names that the page
lists under "Host libraries" and "Seams", both ways; "What the add-on brings" names what the
add-on carries itself.

  host-kit-surface.py OBJDUMP CXXFILT OBJECT_LIST DOC SOURCE_DIR
"""
import re
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from host_kit_page import HostKitPage  # noqa: E402

objdump, cxxfilt, object_list, doc_path, source_dir = sys.argv[1:6]
objects = [line for line in Path(object_list).read_text(encoding="utf-8").splitlines() if line]
page = HostKitPage(doc_path)

HOST_NAMESPACES = ("GS", "DG", "NewDisplay", "Gfx", "RS", "nlclock", "nlthread")
HOST_PREFIX = re.compile(r"^(?:" + "|".join(HOST_NAMESPACES) + r")::")
# C functions of the host's libraries (and the system's, which the add-on brings): no namespace.
HOST_C_FUNCTION = re.compile(r"^(?:BM[A-Z]\w*|RS[A-Z]\w*|Internet\w+|Http\w+|ShellExecute\w*)$")
TYPE_MENTION = re.compile(r"\b(?:" + "|".join(HOST_NAMESPACES) + r")::[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*")






def strip_templates(name):
    out, depth = [], 0
    for c in name:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def demangle(symbols):
    symbols = list(symbols)
    if not symbols:
        return {}
    text = subprocess.run([cxxfilt], input="\n".join(symbols) + "\n", check=True, capture_output=True,
                          text=True).stdout.splitlines()
    return dict(zip(symbols, text))


SPECIAL = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ", "guard variable for ")


def qualified_name(demangled):
    """The entity a demangled symbol names: its qualified name without template arguments or
    parameters, and whether it is a class (vtable, typeinfo) rather than a function or object."""
    for prefix in SPECIAL:
        if demangled.startswith(prefix):
            return strip_templates(demangled[len(prefix):]).strip(), True
    name = demangled.replace("[abi:cxx11]", "")
    op = re.match(r"^(.*?::operator(?:\(\)|\[\]|[^\s(]+))\(", name)
    if op:
        return strip_templates(op.group(1)).split()[-1], False
    depth = 0
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            name = name[:i]
            break
    # A function template's name comes after its return type.
    return strip_templates(name).split()[-1] if name.strip() else "", False


def is_host(qualified):
    return bool(HOST_PREFIX.match(qualified) or HOST_C_FUNCTION.match(qualified))


listed = page.names("Host libraries") | page.names("Seams")
brought = page.names("What the add-on brings") - listed


def is_brought(qualified):
    return any(qualified == b or qualified.startswith(b + "::") for b in brought)


# --- every relocation, by the section it sits in ---
relocations = []  # (source section symbol, target symbol)
header = re.compile(r"^RELOCATION RECORDS FOR \[(.*)\]:$")
for obj in objects:
    dump = subprocess.run([objdump, "-r", "-w", obj], check=True, capture_output=True, text=True).stdout
    current = None
    for line in dump.splitlines():
        m = header.match(line)
        if m:
            sec = m.group(1)
            current = None
            for kind in (".text.", ".data.rel.ro.local.", ".data.rel.ro.", ".data.rel.local.", ".data.rel.", ".rodata."):
                if sec.startswith(kind) and sec[len(kind):].startswith("_Z"):
                    current = sec[len(kind):]
                    break
            if current is None and (sec.startswith(".text") or sec.startswith(".init_array")):
                current = "<add-on code>"
            continue
        if current is None:
            continue
        fields = line.split()
        if len(fields) >= 3 and re.fullmatch(r"[0-9a-f]+", fields[0]):
            target = re.sub(r"[-+]0x[0-9a-f]+$", "", fields[2])
            # A call of a function with internal linkage (a template over a lambda) names its section.
            called = re.match(r"^\.text\.(_Z\S+)$", target)
            if called:
                target = called.group(1)
            if not target.startswith("."):
                relocations.append((current, target))

names_of = demangle({s for pair in relocations for s in pair if s.startswith("_Z")})


def entity(symbol):
    if symbol.startswith("_Z"):
        return qualified_name(names_of.get(symbol, symbol))
    return symbol, False




def parameters(demangled):
    """The part of a demangled function name after its own qualified name."""
    depth = 0
    for i, c in enumerate(demangled):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            return demangled[i:]
    return ""


used_functions, used_classes, mentioned = set(), set(), set()
for source, target in relocations:
    if source != "<add-on code>":
        qualified, _ = entity(source)
        if is_host(qualified) and not is_brought(qualified):
            continue  # the stand-in's own inline code: what it calls in turn is its business
        mentioned.update(TYPE_MENTION.findall(parameters(names_of.get(source, ""))))
    qualified, is_class = entity(target)
    if not is_host(qualified) or is_brought(qualified):
        continue
    mentioned.update(TYPE_MENTION.findall(parameters(names_of.get(target, ""))))
    if is_class:
        used_classes.add(qualified)
        continue
    owner, _, member = qualified.rpartition("::")
    leaf = owner.rpartition("::")[2]
    if owner and member in (leaf, "~" + leaf):
        used_classes.add(owner)
    else:
        used_functions.add(qualified)

mentioned = {m for m in mentioned if not is_brought(m)}
used = used_functions | used_classes | mentioned
faults = []
for name in sorted(used_functions):
    if name not in listed:
        faults.append(f"Src/ calls {name}, which {doc_path} does not list")
for name in sorted((used_classes | mentioned) - used_functions):
    if name not in listed and not any(f.startswith(name + "::") for f in listed):
        faults.append(f"Src/ uses {name}, which {doc_path} does not list")
# A type alias leaves no trace in an object; one that Src/ writes out in full is used all the same.
def text_of(folder):
    return "".join(p.read_text(encoding="utf-8") for p in Path(source_dir, folder).rglob("*")
                   if p.suffix in (".cpp", ".hpp", ".h"))


src_text, platform_text = text_of("Src"), text_of("Platform")


def is_alias(name):
    leaf = name.rpartition("::")[2]
    return re.search(r"\busing " + re.escape(leaf) + r"\s*=", platform_text) is not None



for name in sorted(listed):
    if name in used or any(u.startswith(name + "::") for u in used):
        continue
    owner, _, member = name.rpartition("::")
    if owner in used_classes and member in (owner.rpartition("::")[2], "~" + owner.rpartition("::")[2]):
        continue  # a constructor or destructor, which the class covers
    if is_alias(name) and re.search(r"\b" + re.escape(name) + r"\b", src_text):
        continue
    faults.append(f"{doc_path} lists {name}, which Src/ does not use")

# --- the error codes the add-on and its side of the kit tell apart ---
kit_text = text_of("Platform/APIKit")
told = set(re.findall(r"\bNL_ERR_\w+", re.sub(r"//[^\n]*|/\*.*?\*/", "", src_text + kit_text, flags=re.S)))
documented = set(re.findall(r"^\| 0x[0-9A-Fa-f]+ \| `(NL_ERR_\w+)` \|", page.section("Error codes"), re.M))
for code in sorted(told - documented):
    faults.append(f"Src/ or the kit uses {code}, which {doc_path} does not list under Error codes")
for code in sorted(documented - told):
    faults.append(f"{doc_path} lists {code} under Error codes, which neither Src/ nor the kit uses")
abi = Path(source_dir, "Abi/HostAbi.h").read_text(encoding="utf-8")
for value, code in re.findall(r"^\| (0x[0-9A-Fa-f]+) \| `(NL_ERR_\w+)` \|", page.section("Error codes"), re.M):
    defined = re.search(r"#define " + code + r" \(\(int32_t\)(0x[0-9A-Fa-f]+)\)", abi)
    if not defined or int(defined.group(1), 16) != int(value, 16):
        faults.append(f"{doc_path} gives {code} as {value}, which Abi/HostAbi.h does not")

for fault in faults:
    print("host-kit:", fault, file=sys.stderr)
if faults:
    sys.exit(1)
print(f"host-kit: {len(used_functions)} functions and {len(used - used_functions)} classes and types of the "
      f"host's libraries, as {doc_path} lists them")
