"""docs/host-kit.md as the checks of it read the page: its sections and the names in them."""
import re
import sys
from pathlib import Path


class HostKitPage:
    def __init__(self, path):
        self.path = path
        self.text = Path(path).read_text(encoding="utf-8")

    def section(self, title):
        match = re.search(r"^## " + re.escape(title) + r"\n(.*?)(?=^## |\Z)", self.text, re.S | re.M)
        if not match:
            sys.exit(f"host-kit: {self.path} has no section '## {title}'")
        return match.group(1)

    def names(self, title):
        """The facilities a section names in backticks. The standard library's names say what a
        seam becomes; they are not the host's."""
        return {n for n in re.findall(r"`([^`\n]+)`", self.section(title))
                if re.fullmatch(r"[A-Za-z_][\w:~]*(operator\S+)?", n) and not n.startswith("std::")}
